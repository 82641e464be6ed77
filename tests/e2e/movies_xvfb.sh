#!/usr/bin/env bash
# Movie backgrounds in the real game, end to end under Xvfb: test play of
# "Gear Change" shows its scripted tunnel movie, moving from shot to shot;
# from 0:35 on (after the tempo change) its stripes movie; and a movie a
# player dropped into Movies/Random (under a name of their own, as .mkv)
# plays behind "First Steps", a song without a script. Escape leaves each
# run and the program ends cleanly. The shots are kept in
# BUILD_DIR/e2e_movies_shots for looking at.
# Usage: movies_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 0) without Xvfb,
# xdotool or ImageMagick. Ends within about 100 seconds.
set -u

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
kelvara="$build_dir/kelvara"
demo="$source_dir/data/Songs/Kelvara Demo"

for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
[[ -x "$kelvara" ]] || { echo "FAIL: $kelvara not built"; exit 1; }
[[ -f "$demo/Gear Change/gear-tunnel.avi" ]] || { echo "FAIL: Gear Change has no movie"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_movies_e2e.XXXXXX")
keep="$build_dir/e2e_movies_shots"
rm -rf "$keep"
mkdir -p "$keep"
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

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display" | tr -dc '0-9')"
echo "Xvfb on $DISPLAY"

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
  (cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
     exec timeout 60 "$kelvara" "/window" "/log2" "$@") >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  local window=""
  for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid"; echo "FAIL: kelvara ended at once ($?)"; game_pid=""; return 1; }
    window=$(timeout 2 xdotool search --name "Kelvara" 2>/dev/null | head -n1)
    [[ -n "$window" ]] && return 0
    sleep 0.2
  done
  echo "FAIL: no game window"
  return 1
}

# finish LABEL: Escape leaves test play; the program must end with 0.
finish() {
  timeout 5 xdotool key Escape
  local exit_status=""
  for _ in $(seq 1 100); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid"; exit_status=$?; game_pid=""; break
    fi
    sleep 0.1
  done
  if [[ -z "$exit_status" ]]; then
    fail "$1: the program did not end within 10 s of Escape"; kill "$game_pid"; wait "$game_pid"; game_pid=""
  elif (( exit_status != 0 )); then
    fail "$1: the program exited with $exit_status"
  fi
  cp "$game/kvr2.log" "$keep/$1.log" 2>/dev/null
  grep -q "Getting first frames of animation" "$game/kvr2.log" || fail "$1: no first frames in the log"
  grep -q "Stopping AVI/Animation thread" "$game/kvr2.log" || fail "$1: the thread was not stopped"
}

# shots LABEL TEST NEEDED: shots until NEEDED of them pass TEST (a half of
# the region each), within 12 s; each passing shot is kept.
shots() {
  local label=$1 test=$2 needed=$3 seen=0 i value
  for i in $(seq 0 39); do
    kill -0 "$game_pid" 2>/dev/null || { fail "$label: kelvara ended during the song"; return; }
    timeout 10 import -display "$DISPLAY" -window root "$work/$label-$i.png" || continue
    value=$(count "$label-$i" "$test")
    echo "$label-$i: $value of $((half * 2))"
    if (( value > half )); then
      seen=$((seen + 1))
      cp "$work/$label-$i.png" "$keep/$label-$seen.png"
      cp "$work/$label-$i.png" "$work/$label-seen-$seen.png"
      (( seen >= needed )) && return
    fi
    sleep 0.3
  done
  fail "$label: only $seen shots showed the movie"
}

# 1. The tunnel from the song's start, moving.
if start "/test:Songs/Kelvara Demo/Gear Change"; then
  sleep 2
  shots tunnel "$blue_test" 2
  if [[ -f "$work/tunnel-seen-2.png" ]]; then
    moved=$(differing tunnel-seen-1 tunnel-seen-2)
    echo "tunnel: the shots differ by $moved/1000 on average"
    (( moved >= 5 )) || fail "the tunnel movie does not move (the shots differ by $moved/1000)"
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
  grep -q "Loading AVI .*my own clip.mkv" "$game/kvr2.log" || fail "random: the player's movie was not loaded"
fi

(( status == 0 )) && echo "PASS: scripted movies, the switch at the tempo change and a player's random movie seen in ${SECONDS}s"
exit $status
