#!/usr/bin/python3
"""Makes the main bitmap font, font-Main.png and font-Main.def, from DejaVu Sans Bold.

    /usr/bin/python3 data/generators/make_font.py

100 glyphs for the character codes 32..131 in cells 51 pixels apart, ten per
row; each picture is 51 x 50, white with a soft black outline, so that the
game's tint colours the letter and leaves the outline dark. The capital I
gets serifs, so that it is not read as a lower-case l. The .def file
holds the advance widths at the design size of 50, comma separated.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "Skins", "Default"))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

CELL = 51           # cell pitch and picture width
HEIGHT = 50         # picture height (the design size)
MARGIN = 3          # room for the outline
OUTLINE = 2.4       # outline radius in pixels at the design size
SS = 4              # oversampling
# Codes 127..131 are never reached by 8-bit text that ends at 128, but the
# file holds 100 glyphs; they get a note and the four arrows.
EXTRA = {127: "\u266a", 128: "\u2190", 129: "\u2193", 130: "\u2191", 131: "\u2192"}
# The capital I of a sans face is a bare bar, the same as a lower-case l:
# it gets bars across its top and bottom, each reaching this many pixels
# (at the design size) beyond the stem on either side.
SERIFED = "I"
SERIF_REACH = 4.0
SERIF_HEIGHT = 0.22  # of the cap height


def char_of(code):
    return EXTRA.get(code, chr(code))


def pick_size():
    """Largest pixel size at which every ASCII glyph fits the cell with its outline."""
    for size in range(46, 20, -1):
        f = ImageFont.truetype(FONT, size)
        ascent, _ = f.getmetrics()
        top = min(f.getbbox(chr(c))[1] for c in range(33, 127))
        bottom = max(f.getbbox(chr(c))[3] for c in range(33, 127))
        widest = max(f.getbbox(chr(c))[2] for c in range(33, 127))
        if bottom - top <= HEIGHT - 2 * MARGIN and widest <= CELL - 2 * MARGIN:
            return size, MARGIN - top
    raise SystemExit("no font size fits")


def add_serifs(im):
    """Bars across the top and bottom of the glyph's stem (oversampled image)."""
    ink = np.asarray(im) > 127
    cols = np.flatnonzero(ink.any(axis=0))
    rows = np.flatnonzero(ink.any(axis=1))
    left, right, top, bottom = cols[0], cols[-1] + 1, rows[0], rows[-1] + 1
    reach = int(round(SERIF_REACH * SS))
    bar = int(round((bottom - top) * SERIF_HEIGHT))
    draw = ImageDraw.Draw(im)
    draw.rectangle([left - reach, top, right + reach - 1, top + bar - 1], fill=255)
    draw.rectangle([left - reach, bottom - bar, right + reach - 1, bottom - 1], fill=255)


def glyph(ch, size, y_off):
    f = ImageFont.truetype(FONT, size * SS)
    im = Image.new("L", (CELL * SS, HEIGHT * SS), 0)
    shift = SERIF_REACH if ch in SERIFED else 0.0  # the serifs stay inside the cell
    ImageDraw.Draw(im).text(((MARGIN + shift) * SS, y_off * SS), ch, font=f, fill=255)
    if ch in SERIFED:
        add_serifs(im)
    im = im.resize((CELL, HEIGHT), Image.BOX)
    g = np.asarray(im, np.float32) / 255.0
    # Soft outline: the glyph grown by the outline radius, then blurred a little.
    big = im.resize((CELL * SS, HEIGHT * SS), Image.BILINEAR)
    big = big.filter(ImageFilter.MaxFilter(int(OUTLINE * SS) * 2 + 1))
    o = np.asarray(big.resize((CELL, HEIGHT), Image.BOX).filter(ImageFilter.GaussianBlur(0.9)),
                   np.float32) / 255.0
    o = np.clip(o * 1.15, 0, 1) * 0.9
    a = g + o * (1.0 - g)
    safe = np.where(a > 1e-6, a, 1.0)
    lum = np.clip(g / safe, 0, 1)
    rgb = (lum * 255 + 0.5).astype(np.uint8)
    out = np.dstack([rgb, rgb, rgb, (a * 255 + 0.5).astype(np.uint8)])
    return Image.fromarray(out, "RGBA")


def main():
    os.makedirs(OUT, exist_ok=True)
    size, y_off = pick_size()
    f = ImageFont.truetype(FONT, size)
    sheet = Image.new("RGBA", (CELL * 10, CELL * 10), (0, 0, 0, 0))
    widths = []
    for k in range(100):
        ch = char_of(32 + k)
        if k:
            sheet.paste(glyph(ch, size, y_off), (CELL * (k % 10), CELL * (k // 10)))
        # One pixel more than the font's advance keeps outlines of neighbours apart.
        serifs = 2 * SERIF_REACH if ch in SERIFED else 0.0
        widths.append(int(round(f.getlength(ch) + serifs)) + 1)
    sheet.save(os.path.join(OUT, "font-Main.png"), optimize=True)
    lines = [",".join(str(w) for w in widths[i:i + 10]) for i in range(0, 100, 10)]
    with open(os.path.join(OUT, "font-Main.def"), "w", newline="\n") as out:
        out.write(",\n".join(lines) + "\n")
    print("font-Main: DejaVu Sans Bold at %d px, 100 glyphs, 510 x 510" % size)


if __name__ == "__main__":
    main()
