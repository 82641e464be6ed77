#!/usr/bin/env bash
# kvrtool check GAMEFOLDER on a game folder with good and refused song
# folders: it lists exactly the refused ones with a reason each, exits 1
# while any is refused and 0 once none is, and leaves the game's own song
# database untouched.
# Usage: kvrtool_check.sh BUILD_DIR SOURCE_DIR
set -u

build_dir=${1:-build}
source_dir=${2:-.}
kvrtool="$build_dir/kvrtool"
python=/usr/bin/python3
[[ -x "$python" ]] || { echo "SKIP: python3 not installed"; exit 77; }
[[ -x "$kvrtool" ]] || { echo "FAIL: $kvrtool not built"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

game="$work/game"
mkdir -p "$game/Songs/Mine"
cp -a "$source_dir/data/Songs/Kelvara Demo/First Steps" "$game/Songs/Mine/Good"
mkdir -p "$game/Songs/Mine/No Music" "$game/Songs/Mine/Bad Song File" "$game/Songs/Mine/Empty" "$game/Songs/Mine/No Song File"
cp "$source_dir/data/Songs/Kelvara Demo/First Steps/first-steps.kvr" "$game/Songs/Mine/No Music/"
printf '#TITLE:Only a title;\n' >"$game/Songs/Mine/Bad Song File/song.kvr"
cp "$source_dir/data/Songs/Kelvara Demo/First Steps/first-steps.ogg" "$game/Songs/Mine/Bad Song File/"
cp "$source_dir/data/Songs/Kelvara Demo/First Steps/first-steps.ogg" "$game/Songs/Mine/No Song File/"
# Music of random bytes: refused with the decoder's reason.
mkdir -p "$game/Songs/Mine/Noise Music"
cp "$source_dir/data/Songs/Kelvara Demo/First Steps/first-steps.kvr" "$game/Songs/Mine/Noise Music/"
head -c 20000 /dev/urandom >"$game/Songs/Mine/Noise Music/noise.ogg"
# A chart that runs on past its 2 s of music: taken, with a warning.
mkdir -p "$game/Songs/Mine/Long"
printf '#TITLE:Long;\n#ARTIST:Me;\n#BPM:120;\n#GAP:0;\n#SINGLE:BASIC:3:%s;\n' "$(printf '2%.0s' $(seq 40))" \
  >"$game/Songs/Mine/Long/long.kvr"
"$python" - "$game/Songs/Mine/Long/short.wav" <<'PY'
import sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
    w.writeframes(b"\0\0" * 16000)
PY

# check GAMEFOLDER EXPECTED_STATUS: runs the check; its JSON goes to $work/check.json.
check() {
  timeout 60 "$kvrtool" check "$game" >"$work/check.json" 2>"$work/err.txt"
  local rc=$?
  (( rc == $1 )) || fail "kvrtool check exited with $rc, expected $1"
  # Standard output is the JSON document alone: the scan's lines go to stderr.
  "$python" -c 'import json, sys; json.load(open(sys.argv[1]))' "$work/check.json" ||
    fail "kvrtool check's output is not one JSON document: $(head -c 300 "$work/check.json")"
  grep -q 'Using DB' "$work/err.txt" || fail "the scan's progress lines are not on stderr"
}

check 1
listed=$("$python" - "$work/check.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
assert doc["skippedCount"] == len(doc["skipped"]), doc
for entry in doc["skipped"]:
    assert entry["reason"], entry
    print("%s|%s" % (entry["folder"], entry["reason"].split(" ")[0]))
PY
) || fail "the check printed no valid JSON: $(cat "$work/check.json")"
expected="Mine/Bad Song File|the
Mine/Empty|the
Mine/No Music|no
Mine/No Song File|no
Mine/Noise Music|the"
[[ "$listed" == "$expected" ]] || fail "listed folders: [$listed], expected [$expected]"
grep -q '"reason": "no music file' "$work/check.json" || fail "no music-file reason"
grep -q '"reason": "no song file' "$work/check.json" || fail "no song-file reason"
grep -q '"reason": "the music file noise.ogg cannot be played: .' "$work/check.json" ||
  fail "no reason for the music that does not open: $(cat "$work/check.json")"
"$python" - "$work/check.json" <<'PY' || fail "the long chart's warning: $(cat "$work/check.json")"
import json, sys
doc = json.load(open(sys.argv[1]))
assert doc["warningCount"] == 1, doc
assert doc["warnings"] == [{"folder": "Mine/Long", "warning": "the chart runs 7.8 s past the end of its music"}], doc
PY
[[ -e "$game/kvr2.sng" ]] && fail "the check wrote the game's song database"

# Mend the folders: nothing is skipped any more.
rm -rf "$game/Songs/Mine/No Music" "$game/Songs/Mine/Bad Song File" "$game/Songs/Mine/Empty" \
       "$game/Songs/Mine/No Song File" "$game/Songs/Mine/Noise Music"
check 0
grep -q '"skippedCount": 0' "$work/check.json" || fail "skipped folders left: $(cat "$work/check.json")"

timeout 10 "$kvrtool" check "$work/nowhere" >/dev/null 2>&1 && fail "a missing game folder passed the check"

if (( failures == 0 )); then echo "PASS: kvrtool check lists refused song folders"; fi
exit $(( failures > 0 ))
