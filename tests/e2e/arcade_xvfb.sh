#!/usr/bin/env bash
# A whole arcade game with the real kelvara binary in an X window (Xvfb),
# driven by key presses: title -> ARCADE MODE -> SINGLE -> profile select
# (No User/System) -> a demo song ->
# its stage (Auto Play ON in kvr2.cfg) -> results -> game over and credits
# -> title -> Escape quits with exit status 0, and kvr2.rec holds the song's
# entry.
# Screenshots of every screen are kept in BUILD_DIR/e2e-artifacts/arcade.
# Usage: arcade_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 0) without Xvfb,
# xdotool or ImageMagick. Ends within about 4 minutes and stops what it started.
set -u

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
kelvara="$build_dir/kelvara"
kvrtool="$build_dir/kvrtool"
artifacts="$build_dir/e2e-artifacts/arcade"

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
[[ -x "$kelvara" && -x "$kvrtool" ]] || { echo "FAIL: kelvara or kvrtool not built"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_arcade_e2e.XXXXXX")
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
rm -rf "$artifacts"
mkdir -p "$artifacts"

game="$work/game"
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" >/dev/null
# One headless run writes kvr2.cfg; then Auto Play ON (offset 10 = 0) and
# Max Stage 1 (offset 8).
(cd "$game" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   timeout --preserve-status -s TERM 3 "$kelvara" >/dev/null 2>&1)
[[ -s "$game/kvr2.cfg" ]] || { echo "FAIL: the first run wrote no kvr2.cfg"; exit 1; }
printf '\x00' | dd of="$game/kvr2.cfg" bs=1 seek=10 conv=notrunc status=none
printf '\x01' | dd of="$game/kvr2.cfg" bs=1 seek=8 conv=notrunc status=none

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display" | tr -dc '0-9')"

(cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   exec timeout 230 "$kelvara" /window /log2 /fps:60) >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
log="$game/kvr2.log"

fail() {
  echo "FAIL: $*"
  tail -15 "$log" 2>/dev/null
  exit 1
}
# Waits until the log holds the text for the count-th time (up to secs seconds).
wait_log() {
  local text=$1 count=$2 secs=$3
  for _ in $(seq 1 $((secs * 10))); do
    kill -0 "$game_pid" 2>/dev/null || fail "kelvara ended while waiting for '$text'"
    local seen
    seen=$(grep -cF -- "$text" "$log" 2>/dev/null)
    (( ${seen:-0} >= count )) && return 0
    sleep 0.1
  done
  fail "no '$text' in the log within ${secs}s"
}
shot() { import -window root "$artifacts/$1.png" 2>/dev/null || fail "no screenshot $1"; }
# A press held long enough for the menus' key repeat to report it.
press() { xdotool keydown "$1"; sleep 0.25; xdotool keyup "$1"; }

wait_log "Loading 'kvr2-title.png'" 1 60
window=$(timeout 5 xdotool search --name "Kelvara" 2>/dev/null | head -n1)
[[ -n "$window" ]] || fail "no game window"
xdotool windowfocus "$window" 2>/dev/null
sleep 1.5
shot 01-title
press space                                   # ARCADE MODE
wait_log "Loading 'kvr2-style.png'" 1 10
sleep 1
shot 02-style
press space                                   # SINGLE
wait_log "Loading 'kvr2-profile.png'" 1 15
sleep 1
press space                                   # profile select: No User/System
wait_log "Starting Song Select" 1 15
sleep 2
shot 03-song-select
press space                                   # the song under the cursor
wait_log "Starting main game..." 1 40
sleep 8
shot 04-stage
wait_log "Loading 'kvr2-results.png'" 1 120
sleep 6
shot 05-results
press space                                   # leave the results
sleep 1.5
shot 06-game-over
wait_log "Loading 'kvr2-credits.png'" 1 20
sleep 4
shot 07-credits
wait_log "Loading 'kvr2-title.png'" 2 60       # back at the title after the credits
sleep 2
shot 08-title-again
press Escape                                  # Escape on the title quits
status=""
for _ in $(seq 1 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"; status=$?; game_pid=""; break
  fi
  sleep 0.1
done
[[ -n "$status" ]] || fail "kelvara did not quit within 10 s of Escape"
(( status == 0 )) || fail "kelvara exited with $status"

# Auto Play plays are never recorded as results (the results screen's
# rule); the records file holds the library's songs, the one played among them.
records=$("$kvrtool" records "$game/kvr2.rec")
echo "$records" | grep -q '"readable": true' || fail "kvr2.rec cannot be read: $records"
echo "$records" | grep -qF '"key": "Kelvara Demo\\First Steps"' || fail "kvr2.rec has no entry for the song played: $records"
echo "PASS: a whole arcade game, screenshots in $artifacts, ${SECONDS}s"
