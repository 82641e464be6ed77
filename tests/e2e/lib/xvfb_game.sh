# Shared pieces of the end-to-end scripts that drive the real game (or
# kvrtool) in an X window under Xvfb. Sourced, not run:
#   source "$(dirname "$0")/lib/xvfb_game.sh"
#   e2e_init NAME "$@"     # build_dir, source_dir, kelvara, kvrtool, work
# Everything started through these functions (Xvfb, the game, one helper
# process) is stopped by the one exit trap, and the scratch folder removed.
#
# Variables the scripts read (set here):
#   build_dir source_dir kelvara kvrtool work game log window artifacts
#   game_pid            the running game ("" once it has ended and been reaped)
#   e2e_exit_status     the game's exit status after e2e_wait_exit
# Variables the scripts may set:
#   e2e_hold e2e_gap    how long e2e_press holds a key, and waits after it
#   e2e_log_tail        how many log lines e2e_fail shows
#   e2e_helper_pid      one background helper (a key tapper, a presser)

game_pid=""
xvfb_pid=""
e2e_helper_pid=""
e2e_tapped_key=""
e2e_exit_status=""
e2e_game_err=""
e2e_window_problem=""
e2e_failed=0
e2e_hold=0.08
e2e_gap=0.3
e2e_log_tail=15
log=""
window=""
work=""

# e2e_init NAME BUILD_DIR SOURCE_DIR: the paths, a scratch folder and the
# exit trap.
e2e_init() {
  local name=$1
  build_dir=$(cd "${2:-build}" && pwd)
  source_dir=$(cd "${3:-.}" && pwd)
  kelvara="$build_dir/kelvara"
  kvrtool="$build_dir/kvrtool"
  work=$(mktemp -d "${TMPDIR:-/tmp}/kv_${name}.XXXXXX")
  game="$work/game"
  trap e2e_cleanup EXIT
}

# Stops what was started, most dependent first, then removes the scratch
# folder.
e2e_cleanup() {
  [[ -n "$e2e_helper_pid" ]] && kill "$e2e_helper_pid" 2>/dev/null
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  [[ -n "$e2e_helper_pid" ]] && wait "$e2e_helper_pid" 2>/dev/null
  [[ -n "$game_pid" ]] && wait "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && wait "$xvfb_pid" 2>/dev/null
  [[ -n "$work" ]] && rm -rf "$work"
}

# The exit status CTest reports as a skipped test (SKIP_RETURN_CODE).
e2e_skip_status=77

# e2e_need_tools TOOL...: skips the whole test when one is missing.
e2e_need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool not installed"
      exit "$e2e_skip_status"
    fi
  done
}

# e2e_need_built FILE...: fails when a program of the build is missing.
e2e_need_built() {
  local file
  for file in "$@"; do
    [[ -x "$file" ]] || { echo "FAIL: $file not built"; exit 1; }
  done
}

# A failure that ends the test at once, with the end of the game's log (or,
# without a log, the start of what the game wrote to standard error).
e2e_fail() {
  echo "FAIL: $*"
  if [[ -s "$log" ]]; then
    tail -"$e2e_log_tail" "$log"
  elif [[ -n "$e2e_game_err" && -s "$e2e_game_err" ]]; then
    sed -n 1,20p "$e2e_game_err"
  fi
  exit 1
}

# A failure noted; the test goes on and e2e_finish reports it.
e2e_flag() {
  echo "FAIL: $*"
  e2e_failed=1
}

# e2e_finish PASS_TEXT: the last line and the exit status of a test that
# notes its failures with e2e_flag.
e2e_finish() {
  (( e2e_failed == 0 )) && echo "PASS: $*"
  exit "$e2e_failed"
}

# e2e_artifacts DIR: a fresh folder for the screenshots kept after the run.
e2e_artifacts() {
  artifacts=$1
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
}

# e2e_prepare_game [BUILD_DIR]: the game folder with the shipped content
# (and, given the build, its plug-ins), no settings of anyone's.
e2e_prepare_game() {
  bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" "$@" >/dev/null
}

# e2e_run_headless SECS [ARGS...]: the game on SDL's dummy drivers for SECS
# seconds, then a normal exit (SIGTERM), which saves the settings.
e2e_run_headless() {
  local secs=$1
  shift
  (cd "$game" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
     timeout --preserve-status -s TERM "$secs" "$kelvara" "$@" >/dev/null 2>&1)
}

