#!/usr/bin/python3
"""Composes mock frames (640 x 480) of the menu screens from the Default skin,
placing every sprite where the screens draw it, so the skin can be judged in
place and the geometry in README.md checked by eye.

    /usr/bin/python3 data/generators/screens_preview.py OUTDIR [skin folder]

Writes title.png, options_menu.png, style.png, style_solo.png, song.png,
song2.png (letter folders, best marks, skin banners), options.png,
results.png, course.png, profile.png, break.png and credits.png into OUTDIR.
"""
import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from stage_preview import Font, cut, put, sheet  # noqa: E402

SMALL, LARGE = 17, 26  # font sizes used for the mock texts

# Plate x by vertical position on the wheel, from the curve's known points.
CURVE_POINTS = [(0, 412), (40, 381), (120, 327), (198, 300), (234, 300), (280, 312), (360, 357),
                (440, 418), (476, 445)]
RAINBOW = [0xFF0000, 0xFF5B00, 0xFFC300, 0xECFF00, 0x80FF00, 0x13FF00, 0x00FF3C, 0x00FFA4,
           0x00FFFF, 0x00A4FF, 0x003CFF, 0x1300FF, 0x8000FF, 0xEC00FF, 0xFF00C3, 0xFF005B]
DIFF = [(0xE0, 0xD4, 0x00), (0xE8, 0x48, 0x68), (0x10, 0xC0, 0x50), (0xD4, 0x00, 0xE0)]


def rgb(v):
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255)


def curve(i):
    return int(round(np.interp(i, [p for p, _ in CURVE_POINTS], [x for _, x in CURVE_POINTS])))


def screen_of(name):
    s = Image.new("RGBA", (640, 480), (0, 0, 0, 255))
    put(s, sheet(name), 0, 0)
    return s


def text(s, font, size, colour, x, y, t, shadow=True, centre=False, right=False, alpha=255):
    if centre:
        x -= font.width(size, t) // 2
    if right:
        x -= font.width(size, t)
    if shadow:
        font.draw(s, size, (0, 0, 0), x + 2, y + 2, t)
    font.draw(s, size, colour, x, y, t)
    del alpha


def timer(s, value="25"):
    for i, ch in enumerate(value):
        put(s, cut("kvr2-timer.png", int(ch)), 566 + 32 * i, 0, colour=(255, 255, 0))


def title(font):
    s = screen_of("kvr2-title.png")
    text(s, font, SMALL, (255, 255, 255), 2, 2, "24 songs available in 3 folders.")
    text(s, font, SMALL, (255, 255, 255), 636, 2, "v0.1", right=True)
    put(s, sheet("kvr2-selector.png"), 30, 273 + 30 * 0, (579, 36), alpha=128)
    for row, entry in enumerate(["ARCADE MODE", "NONSTOP MODE", "RECORDS", "OPTIONS", "QUIT GAME"]):
        text(s, font, LARGE, (255, 255, 255), 320, 284 + 30 * row - 8, entry, centre=True)
    text(s, font, SMALL, (255, 255, 0), 320, 457 - 4, "Kelvara - a dance step game for Linux", shadow=False,
         centre=True)
    return s


def style(font, group=0):
    s = screen_of("kvr2-style.png")
    timer(s, "17")
    names = ["SINGLE", "VERSUS", "DOUBLE"] if group == 0 else ["SINGLE"]
    cursor = 1 if group == 0 else 0
    w = 300 // len(names)
    for i, n in enumerate(names):
        x = int((i + 1) * w - w / 2 - 37) + 40
        icon = sheet("kvr2-g%d-%s-icon.png" % (group, n))
        put(s, icon, x, 84, colour=(255, 255, 255) if i == cursor else (0x80, 0x80, 0x80))
    put(s, sheet("kvr2-g%d-%s-text.png" % (group, names[cursor])), 395, 118)
    pad = sheet("kvr2-g%d-%s-pad.png" % (group, names[cursor]))
    put(s, pad, int(192 - pad.width / 2), 278)
    if group == 0:
        text(s, font, SMALL, rgb(0xE64A67), 320, 445, "No songs available in this mode", centre=True)
    return s


