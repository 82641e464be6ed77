#!/usr/bin/env bash
# A song pack song found and played like the game's own, with the real
# kelvara binary in an X window (Xvfb): a game folder whose only songs are
# the demo pack's .sm/.ssc songs; title -> ARCADE MODE -> SINGLE -> profile
# select -> song select (a pack song under the cursor) -> its stage (Auto
# Play ON in kvr2.cfg) -> results; after quitting, kvr2.rec holds the pack
# song's entry, and it is still there after the game has started again and
# scanned its songs once more.
# Screenshots are kept in BUILD_DIR/e2e-artifacts/pack.
# Usage: pack_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without Xvfb,
# xdotool or ImageMagick. Ends within about 3 minutes and stops what it started.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"

e2e_need_tools Xvfb xdotool import
e2e_init pack_e2e "$@"
e2e_need_built "$kelvara" "$kvrtool"
e2e_artifacts "$build_dir/e2e-artifacts/pack"
[[ -d "$source_dir/data/Songs/Kelvara Pack" ]] || e2e_fail "the demo pack is not in data/Songs"

e2e_prepare_game
rm -rf "$game/Songs/Kelvara Demo" "$game/Songs/Kelvara Demo.png"
e2e_first_run
e2e_set_setting 10 00
e2e_set_setting 8 01

songs=$("$kvrtool" songs "$game")
echo "$songs" | grep -Eq '"song file": "[^"]*\.(sm|ssc)"' || e2e_fail "the song table holds no pack song: $(echo "$songs" | head -c 400)"

e2e_start_xvfb
e2e_start_game 200 /window /log2 /fps:60
e2e_hold=0.25 e2e_gap=0

e2e_wait_title
e2e_press space                               # ARCADE MODE
e2e_wait_log "Loading 'kvr2-style.png'" 1 10
sleep 1
e2e_press space                               # SINGLE
e2e_wait_log "Loading 'kvr2-profile.png'" 1 15
sleep 1
e2e_press space                               # profile select: No User/System
e2e_wait_log "Starting Song Select" 1 15
sleep 2
e2e_shot 01-song-select
e2e_press space                               # the pack song under the cursor
e2e_wait_log "Starting main game..." 1 40
sleep 8
e2e_shot 02-stage
e2e_wait_log "Loading 'kvr2-results.png'" 1 120
sleep 4
e2e_shot 03-results
e2e_stop_game

records=$("$kvrtool" records "$game/kvr2.rec")
echo "$records" | grep -q '"readable": true' || e2e_fail "kvr2.rec cannot be read: $records"
echo "$records" | grep -qF '"key": "Kelvara Pack\\' || e2e_fail "kvr2.rec has no pack song entry: $records"
echo "$records" | grep -q '"mines file": "read"' || e2e_fail "the records' mines file was not written: $records"

# Started again: the songs are scanned once more and the record is kept.
e2e_run_headless 6
again=$("$kvrtool" records "$game/kvr2.rec")
echo "$again" | grep -qF '"key": "Kelvara Pack\\' || e2e_fail "the pack song's record is gone after a restart: $again"
echo "PASS: a pack song found, played and recorded, screenshots in $artifacts, ${SECONDS}s"
