#!/usr/bin/env bash
# The bundled visualization plug-ins, end to end under Xvfb: the game folder
# is prepared with the plug-ins of the build (as ./play does); the options
# menu's Background page lists their names under "Plug-in to Use", the
# choice is saved, and a test play of a demo song with "Random Animations"
# VIS and "Number to Use" SINGLE draws that plug-in behind the arrows,
# moving with the music. Shots are kept in BUILD_DIR/e2e_vis_plugins_shots.
# Usage: vis_plugins_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 0) without
# Xvfb, xdotool or ImageMagick. Ends within about 90 seconds.
set -u

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
kelvara="$build_dir/kelvara"

for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
[[ -x "$kelvara" ]] || { echo "FAIL: $kelvara not built"; exit 1; }
[[ -f "$build_dir/Vis/Spectrum/spectrum.svp" ]] || { echo "FAIL: the bundled plug-ins are not built"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_vis_e2e.XXXXXX")
keep="$build_dir/e2e_vis_plugins_shots"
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

game="$work/game"
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" "$build_dir" >/dev/null
log="$game/kvr2.log"

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display" | tr -dc '0-9')"

status=0
fail() { echo "FAIL: $*"; status=1; }
die() { echo "FAIL: $*"; tail -15 "$log" 2>/dev/null; exit 1; }
wait_log() {
  local text=$1 secs=$2
  for _ in $(seq 1 $((secs * 10))); do
    kill -0 "$game_pid" 2>/dev/null || die "kelvara ended while waiting for '$text'"
    grep -qF -- "$text" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  die "no '$text' in the log within ${secs}s"
}
wait_exit() {
  for _ in $(seq 1 100); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid"; local code=$?; game_pid=""; return $code
    fi
    sleep 0.1
  done
  die "the program did not end within 10 s"
}
shot() { sleep 0.4; import -window root "$keep/$1.png" 2>/dev/null || die "no screenshot $1"; }
# Pixels of a region WxH+X+Y of a kept shot that satisfy an -fx test.
count() { convert "$keep/$1.png" -crop "$2" +repage -fx "$3" -format '%[fx:int(mean*w*h+0.5)]' info:; }
# Menu presses are short taps; each new screen loop is woken with a held Tab.
press() { xdotool keydown "$1"; sleep 0.03; xdotool keyup "$1"; sleep 0.15; }
wake() { xdotool keydown Tab; sleep 0.19; xdotool keyup Tab; sleep 0.2; }
times() { local n=$1 key=$2; for _ in $(seq 1 "$n"); do press "$key"; done; }
focus() {
  local window=""
  for _ in $(seq 1 50); do
    window=$(timeout 2 xdotool search --name "Kelvara" 2>/dev/null | head -n1)
    [[ -n "$window" ]] && break
    sleep 0.2
  done
  [[ -n "$window" ]] || die "no game window"
  xdotool windowfocus "$window" 2>/dev/null
}

# 1. The options menu: Background Options, "Random Animations" VIS (the
# random movies would share the picks with BOTH), "Number to Use" SINGLE, then the
# first plug-in by name.
(cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   exec timeout 60 "$kelvara" /window /log2 /fps:60 /skipsearch) >"$work/menu.out" 2>"$work/menu.err" &
game_pid=$!
wait_log "Loading 'kvr2-title.png'" 30
focus
sleep 1.5
wake
times 3 s                       # OPTIONS
press space
sleep 0.3; wake
times 2 s; press space          # Background Options
times 2 s; press a              # Random Animations: BOTH -> VIS (no random movies)
times 4 s; press a              # Number to Use: MULTIPLE -> SINGLE
press s; press d                # Plug-in to Use: (RANDOM) -> the first plug-in
shot 1-options
grep -q "3 visuals..." "$log" || fail "the log does not list the three plug-ins"
press Escape; press Escape; sleep 0.3
press Escape
wait_exit || fail "the menu run exited with $?"
# Settings offset 15 Number to Use, 20 Plug-in to Use (little-endian).
number=$(od -An -tu1 -j15 -N1 "$game/kvr2.cfg" | tr -d ' ')
plugin=$(od -An -tu4 -j20 -N4 "$game/kvr2.cfg" | tr -d ' ')
[[ "$number" == 0 && "$plugin" == 1 ]] || fail "kvr2.cfg holds Number to Use $number, Plug-in to Use $plugin (want 0, 1)"
# The menu's plug-in line (y 337) shows a name in white text right of x 280.
options_text=$(count 1-options 340x22+280+337 '(r>0.85 && g>0.85 && b>0.85)?1:0')
echo "options plug-in text pixels: $options_text"

# 2. Test play: the first plug-in by name (Oscilloscope) over First Steps.
: >"$log"
(cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   exec timeout 60 "$kelvara" /window /log2 "/test:Songs/Kelvara Demo/First Steps") >"$work/play.out" 2>"$work/play.err" &
game_pid=$!
wait_log "Starting main game..." 30
focus
grep -q "Loading VIS Vis/Oscilloscope/oscilloscope.svp" "$log" || fail "the random background did not load the chosen plug-in"
grep -q "Initialized Visualization 'Oscilloscope'" "$log" || fail "the plug-in was not started"
# The first event comes at beat 8 (4 s at 120 BPM); the song's picture
# shows until then.
sleep 5.5
shot 2-stage-a
sleep 0.7
shot 2-stage-b
timeout 5 xdotool key Escape
wait_exit || fail "the test play exited with $?"
grep -q "Freed library..." "$log" || fail "the plug-in was not freed at the end of the stage"

# The scope's teal trace (left channel) and pink trace (right) in the play
# area, and the two shots differ there: the picture follows the music.
teal='(g>0.45 && b>0.4 && r<0.35)?1:0'
pink='(r>0.55 && b>0.45 && g<0.45)?1:0'
a_teal=$(count 2-stage-a 640x150+0+60 "$teal")
a_pink=$(count 2-stage-a 640x170+0+230 "$pink")
difference=$(compare -metric AE -fuzz 10% "$keep/2-stage-a.png" "$keep/2-stage-b.png" null: 2>&1 | cut -d' ' -f1)
echo "stage: teal=$a_teal pink=$a_pink changed=$difference"
(( a_teal > 1500 )) || fail "no left-channel trace in the upper half"
(( a_pink > 1500 )) || fail "no right-channel trace in the lower half"
(( ${difference%.*} > 5000 )) || fail "the plug-in frame did not move between two shots"
(( options_text > 150 )) || fail "no plug-in name on the options menu's Plug-in to Use line"

(( status == 0 )) && echo "PASS: plug-ins listed in the options menu, chosen one drawn during play, in ${SECONDS}s"
exit $status
