#!/usr/bin/env bash
# Profiles end to end with the real kelvara binary in an X window (Xvfb),
# driven by key presses from xdotool: two profiles made with "kvrtool profile
# new" (one with a picture) and a third whose profile.dat is damaged; User
# Profiles ON, Auto Play OFF. Title -> ARCADE MODE -> SINGLE -> profile
# select (Right to the first profile, Start) -> song select -> a short song
# played by pressing Left every 250 ms -> results -> title. The profile's
# kvr2-user.rec then holds the play; a second game starts profile select on
# that profile and song select shows its grade; the records screen (RECORDS
# on the title) shows it; its Reset clears the profile's entry and leaves the
# system records and the other profile alone. The damaged profile.dat is
# kept as profile.dat.bad and the game goes on.
# Screenshots of every step are kept in BUILD_DIR/e2e-artifacts/profiles.
# Usage: profiles_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without Xvfb,
# xdotool or ImageMagick. Ends within about 3 minutes and stops what it started.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"
python=/usr/bin/python3

e2e_need_tools Xvfb xdotool import convert "$python"
e2e_init profiles_e2e "$@"
e2e_need_built "$kelvara" "$kvrtool"
e2e_artifacts "$build_dir/e2e-artifacts/profiles"

e2e_prepare_game
# One short song only, so song select starts on it: 120 BPM, a Left arrow
# on every eighth note for six beats. Presses every 250 ms each land within
# 125 ms of an arrow whenever the stage's clock starts, so the arrows are
# hit and the gauge holds.
rm -rf "$game/Songs/"*
song="$game/Songs/Profile Test/Eight Beats"
mkdir -p "$song"
"$python" - "$song" <<'PY' || e2e_fail "could not make the song"
import sys, wave
folder = sys.argv[1]
with wave.open(folder + "/beats.wav", "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(b"\0\0\0\0" * 44100 * 9)
with open(folder + "/beats.kvr", "w") as f:
    f.write("#TITLE:Eight Beats;\n#ARTIST:Profile Test;\n#BPM:120;\n#GAP:1500;\n#FILE:beats.wav;\n")
    f.write("#SINGLE:BASIC:1:" + "4" * 12 + ";\n")
PY

# The profiles, as a player makes them (README): one with a picture, one
# without; a third whose profile.dat is damaged.
convert -size 64x64 xc:'#d04040' -fill '#ffe060' -draw 'circle 32,32 32,10' "$work/alice.png" \
  || e2e_fail "could not draw the picture"
(cd "$game" && "$kvrtool" profile new Alice --picture "$work/alice.png" >/dev/null) || e2e_fail "kvrtool profile new Alice"
(cd "$game" && "$kvrtool" profile new Bob >/dev/null) || e2e_fail "kvrtool profile new Bob"
[[ -s "$game/Profiles/Alice/profile.dat" && -s "$game/Profiles/Alice/user.png" ]] || e2e_fail "Alice's files are missing"
mkdir -p "$game/Profiles/Carol"
printf 'broken' >"$game/Profiles/Carol/profile.dat"

# One headless run writes kvr2.cfg; then Auto Play OFF (offset 10 = 1),
# Max Stage 1 (8), game Difficulty 0 (1), Game Over END OF MUSIC (4 = 0),
# Time Limit OFF (25 = 0), User Profiles ON (26 = 1).
e2e_first_run
e2e_set_setting 10 01; e2e_set_setting 8 01; e2e_set_setting 1 00
e2e_set_setting 4 00; e2e_set_setting 25 00; e2e_set_setting 26 01
[[ -s "$game/Profiles/Carol/profile.dat.bad" ]] || e2e_fail "the damaged profile.dat was not kept aside"

e2e_start_xvfb
e2e_start_game 170 /window /log /fps:60
e2e_hold=0.08 e2e_gap=0.3

records_of() { "$kvrtool" records "$1"; }
# The sub-record count of the song's entry in a records file's JSON.
song_subs() {
  "$python" -c '
import json, sys
data = json.load(sys.stdin)
for entry in data.get("entries", []):
    if entry.get("key") == "Profile Test\\Eight Beats":
        print(len(entry.get("sub-records", entry.get("subs", []))))
        break
else:
    print(-1)'
}

e2e_wait_title
e2e_shot 01-title
e2e_press space 0.25                          # ARCADE MODE
e2e_wait_log "Loading 'kvr2-style.png'" 1 10
sleep 1
e2e_press space 0.25                          # SINGLE
e2e_wait_log "Loading 'kvr2-profile.png'" 1 15
sleep 1.5
e2e_shot 02-profile-select
e2e_press d                                   # Right: the first profile, Alice
sleep 0.8
e2e_shot 03-profile-alice
e2e_press space                               # choose Alice
e2e_wait_log "Player 1 chose the profile Alice" 1 10
e2e_wait_log "Starting Song Select" 1 15
sleep 2
e2e_shot 04-song-select
e2e_press space                               # the song under the cursor
e2e_wait_log "Starting main game..." 1 40
sleep 0.3
# Left every 250 ms for ten seconds, on the monotonic clock.
timeout 30 "$python" - 40 250 <<'PRESSES' || e2e_fail "the presses could not be sent"
import subprocess, sys, time
count, period = int(sys.argv[1]), float(sys.argv[2]) / 1000.0
start = time.monotonic() + 0.2
for i in range(count):
    time.sleep(max(0.0, start + i * period - time.monotonic()))
    subprocess.run(["xdotool", "keydown", "a", "sleep", "0.04", "keyup", "a"], check=True)
PRESSES
e2e_shot 05-stage
e2e_wait_log "Loading 'kvr2-results.png'" 1 60
sleep 5
e2e_shot 06-results
e2e_press space                               # leave the results
e2e_wait_log "Loading 'kvr2-title.png'" 2 90  # game over, credits, title
sleep 2
e2e_shot 07-title-again

user_rec="$game/Profiles/Alice/kvr2-user.rec"
[[ -s "$user_rec" ]] || e2e_fail "Alice has no kvr2-user.rec after the game"
subs=$(records_of "$user_rec" | song_subs)
(( subs >= 1 )) || e2e_fail "Alice's records do not hold the play ($subs): $(records_of "$user_rec")"
system_subs=$(records_of "$game/kvr2.rec" | song_subs)
(( system_subs >= 1 )) || e2e_fail "the system records do not hold the play: $(records_of "$game/kvr2.rec")"

# A second game: profile select starts on the profile chosen last, and song
# select shows the profile's grade of the song.
e2e_press space 0.25                          # ARCADE MODE
e2e_wait_log "Loading 'kvr2-style.png'" 2 10
sleep 1
e2e_press space 0.25                          # SINGLE
e2e_wait_log "Loading 'kvr2-profile.png'" 2 15
sleep 1.5
e2e_shot 08-profile-select-remembered
e2e_press space                               # Alice again
e2e_wait_log "Player 1 chose the profile Alice" 2 10
e2e_wait_log "Starting Song Select" 2 15
sleep 2
e2e_shot 09-song-select-with-record
e2e_press Escape                              # back to the title
e2e_wait_log "Loading 'kvr2-title.png'" 3 30
sleep 1.5

e2e_press s                                   # NONSTOP MODE
e2e_press s                                   # RECORDS
e2e_press space 0.25
e2e_wait_log "Starting Records screen" 1 10
sleep 1
e2e_shot 10-records-profiles
e2e_press d                                   # Right: Alice
sleep 0.8
e2e_press space                               # Alice's records
sleep 1
e2e_shot 11-records-collections
e2e_press space                               # open "Profile Test"
sleep 1
e2e_shot 12-records-songs
e2e_press space                               # the menu
sleep 0.5
e2e_press s                                   # Reset
sleep 0.5
e2e_shot 13-records-menu
e2e_press space                               # confirm the reset
sleep 1
e2e_shot 14-records-reset
e2e_press Escape                              # back to the collections
e2e_press Escape                              # leave the records screen
e2e_wait_log "Records reset and saved to Profiles/Alice/kvr2-user.rec" 1 10
sleep 1
e2e_press Escape                              # Escape on the title asks,
e2e_press Escape                              # and a second one quits
e2e_expect_exit "kelvara did not quit within 10 s of Escape"

subs=$(records_of "$user_rec" | song_subs)
(( subs == 0 )) || e2e_fail "the reset left Alice's record ($subs): $(records_of "$user_rec")"
records_of "$user_rec" | grep -q '"readable": true' || e2e_fail "the reset wrote a file that cannot be read"
system_after=$(records_of "$game/kvr2.rec" | song_subs)
(( system_after >= 1 )) || e2e_fail "the reset of Alice's records cleared the system record"
[[ ! -e "$game/Profiles/Bob/kvr2-user.rec" ]] || {
  bob=$(records_of "$game/Profiles/Bob/kvr2-user.rec" | song_subs)
  (( bob <= 0 )) || e2e_fail "Bob's records changed"
}
echo "PASS: profile select, a recorded play, the records screen and its reset; screenshots in $artifacts, ${SECONDS}s"
