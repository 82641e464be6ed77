#!/usr/bin/env bash
# The bundled visualization plug-ins, end to end under Xvfb: the game folder
# is prepared with the plug-ins of the build (as ./play does); the options
# menu's Background page lists their names under "Plug-in to Use", the
# choice is saved, and a test play of a demo song with "Random Animations"
# VIS and "Number to Use" SINGLE draws that plug-in behind the arrows,
# moving with the music. Shots are kept in BUILD_DIR/e2e_vis_plugins_shots.
# Usage: vis_plugins_xvfb.sh BUILD_DIR SOURCE_DIR. Skips (exit 77) without
# Xvfb, xdotool or ImageMagick. Ends within about 90 seconds.
set -u
source "$(dirname "$0")/lib/xvfb_game.sh"

e2e_need_tools Xvfb xdotool import convert
e2e_init vis_e2e "$@"
e2e_need_built "$kelvara"
[[ -f "$build_dir/Vis/Spectrum/spectrum.svp" ]] || { echo "FAIL: the bundled plug-ins are not built"; exit 1; }
e2e_artifacts "$build_dir/e2e_vis_plugins_shots"

e2e_prepare_game "$build_dir"
e2e_start_xvfb

# The menus are drawn a few frames after a press.
shot() { sleep 0.4; e2e_shot "$1"; }
# Pixels of a region WxH+X+Y of a kept shot that satisfy an -fx test.
count() { convert "$artifacts/$1.png" -crop "$2" +repage -fx "$3" -format '%[fx:int(mean*w*h+0.5)]' info:; }
# Menu presses are short taps; each new screen loop is woken with e2e_wake.
e2e_hold=0.03 e2e_gap=0.15

# 1. The options menu: Background Options, "Random Animations" VIS (the
# random movies would share the picks with BOTH), "Number to Use" SINGLE, then the
# first plug-in by name.
e2e_start_game --out menu 60 /window /log2 /fps:60 /skipsearch
e2e_wait_title 30
e2e_wake
e2e_presses 3 s                         # OPTIONS
e2e_press space
sleep 0.3; e2e_wake
e2e_presses 2 s; e2e_press space        # Background Options
e2e_presses 2 s; e2e_press a            # Random Animations: BOTH -> VIS (no random movies)
e2e_presses 4 s; e2e_press a            # Number to Use: MULTIPLE -> SINGLE
e2e_press s; e2e_press d                # Plug-in to Use: (RANDOM) -> the first plug-in
shot 1-options
grep -q "3 visuals..." "$log" || e2e_flag "the log does not list the three plug-ins"
e2e_press Escape; e2e_press Escape; sleep 0.3
e2e_press Escape; e2e_press Escape  # the title quits on a second Escape
e2e_wait_exit || e2e_fail "the program did not end within 10 s"
(( e2e_exit_status == 0 )) || e2e_flag "the menu run exited with $e2e_exit_status"
# Settings offset 15 Number to Use, 20 Plug-in to Use (little-endian).
number=$(od -An -tu1 -j15 -N1 "$game/kvr2.cfg" | tr -d ' ')
plugin=$(od -An -tu4 -j20 -N4 "$game/kvr2.cfg" | tr -d ' ')
[[ "$number" == 0 && "$plugin" == 1 ]] || e2e_flag "kvr2.cfg holds Number to Use $number, Plug-in to Use $plugin (want 0, 1)"
# The menu's plug-in line (y 337) shows a name in white text right of x 280.
options_text=$(count 1-options 340x22+280+337 '(r>0.85 && g>0.85 && b>0.85)?1:0')
echo "options plug-in text pixels: $options_text"

# 2. Test play: the first plug-in by name (Oscilloscope) over First Steps.
: >"$game/kvr2.log"
e2e_start_game --out play 60 /window /log2 "/test:Songs/Kelvara Demo/First Steps"
e2e_wait_log "Starting main game..." 1 30
e2e_focus_window
grep -q "Loading VIS Vis/Oscilloscope/oscilloscope.svp" "$log" || e2e_flag "the random background did not load the chosen plug-in"
grep -q "Initialized Visualization 'Oscilloscope'" "$log" || e2e_flag "the plug-in was not started"
# The first event comes at beat 8 (4 s at 120 BPM); the song's picture
# shows until then.
sleep 5.5
shot 2-stage-a
sleep 0.7
shot 2-stage-b
e2e_tap Escape
e2e_wait_exit || e2e_fail "the program did not end within 10 s"
(( e2e_exit_status == 0 )) || e2e_flag "the test play exited with $e2e_exit_status"
grep -q "Freed library..." "$log" || e2e_flag "the plug-in was not freed at the end of the stage"

# The scope's teal trace (left channel) and pink trace (right) in the play
# area, and the two shots differ there: the picture follows the music.
teal='(g>0.45 && b>0.4 && r<0.35)?1:0'
pink='(r>0.55 && b>0.45 && g<0.45)?1:0'
a_teal=$(count 2-stage-a 640x150+0+60 "$teal")
a_pink=$(count 2-stage-a 640x170+0+230 "$pink")
difference=$(compare -metric AE -fuzz 10% "$artifacts/2-stage-a.png" "$artifacts/2-stage-b.png" null: 2>&1 | cut -d' ' -f1)
echo "stage: teal=$a_teal pink=$a_pink changed=$difference"
(( a_teal > 1500 )) || e2e_flag "no left-channel trace in the upper half"
(( a_pink > 1500 )) || e2e_flag "no right-channel trace in the lower half"
(( ${difference%.*} > 5000 )) || e2e_flag "the plug-in frame did not move between two shots"
(( options_text > 150 )) || e2e_flag "no plug-in name on the options menu's Plug-in to Use line"

e2e_finish "plug-ins listed in the options menu, chosen one drawn during play, in ${SECONDS}s"
