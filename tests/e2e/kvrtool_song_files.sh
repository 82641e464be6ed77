#!/usr/bin/env bash
# kvrtool header / chart / stats on a small hand-checked song and on
# malformed song files: every run must end by itself (no crash, no hang) and
# print one JSON document on standard output.
# Usage: kvrtool_song_files.sh BUILD_DIR SOURCE_DIR
set -u

build_dir=${1:-build}
kvrtool="$build_dir/kvrtool"
python=/usr/bin/python3
[[ -x "$python" ]] || { echo "SKIP: python3 not installed"; exit 77; }
if [[ ! -x "$kvrtool" ]]; then
  echo "FAIL: $kvrtool not built"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME ARGS...: runs kvrtool with a time limit; checks exit status and JSON.
run() {
  local name=$1
  shift
  timeout 20 "$kvrtool" "$@" >"$work/out.json" 2>"$work/err.txt"
  local rc=$?
  if ((rc >= 124)); then
    fail "$name: kvrtool $* ended with status $rc"
    return
  fi
  if ! "$python" -c 'import json,sys; json.load(open(sys.argv[1]))' "$work/out.json" 2>/dev/null; then
    fail "$name: kvrtool $* printed no JSON"
  fi
  # Every message to the author ends its line.
  if [[ -s "$work/err.txt" && $(tail -c 1 "$work/err.txt" | od -An -tx1 | tr -d ' ') != 0a ]]; then
    fail "$name: kvrtool $* ends its messages without a line break"
  fi
}

# A hand-checked song: 120 BPM, 32 eighth notes (8000 ms), one Up freeze.
mkdir -p "$work/Grp/Song"
printf '#TITLE:Check;\r\n#ARTIST:Me;\r\n#GAP:100;\r\n#BPM:120;\r\n#SINGLE:BASIC:4:22222222222222222222222222222222;\r\n#SINGLE:MANIAC:6:8!8000008z;\r\n' \
  >"$work/Grp/Song/Check.KVR"
run header header "$work/grp/song/check.kvr"
"$python" - "$work/out.json" <<'PY' || fail "header fields"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["accepted"] and d["title"] == "Check" and d["gap"] == 100 and d["chartFeet"][0] == 4, d
PY
run stats stats "$work/Grp/Song/Check.KVR"
"$python" - "$work/out.json" <<'PY' || fail "stats figures"
import json, sys
d = json.load(open(sys.argv[1]))
basic = d["charts"][0]
assert basic["songLengthMs"] == 8000 and basic["arrows"] == 32, basic
assert abs(basic["radar"][0] - 32 * 0.15625 * 90000 / 8000) < 1e-9, basic
PY
# With 1.85 s of music beside it, the last arrow (7750 ms after the 100 ms
# GAP) is 6 s past the music's end: stats warns.
"$python" - "$work/Grp/Song/short.wav" <<'PY'
import sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
    w.writeframes(b"\0\0" * 14800)
PY
run stats-music stats "$work/Grp/Song/Check.KVR"
"$python" - "$work/out.json" <<'PY' || fail "stats: the chart past its music"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["musicOpens"] and d["musicLengthMs"] == 1850, d
assert d["warnings"] == ["#SINGLE:BASIC:4: the chart runs 6.0 s past the end of its music"], d
PY
grep -q "#SINGLE:BASIC:4: the chart runs 6.0 s past the end of its music" "$work/err.txt" || fail "stats: no warning on stderr"
rm "$work/Grp/Song/short.wav"
run chart chart "$work/Grp/Song/Check.KVR" SINGLE MANIAC --mod freeze=ON
"$python" - "$work/out.json" <<'PY' || fail "chart notes"
import json, sys
d = json.load(open(sys.argv[1]))
p = d["players"][0]
assert p["noteCount"] == 2 and p["freezeCount"] == 1 and p["maxDancePoints"] == 8, p
body, head = p["notes"]
assert body["kind"] == "Freeze" and body["endPosition"] == 12 and head["freezeLink"] == 0, p
PY
grep -q "unknown step character 'z'" "$work/err.txt" || fail "chart: no author note for the unknown character"

# Malformed files.
mal="$work/mal"
mkdir -p "$mal"
: >"$mal/empty.kvr"
head -c 200000 /dev/urandom >"$mal/junk.kvr"
printf '#TITLE:x\0y;\n#ARTIST:\0;\n#GAP:1e999;\n#BPM:-;\n#SINGLE:BASIC:1:2\0!8\0;\n' >"$mal/nul.kvr"
"$python" - "$mal" <<'PY'
import os, sys
d = sys.argv[1]
head = "#TITLE:t;\n#ARTIST:a;\n#GAP:0;\n#BPM:150;\n"
open(os.path.join(d, "long.kvr"), "w").write(head + "#SINGLE:BASIC:1:" + "(2468)" * 20000 + ";\n")
open(os.path.join(d, "colons.kvr"), "w").write(":" * 100000 + "\n" + head + "#DOUBLE:BASIC:1:" + ":" * 5000 + ";\n")
open(os.path.join(d, "unterminated.kvr"), "w").write(head + "#SINGLE:BASIC:1:2468!8!8!")
open(os.path.join(d, "markers.kvr"), "w").write(head + "#SINGLE:BASIC:1:" + "!" * 50000 + ";\n#COUPLE:BASIC:1:8!8:8!8;")
open(os.path.join(d, "numbers.kvr"), "w").write("#TITLE:t;\n#ARTIST:a;\n#GAP:-;\n#BPM:1e999;\n#CHANGEBPM:1e999=-,x=;\n#FREEZE:-=1e999;\n#SAMPLESTART:+1e999;\n#SINGLE:BASIC:1:2468;\n")
big = open(os.path.join(d, "big.kvr"), "w")
big.write(head + "#SINGLE:BASIC:1:")
chunk = "2468" * 2500
for _ in range(5000):
    big.write(chunk)
big.write(";\n")
big.close()
PY
for f in "$mal"/*.kvr "$mal/missing.kvr"; do
  name=$(basename "$f")
  run "$name" header "$f"
  run "$name" stats "$f"
  for style in "SINGLE BASIC" "DOUBLE BASIC" "COUPLE BASIC" "SOLO MANIAC"; do
    # shellcheck disable=SC2086
    run "$name" chart "$f" $style --mod turn=SHUFFLE --mod other=LITTLE --seed 7
  done
done

if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS"
