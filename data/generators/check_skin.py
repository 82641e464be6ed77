#!/usr/bin/python3
"""Checks the Default skin against the game's cut table.

    /usr/bin/python3 data/generators/check_skin.py [skin folder]

Every sheet must exist with its exact size and pixel format, every cut
rectangle must lie inside it and hold some visible pixels, the font definition
must hold 100 advance widths and kvr2-skin.cfg every key. Whole-screen
pictures must be opaque, the scrolled skin banners seamless and the tinted
sheets grey. Exits 1 on the first list of problems, 0 when all is well.
"""
import os
import re
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from skin_layout import OPAQUE, SEAMLESS, SHEETS, TINTED, required_size  # noqa: E402

CFG_KEYS = ["Author=", "Folders=", "FolderCr=", "ShadowCr_Song=", "ShadowCr_Course=",
            "ShadowCr_Title=", "FreezeMin=", "FreezeMax=", "Songs=", "RegPerfect=", "RegGreat=",
            "ComboPerfect=", "ComboGreat=", "Stages=", "SelectSong_Modifier=",
            "GamePlay_PanelTop=", "GamePlay_ModLeft=", "GamePlay_ModRight=", "GamePlay_ModWidth="]
# Cells that are blank on purpose: the space glyph.
BLANK_OK = {("font-Main.png", 0)}


def check_sheets(folder, problems):
    for name, (size, mode, rects) in SHEETS.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            problems.append("%s: missing" % name)
            continue
        im = Image.open(path)
        if im.size != size:
            problems.append("%s: %dx%d, expected %dx%d" % (name, *im.size, *size))
        if im.mode != mode:
            problems.append("%s: pixel format %s, expected %s" % (name, im.mode, mode))
        need = required_size(rects)
        if need[0] > im.size[0] or need[1] > im.size[1]:
            problems.append("%s: cuts need %dx%d, sheet is %dx%d" % (name, *need, *im.size))
        alpha = im.convert("RGBA").getchannel("A")
        for i, (x, y, w, h) in enumerate(rects):
            if x < 0 or y < 0 or x + w > im.size[0] or y + h > im.size[1]:
                problems.append("%s: cut %d (%d, %d, %d, %d) outside the sheet" % (name, i, x, y, w, h))
                continue
            if (name, i) in BLANK_OK:
                continue
            if alpha.crop((x, y, x + w, y + h)).getextrema()[1] < 64:
                problems.append("%s: cut %d (%d, %d, %d, %d) is empty" % (name, i, x, y, w, h))


def check_screen_rules(folder, problems):
    for name in OPAQUE:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            low = Image.open(path).convert("RGBA").getchannel("A").getextrema()[0]
            if low < 255:
                problems.append("%s: not opaque (alpha down to %d)" % (name, low))
    for name in SEAMLESS:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            continue
        px = np.asarray(Image.open(path).convert("RGBA"), np.float32)
        # Across the seam (last column to first) the picture must change no
        # more than it does between its own neighbouring columns.
        inside = np.abs(np.diff(px, axis=1)).mean(axis=(0, 2))
        seam = np.abs(px[:, 0] - px[:, -1]).mean()
        if seam > max(2.0, 3.0 * float(np.percentile(inside, 90))):
            problems.append("%s: edges do not meet (seam %.1f, columns %.1f)" %
                            (name, seam, float(np.percentile(inside, 90))))
    for name in TINTED:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            continue
        px = np.asarray(Image.open(path).convert("RGBA"), np.int32)
        seen = px[..., 3] > 16
        spread = (px[..., :3].max(axis=2) - px[..., :3].min(axis=2))[seen]
        if spread.size and spread.max() > 8:
            problems.append("%s: tinted by the game but drawn in colour (channel spread %d)" %
                            (name, spread.max()))


def check_font(folder, problems):
    path = os.path.join(folder, "font-Main.def")
    if not os.path.exists(path):
        problems.append("font-Main.def: missing")
        return
    items = open(path).read().split(",")
    if len(items) != 100:
        problems.append("font-Main.def: %d items, expected 100" % len(items))
    for k, item in enumerate(items):
        if not re.fullmatch(r"\s*\d+\s*", item) or not 1 <= int(item) <= 51:
            problems.append("font-Main.def: item %d %r is not a width of 1..51" % (k, item))


def check_cfg(folder, problems):
    path = os.path.join(folder, "kvr2-skin.cfg")
    if not os.path.exists(path):
        problems.append("kvr2-skin.cfg: missing")
        return
    text = open(path, newline="").read()
    if "\r" in text:
        problems.append("kvr2-skin.cfg: carriage returns would end up inside values")
    for key in CFG_KEYS:
        if key not in text:
            problems.append("kvr2-skin.cfg: key %s missing" % key)
    for line in text.split("\n"):
        if line != line.rstrip():
            problems.append("kvr2-skin.cfg: trailing blank in %r" % line)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "Skins", "Default")
    problems = []
    check_sheets(folder, problems)
    check_screen_rules(folder, problems)
    check_font(folder, problems)
    check_cfg(folder, problems)
    for p in problems:
        print(p)
    if problems:
        return 1
    print("Default skin: %d sheets, every cut inside its sheet and drawn" % len(SHEETS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
