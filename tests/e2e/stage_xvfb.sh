#!/usr/bin/env bash
# Test play end to end: the real kelvara binary plays a demo song in an X
# window (Xvfb); screenshots show the receptors and arrows that move, the
# arrow keys light the receptors, F12 shows the tick message, Escape leaves
# and the program exits 0.
# Usage: stage_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without Xvfb,
# xdotool or ImageMagick.
# Always ends within about 90 seconds and stops what it started.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"
song_name="First Steps"

e2e_need_tools Xvfb xdotool import convert
e2e_init stage_e2e "$@"
e2e_need_built "$kelvara"
[[ -d "$source_dir/data/Songs/Kelvara Demo/$song_name" ]] || e2e_fail "the demo song '$song_name' is not in data/Songs"

# The game folder: shipped content, no settings of anyone's.
e2e_prepare_game
song="$game/Songs/Kelvara Demo/$song_name"

e2e_start_xvfb
e2e_start_game 75 "/window" "/test:$song"

fail_unless_playing() {
  if ! e2e_game_running; then
    e2e_wait_exit
    echo "FAIL: kelvara ended at once (status $e2e_exit_status)"
    sed -n 1,20p "$work/game.err"
    exit 1
  fi
}

e2e_focus_window

shot() { e2e_grab "$work/$1.png"; }
# Mean grey level (0..255) of a region WxH+X+Y of a screenshot.
mean() { convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -format '%[fx:int(255*mean)]' info:; }
# Pixels that differ between two screenshots in a region.
changed() {
  convert "$work/$1.png" -crop "$3" +repage "$work/a.png"
  convert "$work/$2.png" -crop "$3" +repage "$work/b.png"
  compare -metric AE -fuzz 5% "$work/a.png" "$work/b.png" null: 2>&1 | tr -dc '0-9.' | cut -d. -f1
}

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
(( receptor_level > side_level + 8 )) || e2e_flag "no receptors in the lanes"

moved=$(changed start later "280x300+175+120")
echo "lane pixels changed in 0.6 s: $moved"
(( moved > 500 )) || e2e_flag "the arrows do not move"

# Player 1's Left key (A) lights the Left receptor for 100 ms per press:
# tap it while taking screenshots and compare with the receptor unpressed.
left="64x64+175+55"
base_levels=()
for i in 1 2 3; do shot "idle$i"; base_levels+=("$(mean "idle$i" "$left")"); sleep 0.13; done
e2e_tap_steadily a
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
e2e_stop_tapping
echo "Left receptor level idle: ${base_levels[*]}, tapping: ${pressed_levels[*]}"
max_press=0; for v in "${pressed_levels[@]}"; do (( v > max_press )) && max_press=$v; done
(( max_press > min_idle + 22 )) || e2e_flag "the Left key does not light its receptor"

# F12: "Assist Ticks ON" appears in the message line at the top left.
message="220x24+0+0"
shot before_f12
e2e_tap F12
sleep 0.4
shot after_f12
text_pixels=$(changed before_f12 after_f12 "$message")
echo "message line pixels changed after F12: $text_pixels"
(( text_pixels > 100 )) || e2e_flag "F12 shows no tick message"
e2e_tap F12

# Escape gives up; the fade ends the stage and the program exits 0.
e2e_tap Escape
if ! e2e_wait_exit; then
  e2e_flag "the program did not end within 10 s of Escape"
elif (( e2e_exit_status != 0 )); then
  e2e_flag "the program exited with $e2e_exit_status"
  sed -n 1,20p "$work/game.err"
fi

e2e_finish "test play started, arrows moved, keys lit receptors, F12 and Escape worked in ${SECONDS}s"