def options_menu(font):
    """The options menu over the title picture at alpha 64."""
    s = Image.new("RGBA", (640, 480), (0, 0, 0, 255))
    put(s, sheet("kvr2-title.png"), 0, 0, alpha=64)
    text(s, font, LARGE + 4, (255, 255, 255), 30, 55, "OPTIONS MENU")
    entries = ["Game Options", "Sound Options", "Background Options", "Keyboard Configuration",
               "Gamepad Configuration", "System Options", "Skin Selection", "Announcer/Sound Selection"]
    for i, e in enumerate(entries):
        text(s, font, SMALL, (255, 255, 255) if i == 2 else (255, 255, 48), 50, 105 + 22 * i, e)
    return s


def song_plate(s, font, x, y, title_text, artist, grade, colour=(255, 255, 255), new=False):
    put(s, sheet("kvr2-plate.png"), x, y)
    text(s, font, 20, colour, x + 35, y + 1, title_text)
    text(s, font, 14, colour, x + 35, y + 24, "/" + artist)
    put(s, cut("kvr2-grades.png", grade), x + 245, y + 7, (30, 30))
    put(s, cut("kvr2-grades.png", 0), x + 285, y + 7, (30, 30))
    if new:
        font.draw(s, 14, (0, 0, 0), x + 7, y + 16, "NEW!")
        font.draw(s, 14, (255, 255, 0), x + 6, y + 15, "NEW!")


def folder_plate(s, font, x, y, name, colour, letter=False):
    put(s, sheet("kvr2-lfolder.png" if letter else "kvr2-folder.png"), x + 5, y, colour=rgb(colour))
    font.draw(s, 22, (0, 0, 0), x + 41, y + 8, name)
    font.draw(s, 22, (255, 255, 255), x + 40, y + 7, name)


