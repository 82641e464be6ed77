#!/usr/bin/env bash
# Test play of the demo song with a background script and lyrics, end to
# end: the real kelvara binary plays "Night Pulse" in an X window (Xvfb)
# and screenshots taken through the song show, in the script's order, the
# animation strip, the banner, the banner's layer-off with the moving grid
# still there, the grid's layer-off, and the lyric lines. The shots are kept
# in BUILD_DIR/e2e_backgrounds_shots for looking at.
# Usage: backgrounds_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 0) without
# Xvfb, xdotool or ImageMagick. Ends within about 90 seconds.
set -u

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
kelvara="$build_dir/kelvara"
song_name="Night Pulse"

for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
[[ -x "$kelvara" ]] || { echo "FAIL: $kelvara not built"; exit 1; }
[[ -f "$source_dir/data/Songs/Kelvara Demo/$song_name/night-pulse.lrc" ]] || { echo "SKIP: '$song_name' has no lyrics"; exit 0; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_bg_e2e.XXXXXX")
keep="$build_dir/e2e_backgrounds_shots"
rm -rf "$keep"
mkdir -p "$keep"
xvfb_pid=""
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  [[ -n "$game_pid" ]] && wait "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

deadline=80
time_left() { (( SECONDS < deadline )); }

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
   exec timeout 75 "$kelvara" "/window" "/log2" "/test:$song") >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

window=""
while time_left && [[ -z "$window" ]]; do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"; echo "FAIL: kelvara ended at once (status $?)"; game_pid=""; sed -n 1,20p "$work/game.err"; exit 1
  fi
  window=$(timeout 2 xdotool search --name "Kelvara" 2>/dev/null | head -n1)
  [[ -z "$window" ]] && sleep 0.2
done
[[ -z "$window" ]] && { echo "FAIL: no game window"; exit 1; }

# Pixels of a region WxH+X+Y of a shot that satisfy an -fx colour test.
count() { convert "$work/$1.png" -crop "$2" +repage -fx "$3" -format '%[fx:int(mean*w*h+0.5)]' info:; }
# The grid's cyan lines beside the lanes; the banner's magenta behind the
# receptors; the strip's orange ring below the judgement text; the lyric
# text's light grey in the lyrics band (y 370).
grid_test='(b>0.4 && g>0.3 && r<0.3 && b>2*r)?1:0'
banner_test='(r>0.35 && g<0.2 && b>0.35)?1:0'
ring_test='(r>0.55 && g>0.2 && g<0.75 && b<0.25)?1:0'
lyric_test='(r>0.72 && g>0.72 && b>0.72)?1:0'

status=0
fail() { echo "FAIL: $*"; status=1; }

# The script's events come 1.7 s apart; a shot every few tenths of a
# second for 16 s sees each of them.
first_ring=-1 first_banner=-1 banner_off=-1 grid_off=-1 lyric_shot=-1
for i in $(seq 0 59); do
  (( SECONDS < 60 )) || break
  kill -0 "$game_pid" 2>/dev/null || { fail "kelvara ended during the song"; break; }
  name=$(printf 's%02d' "$i")
  timeout 10 import -display "$DISPLAY" -window root "$work/$name.png" || continue
  grid=$(count "$name" 140x250+15+130 "$grid_test")
  banner=$(count "$name" 256x40+192+64 "$banner_test")
  ring=$(count "$name" 128x94+256+210 "$ring_test")
  lyric=$(count "$name" 240x50+200+345 "$lyric_test")
  echo "$name grid=$grid banner=$banner ring=$ring lyric=$lyric"
  if (( first_ring < 0 && ring > 800 )); then first_ring=$i; cp "$work/$name.png" "$keep/1-strip.png"; fi
  if (( first_ring >= 0 && first_banner < 0 && banner > 600 )); then first_banner=$i; cp "$work/$name.png" "$keep/2-banner.png"; fi
  if (( first_banner >= 0 && banner_off < 0 && banner < 200 && grid > 1500 )); then banner_off=$i; cp "$work/$name.png" "$keep/3-banner-off.png"; fi
  if (( banner_off >= 0 && grid_off < 0 && grid < 200 )); then grid_off=$i; cp "$work/$name.png" "$keep/4-grid-off.png"; fi
  if (( lyric_shot < 0 && lyric > 1200 )); then lyric_shot=$i; cp "$work/$name.png" "$keep/5-lyrics.png"; fi
  (( grid_off >= 0 && lyric_shot >= 0 )) && break
  sleep 0.15
done
(( first_ring >= 0 )) || fail "the animation strip never showed"
(( first_banner >= 0 )) || fail "the banner never showed after the strip"
(( banner_off >= 0 )) || fail "the banner's layer-off never cleared it while the grid stayed"
(( grid_off >= 0 )) || fail "the grid's layer-off never cleared it"
(( lyric_shot >= 0 )) || fail "no two-line lyric was shown"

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
fi
if [[ -f "$game/kvr2.log" ]]; then
  grep -q "Reading lyrics file" "$game/kvr2.log" || fail "the log has no lyrics line"
  grep -q "defined background" "$game/kvr2.log" || fail "the log has no background set-up line"
  grep -q "Resetting background layers" "$game/kvr2.log" || fail "the log has no background reset line"
else
  fail "no kvr2.log written"
fi

(( status == 0 )) && echo "PASS: strip, banner, layer-off events and lyrics seen in order in ${SECONDS}s"
exit $status
