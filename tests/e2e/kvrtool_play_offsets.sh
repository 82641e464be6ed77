#!/usr/bin/env bash
# kvrtool play's read-out of the presses' offsets: presses sent at known
# offsets (steady, scattered by a seeded jitter, with notes left out) come
# back in each result's pressOffsets as the count, mean and standard
# deviation of the presses it lists (press - note, late positive).
# Usage: kvrtool_play_offsets.sh BUILD_DIR SOURCE_DIR
set -u

build_dir=${1:-build}
source_dir=${2:-.}
kvrtool="$build_dir/kvrtool"
python=/usr/bin/python3
[[ -x "$python" ]] || { echo "SKIP: python3 not installed"; exit 77; }
[[ -x "$kvrtool" ]] || { echo "FAIL: $kvrtool not built"; exit 1; }
song="$source_dir/data/Songs/Kelvara Demo/First Steps/first-steps.kvr"
[[ -f "$song" ]] || { echo "FAIL: $song missing"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# name | options | expected mean (empty: from the presses) | largest standard deviation
while IFS='|' read -r name options mean spread; do
  # shellcheck disable=SC2086
  if ! "$kvrtool" play "$song" SINGLE BASIC --fps 144 $options >"$work/out.json" 2>"$work/err.txt"; then
    echo "FAIL: $name: $(head -c 300 "$work/err.txt")"
    failures=$((failures + 1))
    continue
  fi
  "$python" - "$work/out.json" "$name" "$mean" "$spread" <<'PY' || failures=$((failures + 1))
import json, math, sys
d = json.load(open(sys.argv[1]))
name, want_mean, max_spread = sys.argv[2], sys.argv[3], float(sys.argv[4])
p = d["players"][0]
read_out = p["result"]["pressOffsets"]
judged = [-press["offset"] for press in p["presses"] if press["grade"] not in ("MISS", "NONE")]
ok = True
def fail(msg):
    global ok
    print(f"FAIL: {name}: {msg}")
    ok = False
if read_out["count"] != len(judged) or not judged:
    fail(f"count {read_out['count']}, presses judged {len(judged)}")
else:
    mean = sum(judged) / len(judged)
    sd = math.sqrt(max(0.0, sum(o * o for o in judged) / len(judged) - mean * mean))
    if abs(read_out["mean"] - mean) > 1e-3 or abs(read_out["standardDeviation"] - sd) > 1e-3:
        fail(f"read-out {read_out}, presses give mean {mean}, standard deviation {sd}")
    if want_mean and abs(read_out["mean"] - float(want_mean)) > 1.0:
        fail(f"mean {read_out['mean']}, sent {want_mean}")
    if read_out["standardDeviation"] > max_spread:
        fail(f"standard deviation {read_out['standardDeviation']} over {max_spread}")
    words = round(read_out["mean"])
    text = "on time" if words == 0 else ("late " if words > 0 else "early ") + f"{abs(words)} ms"
    if read_out["text"] != text:
        fail(f"text {read_out['text']!r}, wanted {text!r}")
sys.exit(0 if ok else 1)
PY
done <<'CASES'
on the beat|--offset 0|0|1
steadily late|--offset 30|30|1
steadily early|--offset -45|-45|1
scattered late|--offset 12 --jitter 20 --seed 3||20
notes left out|--offset -8 --miss 0,3,5|-8|1
CASES

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS"
