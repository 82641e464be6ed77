#!/usr/bin/env bash
# Test play of the demo song with a background script and lyrics, end to
# end: the real kelvara binary plays "Night Pulse" in an X window (Xvfb)
# and screenshots taken through the song show, in the script's order, the
# animation strip, the banner, the banner's layer-off with the moving grid
# still there, the grid's layer-off, and the lyric lines. The shots are kept
# in BUILD_DIR/e2e_backgrounds_shots for looking at.
# Usage: backgrounds_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without
# Xvfb, xdotool or ImageMagick. Ends within about 90 seconds.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"
song_name="Night Pulse"

e2e_need_tools Xvfb xdotool import convert
e2e_init bg_e2e "$@"
e2e_need_built "$kelvara"
[[ -f "$source_dir/data/Songs/Kelvara Demo/$song_name/night-pulse.lrc" ]] || e2e_fail "the shipped '$song_name' has no lyrics"
e2e_artifacts "$build_dir/e2e_backgrounds_shots"

e2e_prepare_game
song="$game/Songs/Kelvara Demo/$song_name"

e2e_start_xvfb
e2e_start_game 75 "/window" "/log2" "/test:$song"
e2e_find_window || e2e_fail "$e2e_window_problem"

# Pixels of a region WxH+X+Y of a shot that satisfy an -fx colour test.
count() { convert "$work/$1.png" -crop "$2" +repage -fx "$3" -format '%[fx:int(mean*w*h+0.5)]' info:; }
# The grid's cyan lines beside the lanes; the banner's magenta behind the
# receptors; the strip's orange ring below the judgement text; the lyric
# text's light grey in the lyrics band (y 370).
grid_test='(b>0.4 && g>0.3 && r<0.3 && b>2*r)?1:0'
banner_test='(r>0.35 && g<0.2 && b>0.35)?1:0'
ring_test='(r>0.55 && g>0.2 && g<0.75 && b<0.25)?1:0'
lyric_test='(r>0.72 && g>0.72 && b>0.72)?1:0'

# The script's events come 1.7 s apart; a shot every few tenths of a
# second for 16 s sees each of them.
first_ring=-1 first_banner=-1 banner_off=-1 grid_off=-1 lyric_shot=-1
for i in $(seq 0 59); do
  (( SECONDS < 60 )) || break
  e2e_game_running || { e2e_flag "kelvara ended during the song"; break; }
  name=$(printf 's%02d' "$i")
  e2e_grab "$work/$name.png" || continue
  grid=$(count "$name" 140x250+15+130 "$grid_test")
  banner=$(count "$name" 256x40+192+64 "$banner_test")
  ring=$(count "$name" 128x94+256+210 "$ring_test")
  lyric=$(count "$name" 240x50+200+345 "$lyric_test")
  echo "$name grid=$grid banner=$banner ring=$ring lyric=$lyric"
  if (( first_ring < 0 && ring > 800 )); then first_ring=$i; cp "$work/$name.png" "$artifacts/1-strip.png"; fi
  if (( first_ring >= 0 && first_banner < 0 && banner > 600 )); then first_banner=$i; cp "$work/$name.png" "$artifacts/2-banner.png"; fi
  if (( first_banner >= 0 && banner_off < 0 && banner < 200 && grid > 1500 )); then banner_off=$i; cp "$work/$name.png" "$artifacts/3-banner-off.png"; fi
  if (( banner_off >= 0 && grid_off < 0 && grid < 200 )); then grid_off=$i; cp "$work/$name.png" "$artifacts/4-grid-off.png"; fi
  if (( lyric_shot < 0 && lyric > 1200 )); then lyric_shot=$i; cp "$work/$name.png" "$artifacts/5-lyrics.png"; fi
  (( grid_off >= 0 && lyric_shot >= 0 )) && break
  sleep 0.15
done
(( first_ring >= 0 )) || e2e_flag "the animation strip never showed"
(( first_banner >= 0 )) || e2e_flag "the banner never showed after the strip"
(( banner_off >= 0 )) || e2e_flag "the banner's layer-off never cleared it while the grid stayed"
(( grid_off >= 0 )) || e2e_flag "the grid's layer-off never cleared it"
(( lyric_shot >= 0 )) || e2e_flag "no two-line lyric was shown"

e2e_tap Escape
if ! e2e_wait_exit; then
  e2e_flag "the program did not end within 10 s of Escape"
elif (( e2e_exit_status != 0 )); then
  e2e_flag "the program exited with $e2e_exit_status"
fi
if [[ -f "$game/kvr2.log" ]]; then
  grep -q "Reading lyrics file" "$game/kvr2.log" || e2e_flag "the log has no lyrics line"
  grep -q "defined background" "$game/kvr2.log" || e2e_flag "the log has no background set-up line"
  grep -q "Resetting background layers" "$game/kvr2.log" || e2e_flag "the log has no background reset line"
else
  e2e_flag "no kvr2.log written"
fi

e2e_finish "strip, banner, layer-off events and lyrics seen in order in ${SECONDS}s"
