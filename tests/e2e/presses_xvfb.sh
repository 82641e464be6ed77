#!/usr/bin/env bash
# Short key taps sent by xdotool to the real game under Xvfb each count once:
# the first key right after the window gets the focus, the first key right
# after each screen change (title, style select, profile select, song select), and Escape
# on the stage. Each tap is a plain "xdotool key" (press and release within
# a millisecond), sent as soon as the screen has started, with no warm-up
# press. A lost tap leaves the game on the screen before and fails here.
# Usage: presses_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without Xvfb or
# xdotool; stops what it started.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"

e2e_need_tools Xvfb xdotool
e2e_init presses_e2e "$@"
e2e_need_built "$kelvara"

e2e_prepare_game
e2e_start_xvfb
e2e_start_game 120 /window /log2 /fps:60

e2e_wait_log "Loading 'kvr2-title.png'" 1 60 "the title never started"
e2e_find_window || e2e_fail "no game window"
# Focus away (to the root window) and back, then tap at once.
timeout 5 xdotool windowfocus --sync "$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n1)" 2>/dev/null
e2e_focus
e2e_tap space                                 # ARCADE MODE, right after the focus
e2e_wait_log "Loading 'kvr2-style.png'" 1 5 "the tap right after the focus was lost (title)"
e2e_tap space                                 # SINGLE, right after the screen change
e2e_wait_log "Loading 'kvr2-profile.png'" 1 10 "the first tap on style select was lost"
e2e_tap space                                 # profile select: No User/System
e2e_wait_log "Starting Song Select" 1 10 "the first tap on profile select was lost"
sleep 0.5                                     # the wheel's opening move
e2e_tap space                                 # the song under the cursor
e2e_wait_log "Starting main game..." 1 10 "the first tap on song select was lost"
sleep 1
e2e_tap Escape                                # give up
e2e_wait_log "Loading 'kvr2-title.png'" 2 20 "Escape on the stage was lost"
e2e_tap Escape                                # the title asks before it quits,
sleep 0.3
e2e_tap Escape                                # and quits on the second
e2e_expect_exit "Escape on the title was lost"
echo "PASS: six single taps, each taken at once, in ${SECONDS}s"