# One short headless run that writes the default kvr2.cfg.
e2e_first_run() {
  e2e_run_headless 3
  [[ -s "$game/kvr2.cfg" ]] || e2e_fail "the first run wrote no kvr2.cfg"
}

# e2e_set_setting OFFSET HEX: one byte of kvr2.cfg.
e2e_set_setting() {
  printf "\\x$2" | dd of="$game/kvr2.cfg" bs=1 seek="$1" conv=notrunc status=none
}

# Xvfb on a display it picks itself (-displayfd); exports DISPLAY.
e2e_start_xvfb() {
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local _
  for _ in $(seq 1 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  local number
  number=$(head -n1 "$work/display" 2>/dev/null | tr -dc '0-9')
  if [[ -z "$number" ]]; then
    echo "FAIL: Xvfb did not start"
    cat "$work/xvfb.log"
    exit 1
  fi
  export DISPLAY=":$number"
  echo "Xvfb on $DISPLAY"
}

# e2e_start_game [--out NAME] [--audio-file FILE] SECS [ARGS...]: the game in
# the game folder, in an X window, ended by timeout after SECS at the latest.
# Its output goes to $work/NAME.out and .err (NAME "game" by default); with
# --audio-file the mixed sound is recorded there (SDL's disk audio driver).
e2e_start_game() {
  local out=game audio_file=""
  while [[ $# -gt 0 ]]; do
    case $1 in
      --out) out=$2; shift 2 ;;
      --audio-file) audio_file=$2; shift 2 ;;
      *) break ;;
    esac
  done
  local secs=$1
  shift
  if [[ -n "$audio_file" ]]; then
    (cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio_file" KELVARA_NO_DIALOG=1 \
       exec timeout "$secs" "$kelvara" "$@") >"$work/$out.out" 2>"$work/$out.err" &
  else
    (cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
       exec timeout "$secs" "$kelvara" "$@") >"$work/$out.out" 2>"$work/$out.err" &
  fi
  game_pid=$!
  log="$game/kvr2.log"
  e2e_game_err="$work/$out.err"
}

# True while the game started last still runs.
e2e_game_running() {
  [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null
}

# e2e_find_window [NAME]: waits up to 20 s for the window (title NAME,
# "Kelvara" by default) and sets window. Returns 1 when the game ends first
# or no window comes, with the reason in e2e_window_problem.
e2e_find_window() {
  local name=${1:-Kelvara} _
  window=""
  e2e_window_problem=""
  for _ in $(seq 1 100); do
    if [[ -n "$game_pid" ]] && ! kill -0 "$game_pid" 2>/dev/null; then
      e2e_wait_exit
      e2e_window_problem="the program ended at once (status $e2e_exit_status)"
      return 1
    fi
    window=$(timeout 2 xdotool search --name "$name" 2>/dev/null | head -n1)
    [[ -n "$window" ]] && return 0
    sleep 0.2
  done
  e2e_window_problem="no game window"
  return 1
}

# Gives the window the keyboard. No window manager under Xvfb:
# windowactivate fails, windowfocus works.
e2e_focus() {
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || timeout 5 xdotool windowfocus "$window" 2>/dev/null
}

# e2e_find_window and e2e_focus, failing the test without a window.
e2e_focus_window() {
  e2e_find_window "$@" || e2e_fail "$e2e_window_problem"
  e2e_focus
}

# e2e_wait_log TEXT [COUNT [SECS [MESSAGE]]]: waits until the game's log
# holds TEXT COUNT times (1), up to SECS seconds (10); fails the test with
# MESSAGE when it does not, or when the game ends first. The game polls 60
# times a second, so a wait reacts within a frame or two.
e2e_wait_log() {
  local text=$1 count=${2:-1} secs=${3:-10} message=${4:-} seen _
  for _ in $(seq 1 $((secs * 20))); do
    e2e_game_running || e2e_fail "kelvara ended while waiting for '$text'"
    seen=$(grep -cF -- "$text" "$log" 2>/dev/null)
    (( ${seen:-0} >= count )) && return 0
    sleep 0.05
  done
  e2e_fail "${message:-no '$text' in the log within ${secs}s}"
}

# e2e_wait_title [SECS]: the title screen up (within SECS, 60), its window
# focused and its opening moves done.
e2e_wait_title() {
  e2e_wait_log "Loading 'kvr2-title.png'" 1 "${1:-60}"
  e2e_focus_window
  sleep 1.5
}

# e2e_wait_exit [SECS]: waits up to SECS (10) seconds for the game to end;
# then sets e2e_exit_status and returns 0. Returns 1 while it still runs.
e2e_wait_exit() {
  local secs=${1:-10} _
  e2e_exit_status=""
  for _ in $(seq 1 $((secs * 10))); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid"
      e2e_exit_status=$?
      game_pid=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# e2e_expect_exit [MESSAGE]: the game ends within 10 s, with status 0; the
# test fails at once otherwise (with MESSAGE when it does not end).
e2e_expect_exit() {
  e2e_wait_exit || e2e_fail "${1:-kelvara did not quit within 10 s}"
  (( e2e_exit_status == 0 )) || e2e_fail "kelvara exited with $e2e_exit_status"
}

# e2e_stop_game [SECS]: gives the game SECS (0) seconds to end by itself,
# then ends it.
e2e_stop_game() {
  [[ -n "$game_pid" ]] || return 0
  e2e_wait_exit "${1:-0}" && return 0
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=""
}

# e2e_press KEY [HOLD]: KEY held HOLD seconds (e2e_hold), then e2e_gap
# seconds for the game to take it.
e2e_press() {
  timeout 5 xdotool keydown "$1"
  sleep "${2:-$e2e_hold}"
  timeout 5 xdotool keyup "$1"
  sleep "$e2e_gap"
}

# e2e_log_count TEXT: how many lines of the game's log hold TEXT.
e2e_log_count() {
  local n
  n=$(grep -cF -- "$1" "$log" 2>/dev/null)
  echo "${n:-0}"
}

# e2e_menu_press KEY [HOLD]: e2e_press, then waits until a menu screen has
# taken the press: the verbose log (/log2) has a "Menu buttons" line for each
# frame with buttons. A press is sent only once the one before it has been
# read, so that presses never pile up into one frame while the game is busy
# (loading a skin or a sound set, or on a loaded machine).
e2e_menu_press() {
  local before
  before=$(e2e_log_count "Menu buttons ")
  e2e_press "$@"
  e2e_wait_log "Menu buttons " $((before + 1)) 20 "the menu did not take '$1'"
}

# e2e_menu_presses N KEY: KEY pressed N times, each taken before the next.
e2e_menu_presses() {
  local _
  for _ in $(seq 1 "$1"); do e2e_menu_press "$2"; done
}

# e2e_presses N KEY: KEY pressed N times.
e2e_presses() {
  local _
  for _ in $(seq 1 "$1"); do e2e_press "$2"; done
}

# A plain "xdotool key": press and release within a millisecond.
e2e_tap() { timeout 5 xdotool key "$1"; }

# e2e_tap_steadily KEY: KEY tapped every 110 ms (50 ms held) in the
# background until e2e_stop_tapping.
e2e_tap_steadily() {
  local key=$1
  ( while true; do xdotool keydown "$key"; sleep 0.05; xdotool keyup "$key"; sleep 0.06; done ) 2>/dev/null &
  e2e_helper_pid=$!
  e2e_tapped_key=$key
}

e2e_stop_tapping() {
  kill "$e2e_helper_pid" 2>/dev/null
  wait "$e2e_helper_pid" 2>/dev/null
  e2e_helper_pid=""
  timeout 5 xdotool keyup "$e2e_tapped_key"
}

# e2e_grab FILE: a screenshot of the whole screen.
e2e_grab() { timeout 10 import -window root "$1" 2>/dev/null; }

# e2e_shot NAME: a screenshot kept as $artifacts/NAME.png; fails without it.
e2e_shot() { e2e_grab "$artifacts/$1.png" || e2e_fail "no screenshot $1"; }

# Wakes a new menu screen loop: its first press only starts the shared key
# repeat clock unless held past 125 ms, so Tab (Select, which neither the
# title nor the options menu uses) is held a little longer.
e2e_wake() {
  timeout 5 xdotool keydown Tab
  sleep 0.19
  timeout 5 xdotool keyup Tab
  sleep 0.2
}

# e2e_menu_wake: e2e_wake, then waits until the screen has taken the press.
e2e_menu_wake() {
  local before
  before=$(e2e_log_count "Menu buttons ")
  e2e_wake
  e2e_wait_log "Menu buttons " $((before + 1)) 20 "the menu screen did not wake"
}
