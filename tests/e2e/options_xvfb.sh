#!/usr/bin/env bash
# The options menu in the real game under Xvfb, driven with xdotool: every
# page is opened and photographed; Volume, Show FPS, Max Stage and player 1's
# Up key are changed, a second skin and sound set are chosen, a new song
# folder is added and Reset Songlist run; then QUIT GAME. The settings and
# key map files must hold the changes, and the HTML song list must parse and
# list every song with its text escaped.
# Usage: options_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without Xvfb, xdotool or
# import. Screenshots stay in BUILD_DIR/e2e-artifacts/options.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"

e2e_need_tools Xvfb xdotool import python3
e2e_init options_e2e "$@"
e2e_need_built "$kelvara" "$kvrtool"
e2e_artifacts "$build_dir/e2e-artifacts/options"

e2e_prepare_game
# A second skin whose title picture is told apart by its colours, and a
# second sound set.
cp -r "$game/Skins/Default" "$game/Skins/Inverted"
if command -v convert >/dev/null 2>&1 && convert -version 2>/dev/null | grep -q ImageMagick; then
  convert "$game/Skins/Default/kvr2-title.png" -negate "$game/Skins/Inverted/kvr2-title.png"
fi
cp -r "$game/Sounds/Default" "$game/Sounds/Voices"

e2e_first_run
# Every song folder shipped (the demo songs and the demo pack), before the one added.
shipped=$(find "$game/Songs" -mindepth 2 -maxdepth 2 -type d | wc -l)
# A song folder added after the first scan, whose title and artist are markup.
mkdir -p "$game/Songs/Kelvara Demo/Odd & Name"
cp "$game/Songs/Kelvara Demo/First Steps/"* "$game/Songs/Kelvara Demo/Odd & Name/"
sed -i 's/^#TITLE:.*/#TITLE:<b>\&amp;"Odd";/; s/^#ARTIST:.*/#ARTIST:<i>Band<\/i>;/' \
  "$game/Songs/Kelvara Demo/Odd & Name/first-steps.kvr"

e2e_start_xvfb
# /skipsearch: the new song folder must come in through Reset Songlist.
e2e_start_game 200 /window /log2 /fps:60 /skipsearch

# The menus are drawn a few frames after a press.
shot() { sleep 0.4; e2e_shot "$1"; }
# Every press waits until the menu has taken it (e2e_menu_press), so that
# none piles up into one frame with the next while the game loads a skin,
# a sound set or the song list, or the machine is busy. Menu controls repeat
# every 125 ms while held: a press is a short tap.
e2e_hold=0.03 e2e_gap=0.05
press() { e2e_menu_press "$@"; }
presses() { e2e_menu_presses "$@"; }

e2e_wait_title
e2e_menu_wake
presses 3 s                             # OPTIONS
press space
e2e_menu_wake
shot 00-main
press space; shot 01-game               # Game Options
presses 4 s; press d                    # Max Stage 3 -> 4
shot 01-game-max-stage
press Escape
press s; press space                    # Sound Options
presses 3 s; press d                    # Volume 75 -> 80
shot 02-sound
press Escape
press s; press space; shot 03-background
press Escape
press s; press space; shot 04-keyboard
press space                             # Define Player 1 Keys
# Keys pressed in the pause after the definition starts are not learned.
sleep 0.5
press s                                 # refused for Up: Down has it
learned=$(e2e_log_count "Player 1 control 0 takes key")
e2e_press i                             # Up takes I (no menu button yet)
e2e_wait_log "Player 1 control 0 takes key" $((learned + 1)) 20 "Up did not take I"
shot 04-keyboard-learning
press Escape                            # ends the definition
shot 04-keyboard-defined
press Escape                            # leaves the page: the key map takes the copy
press s; press space; shot 05-gamepad
press Escape
press s; press space                    # System Options
presses 5 s; press a                    # Show FPS OFF -> ON
shot 06-system
presses 3 s; press space                # Edit Timings
press s; press a; press a               # GREAT 90 -> 88
shot 06-system-timings
press Escape; press Escape
press s; press space                    # Skin Selection
press s; press space                    # Inverted
shot 07-skin
press Escape                            # the skin reloads
e2e_wait_log "Loading 'kvr2-title.png'" 2 30 "the new skin's title picture was not loaded"
shot 07-skin-applied
press s; press space                    # Announcer/Sound Selection
press s; press space                    # Voices: FX + Announcer
shot 08-sound-sets
press Escape
press s; press space                    # Reset Songlist
e2e_wait_log "Generating 'kvr2-songlist.html'" 1 60
e2e_menu_wake
shot 09-after-reset
press s; press space                    # Reset Player's Best
shot 10-players-best
press Escape                            # back to the title
e2e_menu_wake
shot 11-title
press s; e2e_press space                # QUIT GAME (the game ends)
e2e_expect_exit "kelvara did not quit"

