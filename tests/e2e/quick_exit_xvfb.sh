#!/usr/bin/env bash
# Leaving at once, with the real kelvara binary in an X window (Xvfb):
# Escape during test play ends the program, and a SIGTERM during the demo
# play ends the game, each within a few frames, with exit status 0; the
# demo's exit still writes kvr2.cfg, as every normal exit does.
# Usage: quick_exit_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without
# Xvfb or xdotool; stops what it started.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"

e2e_need_tools Xvfb xdotool
e2e_init quick_exit_e2e "$@"
e2e_need_built "$kelvara"
e2e_prepare_game
e2e_first_run
e2e_start_xvfb

# ms_since START_NS: milliseconds since a `date +%s%N` reading.
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
# wait_gone LIMIT_MS WHAT: the game ends within LIMIT_MS of now (polled every
# 10 ms) with status 0; sets took to the ms it took.
wait_gone() {
  local limit=$1 what=$2 start
  start=$(date +%s%N)
  while kill -0 "$game_pid" 2>/dev/null; do
    if (( $(ms_since "$start") > 10000 )); then e2e_fail "$what: the program still runs 10 s later"; fi
    sleep 0.01
  done
  took=$(ms_since "$start")
  wait "$game_pid"
  e2e_exit_status=$?
  game_pid=""
  (( e2e_exit_status == 0 )) || e2e_flag "$what: exit status $e2e_exit_status"
  (( took <= limit )) || e2e_flag "$what: the program took ${took} ms to end (at most ${limit} ms)"
  echo "$what: ended in ${took} ms"
}

# --- Escape in test play: the program ends with the stage.
e2e_start_game 60 "/window" "/log2" "/test:$game/Songs/Kelvara Demo/First Steps"
e2e_focus_window
e2e_wait_log "Starting main game..." 1 30
sleep 2
timeout 5 xdotool key Escape
wait_gone 1500 "Escape in test play"

# --- SIGTERM during the demo play (Attract/Demo is ON by default: the demo
# starts after about 45 s on the idle title).
before=$(stat -c %Y "$game/kvr2.cfg")
sleep 1.1  # a save within this run shows as a later modification time
e2e_start_game 120 "/window" "/log2"
e2e_wait_log "Loading 'kvr2-title.png'" 1 60
e2e_wait_log "Starting main game..." 1 70 "no demo play started on the idle title"
sleep 2
kill -TERM "$game_pid"
wait_gone 1500 "SIGTERM during the demo"
after=$(stat -c %Y "$game/kvr2.cfg")
(( after > before )) || e2e_flag "kvr2.cfg was not written on the way out"

e2e_finish "test play and the demo end at once, in ${SECONDS}s"
