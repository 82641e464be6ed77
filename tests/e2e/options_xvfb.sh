#!/usr/bin/env bash
# The options menu in the real game under Xvfb, driven with xdotool: every
# page is opened and photographed; Volume, Show FPS, Max Stage and player 1's
# Up key are changed, a second skin and sound set are chosen, a new song
# folder is added and Reset Songlist run; then QUIT GAME. The settings and
# key map files must hold the changes, and the HTML song list must parse and
# list every song with its text escaped.
# Usage: options_xvfb.sh BUILD_DIR SOURCE_DIR. Skips without Xvfb, xdotool or
# import. Screenshots stay in BUILD_DIR/e2e-artifacts/options.
set -u

build_dir=$(cd "${1:-build}" && pwd)
source_dir=$(cd "${2:-.}" && pwd)
kelvara="$build_dir/kelvara"
kvrtool="$build_dir/kvrtool"
artifacts="$build_dir/e2e-artifacts/options"

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not installed"
    exit 0
  fi
done
[[ -x "$kelvara" && -x "$kvrtool" ]] || { echo "FAIL: kelvara or kvrtool not built"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv_options_e2e.XXXXXX")
xvfb_pid=""
game_pid=""
tapper_pid=""
cleanup() {
  [[ -n "$tapper_pid" ]] && kill "$tapper_pid" 2>/dev/null
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  [[ -n "$game_pid" ]] && wait "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$artifacts"
mkdir -p "$artifacts"

game="$work/game"
bash "$source_dir/tools/setup/prepare-game.sh" "$source_dir/data" "$game" >/dev/null
# A second skin whose title picture is told apart by its colours, and a
# second sound set.
cp -r "$game/Skins/Default" "$game/Skins/Inverted"
if command -v convert >/dev/null 2>&1 && convert -version 2>/dev/null | grep -q ImageMagick; then
  convert "$game/Skins/Default/kvr2-title.png" -negate "$game/Skins/Inverted/kvr2-title.png"
fi
cp -r "$game/Sounds/Default" "$game/Sounds/Voices"

(cd "$game" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   timeout --preserve-status -s TERM 3 "$kelvara" >/dev/null 2>&1)
[[ -s "$game/kvr2.cfg" ]] || { echo "FAIL: the first run wrote no kvr2.cfg"; exit 1; }
# A song folder added after the first scan, whose title and artist are markup.
mkdir -p "$game/Songs/Kelvara Demo/Odd & Name"
cp "$game/Songs/Kelvara Demo/First Steps/"* "$game/Songs/Kelvara Demo/Odd & Name/"
sed -i 's/^#TITLE:.*/#TITLE:<b>\&amp;"Odd";/; s/^#ARTIST:.*/#ARTIST:<i>Band<\/i>;/' \
  "$game/Songs/Kelvara Demo/Odd & Name/first-steps.kvr"

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display" | tr -dc '0-9')"

# /skipsearch: the new song folder must come in through Reset Songlist.
(cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   exec timeout 200 "$kelvara" /window /log2 /fps:60 /skipsearch) >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
log="$game/kvr2.log"

fail() {
  echo "FAIL: $*"
  tail -15 "$log" 2>/dev/null
  exit 1
}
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
shot() { sleep 0.4; import -window root "$artifacts/$1.png" 2>/dev/null || fail "no screenshot $1"; }
# Menu controls repeat every 125 ms while held: a press is a short tap. The
# first press of a screen loop only starts the shared repeat clock unless it
# is held past 125 ms, so each new loop is woken with a held Tab (Select,
# which neither the title nor the options menu uses).
press() { xdotool keydown "$1"; sleep 0.03; xdotool keyup "$1"; sleep 0.15; }
wake() { xdotool keydown Tab; sleep 0.19; xdotool keyup Tab; sleep 0.2; }
times() { local n=$1 key=$2; for _ in $(seq 1 "$n"); do press "$key"; done; }

wait_log "Loading 'kvr2-title.png'" 1 60
window=$(timeout 5 xdotool search --name "Kelvara" 2>/dev/null | head -n1)
[[ -n "$window" ]] || fail "no game window"
xdotool windowfocus "$window" 2>/dev/null
sleep 1.5
wake
times 3 s                       # OPTIONS
press space
sleep 0.3; wake
shot 00-main
press space; shot 01-game       # Game Options
times 4 s; press d              # Max Stage 3 -> 4
shot 01-game-max-stage
press Escape
press s; press space            # Sound Options
times 3 s; press d              # Volume 75 -> 80
shot 02-sound
press Escape
press s; press space; shot 03-background
press Escape
press s; press space; shot 04-keyboard
press space; sleep 0.5          # Define Player 1 Keys
press s                         # refused for Up: Down has it
shot 04-keyboard-learning
press i                         # Up takes I
press Escape                    # ends the definition
shot 04-keyboard-defined
press Escape                    # leaves the page: the key map takes the copy
press s; press space; shot 05-gamepad
press Escape
press s; press space            # System Options
times 5 s; press a              # Show FPS OFF -> ON
shot 06-system
times 3 s; press space          # Edit Timings
press s; press a; press a       # GREAT 90 -> 88
shot 06-system-timings
press Escape; press Escape
press s; press space            # Skin Selection
press s; press space            # Inverted
shot 07-skin
press Escape                    # the skin reloads
shot 07-skin-applied
press s; press space            # Announcer/Sound Selection
press s; press space            # Voices: FX + Announcer
shot 08-sound-sets
press Escape
press s; press space            # Reset Songlist
wait_log "Generating 'kvr2-songlist.html'" 1 60
sleep 1; wake
shot 09-after-reset
press s; press space            # Reset Player's Best
shot 10-players-best
press Escape                    # back to the title
sleep 0.3; wake
shot 11-title
press s; press space            # QUIT GAME
status=""
for _ in $(seq 1 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"; status=$?; game_pid=""; break
  fi
  sleep 0.1
done
[[ -n "$status" ]] || fail "kelvara did not quit"
(( status == 0 )) || fail "kelvara exited with $status"

"$kvrtool" settings "$game/kvr2.cfg" >"$work/settings.json" || fail "kvrtool settings"
"$kvrtool" keymap "$game/kvr2.inp" >"$work/keymap.json" || fail "kvrtool keymap"
python3 - "$work/settings.json" "$work/keymap.json" "$game/kvr2-songlist.html" <<'PY' || fail "the changes did not hold"
import html.parser, json, sys
settings = json.load(open(sys.argv[1]))
keymap = json.load(open(sys.argv[2]))
problems = []
wanted = {"loaded": True, "Volume": 80, "Max Stage": 4, "Show FPS": 0, "Skin": "Inverted",
          "Announcer set": "Voices", "Sound effect set": "Voices", "Edit Timings": [50, 88, 115, 140]}
for key, want in wanted.items():
    if settings.get(key) != want:
        problems.append(f"{key}: {settings.get(key)!r}, wanted {want!r}")
if keymap["Player 1"]["Up"]["key1"] != 23 or keymap["Player 1"]["Down"]["key1"] != 31:
    problems.append(f"player 1 keys: {keymap['Player 1']}")

# The page through a real HTML parser: the texts the players see, per cell.
class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.cells, self.tags = [], []
        self.in_cell = False
    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "td":
            self.cells.append("")
            self.in_cell = True
    def handle_data(self, data):
        if self.in_cell:
            self.cells[-1] += data
raw = open(sys.argv[3], encoding="latin-1").read()
page = Page()
page.feed(raw)
page.close()
text = " ".join(page.cells)
for want in ('<b>&amp;"Odd"', "<i>Band</i>", "First Steps", "Gear Change", "Night Pulse"):
    if want not in text:
        problems.append(f"{want!r} is not shown on the page")
if "i" in page.tags:
    problems.append("markup from a song file became a tag")
if "4 Songs total" not in raw:
    problems.append("the total is not 4 songs")
if problems:
    print("\n".join(problems))
    sys.exit(1)
PY
grep -q "<i>" "$game/kvr2-songlist.html" && fail "raw markup from a song file reached the page"
# A second start reads the files back and writes them again unchanged.
cp "$game/kvr2.cfg" "$work/kvr2.cfg.first"
cp "$game/kvr2.inp" "$work/kvr2.inp.first"
(cd "$game" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   timeout --preserve-status -s TERM 4 "$kelvara" /skipsearch >/dev/null 2>&1)
"$kvrtool" settings "$game/kvr2.cfg" >"$work/settings2.json" || fail "kvrtool settings after a restart"
"$kvrtool" keymap "$game/kvr2.inp" >"$work/keymap2.json" || fail "kvrtool keymap after a restart"
diff <(grep -v '"file"' "$work/settings.json") <(grep -v '"file"' "$work/settings2.json") ||
  fail "the settings changed over a restart"
diff <(grep -v '"file"' "$work/keymap.json") <(grep -v '"file"' "$work/keymap2.json") ||
  fail "the key map changed over a restart"
# The key learned in the menu plays: test play of a demo song, with I
# lighting player 1's Up receptor (the third SINGLE lane, x 315, y 55).
(cd "$game" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy KELVARA_NO_DIALOG=1 \
   exec timeout 60 "$kelvara" /window "/test:$game/Songs/Kelvara Demo/First Steps") >"$work/play.out" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 1 50); do
  window=$(timeout 2 xdotool search --name "Kelvara" 2>/dev/null | head -n1)
  [[ -n "$window" ]] && break
  sleep 0.2
done
[[ -n "$window" ]] || fail "no test play window"
xdotool windowfocus "$window" 2>/dev/null
sleep 6.5                       # the test-play message; the first arrows come later
level() { import -window root "$work/$1.png" 2>/dev/null &&
          convert "$work/$1.png" -crop 64x64+315+55 +repage -colorspace Gray -format '%[fx:int(255*mean)]' info:; }
min_idle=255
for i in 1 2 3; do v=$(level "idle$i"); (( v < min_idle )) && min_idle=$v; sleep 0.13; done
( while true; do xdotool keydown i; sleep 0.05; xdotool keyup i; sleep 0.06; done ) 2>/dev/null &
tapper_pid=$!
lit=0
for i in $(seq 1 16); do
  v=$(level "press$i")
  (( v > min_idle + 22 )) && { lit=1; break; }
  sleep 0.03
done
kill "$tapper_pid" 2>/dev/null; wait "$tapper_pid" 2>/dev/null; tapper_pid=""
xdotool keyup i
cp "$work/press$i.png" "$artifacts/12-test-play-up-key.png" 2>/dev/null
kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; game_pid=""
(( lit == 1 )) || fail "the learned Up key (I) does not light the Up receptor (idle level $min_idle)"

echo "PASS: the options menu changed and kept every setting tried, screenshots in $artifacts, ${SECONDS}s"
