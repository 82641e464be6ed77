#!/usr/bin/env bash
# kvrtool courses over the shipped game folder: every bundled course and both
# bonus courses load with all their songs; a course written by hand with a
# misspelt song keeps its other songs and names the missing one; a course of
# nothing but missing songs is refused; SMANIAC is never playable in SOLO.
# Usage: kvrtool_courses.sh BUILD_DIR SOURCE_DIR
set -u

build_dir=${1:-build}
source_dir=${2:-.}
kvrtool="$build_dir/kvrtool"
python=/usr/bin/python3
[[ -x "$python" ]] || { echo "SKIP: python3 not installed"; exit 77; }
if [[ ! -x "$kvrtool" ]]; then
  echo "FAIL: $kvrtool not built"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="$work/game"
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" >/dev/null
"$kvrtool" scan "$game" >/dev/null 2>&1 || { echo "FAIL: kvrtool scan"; exit 1; }
printf '#COURSE:Hand Made;\r\n#SONG:Kelvara Demo:Frist Steps:BASIC;\r\n#SONG:kelvara demo:night pulse:SMANIAC;\r\n' \
  >"$game/Courses/hand.crs"
printf '#COURSE:Nothing;\n#SONG:Nowhere:Nothing:BASIC;\n' >"$game/Courses/nothing.crs"
if ! "$kvrtool" courses "$game" >"$work/all.json" 2>"$work/err.txt"; then
  echo "FAIL: kvrtool courses: $(cat "$work/err.txt")"
  exit 1
fi
"$kvrtool" courses "$game" --style SOLO >"$work/solo.json" || { echo "FAIL: --style SOLO"; exit 1; }
if "$kvrtool" courses "$game" --style TRIPLE >/dev/null 2>&1; then
  echo "FAIL: an unknown style was accepted"
  exit 1
fi
"$python" - "$work/all.json" "$work/solo.json" "$source_dir/data/Courses" <<'PY'
import json, os, sys
all_, solo = (json.load(open(p)) for p in sys.argv[1:3])
shipped = sorted(f[:-4] for f in os.listdir(sys.argv[3]) if f.endswith(".crs"))
faults = []
by_stem = {c["file stem"]: c for c in all_["courses"]}
for stem in shipped:
    c = by_stem.get(stem)
    if c is None:
        faults.append("bundled course %s not loaded" % stem)
        continue
    text = open(os.path.join(sys.argv[3], stem + ".crs")).read()
    if len(c["entries"]) != text.count("#SONG:"):
        faults.append("%s: %d of %d songs loaded" % (stem, len(c["entries"]), text.count("#SONG:")))
    if c["problems"] and all(p.startswith("not playable") for p in c["problems"]) is False:
        faults.append("%s: %s" % (stem, c["problems"]))
    if not c["available"]["SINGLE"]:
        faults.append("%s: not playable in SINGLE" % stem)
names = [c["name"] for c in all_["courses"]]
if names != sorted(names, key=str.lower):
    faults.append("courses not sorted by name: %s" % names)
if len(all_["bonus courses"]) != 2:
    faults.append("bonus courses loaded: %d" % len(all_["bonus courses"]))
hand = by_stem.get("hand")
if hand is None or len(hand["entries"]) != 1 or hand["entries"][0]["song"]["title"] != "Night Pulse":
    faults.append("hand-made course: %s" % hand)
elif "could not find song Kelvara Demo/Frist Steps" not in hand["problems"]:
    faults.append("hand-made course does not name the missing song: %s" % hand["problems"])
elif hand["name"] != "Hand Made":
    faults.append("hand-made course name read as %r" % hand["name"])
if [r["file stem"] for r in all_["refused"]] != ["nothing"]:
    faults.append("refused: %s" % all_["refused"])
solo_hand = [c for c in solo["courses"] if c["file stem"] == "hand"]
if not solo_hand or solo_hand[0]["available"] != {"SOLO": False}:
    faults.append("SMANIAC course playable in SOLO: %s" % solo_hand)
if all_["available courses"]["SOLO"] != solo["available courses"]["SOLO"]:
    faults.append("SOLO counts differ")
for f in faults:
    print("FAIL:", f)
sys.exit(1 if faults else 0)
PY
rc=$?
((rc == 0)) && echo "ok: kvrtool courses: $(grep -c '"file stem"' "$work/all.json") course records listed"
exit $rc
