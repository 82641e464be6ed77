#!/usr/bin/env bash
# kill -9 at random moments: a folder scan of a generated library is killed
# while songs change, then a full scan must hold every change (nothing stale,
# nothing lost); the game is killed during its exit save, and every stored
# file must still load.
# Usage: killed_scan_and_save.sh BUILD_DIR SOURCE_DIR
# KELVARA_SCAN_KILLS and KELVARA_SAVE_KILLS set the number of kills (default
# 12 and 6); KELVARA_KILL_SEED makes the moments repeatable.
set -u

build_dir=${1:-build}
source_dir=${2:-.}
kvrtool="$build_dir/kvrtool"
kelvara="$(cd "$build_dir" && pwd)/kelvara"
python=/usr/bin/python3
[[ -x "$python" ]] || { echo "SKIP: python3 not installed"; exit 77; }
scan_kills=${KELVARA_SCAN_KILLS:-12}
save_kills=${KELVARA_SAVE_KILLS:-6}
RANDOM=${KELVARA_KILL_SEED:-$$}
[[ -x "$kvrtool" && -x "$kelvara" ]] || { echo "FAIL: kelvara or kvrtool not built"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_kill_e2e.XXXXXX")
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill -9 "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- the library: 4 groups of 40 songs, each with a banner and a background
# picture (so that the quick check settles unchanged songs) ---
game="$work/game"
"$python" - "$game/Songs" <<'PY'
import os, struct, sys
root = sys.argv[1]
def bmp(w, h):
    row = (w * 3 + 3) & ~3
    size = 54 + row * h
    return (b"BM" + struct.pack("<IHHI", size, 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, row * h, 2835, 2835, 0, 0) + b"\x40" * (row * h))
banner, background = bmp(90, 90), bmp(128, 96)
# A tenth of a second of silence as a WAV: the scan reads every new song's music header.
music = (b"RIFF" + struct.pack("<I", 36 + 1600) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16) +
         b"data" + struct.pack("<I", 1600) + b"\0" * 1600)
steps = "2468" * 64
for g in range(4):
    for s in range(40):
        folder = os.path.join(root, "Group%d" % g, "Song%02d" % s)
        os.makedirs(folder)
        with open(os.path.join(folder, "song.kvr"), "w") as f:
            f.write("#TITLE:G%d S%02d v0;\n#ARTIST:A;\n#GAP:100;\n#BPM:120;\n#SINGLE:BASIC:3:%s;\n#SINGLE:MANIAC:7:%s;\n"
                    % (g, s, steps, steps))
        with open(os.path.join(folder, "music.ogg"), "wb") as f:
            f.write(music)
        for name, data in (("banner.bmp", banner), ("bg.bmp", background)):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
PY

# Changes the titles of a random third of the songs (round N) and, every
# third round, renames one song folder (a deletion and an addition).
mutate() {
  "$python" - "$game/Songs" "$1" "$RANDOM" <<'PY'
import os, random, re, sys
root, round_, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)
folders = sorted(os.path.join(root, g, s) for g in os.listdir(root) for s in os.listdir(os.path.join(root, g)))
for folder in rng.sample(folders, len(folders) // 3):
    path = os.path.join(folder, "song.kvr")
    text = open(path).read()
    open(path, "w").write(re.sub(r"#TITLE:([^;]*) v\d+;", r"#TITLE:\1 v%d;" % round_, text, count=1))
if round_ % 3 == 0:
    old = rng.choice(folders)
    new = old.rstrip("0123456789R_") + "R%d_%d" % (round_, rng.randrange(1000000))
    if not os.path.exists(new):
        os.rename(old, new)
PY
}

# Every song folder on disk is in the table once, with the title its song
# file has now.
check_table() {
  "$kvrtool" songs "$game" >"$work/songs.json" 2>/dev/null || { fail "$1: kvrtool songs failed"; return; }
  "$python" - "$game/Songs" "$work/songs.json" "$1" <<'PY' || fail "$1: the table is not up to date"
import json, os, re, sys
root, table, what = sys.argv[1], json.load(open(sys.argv[2])), sys.argv[3]
disk = {}
for g in os.listdir(root):
    for s in os.listdir(os.path.join(root, g)):
        text = open(os.path.join(root, g, s, "song.kvr")).read()
        disk[(g, s)] = re.search(r"#TITLE:([^;]*);", text).group(1)
stored = {(x["group"], x["folder"]): x["title"] for x in table["songs"]}
stale = sorted(k for k in disk if k in stored and stored[k] != disk[k])
missing = sorted(k for k in disk if k not in stored)
extra = sorted(k for k in stored if k not in disk)
if stale or missing or extra or len(table["songs"]) != len(disk):
    print("%s: %d stale, %d missing, %d left over of %d" % (what, len(stale), len(missing), len(extra), len(disk)))
    for k in (stale + missing + extra)[:5]:
        print("  ", k, stored.get(k), disk.get(k))
    sys.exit(1)
PY
}

