#!/usr/bin/env bash
# Key presses sent by xdotool to a real X window (Xvfb) reach ReadMenuInput
# with the right button masks: player 1's W/S/A/D/Space, player 2's arrows
# and Return, and Escape ends the monitor.
# Usage: input_xdotool.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without Xvfb or
# xdotool; always ends within 60 seconds and stops what it started.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"

e2e_need_tools Xvfb xdotool
e2e_init input_e2e "$@"
e2e_need_built "$kvrtool"

# Everything below must finish by this many seconds into the script.
deadline=50
time_left() { (( SECONDS < deadline )); }

e2e_start_xvfb

# The monitor stops by itself after 40 s at the latest.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 45 "$kvrtool" input-monitor --seconds 40 --mode 1 \
  >"$work/monitor.jsonl" 2>"$work/monitor.err" &
game_pid=$!   # the program under test: the exit trap stops it
while time_left && ! grep -q '"event":"ready"' "$work/monitor.jsonl" 2>/dev/null; do
  if ! e2e_game_running; then
    echo "FAIL: input-monitor ended before it was ready"; cat "$work/monitor.jsonl" "$work/monitor.err"; exit 1
  fi
  sleep 0.1
done

e2e_find_window "Kelvara input monitor" || { echo "FAIL: monitor window not found ($e2e_window_problem)"; exit 1; }
e2e_focus
sleep 0.3

e2e_hold=0.08 e2e_gap=0.12

# The repeat clock starts cleared: the first press only starts it (and
# reports once held over 125 ms). Hold Q (player 1's Up Left) to get past it.
e2e_press q 0.4

keys=(w s a d space Up Down Left Right Return)
masks=(0x00004 0x00002 0x00001 0x00008 0x00040 0x00400 0x00200 0x00100 0x00800 0x04000)
for key in "${keys[@]}"; do
  time_left || break
  e2e_press "$key"
done
e2e_press Escape

while time_left && e2e_game_running && ! grep -q '"event":"end"' "$work/monitor.jsonl"; do
  sleep 0.1
done

echo "--- input-monitor output"
cat "$work/monitor.jsonl"
echo "---"

# Masks printed after the warm-up, with repeats of one mask collapsed.
mapfile -t seen < <(grep -o '"mask":"0x[0-9a-f]*"' "$work/monitor.jsonl" | sed 's/.*"\(0x[0-9a-f]*\)"/\1/' |
                    uniq | grep -v '^0x00010$')
expected=("${masks[@]}" 0x10000)
if [[ "${seen[*]}" != "${expected[*]}" ]]; then
  e2e_flag "masks seen:     ${seen[*]}"
  echo "      masks expected: ${expected[*]}"
fi
grep -q '"event":"end","reason":"escape"' "$work/monitor.jsonl" || e2e_flag "the monitor did not end on Escape"
e2e_finish "${#expected[@]} key presses gave the expected masks in ${SECONDS}s"
