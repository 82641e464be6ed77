#!/usr/bin/env bash
# The assist tick against the music, end to end: the real kelvara binary
# test-plays a generated click-track song (a tempo change and a stop) with
# /tick:1 in an X window (Xvfb) at 30, 60 and 144 fps, while SDL's disk
# audio driver records the mixed output. On the recording's own sample
# clock the tick must start on the click: mean within 1 ms, spread (sd)
# within 0.5 ms, and every click ticked.
# Usage: assist_tick_sync.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without
# Xvfb or xdotool. Ends within about two minutes and stops what it started.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"
python=/usr/bin/python3

e2e_need_tools Xvfb xdotool "$python"
e2e_init tick_sync "$@"
analyse="$source_dir/tests/e2e/sync_tick_click.py"
e2e_need_built "$kelvara"

e2e_prepare_game
song="$game/Songs/Sync Test/Click Track"
mkdir -p "$song"
"$python" "$analyse" make "$song" || { echo "FAIL: could not make the click track"; exit 1; }

e2e_start_xvfb

# Plays the song once at $1 fps into $work/tick-$1.raw; the last click is
# about 16 s into the music.
play_at() {
  local fps=$1 recording="$work/tick-$1.raw"
  e2e_start_game --out "game-$fps" --audio-file "$recording" 60 \
    /window "/fps:$fps" /tick:1 "/test:Songs/Sync Test/Click Track"
  if ! e2e_find_window; then
    e2e_flag "no game window at $fps fps ($e2e_window_problem)"; sed -n 1,10p "$work/game-$fps.err"
    e2e_stop_game
    return
  fi
  sleep 18
  timeout 5 xdotool windowfocus "$window" 2>/dev/null
  e2e_tap Escape
  e2e_stop_game 10
}

for fps in 30 60 144; do
  play_at "$fps"
  recording="$work/tick-$fps.raw"
  [[ -s "$recording" ]] || { e2e_flag "nothing recorded at $fps fps"; continue; }
  result=$("$python" "$analyse" measure "$recording" "$game/Sounds/Default/clap.wav")
  echo "$fps fps: $(echo "$result" | tr '\n' ' ')"
  read -r _ clicks _ ticks _ paired < <(echo "$result" | head -n1)
  read -r _ mean _ sd _ _ _ _ < <(echo "$result" | sed -n 2p)
  [[ "$clicks" == 25 ]] || e2e_flag "$fps fps: $clicks clicks found in the recording, 25 written"
  [[ "$paired" == "$clicks" && "$ticks" == "$clicks" ]] || e2e_flag "$fps fps: $ticks ticks for $clicks clicks ($paired on a click)"
  if [[ -n "${mean:-}" ]]; then
    awk -v m="$mean" 'BEGIN { exit !(m <= 1 && m >= -1) }' || e2e_flag "$fps fps: mean tick offset $mean ms"
    awk -v s="$sd" 'BEGIN { exit !(s <= 0.5) }' || e2e_flag "$fps fps: tick offsets spread $sd ms (sd)"
  fi
done

e2e_finish "the assist tick starts on the click at 30, 60 and 144 fps in ${SECONDS}s"