"$kvrtool" settings "$game/kvr2.cfg" >"$work/settings.json" || e2e_fail "kvrtool settings"
"$kvrtool" keymap "$game/kvr2.inp" >"$work/keymap.json" || e2e_fail "kvrtool keymap"
python3 - "$work/settings.json" "$work/keymap.json" "$game/kvr2-songlist.html" "$((shipped + 1))" <<'PY' || e2e_fail "the changes did not hold"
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
if keymap["Player 1"]["Up"]["key1Name"] != "I" or keymap["Player 1"]["Down"]["key1Name"] != "S":
    problems.append(f"player 1 key names: {keymap['Player 1']}")
if settings.get("Auto Play") not in ("ON", "OFF"):
    problems.append(f"Auto Play: {settings.get('Auto Play')!r}, wanted ON or OFF")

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
for want in ('<b>&amp;"Odd"', "<i>Band</i>", "First Steps", "Gear Change", "Night Pulse", "Tidewater Shift",
             "Twin Horizon"):
    if want not in text:
        problems.append(f"{want!r} is not shown on the page")
if "i" in page.tags:
    problems.append("markup from a song file became a tag")
total = int(sys.argv[4])
if f"{total} Songs total" not in raw:
    problems.append(f"the total is not {total} songs")
if problems:
    print("\n".join(problems))
    sys.exit(1)
PY
grep -q "<i>" "$game/kvr2-songlist.html" && e2e_fail "raw markup from a song file reached the page"
# A second start reads the files back and writes them again unchanged.
cp "$game/kvr2.cfg" "$work/kvr2.cfg.first"
cp "$game/kvr2.inp" "$work/kvr2.inp.first"
e2e_run_headless 4 /skipsearch
"$kvrtool" settings "$game/kvr2.cfg" >"$work/settings2.json" || e2e_fail "kvrtool settings after a restart"
"$kvrtool" keymap "$game/kvr2.inp" >"$work/keymap2.json" || e2e_fail "kvrtool keymap after a restart"
diff <(grep -v '"file"' "$work/settings.json") <(grep -v '"file"' "$work/settings2.json") ||
  e2e_fail "the settings changed over a restart"
diff <(grep -v '"file"' "$work/keymap.json") <(grep -v '"file"' "$work/keymap2.json") ||
  e2e_fail "the key map changed over a restart"
# The key learned in the menu plays: test play of a demo song, with I
# lighting player 1's Up receptor (the third SINGLE lane, x 315, y 55).
e2e_start_game --out play 60 /window "/test:$game/Songs/Kelvara Demo/First Steps"
e2e_find_window || e2e_fail "no test play window"
e2e_focus
sleep 6.5                       # the test-play message; the first arrows come later
level() { e2e_grab "$work/$1.png" &&
          convert "$work/$1.png" -crop 64x64+315+55 +repage -colorspace Gray -format '%[fx:int(255*mean)]' info:; }
min_idle=255
for i in 1 2 3; do v=$(level "idle$i"); (( v < min_idle )) && min_idle=$v; sleep 0.13; done
e2e_tap_steadily i
lit=0
for i in $(seq 1 16); do
  v=$(level "press$i")
  (( v > min_idle + 22 )) && { lit=1; break; }
  sleep 0.03
done
e2e_stop_tapping
cp "$work/press$i.png" "$artifacts/12-test-play-up-key.png" 2>/dev/null
e2e_stop_game
(( lit == 1 )) || e2e_fail "the learned Up key (I) does not light the Up receptor (idle level $min_idle)"

echo "PASS: the options menu changed and kept every setting tried, screenshots in $artifacts, ${SECONDS}s"
