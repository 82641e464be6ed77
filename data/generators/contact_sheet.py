#!/usr/bin/python3
"""Draws every Default skin sheet on one picture for looking at the skin.

    /usr/bin/python3 data/generators/contact_sheet.py OUT.png [skin folder]

Sheets are laid on a dark checkerboard (transparent parts show as squares),
large ones scaled down, each with its name and size.
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from skin_layout import SHEETS  # noqa: E402

WIDTH = 1400
LABEL = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13)


def checker(w, h):
    bg = Image.new("RGBA", (w, h), (40, 44, 70, 255))
    d = ImageDraw.Draw(bg)
    for y in range(0, h, 12):
        for x in range(0, w, 12):
            if (x // 12 + y // 12) % 2:
                d.rectangle((x, y, x + 11, y + 11), fill=(54, 60, 92, 255))
    return bg


def main():
    out = sys.argv[1]
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "Skins", "Default")
    tiles = []
    for name, (size, _mode, _rects) in SHEETS.items():
        im = Image.open(os.path.join(folder, name)).convert("RGBA")
        k = min(1.0, (WIDTH - 20) / im.width, 520 / im.height)
        if k < 1.0:
            im = im.resize((max(1, int(im.width * k)), max(1, int(im.height * k))), Image.LANCZOS)
        tile = checker(im.width, im.height)
        tile.alpha_composite(im)
        tiles.append(("%s  %dx%d%s" % (name, size[0], size[1], "" if k == 1.0 else "  (shown at %.0f%%)" % (k * 100)), tile))
    # Shelf packing, left to right.
    x = y = 10
    shelf = 0
    places = []
    for label, tile in tiles:
        w, h = tile.width, tile.height + 18
        if x + w > WIDTH - 10:
            x, y = 10, y + shelf + 10
            shelf = 0
        places.append((x, y, label, tile))
        x += max(w, 190) + 12
        shelf = max(shelf, h)
    sheet = Image.new("RGBA", (WIDTH, y + shelf + 10), (12, 14, 24, 255))
    d = ImageDraw.Draw(sheet)
    for x, y, label, tile in places:
        d.text((x, y), label, font=LABEL, fill=(220, 225, 240, 255))
        sheet.alpha_composite(tile, (x, y + 18))
    sheet.convert("RGB").save(out)
    print("contact sheet %dx%d -> %s" % (sheet.width, sheet.height, out))


if __name__ == "__main__":
    main()
