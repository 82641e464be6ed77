#!/usr/bin/env bash
# Key presses sent by xdotool to a real X window (Xvfb) reach ReadMenuInput
# with the right button masks: player 1's W/S/A/D/Space, player 2's arrows
# and Return, and Escape ends the monitor.
# Usage: input_xdotool.sh BUILD_DIR SOURCE_DIR. Skips (exit 0) without Xvfb or
# xdotool; always ends within 60 seconds and stops what it started.
set -u

build_dir=${1:-build}
kvrtool="$build_dir/kvrtool"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
if [[ ! -x "$kvrtool" ]]; then
  echo "FAIL: $kvrtool not built"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_input_e2e.XXXXXX")
xvfb_pid=""
monitor_pid=""
cleanup() {
  [[ -n "$monitor_pid" ]] && kill "$monitor_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  [[ -n "$monitor_pid" ]] && wait "$monitor_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Everything below must finish by this many seconds into the script.
deadline=50
time_left() { (( SECONDS < deadline )); }

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
while time_left && [[ ! -s "$work/display" ]]; do
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
  fi
  sleep 0.1
done
display=":$(head -n1 "$work/display" | tr -dc '0-9')"
[[ "$display" == ":" ]] && { echo "FAIL: Xvfb gave no display"; exit 1; }
export DISPLAY="$display"
echo "Xvfb on $DISPLAY"

# The monitor stops by itself after 40 s at the latest.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 45 "$kvrtool" input-monitor --seconds 40 --mode 1 \
  >"$work/monitor.jsonl" 2>"$work/monitor.err" &
monitor_pid=$!
while time_left && ! grep -q '"event":"ready"' "$work/monitor.jsonl" 2>/dev/null; do
  if ! kill -0 "$monitor_pid" 2>/dev/null; then
    echo "FAIL: input-monitor ended before it was ready"; cat "$work/monitor.jsonl" "$work/monitor.err"; exit 1
  fi
  sleep 0.1
done

window=""
while time_left && [[ -z "$window" ]]; do
  window=$(timeout 2 xdotool search --name "Kelvara input monitor" 2>/dev/null | head -n1)
  [[ -z "$window" ]] && sleep 0.2
done
[[ -z "$window" ]] && { echo "FAIL: monitor window not found"; exit 1; }
# No window manager under Xvfb: windowactivate fails, windowfocus works.
timeout 5 xdotool windowfocus --sync "$window" || timeout 5 xdotool windowfocus "$window"
sleep 0.3

press() {
  timeout 5 xdotool keydown "$1"
  sleep "${2:-0.08}"
  timeout 5 xdotool keyup "$1"
  sleep 0.12
}

# The repeat clock starts cleared: the first press only starts it (and
# reports once held over 125 ms). Hold Q (player 1's Up Left) to get past it.
press q 0.4

keys=(w s a d space Up Down Left Right Return)
masks=(0x00004 0x00002 0x00001 0x00008 0x00040 0x00400 0x00200 0x00100 0x00800 0x04000)
for key in "${keys[@]}"; do
  time_left || break
  press "$key"
done
press Escape

while time_left && kill -0 "$monitor_pid" 2>/dev/null && ! grep -q '"event":"end"' "$work/monitor.jsonl"; do
  sleep 0.1
done

echo "--- input-monitor output"
cat "$work/monitor.jsonl"
echo "---"

# Masks printed after the warm-up, with repeats of one mask collapsed.
mapfile -t seen < <(grep -o '"mask":"0x[0-9a-f]*"' "$work/monitor.jsonl" | sed 's/.*"\(0x[0-9a-f]*\)"/\1/' |
                    uniq | grep -v '^0x00010$')
expected=("${masks[@]}" 0x10000)
status=0
if [[ "${seen[*]}" != "${expected[*]}" ]]; then
  echo "FAIL: masks seen:     ${seen[*]}"
  echo "      masks expected: ${expected[*]}"
  status=1
fi
if ! grep -q '"event":"end","reason":"escape"' "$work/monitor.jsonl"; then
  echo "FAIL: the monitor did not end on Escape"
  status=1
fi
(( status == 0 )) && echo "PASS: ${#expected[@]} key presses gave the expected masks in ${SECONDS}s"
exit $status
