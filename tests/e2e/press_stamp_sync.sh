#!/usr/bin/env bash
# Presses judged at the moment they happened, end to end: the real kelvara
# binary test-plays a steady generated song (a Left arrow on every eighth
# note) in an X window (Xvfb) at 30 and 144 fps, while xdotool presses
# Left on every beat of the monotonic clock. "/log2" lists each
# graded arrow's offset. Without time stamps a press waits for the next
# frame, and its offset spreads with the frame (measured here: 5.8 ms sd at
# 30 fps against 2.3 at 144, and presses lost at 30 fps); with them the
# spread at 30 fps must not be wider than at 144 fps, beyond 2 ms allowed
# for the jitter of the X server, xdotool and the dummy sound driver's
# clock on a busy machine. The offsets drift with the sound driver's clock,
# so the spread is taken around a straight line (sync_tick_click.py).
# Usage: press_stamp_sync.sh BUILD_DIR SOURCE_DIR. Skips (exit 0) without
# Xvfb or xdotool. Ends within about a minute and stops what it started.
set -u

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
kelvara="$build_dir/kelvara"
python=/usr/bin/python3
helper="$source_dir/tests/e2e/sync_tick_click.py"

for tool in Xvfb xdotool "$python"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
[[ -x "$kelvara" ]] || { echo "FAIL: $kelvara not built"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_press_sync.XXXXXX")
xvfb_pid=""
game_pid=""
presser_pid=""
cleanup() {
  [[ -n "$presser_pid" ]] && kill "$presser_pid" 2>/dev/null
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  [[ -n "$presser_pid" ]] && wait "$presser_pid" 2>/dev/null
  [[ -n "$game_pid" ]] && wait "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

status=0
fail() { echo "FAIL: $*"; status=1; }

game="$work/game"
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" >/dev/null
song="$game/Songs/Sync Test/Steady Steps"
mkdir -p "$song"
"$python" "$helper" steady "$song" || { echo "FAIL: could not make the song"; exit 1; }

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display" | tr -dc '0-9')"

declare -A spread
play_at() {
  local fps=$1
  rm -f "$game/kvr2.log"
  (cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
     exec timeout 60 "$kelvara" /window /log2 "/fps:$fps" "/test:Songs/Sync Test/Steady Steps") \
     >"$work/game-$fps.out" 2>"$work/game-$fps.err" &
  game_pid=$!
  local window=""
  for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    window=$(timeout 2 xdotool search --name "Kelvara" 2>/dev/null | head -n1)
    [[ -n "$window" ]] && break
    sleep 0.2
  done
  if [[ -z "$window" ]]; then
    fail "no game window at $fps fps"
    kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; game_pid=""
    return
  fi
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || timeout 5 xdotool windowfocus "$window"
  # The presses begin once the stage runs (loading takes longer on a busy machine).
  for _ in $(seq 1 200); do
    grep -q "Starting main game" "$game/kvr2.log" 2>/dev/null && break
    sleep 0.1
  done
  sleep 1
  # 24 presses of Left, one every 500 ms (a beat) on the monotonic clock.
  timeout 30 "$python" "$helper" press 24 500 &
  presser_pid=$!
  wait "$presser_pid"; presser_pid=""
  timeout 5 xdotool key Escape
  for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
  local result steps sd
  result=$("$python" "$helper" offsets "$game/kvr2.log")
  echo "$fps fps: $(echo "$result" | tr '\n' ' ')"
  read -r _ steps < <(echo "$result" | head -n1)
  read -r _ _ _ sd _ _ _ _ < <(echo "$result" | sed -n 2p)
  (( steps >= 20 )) || fail "$fps fps: only $steps of 24 presses were graded"
  spread[$fps]=${sd:-999}
}

play_at 30
play_at 144
if [[ -n "${spread[30]:-}" && -n "${spread[144]:-}" ]]; then
  awk -v a="${spread[30]}" -v b="${spread[144]}" 'BEGIN { exit !(a <= b + 2.0) }' ||
    fail "presses spread ${spread[30]} ms (sd) at 30 fps against ${spread[144]} ms at 144 fps"
fi

(( status == 0 )) && echo "PASS: presses keep their own moment at 30 fps as at 144 fps in ${SECONDS}s"
exit $status