def radar(s, player, values, cx=152, cy=322):
    from PIL import ImageDraw
    layer = Image.new("RGBA", (184, 184), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    v = [min(values[0], 88.8), min(values[1], 84.25), min(values[2], 90), min(values[3], 90),
         min(values[4], 88.8)]
    col = (0x40, 0xD0, 0xFF) if player == 0 else (0xFF, 0xD0, 0x20)
    for i in range(1, 101):
        pts = [(-0.01036 * i * v[0], -0.00336 * i * v[0]), (0, -0.01092 * i * v[1]),
               (0.01036 * i * v[4], -0.00336 * i * v[4]), (0.00644 * i * v[3], 0.00896 * i * v[3]),
               (-0.00644 * i * v[2], 0.00896 * i * v[2])]
        pts = [(min(183, max(0, int(92 + px))), min(183, max(0, int(92 + py)))) for px, py in pts]
        d.line(pts + [pts[0]], fill=col + (0xFF if i == 100 else 0x40,), width=2 if i == 100 else 1)
    s.alpha_composite(layer, (cx - 92, cy - 92))


def song(font):
    s = screen_of("kvr2-song.png")
    timer(s, "48")
    put(s, cut("kvr2-styles.png", 2), 400, 0)
    # Modifier bars: player 1 has 2x and REVERSE, player 2's cursor is open.
    for p in range(2):
        y = 48 + 21 * p
        for slot in range(9):
            frame = {0: 12, 6: 10}.get(slot, 0) if p == 0 else {0: 11, 2: 8}.get(slot, 0)
            if p == 0 and frame == 0:
                continue
            put(s, cut("kvr2-modifiers.png", 26 * p + (frame if frame < 24 else frame)), 31 + 32 * slot, y)
        if p == 1:
            put(s, cut("kvr2-modifiers.png", 52), 31 + 32 * 2, y, alpha=110)
            font.draw(s, 15, (0, 0, 0), 322, y + 5, "Appear")
            font.draw(s, 15, (0xFF, 0xD0, 0x40), 321, y + 4, "Appear")
    # Stage header "2nd" in the stage 2 colour, BPM 150.
    st = sheet("kvr2-stages.png")
    put(s, st.crop((30, 0, 45, 20)), 40 + 13, 105, colour=(0x46, 0xFF, 0x82))
    put(s, st.crop((180, 0, 210, 20)), 40 + 26, 105, colour=(0x46, 0xFF, 0x82))
    bx = 230
    put(s, cut("kvr2-bpms.png", 10), bx, 105, colour=(0xFF, 0xFF - 149 + 0, 0))
    for ch in reversed("150"):
        bx -= 20
        put(s, cut("kvr2-bpms.png", int(ch)), bx, 105, colour=(0xFF, 0x95, 0))
    # Wheel (clipped to 46..433), centre plate at y 218.
    items = [("f", "DEMO SONGS", 0x00E1FF), ("s", "Neon Runner", "KELVARA", 2),
             ("s", "Midnight Grid", "Synth Unit", 3), ("s", "Circuit Bloom", "Lumen", 1),
             ("s", "Glass Steps", "Aurora", 4), ("s", "Afterglow Drive", "Night Bus", 2),
             ("s", "Pulse Canyon", "Ferro", 7), ("s", "Static Rain", "Mono Lake", 5),
             ("f", "ROULETTE", 0xFF34AA), ("f", "EXTRA SONGS", 0xFFDA3C), ("f", "(Folder) ROULETTE", 0x46FF82)]
    wheel = Image.new("RGBA", (640, 480), (0, 0, 0, 0))
    for i, item in enumerate(items):
        y = 43 * i + 3
        x = curve(43 * i)
        if item[0] == "s":
            song_plate(wheel, font, x, y, item[1], item[2], item[3], new=(i == 6))
        elif "ROULETTE" in item[1]:
            put(wheel, sheet("kvr2-folder.png"), x + 5, y, colour=rgb(item[2]))
            xx = x + 37
            for k, ch in enumerate(item[1].replace("(Folder) ", "")[:8]):
                c = rgb(RAINBOW[(3 + k) % 16])
                font.draw(wheel, 22, (0, 0, 0), xx + 1, y + 8, ch)
                font.draw(wheel, 22, c, xx, y + 7, ch)
                xx += font.width(22, ch) + 10
        else:
            folder_plate(wheel, font, x, y, item[1], item[2])
        shade = max(0, min(255, int((x - 308) * 1.7)))
        if shade:
            dark = Image.new("RGBA", (330, 42), (0, 0, 0, shade))
            wheel.alpha_composite(dark, (x, y))
    clip = Image.new("L", (640, 480), 0)
    clip.paste(255, (0, 46, 640, 433))
    s.alpha_composite(Image.composite(wheel, Image.new("RGBA", (640, 480)), clip))
    put(s, sheet("kvr2-selplate.png"), 300, 218, alpha=80)
    put(s, sheet("def-banner.png"), 30, 127, (254, 79))
    put(s, cut("kvr2-icons.png", 0), 33, 191)
    put(s, cut("kvr2-icons.png", 1), 33, 203)
    for p, (d, feet) in enumerate([(2, 7), (1, 5)]):
        put(s, cut("kvr2-difficulties.png", 4 * p + d), 11 + 207 * p, 224)
        for k in range(10):
            f = cut("kvr2-feet.png", 0 if k < feet else 1)
            put(s, f, 13 + 158 * p + 12 * k, 413, (12, 18), colour=DIFF[d] if k < feet else (255, 255, 255))
    radar(s, 0, [70, 55, 40, 30, 60])
    radar(s, 1, [50, 40, 70, 60, 20])
    put(s, cut("kvr2-slider.png", 0), 623, 64)
    put(s, cut("kvr2-slider.png", 1), 623, 80, (16, 316))
    put(s, cut("kvr2-slider.png", 2), 623, 396)
    put(s, cut("kvr2-slider.png", 3), 623, 65 + 329 * 5 // 23)
    font.draw(s, SMALL, (0, 0, 0), 631 - font.width(SMALL, "All Music"), 440, "All Music")
    font.draw(s, SMALL, (0x80, 0x80, 0x80), 630 - font.width(SMALL, "All Music"), 439, "All Music")
    return s


def song_folders(font):
    """Song select on a roulette folder in a title sort, with best marks."""
    s = screen_of("kvr2-song.png")
    timer(s, "05")
    p = (6096 // 3) // 24 + 30
    ban = sheet("banner-title.png")
    clip = (30, 127, 284, 206)
    put(s, ban, p, 127, clip=clip)
    put(s, ban, p - 254, 127, clip=clip)
    wheel = Image.new("RGBA", (640, 480), (0, 0, 0, 0))
    for i in range(11):
        y = 43 * i + 3
        x = curve(43 * i)
        if i in (2, 3, 4):
            put(wheel, sheet("kvr2-lfolder.png"), x + 5, y, colour=rgb([0x00E1FF, 0xFF34AA, 0xFFDA3C][i - 2]))
            font.draw(wheel, 22, (255, 255, 255), x + 40, y + 7, "ABC"[i - 2])
        else:
            song_plate(wheel, font, x, y, "Song %d" % i, "Artist", 1 + i % 7)
            if i in (5, 6, 7):
                r = i - 5
                bm = sheet("kvr2-best.png")
                put(wheel, bm, x + 6 - 30 * r, y + 2, clip=(x + 6, y + 2, x + 36, y + 32))
        shade = max(0, min(255, int((x - 308) * 1.7)))
        if shade:
            wheel.alpha_composite(Image.new("RGBA", (330, 42), (0, 0, 0, shade)), (x, y))
    s.alpha_composite(wheel)
    put(s, sheet("kvr2-selplate.png"), 300, 218, alpha=40)
    ban2 = sheet("banner-roulette.png")
    put(s, ban2, 30 + 100, 300, clip=(30, 300, 284, 379))
    put(s, ban2, 30 + 100 - 254, 300, clip=(30, 300, 284, 379))
    ban3 = sheet("banner-artist.png")
    put(s, ban3, 30 + 200, 390, clip=(30, 390, 284, 469))
    put(s, ban3, 30 + 200 - 254, 390, clip=(30, 390, 284, 469))
    return s


def options(font):
    s = screen_of("kvr2-options.png")
    timer(s, "22")
    put(s, cut("kvr2-styles.png", 2), 400, 0)
    rows = [("Speed", "2x", "1x"), ("Boost", "OFF", "ON"), ("Appearance", "VISIBLE", "HIDDEN"),
            ("Turn", "MIRROR", "OFF"), ("Other", "OFF", "FLAT"), ("Dark", "OFF", "OFF"),
            ("Scroll", "REVERSE", "STANDARD"), ("Freeze Arrows", "ON", "ON"), ("Power", "OFF", "DEATH"),
            ("EXIT", "", "")]
    put(s, cut("kvr2-modifiers.png", 12), 31, 48)
    put(s, cut("kvr2-modifiers.png", 4), 31 + 96, 48)
    put(s, cut("kvr2-modifiers.png", 10), 31 + 192, 48)
    for r, (name, a, b) in enumerate(rows):
        y = 110 + 30 * r
        text(s, font, SMALL, (255, 255, 255) if r != 9 else (255, 255, 48), 320, y + 3, name, centre=True)
        text(s, font, SMALL, (255, 255, 255), 135, y + 3, a, centre=True)
        text(s, font, SMALL, (255, 255, 255), 505, y + 3, b, centre=True)
    for p, r in ((0, 3), (1, 8)):
        y = 110 + 30 * r - 2
        x0 = 28 if p == 0 else 398
        pieces = [cut("kvr2-options2.png", 4 * p + k) for k in range(4)]
        put(s, pieces[0], x0, y)
        put(s, pieces[1], x0 + 12, y, (214 - 24, 28))
        put(s, pieces[2], x0 + 214 - 12, y)
    return s


def results(font):
    s = screen_of("kvr2-results.png")
    timer(s, "19")
    put(s, sheet("def-banner.png"), 193, 60, (254, 79))
    # The stage text and the difficulty frames share the header strip, clear
    # of the banner; the text is centred between the frames (x 342, y 22).
    text(s, font, 22, (255, 255, 0), 342, 22 - 11, "STAGE 2", centre=True)
    put(s, cut("kvr2-grades.png", 2), 55, 70)
    put(s, cut("kvr2-grades.png", 4), 515, 70)
    put(s, cut("kvr2-difficulties.png", 2), 198, 3)
    put(s, cut("kvr2-difficulties.png", 5), 410, 3)
    counts = [[312, 40, 6, 1, 2, 12, 205], [250, 80, 20, 5, 8, 10, 96]]
    for p in range(2):
        for k, v in enumerate(counts[p]):
            colour = (255, 255, 0) if k == 6 else (255, 255, 255)
            font.draw(s, 15, colour, 210 + 220 * p, 160 + 27 * k, "%5d" % v if k < 6 else "%4d" % v)
        score = ["28415250", "19774000"][p]
        xr = 247 if p == 0 else 617
        for row, val in ((346, score), (374, str(int(score) * 2))):
            x = xr
            for ch in reversed(val):
                x -= 25
                put(s, cut("kvr2-results2.png", 12 * (p + 1) + 1 + int(ch)), x, row)
        put(s, cut("kvr2-results2.png", 36), 22 if p == 0 else 392, 346)
        # Radar: title, bars growing outwards, names under the bars.
        bars = [[120, 88, 60, 132, 100], [70, 40, 30, 90, 50]][p]
        chart = [[132, 110, 80, 132, 120], [100, 90, 60, 110, 80]][p]
        put(s, cut("kvr2-data.png", 10 * p), 16 if p == 0 else 493, 155)
        for k in range(5):
            y = 177 + 23 * k
            for piece, length in ((6 + 10 * p, chart[k]), (7 + 10 * p, bars[k])):
                im = cut("kvr2-data.png", piece).crop((0, 0, length, 12))
                put(s, im, 148 - length if p == 0 else 493, y)
            end = cut("kvr2-data.png", 8 + 10 * p).crop((0, 0, 2, 12))
            put(s, end, (148 - bars[k]) if p == 0 else 493 + bars[k] - 2, y)
            if p == 0 and k == 3:
                put(s, cut("kvr2-data.png", 9).crop((0, 0, 132, 12)), 16, y, alpha=140)
            put(s, cut("kvr2-data.png", 1 + k + 10 * p), 16 if p == 0 else 493, y + 12)
        for i, f in enumerate([12, 10]):
            put(s, cut("kvr2-modifiers.png", 26 * p + f), (3 + 32 * i) if p == 0 else (605 - 32 * i), 412)
        put(s, cut("kvr2-profile-frame.png", 1), 3 if p == 0 else 596, 438, (40, 40))
    text(s, font, SMALL, (255, 0, 0), 320, 405 - 8, "Try Extra Stage!!!", centre=True)
    font.draw(s, 14, (200, 200, 200), 60, 463, "Keyboard")
    return s


def course(font):
    s = screen_of("kvr2-course.png")
    timer(s, "41")
    put(s, cut("kvr2-styles.png", 0), 400, 0)
    font.draw(s, SMALL, (255, 255, 255), 29, 109 - 4, "4 lives, Repeats")
    put(s, sheet("def-banner.png"), 30, 127, (254, 79))
    entries = [("Neon Runner", DIFF[1]), ("RANDOM", (0x8E, 0xA7, 0xFF)), ("Glass Steps", DIFF[2]),
               ("Static Rain", DIFF[0]), ("Afterglow Drive", DIFF[3])]
    for i, (name, colour) in enumerate(entries):
        y = 223 + 42 * i
        font.draw(s, 16, (255, 255, 255), 25 - font.width(16, str(i + 1)) // 2, y + 12, str(i + 1))
        font.draw(s, 17, colour, 44, y + 4, name)
        font.draw(s, 13, (0xD4, 0, 0xE0), 44, y + 23, "MIRROR, 2x")
        font.draw(s, 16, (255, 255, 255), 260, y + 12, "x 7")
    for i in range(11):
        y = 43 * i + 3
        x = curve(43 * i)
        if 3 <= i <= 7:
            put(s, sheet("kvr2-platecrs.png"), x, y)
            text(s, font, 20, (255, 255, 255), x + 35, y + 8, "Course %d" % (i - 2))
    put(s, sheet("kvr2-selplate.png"), 300, 218, alpha=70)
    put(s, cut("kvr2-profile-frame.png", 1), 10, 438, (40, 40))
    return s


def profile(font):
    s = screen_of("kvr2-profile.png")
    timer(s, "28")
    players = sheet("kvr2-profile-players.png")
    for p in range(2):
        x = 320 * p
        put(s, players.crop((320 * p, 0, 320 * p + 320, 344)), x, 76)
        for k in range(-2, 3):
            d = abs(k) * 68
            side = max(32, 64 - d // 3)
            put(s, sheet("kvr2-profile-default.png"), x + 160 + 68 * k - side // 2, 156 - side // 2,
                (side, side), colour=(255, 255, 255) if k == 0 else (120, 120, 120),
                clip=(x + 13, 0, x + 307, 480))
        put(s, players.crop((320 * p, 344, 320 * p + 320, 424)), x, 122)
        name = "No User/System" if p else "DANCER"
        text(s, font, SMALL, (0x80, 0xFF, 0xFF) if p else (255, 255, 255), x + 160, 206, name, centre=True)
        for i, (lab, val) in enumerate([("Total Songs", "42"), ("Total Steps", "18234"),
                                        ("Perfect: 71.20%", ""), ("Highest Score", "31250000"),
                                        ("Highest Combo", "388")]):
            y = 253 + 19 * i
            font.draw(s, 15, (255, 255, 255), x + 20, y, lab)
            font.draw(s, 15, (255, 255, 255), x + 295 - font.width(15, val), y, val)
    return s


def break_screen(font):
    s = screen_of("kvr2-break.png")
    text(s, font, 22, (255, 255, 0), 320, 390 - 8, "Taking a Break", centre=True)
    text(s, font, SMALL, (255, 255, 255), 320, 415 - 4, "Press START to continue", shadow=False, centre=True)
    return s


def credits(font):
    s = screen_of("kvr2-credits.png")
    bg = sheet("def-background.png").resize((240, 180))
    for k in range(-1, 3):
        put(s, bg, 0, 40 + 180 * k)
    lines = ["1KELVARA", "", "2PROGRAM", "The Kelvara developers", "", "2GRAPHICS", "Default skin generators",
             "", "2MUSIC AND STEPS", "Demo song generators"]
    for i, line in enumerate(lines):
        y = 60 + 38 * i - (15 if line.startswith("a") else 0)
        colour = {"1": (255, 255, 0), "2": (0, 255, 255)}.get(line[:1], (255, 255, 255))
        t = line[1:] if line[:1] in "12a" else line
        font.draw(s, 20, colour, 450 - font.width(20, t) // 2, y, t)
    return s


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    font = Font()
    for name, fn in [("title", title), ("options_menu", options_menu), ("style", style),
                     ("style_solo", lambda f: style(f, 1)), ("song", song), ("song2", song_folders),
                     ("options", options), ("results", results), ("course", course), ("profile", profile),
                     ("break", break_screen), ("credits", credits)]:
        fn(font).convert("RGB").save(os.path.join(out, name + ".png"))
        print("%s -> %s" % (name, os.path.join(out, name + ".png")))


if __name__ == "__main__":
    main()