# A scan run to its end; its duration in ms goes to scan_ms.
scan_ms=0
timed_scan() {
  local start end
  start=$(date +%s%N)
  timeout 120 "$kvrtool" scan "$game" >"$work/scan.out" 2>&1 || fail "$1: the scan failed"
  end=$(date +%s%N)
  scan_ms=$(((end - start) / 1000000))
}

timed_scan "first scan"
tail -1 "$work/scan.out" | grep -q '"added": 160' || fail "the first scan did not add 160 songs: $(tail -1 "$work/scan.out")"
check_table "first scan"

# A killed scan of changed songs; sometimes a second one killed too, and
# sometimes a forced rebuild (the database's version byte spoilt) killed.
mutate 1
timed_scan "timing scan"
full_ms=$scan_ms
check_table "timing scan"
(( full_ms < 20 )) && full_ms=20
killed=0
for round in $(seq 2 $((scan_kills + 1))); do
  mutate "$round"
  kills_now=$((1 + RANDOM % 2))
  (( round % 4 == 0 )) && printf '\x0e' | dd of="$game/kvr2.sng" bs=1 seek=0 conv=notrunc status=none
  for _ in $(seq 1 "$kills_now"); do
    "$kvrtool" scan "$game" >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % full_ms)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    killed=$((killed + 1))
    # A change made right after the kill must be seen as well.
    (( RANDOM % 2 )) && mutate "$round"
  done
  timed_scan "scan after kill $round"
  check_table "round $round ($kills_now killed)"
done
echo "scan: $killed kills over $scan_kills rounds (a full scan of changes takes ${full_ms} ms)"

# --- the game killed during its exit save: SIGTERM starts the normal exit,
# kill -9 follows at a random moment ---
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" >/dev/null 2>&1
run_game() {
  (cd "$game" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 exec "$kelvara" /skipsearch) \
    >"$work/game.out" 2>&1 &
  pid=$!
}
run_game
sleep 2
kill -TERM "$pid"
wait "$pid" 2>/dev/null
pid=""
[[ -s "$game/kvr2.cfg" && -s "$game/kvr2.inp" ]] || { fail "a clean exit wrote no settings files"; tail -5 "$work/game.out"; }
# A setting away from its default (Difficulty 7) shows that the file was read.
printf '\x07' | dd of="$game/kvr2.cfg" bs=1 seek=1 conv=notrunc status=none
for round in $(seq 1 "$save_kills"); do
  run_game
  sleep 1.5
  kill -TERM "$pid" 2>/dev/null
  sleep "$(printf '0.%03d' $((RANDOM % 300)))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  [[ -e "$game/kvr2.cfg.bad" || -e "$game/kvr2.inp.bad" ]] && fail "save kill $round: a settings file was refused"
  "$kvrtool" settings "$game/kvr2.cfg" >"$work/settings.json" 2>/dev/null || fail "save kill $round: kvrtool settings"
  "$python" -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if d["loaded"] and d["Difficulty"] == 7 else 1)' \
    "$work/settings.json" || fail "save kill $round: kvr2.cfg lost its settings"
  [[ $(stat -c %s "$game/kvr2.inp") -eq 320 ]] || fail "save kill $round: kvr2.inp is not 320 bytes"
  if [[ -e "$game/kvr2.rec" ]]; then
    "$kvrtool" records "$game/kvr2.rec" >/dev/null 2>&1 || fail "save kill $round: kvr2.rec does not load"
  fi
  [[ -e "$game/kvr2.rec.bad" ]] && fail "save kill $round: kvr2.rec was refused"
done
echo "save: $save_kills kills during the exit"

(( failures == 0 )) || exit 1
echo "ok"
