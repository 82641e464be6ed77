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
# Usage: profiles_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 0) without Xvfb,
# xdotool or ImageMagick. Ends within about 3 minutes and stops what it started.
set -u

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
kelvara="$build_dir/kelvara"
kvrtool="$build_dir/kvrtool"
python=/usr/bin/python3
artifacts="$build_dir/e2e-artifacts/profiles"

for tool in Xvfb xdotool import convert "$python"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
[[ -x "$kelvara" && -x "$kvrtool" ]] || { echo "FAIL: kelvara or kvrtool not built"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_profiles_e2e.XXXXXX")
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
rm -rf "$artifacts"
mkdir -p "$artifacts"
log=""
fail() {
  echo "FAIL: $*"
  [[ -n "$log" ]] && tail -15 "$log" 2>/dev/null
  exit 1
}

game="$work/game"
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" >/dev/null
# One short song only, so song select starts on it: 120 BPM, a Left arrow
# on every eighth note for six beats. Presses every 250 ms each land within
# 125 ms of an arrow whenever the stage's clock starts, so the arrows are
# hit and the gauge holds.
rm -rf "$game/Songs/"*
song="$game/Songs/Profile Test/Eight Beats"
mkdir -p "$song"
"$python" - "$song" <<'PY' || fail "could not make the song"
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
  || fail "could not draw the picture"
(cd "$game" && "$kvrtool" profile new Alice --picture "$work/alice.png" >/dev/null) || fail "kvrtool profile new Alice"
(cd "$game" && "$kvrtool" profile new Bob >/dev/null) || fail "kvrtool profile new Bob"
[[ -s "$game/Profiles/Alice/profile.dat" && -s "$game/Profiles/Alice/user.png" ]] || fail "Alice's files are missing"
mkdir -p "$game/Profiles/Carol"
printf 'broken' >"$game/Profiles/Carol/profile.dat"

# One headless run writes kvr2.cfg; then Auto Play OFF (offset 10 = 1),
# Max Stage 1 (8), game Difficulty 0 (1), Game Over END OF MUSIC (4 = 0),
# Time Limit OFF (25 = 0), User Profiles ON (26 = 1).
(cd "$game" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   timeout --preserve-status -s TERM 3 "$kelvara" >/dev/null 2>&1)
[[ -s "$game/kvr2.cfg" ]] || fail "the first run wrote no kvr2.cfg"
put() { printf "\\x$2" | dd of="$game/kvr2.cfg" bs=1 seek="$1" conv=notrunc status=none; }
put 10 01; put 8 01; put 1 00; put 4 00; put 25 00; put 26 01
[[ -s "$game/Profiles/Carol/profile.dat.bad" ]] || fail "the damaged profile.dat was not kept aside"

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display" | tr -dc '0-9')"

(cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   exec timeout 170 "$kelvara" /window /log /fps:60) >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
log="$game/kvr2.log"

# Waits until the log holds the text for the count-th time (up to secs seconds).
wait_log() {
  local text=$1 count=$2 secs=$3
  for _ in $(seq 1 $((secs * 10))); do
    kill -0 "$game_pid" 2>/dev/null || fail "kelvara ended while waiting for '$text'"
    local seen
    seen=$(grep -cF -- "$text" "$log" 2>/dev/null)
    (( ${seen:-0} >= count )) && return 0
    sleep 0.1
  done
  fail "no '$text' in the log within ${secs}s"
}
shot() { import -window root "$artifacts/$1.png" 2>/dev/null || fail "no screenshot $1"; }
press() { xdotool keydown "$1"; sleep "${2:-0.08}"; xdotool keyup "$1"; sleep 0.3; }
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

wait_log "Loading 'kvr2-title.png'" 1 60
window=$(timeout 5 xdotool search --name "Kelvara" 2>/dev/null | head -n1)
[[ -n "$window" ]] || fail "no game window"
xdotool windowfocus "$window" 2>/dev/null
sleep 1.5
shot 01-title
press space 0.25                              # ARCADE MODE
wait_log "Loading 'kvr2-style.png'" 1 10
sleep 1
press space 0.25                              # SINGLE
wait_log "Loading 'kvr2-profile.png'" 1 15
sleep 1.5
shot 02-profile-select
press d                                       # Right: the first profile, Alice
sleep 0.8
shot 03-profile-alice
press space                                   # choose Alice
wait_log "Player 1 chose the profile Alice" 1 10
wait_log "Starting Song Select" 1 15
sleep 2
shot 04-song-select
press space                                   # the song under the cursor
wait_log "Starting main game..." 1 40
sleep 0.3
# Left every 250 ms for ten seconds, on the monotonic clock.
timeout 30 "$python" - 40 250 <<'PRESSES' || fail "the presses could not be sent"
import subprocess, sys, time
count, period = int(sys.argv[1]), float(sys.argv[2]) / 1000.0
start = time.monotonic() + 0.2
for i in range(count):
    time.sleep(max(0.0, start + i * period - time.monotonic()))
    subprocess.run(["xdotool", "keydown", "a", "sleep", "0.04", "keyup", "a"], check=True)
PRESSES
shot 05-stage
wait_log "Loading 'kvr2-results.png'" 1 60
sleep 5
shot 06-results
press space                                   # leave the results
wait_log "Loading 'kvr2-title.png'" 2 90      # game over, credits, title
sleep 2
shot 07-title-again

user_rec="$game/Profiles/Alice/kvr2-user.rec"
[[ -s "$user_rec" ]] || fail "Alice has no kvr2-user.rec after the game"
subs=$(records_of "$user_rec" | song_subs)
(( subs >= 1 )) || fail "Alice's records do not hold the play ($subs): $(records_of "$user_rec")"
system_subs=$(records_of "$game/kvr2.rec" | song_subs)
(( system_subs >= 1 )) || fail "the system records do not hold the play: $(records_of "$game/kvr2.rec")"

# A second game: profile select starts on the profile chosen last, and song
# select shows the profile's grade of the song.
press space 0.25                              # ARCADE MODE
wait_log "Loading 'kvr2-style.png'" 2 10
sleep 1
press space 0.25                              # SINGLE
wait_log "Loading 'kvr2-profile.png'" 2 15
sleep 1.5
shot 08-profile-select-remembered
press space                                   # Alice again
wait_log "Player 1 chose the profile Alice" 2 10
wait_log "Starting Song Select" 2 15
sleep 2
shot 09-song-select-with-record
press Escape                                  # back to the title
wait_log "Loading 'kvr2-title.png'" 3 30
sleep 1.5

press s                                       # NONSTOP MODE
press s                                       # RECORDS
press space 0.25
wait_log "Starting Records screen" 1 10
sleep 1
shot 10-records-profiles
press d                                       # Right: Alice
sleep 0.8
press space                                   # Alice's records
sleep 1
shot 11-records-collections
press space                                   # open "Profile Test"
sleep 1
shot 12-records-songs
press space                                   # the menu
sleep 0.5
press s                                       # Reset
sleep 0.5
shot 13-records-menu
press space                                   # confirm the reset
sleep 1
shot 14-records-reset
press Escape                                  # back to the collections
press Escape                                  # leave the records screen
wait_log "Records reset and saved to Profiles/Alice/kvr2-user.rec" 1 10
sleep 1
press Escape                                  # Escape on the title quits
status=""
for _ in $(seq 1 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"; status=$?; game_pid=""; break
  fi
  sleep 0.1
done
[[ -n "$status" ]] || fail "kelvara did not quit within 10 s of Escape"
(( status == 0 )) || fail "kelvara exited with $status"

subs=$(records_of "$user_rec" | song_subs)
(( subs == 0 )) || fail "the reset left Alice's record ($subs): $(records_of "$user_rec")"
records_of "$user_rec" | grep -q '"readable": true' || fail "the reset wrote a file that cannot be read"
system_after=$(records_of "$game/kvr2.rec" | song_subs)
(( system_after >= 1 )) || fail "the reset of Alice's records cleared the system record"
[[ ! -e "$game/Profiles/Bob/kvr2-user.rec" ]] || {
  bob=$(records_of "$game/Profiles/Bob/kvr2-user.rec" | song_subs)
  (( bob <= 0 )) || fail "Bob's records changed"
}
echo "PASS: profile select, a recorded play, the records screen and its reset; screenshots in $artifacts, ${SECONDS}s"
