#!/usr/bin/python3
"""Composes a mock stage frame (640 x 480) from the Default skin, the way the
game lays its sprites out, so the skin can be judged in place.

    /usr/bin/python3 data/generators/stage_preview.py OUT.png [skin folder]

Tints multiply (channel x tint / 256), sprites are scaled nearest-neighbour
like the game's software scaler.
"""
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from skin_layout import SHEETS  # noqa: E402

FOLDER = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "Skins", "Default")


def sheet(name):
    return Image.open(os.path.join(FOLDER, name)).convert("RGBA")


def cut(name, i):
    x, y, w, h = SHEETS[name][2][i]
    return sheet(name).crop((x, y, x + w, y + h))


def tint(im, rgb, alpha=255):
    r, g, b, a = im.split()
    r = r.point(lambda v: v * rgb[0] >> 8)
    g = g.point(lambda v: v * rgb[1] >> 8)
    b = b.point(lambda v: v * rgb[2] >> 8)
    a = a.point(lambda v: v * alpha // 255)
    return Image.merge("RGBA", (r, g, b, a))


def put(screen, im, x, y, size=None, colour=(255, 255, 255), alpha=255, clip=None):
    if size is not None and size != im.size:
        im = im.resize(size, Image.NEAREST)
    if colour != (255, 255, 255) or alpha != 255:
        im = tint(im, colour, alpha)
    layer = Image.new("RGBA", screen.size, (0, 0, 0, 0))
    layer.paste(im, (x, y))
    if clip is not None:
        mask = Image.new("L", screen.size, 0)
        mask.paste(255, clip)
        empty = Image.new("RGBA", screen.size, (0, 0, 0, 0))
        layer = Image.composite(layer, empty, mask)
    screen.alpha_composite(layer)


class Font:
    def __init__(self):
        self.png = sheet("font-Main.png")
        self.adv = [int(v) for v in open(os.path.join(FOLDER, "font-Main.def")).read().split(",")]

    def width(self, size, text):
        return int(size * sum(self.adv[max(0, ord(c) - 32)] for c in text) * 0.02)

    def draw(self, screen, size, colour, x, y, text):
        pen = float(x)
        for c in text:
            k = ord(c) - 32
            if k > 0:
                g = self.png.crop((51 * (k % 10), 51 * (k // 10), 51 * (k % 10) + 51, 51 * (k // 10) + 50))
                put(screen, g, int(pen), y, (size, size), colour)
            pen += self.adv[max(0, k)] * size * 0.02


def hold_colours():
    lo, hi = (0x2A, 0x9A, 0x30), (0xB8, 0xFF, 0x70)
    out = []
    for k in range(16):
        r = min(k, 15 - k) / 7.0
        out.append(tuple(int(hi[i] * r + lo[i] * (1 - r)) for i in range(3)))
    return out


def shutters(screen, elapsed, closing, duration=1000):
    p = min(elapsed, duration) * 880 // duration
    pieces = [cut("kvr2-wipe.png", i) for i in range(5)]
    for i in range(16):
        e = (7 - i) * 20 if i < 7 else (0 if i < 9 else (i - 8) * 20)
        y = 30 * i
        clip = (0, y, 640, y + 30)
        if i % 2:
            x = 640 + e - p
            edge, fx = (pieces[0], x + 100) if closing else (pieces[1], x - 800)
        else:
            x = p - e - 100
            edge, fx = (pieces[2], x - 800) if closing else (pieces[3], x + 100)
        put(screen, pieces[4], fx, y, (800, 30), clip=clip)
        put(screen, edge, x, y)


def main():
    out = sys.argv[1]
    screen = Image.new("RGBA", (640, 480), (0, 0, 0, 255))
    put(screen, sheet("def-background.png"), 0, 0)
    g = lambda i: cut("kvr2-game.png", i)  # noqa: E731
    T = 6
    put(screen, g(18), 0, 0)          # top bar
    put(screen, g(19), 0, 416)        # bottom bar
    # Player 1 gauge at life 850, player 2 full.
    put(screen, g(2), 0, T, clip=(0, 0, 286, 380))
    s = 850
    k, r = s // 100, s % 100
    put(screen, g(4), 11 + 17 * k, T, clip=(0, 0, 286, 380))
    c = max(1, int(30 - 0.32 * r))
    put(screen, g(6), 17 * k, T, clip=(17 * k, T, 17 * k + 11, T + c))
    put(screen, g(0), 0, T)
    put(screen, g(3), 350, T, clip=(354, 0, 640, 380))
    put(screen, g(1), 350, T)
    # Stage header "2nd".
    st = sheet("kvr2-stages.png")
    put(screen, st.crop((30, 0, 45, 20)), 290 + 13, 30)
    put(screen, st.crop((180, 0, 210, 20)), 290 + 26, 30)
    # Player 1 lanes: receptors, notes, a held freeze, flash, judgement, combo.
    base = 15 + 40
    angles = [0, 1, 2, 3]
    for col in angles:
        x = base + 70 * col
        frame = 3 * col + (2 if col == 1 else 0)
        put(screen, cut("kvr2-farrows.png", 18 + frame if col == 3 else frame), x, 55)
    hc = hold_colours()
    x = base + 70 * 2
    top, bottom = 56, 300
    parts = [cut("kvr2-freezes.png", 6 * 2 + i) for i in range(6)]
    for layer, colours in ((0, hc), (3, None)):
        y = top
        n = 0
        put(screen, parts[layer], x, y, colour=colours[n % 16] if colours else (255, 255, 255))
        y += 32
        while y < bottom:
            n += 1
            put(screen, parts[layer + 1], x, y, colour=colours[n % 16] if colours else (255, 255, 255),
                clip=(x, top + 32, x + 64, bottom))
            y += 16
        put(screen, parts[layer + 2], x, bottom, colour=colours[3] if colours else (255, 255, 255))
    put(screen, parts[0], x, top, colour=hc[0])
    put(screen, parts[3], x, top)
    put(screen, cut("kvr2-flash.png", 4 * 9 + 1), x - 8, 48)
    put(screen, cut("kvr2-hjudge.png", 0), x, 130)
    nsheet = sheet("kvr2-narrows.png")
    na = {}
    for c in range(6):
        for n in range(16):
            na[16 * c + n] = nsheet.crop((64 * c, 64 * n, 64 * c + 64, 64 * n + 64))
        for j in range(4):
            na[96 + 16 * c + j] = nsheet.crop((64 * c, 1024 + 64 * j, 64 * c + 64, 1088 + 64 * j))
    for col, y, cf in [(0, 150, 15), (3, 190, 7), (0, 230, 3), (1, 270, 11), (3, 310, 15), (1, 350, 7)]:
        f = 1
        put(screen, na[16 * col + (f + cf) % 16], base + 70 * col, y)
        put(screen, na[96 + 16 * col + f % 4], base + 70 * col, y)
    put(screen, cut("kvr2-flash.png", 4 * 1 + 0), base + 70 - 8, 48, colour=(0xFF, 0xF0, 0x60))
    put(screen, cut("kvr2-flash.png", 24 + 1), base - 8, 48, colour=(0x00, 0xE1, 0xFF))
    centre = base + 137
    w, h = 175, 35
    put(screen, cut("kvr2-judge.png", 0), centre - w // 2, 187 - h // 2)
    digits = "123"
    dw, dh = 34, int(34 * 1.33)
    xx = centre - ((len(digits) + 2) * dw) // 2
    for ch in digits:
        put(screen, cut("kvr2-combo.png", int(ch)), xx, 276 - dh // 2, (dw, dh))
        xx += dw
    put(screen, cut("kvr2-combo.png", 10), xx, 276 - dh // 2, (2 * dw, dh))
    # Player 2 side: solo arrows and a miss.
    base2 = 375
    for col in range(4):
        put(screen, cut("kvr2-farrows.png", 3 * col), base2 + 70 * col - 20, 55)
    for b, (col, y) in enumerate([(2, 120), (0, 200), (3, 260)]):
        put(screen, cut("kvr2-sarrows.png", 72 * b + 12 * col + 0), base2 + 70 * col - 20, y)
    put(screen, cut("kvr2-judge.png", 4), 500 - 87, 187 - 17)
    # Bottom: badges, scores, modifier text.
    put(screen, g(8 + 2), 0, 413)
    put(screen, g(12 + 1), 540, 413)
    res = sheet("kvr2-results2.png")
    for p, text in ((1, "1234567"), (2, "9876543")):
        n = len(text)
        wd = 25
        xx = (n - 1) * wd + 6 if p == 1 else 634 - wd
        for ch in reversed(text):
            d = int(ch)
            cell = res.crop((60 + 25 * (d + 1), 25 * p, 85 + 25 * (d + 1), 25 * p + 25))
            put(screen, cell, xx, 445)
            xx -= wd
    font = Font()
    # The modifier texts as the game writes them: the skin's modifier colour
    # (SelectSong_Modifier) with a black outline; player 2 right-aligned on 380.
    mod_colour = (0xFF, 0xD0, 0x40)
    for x, text in ((262, "2x,MIRROR"), (380 - font.width(14, "BOOST"), "BOOST")):
        y = 443 if x == 262 else 463
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            font.draw(screen, 14, (0, 0, 0), x + dx, y + dy, text)
        font.draw(screen, 14, mod_colour, x, y, text)
    font.draw(screen, 17, (255, 255, 255), 320 - font.width(17, "128.0") // 2, 38, "128.0")
    font.draw(screen, 23, (255, 255, 255), 300, 395, "Demo Song")
    font.draw(screen, 14, (255, 255, 48), 300, 380, "Text at size 14")
    scene = os.environ.get("KV_SCENE", "play")
    if scene == "danger":
        tile = sheet("kvr2-dtile.png")
        for ty in range(0, 480, tile.height):
            for tx in range(0, 640, tile.width):
                put(screen, tile, tx, ty, alpha=92)
        put(screen, cut("kvr2-danger.png", 0), 140, 215)
        put(screen, cut("kvr2-headlines.png", 0), 130, 198)
    elif scene == "ending":
        shutters(screen, 500, closing=True)
        put(screen, cut("kvr2-headlines.png", 2), 140, 200)
    elif scene == "opening":
        shutters(screen, 600, closing=False)
        put(screen, cut("kvr2-headlines.png", 1), 130, 198)
    screen.convert("RGB").save(out)
    print("stage preview -> %s" % out)


if __name__ == "__main__":
    main()
