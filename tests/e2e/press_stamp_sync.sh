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
# Usage: press_stamp_sync.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without
# Xvfb, xdotool or kv_timed_keys (built when the X test extension's headers,
# libxtst-dev, are there). Ends within about a minute and a half and stops
# what it started.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"
python=/usr/bin/python3
presses=48
period_ms=500
jitter_ms=40

e2e_need_tools Xvfb xdotool "$python"
e2e_init press_sync "$@"
helper="$source_dir/tests/e2e/sync_tick_click.py"
presser="$build_dir/tests/kv_timed_keys"
# The build leaves the presser out only when the machine lacks the X test
# extension's headers; then the test is skipped, otherwise it must be there.
if [[ -n "${KELVARA_NO_XTEST:-}" ]]; then
  echo "SKIP: built without the X test extension (libxtst-dev), so no kv_timed_keys"
  exit "$e2e_skip_status"
fi
e2e_need_built "$kelvara" "$presser"

e2e_prepare_game
song="$game/Songs/Sync Test/Steady Steps"
mkdir -p "$song"
"$python" "$helper" steady "$song" || { echo "FAIL: could not make the song"; exit 1; }

e2e_start_xvfb

declare -A stamps judged
play_at() {
  local fps=$1
  rm -f "$game/kvr2.log"
  e2e_start_game --out "game-$fps" 60 /window /log2 "/fps:$fps" "/test:Songs/Sync Test/Steady Steps"
  if ! e2e_find_window; then
    e2e_flag "no game window at $fps fps ($e2e_window_problem)"
    e2e_stop_game
    return
  fi
  e2e_focus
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
    e2e_flag "$fps fps: none of the probe presses was graded"
    first=0 skip=0
  fi
  timeout 60 "$presser" a "$presses" "$period_ms" 40 "$jitter_ms" "$first" >"$work/sent-$fps.txt" &
  e2e_helper_pid=$!
  wait "$e2e_helper_pid"; e2e_helper_pid=""
  e2e_tap Escape
  e2e_stop_game 10
  local result steps sent paired stampMs judgedMs
  sent=$(grep -c '^press ' "$work/sent-$fps.txt")
  result=$("$python" "$helper" offsets "$game/kvr2.log" "$work/sent-$fps.txt" "$skip")
  echo "$fps fps: $sent sent, $(echo "$result" | tr '\n' ' ')"
  read -r _ steps < <(echo "$result" | head -n1)
  read -r _ paired _ stampMs _ judgedMs _ < <(echo "$result" | sed -n 2p)
  (( sent == presses )) || e2e_flag "$fps fps: only $sent of $presses presses were sent"
  (( steps >= presses - 2 )) || e2e_flag "$fps fps: only $steps of $presses presses were graded"
  [[ "${paired:-0}" == "$steps" ]] || e2e_flag "$fps fps: ${paired:-0} of $steps graded presses matched to a sent one"
  stamps[$fps]=${stampMs:-999}
  judged[$fps]=${judgedMs:-999}
}

play_at 30
play_at 144
if [[ -n "${stamps[30]:-}" && -n "${stamps[144]:-}" ]]; then
  awk -v a="${stamps[30]}" -v b="${stamps[144]}" 'BEGIN { exit !(a <= b + 0.3) }' ||
    e2e_flag "press stamps spread ${stamps[30]} ms (sd) at 30 fps against ${stamps[144]} ms at 144 fps"
  awk -v a="${judged[30]}" -v b="${judged[144]}" 'BEGIN { exit !(a <= b + 1.0) }' ||
    e2e_flag "judged presses spread ${judged[30]} ms (sd) at 30 fps against ${judged[144]} ms at 144 fps"
fi

e2e_finish "presses keep their own moment at 30 fps as at 144 fps in ${SECONDS}s"
