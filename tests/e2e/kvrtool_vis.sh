#!/usr/bin/env bash
# kvrtool vis GAMEFOLDER on a game folder prepared as ./play prepares it,
# plus a plug-in built by an author from include/kelvara/vis_plugin.h alone
# and one whose render answers garbage: the bundled three and the author's
# are listed by name in order, the broken one is skipped with its reason.
# Usage: kvrtool_vis.sh BUILD_DIR SOURCE_DIR
set -u

build_dir=${1:-build}
source_dir=${2:-.}
kvrtool="$build_dir/kvrtool"
python=/usr/bin/python3
[[ -x "$python" ]] || { echo "SKIP: python3 not installed"; exit 77; }
[[ -x "$kvrtool" ]] || { echo "FAIL: $kvrtool not built"; exit 1; }
command -v cc >/dev/null 2>&1 || { echo "SKIP: no C compiler"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="$work/game"
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" "$build_dir" >/dev/null
mkdir -p "$game/Vis/Mine" "$game/Vis/Broken"
cat >"$work/mine.c" <<'C'
#include "kelvara/vis_plugin.h"
static int32_t Render(uint32_t* pixels, int32_t width, int32_t height, int32_t row, const KvVisAudio* audio) {
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) pixels[y * row + x] = 0xFF000000u | (uint32_t)audio->spectrumLeft[x % 256];
  return 1;
}
static const KvVisModule kModule = {KV_VIS_VERSION, "An Author's Own", KV_VIS_WANTS_SPECTRUM, 0, Render, 0, 0, 0, 0, 0};
KV_VIS_EXPORT const KvVisModule* QueryModule(void) { return &kModule; }
C
cc -std=c99 -O2 -Wall -Wextra -Werror -shared -fPIC -I"$source_dir/include" -o "$game/Vis/Mine/mine.svp" "$work/mine.c" ||
  { echo "FAIL: the plug-in did not build from the header"; exit 1; }
sed 's/return 1;/return 42;/' "$work/mine.c" >"$work/broken.c"
cc -std=c99 -O2 -shared -fPIC -I"$source_dir/include" -o "$game/Vis/Broken/broken.svp" "$work/broken.c"

"$kvrtool" vis "$game" >"$work/out.json" || { echo "FAIL: kvrtool vis exited with $?"; exit 1; }
"$python" - "$work/out.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
names = [p["name"] for p in data["plugins"]]
want = ["An Author's Own", "Oscilloscope", "Spectrum Bars", "Trails"]
problems = []
if names != want:
    problems.append(f"listed {names}, want {want}")
if data["count"] != len(want):
    problems.append(f"count {data['count']}")
trails = [p for p in data["plugins"] if p["name"] == "Trails"]
if not trails or not trails[0]["darken"]:
    problems.append("Trails does not ask for the darkening")
skipped = {s["path"]: s["reason"] for s in data["skipped"]}
if skipped.get("Vis/Broken/broken.svp") != "render answered 42 (not 0 or 1)":
    problems.append(f"skipped: {skipped}")
for p in problems:
    print("FAIL:", p)
if problems:
    sys.exit(1)
print("PASS: bundled, author's and broken plug-ins reported as the game sees them")
PY
