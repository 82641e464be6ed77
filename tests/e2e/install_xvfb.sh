#!/usr/bin/env bash
# The installed game as a new player meets it: cmake --install into a
# staging folder, then the staged kelvara started in an empty home folder
# (HOME and XDG_DATA_HOME empty) with the build and source trees hidden
# behind empty folders (a mount namespace of its own), so that it can only
# use what was installed. The first start tells where the game folder was
# made; the demo songs shipped in share/kelvara are found; an arcade game
# plays one with Auto Play in an X window (Xvfb); afterwards kvr2.cfg and
# kvr2.rec are in $XDG_DATA_HOME/kelvara and the install tree is as
# installed.
# Usage: install_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without Xvfb
# or xdotool, or where no mount namespace can be made.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"

e2e_need_tools Xvfb xdotool unshare
e2e_init install_e2e "$@"
e2e_need_built "$kelvara" "$kvrtool"
case "$work/" in
  "$build_dir"/* | "$source_dir"/*) e2e_fail "the scratch folder $work lies inside a tree it must hide (set TMPDIR)" ;;
esac

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >"$work/install.out" 2>&1 ||
  { cat "$work/install.out"; e2e_fail "cmake --install failed"; }
installed="$stage/usr/bin/kelvara"
[[ -x "$installed" && -x "$stage/usr/bin/kvrtool" ]] || e2e_fail "the install has no bin/kelvara and bin/kvrtool"
[[ -d "$stage/usr/share/kelvara/Songs/Kelvara Demo" ]] || e2e_fail "the install has no demo songs in share/kelvara"
find "$stage" -printf '%p %s %T@\n' | sort >"$work/stage-before"

home="$work/home"
xdg="$work/data"
mkdir -p "$home" "$xdg"
game="$xdg/kelvara"
log="$game/kvr2.log"

# hidden CMD...: CMD in the empty home folder, with the build and source
# trees covered by empty folders and nothing of the caller's environment but
# the display. The build tree first: it may lie inside the source tree.
namespace=(unshare -m --propagation private)
(( $(id -u) == 0 )) || namespace=(unshare -r -m --propagation private)
hidden() {
  "${namespace[@]}" bash -c 'mount -t tmpfs kv-hidden "$1" && mount -t tmpfs kv-hidden "$2" && cd "$3" && shift 3 && exec "$@"' \
    hide "$build_dir" "$source_dir" "$home" \
    env -i HOME="$home" XDG_DATA_HOME="$xdg" PATH=/usr/bin:/bin DISPLAY="${DISPLAY:-}" KELVARA_NO_DIALOG=1 "$@"
}
if ! hidden true 2>"$work/namespace.err"; then
  echo "SKIP: no mount namespace here: $(head -n1 "$work/namespace.err")"
  exit "$e2e_skip_status"
fi
hidden test -e "$source_dir/data" && e2e_fail "the source tree is still in reach inside the namespace"

# The first start, headless: the notice, the game folder made, the settings
# written at its normal exit (SIGTERM).
hidden env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --preserve-status -s TERM 8 "$installed" /log \
  >"$work/first.out" 2>"$work/first.err"
grep -qF "made your game folder $game" "$work/first.out" ||
  { cat "$work/first.out" "$work/first.err"; e2e_fail "no first-start notice naming $game"; }
[[ -d "$game/Songs" ]] || e2e_fail "the first start made no $game/Songs"
[[ -s "$game/kvr2.cfg" ]] || e2e_fail "the first start wrote no kvr2.cfg in $game"
songs=$(hidden "$stage/usr/bin/kvrtool" songs "$game" 2>&1)
for title in "First Steps" "Gear Change"; do
  grep -qF "\"$title\"" <<<"$songs" || e2e_fail "the installed kvrtool finds no demo song '$title': $(head -c 400 <<<"$songs")"
done

# Auto Play ON (offset 10 = 0) and Max Stage 1 (offset 8), as a player sets them.
e2e_set_setting 10 00
e2e_set_setting 8 01

e2e_start_xvfb
(hidden env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 230 "$installed" /window /log2 /fps:60) \
  >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
e2e_game_err="$work/game.err"
e2e_hold=0.25 e2e_gap=0

e2e_wait_log "Loading 'kvr2-title.png'" 1 60
grep -qF "made your game folder" "$work/game.out" && e2e_fail "the notice came again on the second start"
e2e_focus_window
sleep 1.5
e2e_press space                               # ARCADE MODE
e2e_wait_log "Loading 'kvr2-style.png'" 1 10
sleep 1
e2e_press space                               # SINGLE
e2e_wait_log "Loading 'kvr2-profile.png'" 1 15
sleep 1
e2e_press space                               # profile select: No User/System
e2e_wait_log "Starting Song Select" 1 15
sleep 2
e2e_press space                               # the song under the cursor
e2e_wait_log "Starting main game..." 1 40
e2e_wait_log "Loading 'kvr2-results.png'" 1 120
sleep 3
e2e_press space                               # leave the results
e2e_wait_log "Loading 'kvr2-credits.png'" 1 20
e2e_wait_log "Loading 'kvr2-title.png'" 2 60   # back at the title after the credits
sleep 1
e2e_press Escape                              # Escape on the title asks,
e2e_press Escape                              # and a second one quits
e2e_expect_exit "kelvara did not quit within 10 s of Escape"

[[ -s "$game/kvr2.cfg" && -s "$game/kvr2.sng" ]] || e2e_fail "no kvr2.cfg or kvr2.sng in $game"
records=$(hidden "$stage/usr/bin/kvrtool" records "$game/kvr2.rec" 2>&1)
grep -q '"readable": true' <<<"$records" || e2e_fail "$game/kvr2.rec cannot be read: $(head -c 400 <<<"$records")"
grep -qF '"key": "Kelvara Demo\\First Steps"' <<<"$records" || e2e_fail "kvr2.rec has no entry for the song played"
find "$stage" -printf '%p %s %T@\n' | sort >"$work/stage-after"
diff "$work/stage-before" "$work/stage-after" >"$work/stage-diff" ||
  { head -20 "$work/stage-diff"; e2e_fail "the game wrote into the install tree"; }
echo "PASS: the installed game made $game, found the demo songs, played one and kept its files there, ${SECONDS}s"
