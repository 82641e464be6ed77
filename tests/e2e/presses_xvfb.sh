#!/usr/bin/env bash
# Short key taps sent by xdotool to the real game under Xvfb each count once:
# the first key right after the window gets the focus, the first key right
# after each screen change (title, style select, profile select, song select), and Escape
# on the stage. Each tap is a plain "xdotool key" (press and release within
# a millisecond), sent as soon as the screen has started, with no warm-up
# press. A lost tap leaves the game on the screen before and fails here.
# Usage: presses_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 0) without Xvfb or
# xdotool; stops what it started.
set -u

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
kelvara="$build_dir/kelvara"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
[[ -x "$kelvara" ]] || { echo "FAIL: kelvara not built"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_presses_e2e.XXXXXX")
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
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" >/dev/null

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display" | tr -dc '0-9')"

(cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   exec timeout 120 "$kelvara" /window /log2 /fps:60) >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
log="$game/kvr2.log"

fail() {
  echo "FAIL: $*"
  tail -15 "$log" 2>/dev/null
  exit 1
}
# Waits until the log holds TEXT COUNT times; the game polls 60 times a
# second, so SECS is generous.
wait_log() {
  local text=$1 count=$2 secs=$3
  for _ in $(seq 1 $((secs * 20))); do
    kill -0 "$game_pid" 2>/dev/null || fail "kelvara ended while waiting for '$text'"
    local seen
    seen=$(grep -cF -- "$text" "$log" 2>/dev/null)
    (( ${seen:-0} >= count )) && return 0
    sleep 0.05
  done
  fail "$4"
}
tap() { timeout 5 xdotool key "$1"; }

wait_log "Loading 'kvr2-title.png'" 1 60 "the title never started"
window=$(timeout 5 xdotool search --name "Kelvara" 2>/dev/null | head -n1)
[[ -n "$window" ]] || fail "no game window"
# Focus away (to the root window) and back, then tap at once.
timeout 5 xdotool windowfocus --sync "$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n1)" 2>/dev/null
timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || timeout 5 xdotool windowfocus "$window"
tap space                                     # ARCADE MODE, right after the focus
wait_log "Loading 'kvr2-style.png'" 1 5 "the tap right after the focus was lost (title)"
tap space                                     # SINGLE, right after the screen change
wait_log "Loading 'kvr2-profile.png'" 1 10 "the first tap on style select was lost"
tap space                                     # profile select: No User/System
wait_log "Starting Song Select" 1 10 "the first tap on profile select was lost"
sleep 0.5                                     # the wheel's opening move
tap space                                     # the song under the cursor
wait_log "Starting main game..." 1 10 "the first tap on song select was lost"
sleep 1
tap Escape                                    # give up
wait_log "Loading 'kvr2-title.png'" 2 20 "Escape on the stage was lost"
tap Escape                                    # quit from the title
status=""
for _ in $(seq 1 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"; status=$?; game_pid=""; break
  fi
  sleep 0.1
done
[[ -n "$status" ]] || fail "Escape on the title was lost"
(( status == 0 )) || fail "kelvara exited with $status"
echo "PASS: six single taps, each taken at once, in ${SECONDS}s"
