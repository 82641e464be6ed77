#!/usr/bin/python3
"""Draws every image of the Default skin and writes its kvr2-skin.cfg.

    /usr/bin/python3 data/generators/make_skin.py [file names...]

With no names every image is made. Each image is one function; the sheet sizes
and cut rectangles live in skin_layout.py, the palette and drawing helpers in
skin_style.py. The stage and common images come from skin_arrows.py,
skin_hud.py and skin_menus.py, the menu screens' own images from
skin_screens.py (whole-screen pictures) and skin_wheel.py (their pieces).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import skin_arrows  # noqa: E402
import skin_hud  # noqa: E402
import skin_menus  # noqa: E402
import skin_screens  # noqa: E402
import skin_wheel  # noqa: E402
from skin_layout import SHEETS, STYLE_FILES, style_file  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "Skins", "Default"))

IMAGES = {
    "kvr2-stages.png": skin_hud.make_stages,
    "def-banner.png": skin_menus.make_banner,
    "kvr2-profile-default.png": skin_menus.make_profile_default,
    "kvr2-profile-frame.png": skin_menus.make_profile_frame,
    "def-background.png": skin_menus.make_background,
    "kvr2-farrows.png": skin_arrows.make_farrows,
    "kvr2-icons.png": skin_menus.make_icons,
    "kvr2-freezes.png": skin_arrows.make_freezes,
    "kvr2-hjudge.png": skin_hud.make_hjudge,
    "kvr2-narrows.png": skin_arrows.make_narrows,
    "kvr2-sarrows.png": skin_arrows.make_sarrows,
    "kvr2-carrows.png": skin_arrows.make_carrows,
    "kvr2-flash.png": skin_arrows.make_flash,
    "kvr2-judge.png": skin_hud.make_judge,
    "kvr2-options2.png": skin_menus.make_options2,
    "kvr2-combo.png": skin_hud.make_combo,
    "kvr2-headlines.png": skin_hud.make_headlines,
    "kvr2-danger.png": skin_hud.make_danger,
    "kvr2-results2.png": skin_menus.make_results2,
    "kvr2-data.png": skin_menus.make_data,
    "kvr2-styles.png": skin_menus.make_styles,
    "kvr2-timer.png": skin_hud.make_timer,
    "kvr2-feet.png": skin_menus.make_feet,
    "kvr2-grades.png": skin_menus.make_grades,
    "kvr2-modifiers.png": skin_menus.make_modifiers,
    "kvr2-game.png": skin_hud.make_game,
    "kvr2-wipe.png": skin_hud.make_wipe,
    "kvr2-dtile.png": skin_menus.make_dtile,
    "kvr2-mine.png": skin_arrows.make_mine,
    # Images the menu screens load themselves.
    "kvr2-title.png": skin_screens.make_title,
    "kvr2-selector.png": skin_wheel.make_selector,
    "kvr2-style.png": skin_screens.make_style,
    "kvr2-song.png": skin_screens.make_song,
    "kvr2-plate.png": skin_wheel.make_plate,
    "kvr2-selplate.png": skin_wheel.make_selplate,
    "kvr2-bpms.png": skin_wheel.make_bpms,
    "kvr2-difficulties.png": skin_wheel.make_difficulties,
    "kvr2-folder.png": skin_wheel.make_folder,
    "kvr2-lfolder.png": skin_wheel.make_lfolder,
    "kvr2-best.png": skin_wheel.make_best,
    "kvr2-slider.png": skin_wheel.make_slider,
    "banner-roulette.png": skin_wheel.make_banner_roulette,
    "banner-title.png": skin_wheel.make_banner_title,
    "banner-artist.png": skin_wheel.make_banner_artist,
    "kvr2-options.png": skin_screens.make_options,
    "kvr2-results.png": skin_screens.make_results,
    "kvr2-credits.png": skin_screens.make_credits,
    "kvr2-course.png": skin_screens.make_course,
    "kvr2-platecrs.png": skin_wheel.make_platecrs,
    "kvr2-break.png": skin_screens.make_break,
    "kvr2-profile.png": skin_screens.make_profile,
    "kvr2-profile-players.png": skin_wheel.make_profile_players,
    "kvr2-gameover.png": skin_screens.make_game_over,
}
for _g, _name, _style in STYLE_FILES:
    IMAGES[style_file(_g, _name, "icon")] = (lambda s=_style: skin_wheel.make_style_icon(s))
    IMAGES[style_file(_g, _name, "text")] = (lambda s=_style: skin_wheel.make_style_text(s))
    IMAGES[style_file(_g, _name, "pad")] = (lambda s=_style: skin_wheel.make_style_pad(s))

# The skin file. Values must not carry trailing blanks: the game reads a
# hexadecimal number with any stray character as 0.
SKIN_CFG = """[CREDITS]
Author=Kelvara's generator scripts (data/generators)
[COLOURS]
Folders=0x00E1FF,0xFF34AA,0xFFDA3C,0x46FF82,0xA05AFF,0xFF9228
FolderCr=0xFFFFFF
ShadowCr_Song=0x000000
ShadowCr_Course=0x000000
ShadowCr_Title=0x000000
FreezeMin=0x2A9A30
FreezeMax=0xB8FF70
Songs=0xFFFFFF,0xC8F4FF,0xFFD8F2,0xFFF6C0
RegPerfect=0xFFF060
RegGreat=0x40FF90
ComboPerfect=0x00E1FF,0x3C8CFF,0xFF34AA,0xFFDA3C,0xFFFFFF
ComboGreat=0x46FF82,0xBEFF46
Stages=0x00E1FF,0x46FF82,0xFFDA3C,0xFF9228,0xFF34AA,0xA05AFF
SelectSong_Modifier=0xFFD040
[POSITIONS]
GamePlay_PanelTop=6
GamePlay_ModLeft=262
GamePlay_ModRight=380
GamePlay_ModWidth=140
"""


def write_cfg():
    with open(os.path.join(OUT, "kvr2-skin.cfg"), "w", newline="\n") as f:
        f.write(SKIN_CFG)


def make(name):
    size, mode, _ = SHEETS[name]
    image = IMAGES[name]().image(mode)
    if image.size != size:
        raise SystemExit("%s drawn at %dx%d, sheet is %dx%d" % (name, *image.size, *size))
    image.save(os.path.join(OUT, name), optimize=True)
    print("%-26s %4d x %-4d %s" % (name, size[0], size[1], mode))


def main(names):
    os.makedirs(OUT, exist_ok=True)
    write_cfg()
    for name in names or IMAGES:
        make(name)


if __name__ == "__main__":
    main(sys.argv[1:])
