#!/usr/bin/env bash
# Start-up to the first title frame and resident memory at the title, with
# the real game in an X window (Xvfb), on a generated library of SONGS songs.
# The game runs once for its own first scan (timed), once more to write its
# records (the notice screen), then RUNS more times from a warm database;
# each run's time is from the launch to the title's first frame ("Title frame
# shown" in the log), and memory is VmRSS one second later. The figures are also given
# as a ratio to reading every song file once, measured in the same run.
# Run by hand:  bench/startup_title.sh BUILD_DIR SOURCE_DIR [SONGS] [RUNS] [extra game switches...]
set -u
build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
songs=${3:-2000}
runs=${4:-7}
shift 4 2>/dev/null || shift $#
extra=("$@")
kelvara="$build_dir/kelvara"
for tool in Xvfb; do command -v "$tool" >/dev/null || { echo "Xvfb is needed"; exit 1; }; done
[[ -x "$kelvara" && -x "$build_dir/bench/bench_library_scan" ]] || { echo "build kelvara and bench_library_scan first"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_startup_bench.XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
game="$work/game"
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" >/dev/null
"$build_dir/bench/bench_library_scan" "$songs" --make "$game" 2>/dev/null
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display" | tr -dc '0-9')"

now_ms() { date +%s%3N; }
# One run: prints "MS RSS_KB" (or "fail") and ends the game.
run_once() {
  local limit=$1 log="$game/kvr2.log" start seen="" rss=""
  rm -f "$log"
  start=$(now_ms)
  (cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
     exec "$kelvara" /window /log "${extra[@]}") >"$work/game.out" 2>&1 &
  game_pid=$!
  for _ in $(seq 1 $((limit * 200))); do
    if grep -qF "Title frame shown" "$log" 2>/dev/null; then seen=$(now_ms); break; fi
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.005
  done
  if [[ -n "$seen" ]]; then
    sleep 1
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$game_pid/status" 2>/dev/null)
    grep -q 'libGL\|libGLX\|libLLVM' "/proc/$game_pid/maps" 2>/dev/null && gl=GL || gl=noGL
  fi
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
  if [[ -n "$seen" ]]; then echo "$((seen - start)) ${rss:-0} $gl"; else echo fail; fi
}

# The game's own first scan, with its progress screen and without the log
# (whose line-by-line writes are not the scan's): from the launch until the
# new database is renamed into place. The game is then stopped; kvrtool makes
# the database if it did not get that far.
scan_start=$(now_ms)
(cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   exec "$kelvara" /window "${extra[@]}") >"$work/game.out" 2>&1 &
game_pid=$!
scan_ms=""
for _ in $(seq 1 120000); do
  if [[ -e "$game/kvr2.sng" ]]; then scan_ms=$(( $(now_ms) - scan_start )); break; fi
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.005
done
kill "$game_pid" 2>/dev/null
wait "$game_pid" 2>/dev/null
game_pid=""
echo "the game's own first scan of $songs songs (launch to the database in place): ${scan_ms:-fail} ms"
[[ -e "$game/kvr2.sng" ]] || "$build_dir/kvrtool" scan "$game" >/dev/null 2>&1

# The first run checks the library and writes the records; the notice screen
# of new songs may stand before the title, so it is given long.
first=$(run_once 600)
echo "first run after the scan (records written, notice screen, first title frame): $first"
# Reading every song file once (warm in the page cache, as the warm start is).
start_t=$(date +%s%N); find "$game/Songs" -name '*.kvr' -exec cat {} + >/dev/null; end_t=$(date +%s%N)
read_ms=$(( (end_t - start_t) / 1000000 ))
(( read_ms < 1 )) && read_ms=1
times=(); mems=()
for i in $(seq 1 "$runs"); do
  r=$(run_once 60)
  echo "run $i: $r"
  [[ "$r" == fail ]] && continue
  set -- $r
  times+=("$1"); mems+=("$2")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
t=$(median "${times[@]}"); m=$(median "${mems[@]}")
echo "songs $songs, switches: ${extra[*]:-(none)}"
echo "reading every song file once: ${read_ms} ms"
echo "start-up to the first title frame (median of ${#times[@]}): ${t} ms, ratio to the read $(awk -v a="$t" -v b="$read_ms" 'BEGIN {printf "%.1f", a / b}')"
echo "resident memory at the title (median): $((m / 1024)) MB"
