#!/usr/bin/env bash
# Test play end to end: the real kelvara binary plays a demo song in an X
# window (Xvfb); screenshots show the receptors and arrows that move, the
# arrow keys light the receptors, F12 shows the tick message, Escape leaves
# and the program exits 0.
# Usage: stage_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 0) without Xvfb,
# xdotool or ImageMagick.
# Always ends within about 90 seconds and stops what it started.
set -u

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
kelvara="$build_dir/kelvara"
song_name="First Steps"

for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
[[ -x "$kelvara" ]] || { echo "FAIL: $kelvara not built"; exit 1; }
[[ -d "$source_dir/data/Songs/Kelvara Demo/$song_name" ]] || { echo "SKIP: demo song '$song_name' not shipped"; exit 0; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_stage_e2e.XXXXXX")
xvfb_pid=""
game_pid=""
tapper_pid=""
cleanup() {
  [[ -n "$tapper_pid" ]] && kill "$tapper_pid" 2>/dev/null
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  [[ -n "$game_pid" ]] && wait "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

deadline=80
time_left() { (( SECONDS < deadline )); }

# The game folder: shipped content, no settings of anyone's.
game="$work/game"
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" >/dev/null
song="$game/Songs/Kelvara Demo/$song_name"

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
while time_left && [[ ! -s "$work/display" ]]; do
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display" | tr -dc '0-9')"
echo "Xvfb on $DISPLAY"

(cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   exec timeout 75 "$kelvara" "/window" "/test:$song") >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

fail_unless_playing() {
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"; local status=$?
    game_pid=""
    echo "FAIL: kelvara ended at once (status $status)"
    sed -n 1,20p "$work/game.err"
    exit 1
  fi
}

window=""
while time_left && [[ -z "$window" ]]; do
  fail_unless_playing
  window=$(timeout 2 xdotool search --name "Kelvara" 2>/dev/null | head -n1)
  [[ -z "$window" ]] && sleep 0.2
done
[[ -z "$window" ]] && { echo "FAIL: no game window"; exit 1; }
timeout 5 xdotool windowfocus --sync "$window" || timeout 5 xdotool windowfocus "$window"

shot() { timeout 10 import -display "$DISPLAY" -window root "$work/$1.png"; }
# Mean grey level (0..255) of a region WxH+X+Y of a screenshot.
mean() { convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -format '%[fx:int(255*mean)]' info:; }
# Pixels that differ between two screenshots in a region.
changed() {
  convert "$work/$1.png" -crop "$3" +repage "$work/a.png"
  convert "$work/$2.png" -crop "$3" +repage "$work/b.png"
  compare -metric AE -fuzz 5% "$work/a.png" "$work/b.png" null: 2>&1 | tr -dc '0-9.' | cut -d. -f1
}

status=0
fail() { echo "FAIL: $*"; status=1; }

# The test-play title message stays 5 s; the first arrows arrive later.
sleep 6.5
fail_unless_playing
shot start
sleep 0.6
shot later
fail_unless_playing

# Receptors of the SINGLE lanes (left edge 175, 70 apart, y 55) stand out
# against the background beside them.
lanes="280x64+175+55"
receptor_level=$(mean start "$lanes")
side_level=$(mean start "150x64+10+55")
echo "receptor row level $receptor_level, beside it $side_level"
(( receptor_level > side_level + 8 )) || fail "no receptors in the lanes"

moved=$(changed start later "280x300+175+120")
echo "lane pixels changed in 0.6 s: $moved"
(( moved > 500 )) || fail "the arrows do not move"

# Player 1's Left key (A) lights the Left receptor for 100 ms per press:
# tap it while taking screenshots and compare with the receptor unpressed.
left="64x64+175+55"
base_levels=()
for i in 1 2 3; do shot "idle$i"; base_levels+=("$(mean "idle$i" "$left")"); sleep 0.13; done
( while true; do xdotool keydown a; sleep 0.05; xdotool keyup a; sleep 0.06; done ) 2>/dev/null &
tapper_pid=$!
# The unlit receptor is the darkest idle sample (an arrow passing over it
# brightens it less than a press does: about +20 against +24..28).
min_idle=255; for v in "${base_levels[@]}"; do (( v < min_idle )) && min_idle=$v; done
# Screenshots take their own time on a slow machine: keep sampling (up to
# 16 shots) until one catches a lit receptor.
pressed_levels=()
for i in $(seq 1 16); do
  shot "press$i"
  level=$(mean "press$i" "$left")
  pressed_levels+=("$level")
  (( level > min_idle + 22 )) && break
  sleep 0.03
done
kill "$tapper_pid" 2>/dev/null; wait "$tapper_pid" 2>/dev/null; tapper_pid=""
timeout 5 xdotool keyup a
echo "Left receptor level idle: ${base_levels[*]}, tapping: ${pressed_levels[*]}"
max_press=0; for v in "${pressed_levels[@]}"; do (( v > max_press )) && max_press=$v; done
(( max_press > min_idle + 22 )) || fail "the Left key does not light its receptor"

# F12: "Assist Ticks ON" appears in the message line at the top left.
message="220x24+0+0"
shot before_f12
timeout 5 xdotool key F12
sleep 0.4
shot after_f12
text_pixels=$(changed before_f12 after_f12 "$message")
echo "message line pixels changed after F12: $text_pixels"
(( text_pixels > 100 )) || fail "F12 shows no tick message"
timeout 5 xdotool key F12

# Escape gives up; the fade ends the stage and the program exits 0.
timeout 5 xdotool key Escape
exit_status=""
for _ in $(seq 1 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"; exit_status=$?; game_pid=""; break
  fi
  sleep 0.1
done
if [[ -z "$exit_status" ]]; then
  fail "the program did not end within 10 s of Escape"
elif (( exit_status != 0 )); then
  fail "the program exited with $exit_status"
  sed -n 1,20p "$work/game.err"
fi

(( status == 0 )) && echo "PASS: test play started, arrows moved, keys lit receptors, F12 and Escape worked in ${SECONDS}s"
exit $status
