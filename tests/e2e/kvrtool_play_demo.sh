#!/usr/bin/env bash
# kvrtool play with the automatic player on every chart of the bundled demo
# songs and the demo pack (.sm and .ssc) at 30, 60 and 144 frames per second:
# every arrow PERFECT, every freeze OK, no mine stepped on, and a stage that
# ends by itself.
# Usage: kvrtool_play_demo.sh BUILD_DIR SOURCE_DIR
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
failures=0
played=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

while IFS= read -r -d '' song; do
  for style in SINGLE DOUBLE COUPLE SOLO; do
    for difficulty in BASIC ANOTHER MANIAC SMANIAC; do
      for fps in 30 60 144; do
        timeout 60 "$kvrtool" play "$song" "$style" "$difficulty" --auto --fps "$fps" >"$work/out.json" 2>"$work/err.txt"
        rc=$?
        if { ((rc == 1)) && grep -q "no $style $difficulty chart" "$work/err.txt"; } ||
           { ((rc == 2)) && grep -q "no chart $style $difficulty" "$work/err.txt"; }; then
          continue 2  # the song (or the style) has no such chart
        fi
        if ((rc != 0)); then
          fail "$(basename "$song") $style $difficulty at $fps fps: status $rc: $(head -c 300 "$work/err.txt")"
          continue
        fi
        played=$((played + 1))
        "$python" - "$work/out.json" "$(basename "$song") $style $difficulty $fps" <<'PY' || failures=$((failures + 1))
import json, sys
d = json.load(open(sys.argv[1]))
what = sys.argv[2]
for p in d["players"]:
    notes = p["notes"]
    bad = [n for n in notes if n["grade"] != "PERFECT"]
    r = p["result"]
    ok = len(notes) > 0 and not bad and all(r[k] == 0 for k in ("great", "good", "boo", "miss"))
    ok = ok and r["ok"] == r["freezeArrows"] and r["dancePoints"] == r["maxDancePoints"]
    if not ok:
        print("FAIL:", what, "player", p["player"], "not all PERFECT:", r, bad[:3])
        sys.exit(1)
    hit = [m for m in p["mines"] if m["hit"]]
    if hit or r["minesHit"] != 0:
        print("FAIL:", what, "player", p["player"], "stepped on mines:", hit[:3])
        sys.exit(1)
PY
      done
    done
  done
done < <(find "$source_dir/data/Songs" \( -name '*.kvr' -o -name '*.sm' -o -name '*.ssc' \) -print0)

if ((played == 0)); then
  fail "no demo chart was played"
fi
if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS ($played plays)"
