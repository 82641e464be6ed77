#!/usr/bin/env bash
# A whole nonstop game with the real kelvara binary in an X window (Xvfb),
# driven by key presses: title -> NONSTOP MODE -> SINGLE -> profile select
# (No User/System) -> course select (the wheel stops at its last course) ->
# the two-song demo course "Warm Up" -> both songs played with Auto Play ON
# -> course results -> credits -> title -> Escape twice quits with exit status 0.
# Screenshots of every screen are kept in BUILD_DIR/e2e-artifacts/nonstop.
# Usage: nonstop_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without Xvfb,
# xdotool or ImageMagick. Ends within about 5 minutes and stops what it started.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"

e2e_need_tools Xvfb xdotool import
e2e_init nonstop_e2e "$@"
e2e_need_built "$kelvara"
e2e_artifacts "$build_dir/e2e-artifacts/nonstop"
e2e_log_tail=25

e2e_prepare_game
# One headless run writes kvr2.cfg; then Auto Play ON (offset 10 = 0).
e2e_first_run
e2e_set_setting 10 00

e2e_start_xvfb
e2e_start_game 290 /window /log2 /fps:60
# A press short of the menus' key repeat (125 ms), so that it counts once.
e2e_hold=0.08 e2e_gap=0.3

e2e_wait_title
grep -qF "Determining Available courses..." "$log" || e2e_fail "courses were not counted at start-up"
e2e_press s                                   # down to NONSTOP MODE
sleep 0.5
e2e_shot 01-title-nonstop
e2e_press space 0.25
e2e_wait_log "Loading 'kvr2-style.png'" 1 10
sleep 1
e2e_shot 02-style
e2e_press space 0.25                          # SINGLE
e2e_wait_log "Loading 'kvr2-profile.png'" 1 15
sleep 1
e2e_press space 0.25                          # profile select: No User/System
e2e_wait_log "Starting Course Select" 1 15
sleep 1.5
e2e_shot 03-course-select-first
e2e_presses 5 d                               # right past the last course: it stops there
sleep 1
e2e_shot 04-course-select-last
e2e_press space                               # Warm Up
e2e_wait_log "Starting Nonstop..." 1 10
e2e_wait_log "Starting main game..." 1 40
sleep 8
e2e_shot 05-first-song
e2e_wait_log "Starting main game..." 2 150
sleep 6
e2e_shot 06-second-song
e2e_wait_log "Loading 'kvr2-results.png'" 1 150
sleep 6
e2e_shot 07-course-results
e2e_press space                               # leave the results
e2e_wait_log "Loading 'kvr2-credits.png'" 1 20
sleep 3
e2e_shot 08-credits
e2e_wait_log "Loading 'kvr2-title.png'" 2 60   # back at the title after the credits
sleep 2
e2e_shot 09-title-again
e2e_press Escape                              # Escape on the title asks,
e2e_press Escape                              # and a second one quits
e2e_expect_exit "kelvara did not quit within 10 s of Escape"
[[ $(grep -cF "DoMainGame()..." "$log") == 2 ]] || e2e_fail "the course did not play exactly its two songs"
grep -qF "Night Pulse" "$log" || e2e_fail "the second song of the course was not played"
echo "PASS: a whole nonstop game, screenshots in $artifacts, ${SECONDS}s"
