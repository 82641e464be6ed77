#!/usr/bin/env bash
# Presses judged at the moment they happened, end to end: the real kelvara
# binary test-plays a steady generated song (a Left arrow on every eighth
# note) in an X window (Xvfb) at 30 and 144 fps, while kv_timed_keys (XTest,
# one X connection, key-downs at absolute monotonic deadlines) presses Left
# once a beat, each press a pseudo-random 0-40 ms late so that the presses
# fall at unrelated phases of the frame; four probe presses first find where
# the arrows are, so that the measured ones land near them. "/log2" lists
# each graded arrow's offset and the stage clock of its press.
# Two spreads (sd) of a press's own error are measured (sync_tick_click.py):
# - stamps: the press's stage clock against the moment it was sent, on the
#   same monotonic clock. Must not be wider at 30 fps than at 144 fps by
#   more than 0.3 ms (the sampling error of the two estimates).
# - judged: the press's music time (its arrow's time less its offset)
#   against the moment it was sent. The music runs on SDL's dummy sound
#   driver, whose clock is its thread's sleeps: it drifts and jumps by a few
#   ms when the thread wakes late, the same at every frame rate, so the
#   spread is taken from the steps between successive presses with a median;
#   the driver's short-term wobble still adds up to about 1 ms on a busy
#   machine, hence an allowance of 1 ms.
# Without time stamps a press waits for the next frame (measured: 9.8 ms sd
# judged at 30 fps against 1.9 at 144, stamps 13 against 1.8), which both
# checks fail by far.
# Usage: press_stamp_sync.sh BUILD_DIR SOURCE_DIR. Skips (exit 0) without
# Xvfb, xdotool or kv_timed_keys (built when the X test extension's headers,
# libxtst-dev, are there). Ends within about a minute and a half and stops
# what it started.
set -u

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
kelvara="$build_dir/kelvara"
python=/usr/bin/python3
helper="$source_dir/tests/e2e/sync_tick_click.py"
presser="$build_dir/tests/kv_timed_keys"
presses=48
period_ms=500
jitter_ms=40

for tool in Xvfb xdotool "$python"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
[[ -x "$presser" ]] || { echo "SKIP: $presser not built (needs libxtst-dev)"; exit 0; }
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

declare -A stamps judged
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
  # Key "a" is the first player's Left; held 40 ms. Four probes a beat
  # apart find where the arrows are; the measured presses then aim at them.
  local first skip
  timeout 10 "$presser" a 4 500 40 >"$work/probes-$fps.txt"
  sleep 0.5
  read -r first skip < <("$python" "$helper" aim "$game/kvr2.log" "$work/probes-$fps.txt" "$jitter_ms")
  if [[ -z "${first:-}" ]]; then
    fail "$fps fps: none of the probe presses was graded"
    first=0 skip=0
  fi
  timeout 60 "$presser" a "$presses" "$period_ms" 40 "$jitter_ms" "$first" >"$work/sent-$fps.txt" &
  presser_pid=$!
  wait "$presser_pid"; presser_pid=""
  timeout 5 xdotool key Escape
  for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
  local result steps sent paired stampMs judgedMs
  sent=$(grep -c '^press ' "$work/sent-$fps.txt")
  result=$("$python" "$helper" offsets "$game/kvr2.log" "$work/sent-$fps.txt" "$skip")
  echo "$fps fps: $sent sent, $(echo "$result" | tr '\n' ' ')"
  read -r _ steps < <(echo "$result" | head -n1)
  read -r _ paired _ stampMs _ judgedMs _ < <(echo "$result" | sed -n 2p)
  (( sent == presses )) || fail "$fps fps: only $sent of $presses presses were sent"
  (( steps >= presses - 2 )) || fail "$fps fps: only $steps of $presses presses were graded"
  [[ "${paired:-0}" == "$steps" ]] || fail "$fps fps: ${paired:-0} of $steps graded presses matched to a sent one"
  stamps[$fps]=${stampMs:-999}
  judged[$fps]=${judgedMs:-999}
}

play_at 30
play_at 144
if [[ -n "${stamps[30]:-}" && -n "${stamps[144]:-}" ]]; then
  awk -v a="${stamps[30]}" -v b="${stamps[144]}" 'BEGIN { exit !(a <= b + 0.3) }' ||
    fail "press stamps spread ${stamps[30]} ms (sd) at 30 fps against ${stamps[144]} ms at 144 fps"
  awk -v a="${judged[30]}" -v b="${judged[144]}" 'BEGIN { exit !(a <= b + 1.0) }' ||
    fail "judged presses spread ${judged[30]} ms (sd) at 30 fps against ${judged[144]} ms at 144 fps"
fi

(( status == 0 )) && echo "PASS: presses keep their own moment at 30 fps as at 144 fps in ${SECONDS}s"
exit $status
