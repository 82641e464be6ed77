#!/usr/bin/env bash
# The assist tick against the music, end to end: the real kelvara binary
# test-plays a generated click-track song (a tempo change and a stop) with
# /tick:1 in an X window (Xvfb) at 30, 60 and 144 fps, while SDL's disk
# audio driver records the mixed output. On the recording's own sample
# clock the tick must start on the click: mean within 1 ms, spread (sd)
# within 0.5 ms, and every click ticked.
# Usage: assist_tick_sync.sh BUILD_DIR SOURCE_DIR. Skips (exit 0) without
# Xvfb or xdotool. Ends within about two minutes and stops what it started.
set -u

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
kelvara="$build_dir/kelvara"
python=/usr/bin/python3
analyse="$source_dir/tests/e2e/sync_tick_click.py"

for tool in Xvfb xdotool "$python"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
[[ -x "$kelvara" ]] || { echo "FAIL: $kelvara not built"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_tick_sync.XXXXXX")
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

status=0
fail() { echo "FAIL: $*"; status=1; }

game="$work/game"
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" >/dev/null
song="$game/Songs/Sync Test/Click Track"
mkdir -p "$song"
"$python" "$analyse" make "$song" || { echo "FAIL: could not make the click track"; exit 1; }

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display" | tr -dc '0-9')"

# Plays the song once at $1 fps into $work/tick-$1.raw; the last click is
# about 16 s into the music.
play_at() {
  local fps=$1 recording="$work/tick-$1.raw"
  (cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$recording" KELVARA_NO_DIALOG=1 \
     exec timeout 60 "$kelvara" /window "/fps:$fps" /tick:1 "/test:Songs/Sync Test/Click Track") \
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
    fail "no game window at $fps fps"; sed -n 1,10p "$work/game-$fps.err"
    kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; game_pid=""
    return
  fi
  sleep 18
  timeout 5 xdotool windowfocus "$window" 2>/dev/null
  timeout 5 xdotool key Escape
  for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
}

for fps in 30 60 144; do
  play_at "$fps"
  recording="$work/tick-$fps.raw"
  [[ -s "$recording" ]] || { fail "nothing recorded at $fps fps"; continue; }
  result=$("$python" "$analyse" measure "$recording" "$game/Sounds/Default/clap.wav")
  echo "$fps fps: $(echo "$result" | tr '\n' ' ')"
  read -r _ clicks _ ticks _ paired < <(echo "$result" | head -n1)
  read -r _ mean _ sd _ _ _ _ < <(echo "$result" | sed -n 2p)
  [[ "$clicks" == 25 ]] || fail "$fps fps: $clicks clicks found in the recording, 25 written"
  [[ "$paired" == "$clicks" && "$ticks" == "$clicks" ]] || fail "$fps fps: $ticks ticks for $clicks clicks ($paired on a click)"
  if [[ -n "${mean:-}" ]]; then
    awk -v m="$mean" 'BEGIN { exit !(m <= 1 && m >= -1) }' || fail "$fps fps: mean tick offset $mean ms"
    awk -v s="$sd" 'BEGIN { exit !(s <= 0.5) }' || fail "$fps fps: tick offsets spread $sd ms (sd)"
  fi
done

(( status == 0 )) && echo "PASS: the assist tick starts on the click at 30, 60 and 144 fps in ${SECONDS}s"
exit $status
