#!/usr/bin/env bash
# Movie backgrounds in the real game, end to end under Xvfb: test play of
# "Gear Change" shows its scripted tunnel movie, moving from shot to shot;
# from 0:35 on (after the tempo change) its stripes movie; and a movie a
# player dropped into Movies/Random (under a name of their own, as .mkv)
# plays behind "First Steps", a song without a script. Escape leaves each
# run and the program ends cleanly. The shots are kept in
# BUILD_DIR/e2e_movies_shots for looking at.
# Usage: movies_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without Xvfb,
# xdotool or ImageMagick. Ends within about 100 seconds.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"

e2e_need_tools Xvfb xdotool import convert
e2e_init movies_e2e "$@"
demo="$source_dir/data/Songs/Kelvara Demo"
e2e_need_built "$kelvara"
[[ -f "$demo/Gear Change/gear-tunnel.avi" ]] || { echo "FAIL: Gear Change has no movie"; exit 1; }
e2e_artifacts "$build_dir/e2e_movies_shots"

e2e_prepare_game
e2e_start_xvfb

# The background right of player 1's lanes, clear of arrows and the HUD.
region=150x300+475+70
# Pixels of the region of a shot that pass an -fx colour test.
count() { convert "$work/$1.png" -crop "$region" +repage -fx "$2" -format '%[fx:int(mean*w*h+0.5)]' info:; }
blue_test='(b>0.12 && b>1.4*g && b>r)?1:0'      # the tunnel's blues and purples
warm_test='(r>0.2 && r>1.5*b && r>g)?1:0'       # the stripes' orange
# The mean difference of the region between two shots, in thousandths.
differing() {
  convert "$work/$1.png" "$work/$2.png" -crop "$region" +repage -compose difference -composite \
    -colorspace gray -format '%[fx:int(mean*1000+0.5)]' info:
}
half=$((150 * 300 / 2))

# start ARGS...: the game in test play, until its window is there.
start() {
  e2e_start_game 60 "/window" "/log2" "$@"
  e2e_find_window && return 0
  e2e_flag "$e2e_window_problem"
  e2e_stop_game
  return 1
}

# finish LABEL: Escape leaves test play; the program must end with 0.
finish() {
  e2e_tap Escape
  if ! e2e_wait_exit; then
    e2e_flag "$1: the program did not end within 10 s of Escape"; e2e_stop_game
  elif (( e2e_exit_status != 0 )); then
    e2e_flag "$1: the program exited with $e2e_exit_status"
  fi
  cp "$game/kvr2.log" "$artifacts/$1.log" 2>/dev/null
  grep -q "Getting first frames of animation" "$game/kvr2.log" || e2e_flag "$1: no first frames in the log"
  grep -q "Stopping AVI/Animation thread" "$game/kvr2.log" || e2e_flag "$1: the thread was not stopped"
}

# shots LABEL TEST NEEDED: shots until NEEDED of them pass TEST (a half of
# the region each), within 12 s; each passing shot is kept.
shots() {
  local label=$1 test=$2 needed=$3 seen=0 i value
  for i in $(seq 0 39); do
    e2e_game_running || { e2e_flag "$label: kelvara ended during the song"; return; }
    e2e_grab "$work/$label-$i.png" || continue
    value=$(count "$label-$i" "$test")
    echo "$label-$i: $value of $((half * 2))"
    if (( value > half )); then
      seen=$((seen + 1))
      cp "$work/$label-$i.png" "$artifacts/$label-$seen.png"
      cp "$work/$label-$i.png" "$work/$label-seen-$seen.png"
      (( seen >= needed )) && return
    fi
    sleep 0.3
  done
  e2e_flag "$label: only $seen shots showed the movie"
}

# 1. The tunnel from the song's start, moving.
if start "/test:Songs/Kelvara Demo/Gear Change"; then
  sleep 2
  shots tunnel "$blue_test" 2
  if [[ -f "$work/tunnel-seen-2.png" ]]; then
    moved=$(differing tunnel-seen-1 tunnel-seen-2)
    echo "tunnel: the shots differ by $moved/1000 on average"
    (( moved >= 5 )) || e2e_flag "the tunnel movie does not move (the shots differ by $moved/1000)"
  fi
  finish tunnel
fi

# 2. After the tempo change the script switches to the stripes movie.
if start "/test:Songs/Kelvara Demo/Gear Change" "/startat:0:35"; then
  sleep 1
  shots stripes "$warm_test" 1
  finish stripes
fi

# 3. A player's own movie, the only one in Movies/Random, behind a song
# without a script (Random Animations is BOTH by default).
rm -f "$game/Movies/Random/"*
cp "$demo/Gear Change/gear-stripes.avi" "$game/Movies/Random/my own clip.mkv"
if start "/test:Songs/Kelvara Demo/First Steps" "/startat:0:12"; then
  sleep 1
  shots random "$warm_test" 1
  finish random
  grep -q "Loading AVI .*my own clip.mkv" "$game/kvr2.log" || e2e_flag "random: the player's movie was not loaded"
fi

e2e_finish "scripted movies, the switch at the tempo change and a player's random movie seen in ${SECONDS}s"
