#!/usr/bin/env bash
# A whole arcade game with the real kelvara binary in an X window (Xvfb),
# driven by key presses: title -> ARCADE MODE -> SINGLE -> profile select
# (No User/System) -> a demo song ->
# its stage (Auto Play ON in kvr2.cfg) -> results -> game over and credits
# -> title -> Escape twice quits with exit status 0, and kvr2.rec holds the song's
# entry.
# Screenshots of every screen are kept in BUILD_DIR/e2e-artifacts/arcade.
# Usage: arcade_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without Xvfb,
# xdotool or ImageMagick. Ends within about 4 minutes and stops what it started.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"

e2e_need_tools Xvfb xdotool import
e2e_init arcade_e2e "$@"
e2e_need_built "$kelvara" "$kvrtool"
e2e_artifacts "$build_dir/e2e-artifacts/arcade"

e2e_prepare_game
# One headless run writes kvr2.cfg; then Auto Play ON (offset 10 = 0) and
# Max Stage 1 (offset 8).
e2e_first_run
e2e_set_setting 10 00
e2e_set_setting 8 01

e2e_start_xvfb
e2e_start_game 230 /window /log2 /fps:60
# A press held long enough for the menus' key repeat to report it.
e2e_hold=0.25 e2e_gap=0

e2e_wait_title
e2e_shot 01-title
e2e_press space                               # ARCADE MODE
e2e_wait_log "Loading 'kvr2-style.png'" 1 10
sleep 1
e2e_shot 02-style
e2e_press space                               # SINGLE
e2e_wait_log "Loading 'kvr2-profile.png'" 1 15
sleep 1
e2e_press space                               # profile select: No User/System
e2e_wait_log "Starting Song Select" 1 15
sleep 2
e2e_shot 03-song-select
e2e_press space                               # the song under the cursor
e2e_wait_log "Starting main game..." 1 40
sleep 8
e2e_shot 04-stage
e2e_wait_log "Loading 'kvr2-results.png'" 1 120
sleep 6
e2e_shot 05-results
e2e_press space                               # leave the results
sleep 1.5
e2e_shot 06-game-over
e2e_wait_log "Loading 'kvr2-credits.png'" 1 20
sleep 4
e2e_shot 07-credits
e2e_wait_log "Loading 'kvr2-title.png'" 2 60   # back at the title after the credits
sleep 2
e2e_shot 08-title-again
e2e_press Escape                              # Escape on the title asks,
e2e_press Escape                              # and a second one quits
e2e_expect_exit "kelvara did not quit within 10 s of Escape"

# Auto Play plays are never recorded as results (the results screen's
# rule); the records file holds the library's songs, the one played among them.
records=$("$kvrtool" records "$game/kvr2.rec")
echo "$records" | grep -q '"readable": true' || e2e_fail "kvr2.rec cannot be read: $records"
echo "$records" | grep -qF '"key": "Kelvara Demo\\First Steps"' || e2e_fail "kvr2.rec has no entry for the song played: $records"
echo "PASS: a whole arcade game, screenshots in $artifacts, ${SECONDS}s"
