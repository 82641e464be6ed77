"""Sheet sizes and cut rectangles of the Default skin.

One table for the generators (which draw each cell inside its rectangle), the
geometry check and the contact sheet. Rectangles are (x, y, w, h), y from the
top, exactly as the game cuts them.
"""


def _cells(rects):
    return [tuple(r) for r in rects]


def farrows():
    # 18d + 3g + e at (64g, 64(2e + d)): d plain/lit, g column, e press frame.
    out = [None] * 36
    for d in range(2):
        for e in range(3):
            for g in range(6):
                out[18 * d + 3 * g + e] = (64 * g, 64 * (2 * e + d), 64, 64)
    return out


def freezes():
    out = []
    for h in range(6):
        x = 64 * h
        out += [(x, 0, 64, 64), (x, 64, 64, 16), (x, 80, 64, 44),
                (x, 128, 64, 64), (x, 192, 64, 16), (x, 208, 64, 44)]
    return out


def narrows():
    out = [None] * 216
    for c in range(6):
        for n in range(16):
            out[16 * c + n] = (64 * c, 64 * n, 64, 64)
        for j in range(4):
            out[96 + 16 * c + j] = (64 * c, 1024 + 64 * j, 64, 64)
    return [r for r in out if r is not None]


def banked_arrows():
    out = [None] * 216
    for b in range(3):
        for c in range(6):
            for n in range(12):
                out[72 * b + 12 * c + n] = (64 * (c + 6 * b), 64 * n, 64, 64)
    return out


def flash():
    return [(80 * (k // 4), 80 * (k % 4), 80, 80) for k in range(52)]


def options2():
    return [(0, 32, 12, 28), (12, 32, 40, 28), (52, 32, 12, 28), (0, 60, 64, 4),
            (64, 32, 12, 28), (76, 32, 40, 28), (116, 32, 12, 28), (64, 60, 64, 4)] + \
           [(32 * a, 0, 32, 32) for a in range(4)]


def results2():
    return [(60 + 25 * m, 25 * i, 25, 25) for i in range(3) for m in range(12)] + [(0, 0, 60, 25)]


def data_sheet():
    out = []
    for n in range(2):
        x = 132 * n
        out.append((x, 0, 132, 22))
        out += [(x, 34 + 23 * p, 132, 11) for p in range(5)]
        out += [(x, 22 + 23 * q, 132, 12) for q in range(4)]
    return out


def modifiers():
    out = []
    for z in range(2):
        out += [(32 * c, 80 * z + 20 * b, 32, 20) for b in range(4) for c in range(6)]
        out += [(32 + 32 * z, 160, 32, 20), (96 + 32 * z, 160, 32, 20)]
    out.append((0, 160, 32, 20))
    return out


def game():
    out = [(0, 90, 290, 32), (350, 90, 290, 32), (0, 122, 290, 32), (350, 122, 290, 32),
           (183, 154, 290, 32), (183, 186, 290, 32), (302, 154, 16, 32), (302, 186, 16, 32)]
    out += [(0, 154 + 26 * i, 100, 26) for i in range(4)]
    out += [(540, 154 + 26 * i, 100, 26) for i in range(4)]
    out += [(100, 218, 64, 20), (100, 238, 64, 20), (0, 0, 640, 50), (0, 298, 640, 64)]
    out += [(64 * h, 258 + 20 * i, 64, 20) for i in range(2) for h in range(10)]
    out += [(20 * j, 50, 20, 40) for j in range(13)]
    out += [(380 + 20 * j, 50, 20, 40) for j in range(13)]
    return out


def wipe():
    return [(100 * j, 30 * i, 100, 30) for i in range(3) for j in range(2) if 2 * i + j < 5]


# file -> (sheet size, pixel mode, cut rectangles). "RGBA" sheets carry their
# own alpha (the game never colour-keys 32-bit images); "RGB" ones are the
# two unkeyed pictures. Whole-image sprites list their own full rectangle.
SHEETS = {
    "kvr2-stages.png": ((270, 40), "RGBA",
                        [(15 * d, 0, 15, 20) for d in range(10)] +
                        [(150 + 30 * s, 0, 30, 20) for s in range(4)] +
                        [(60 * f, 20, 60, 20) for f in range(4)]),
    "def-banner.png": ((254, 79), "RGB", [(0, 0, 254, 79)]),
    "kvr2-profile-default.png": ((64, 64), "RGBA", [(0, 0, 64, 64)]),
    "kvr2-profile-frame.png": ((388, 68), "RGBA", [(0, 0, 320, 68), (320, 0, 68, 68)]),
    "def-background.png": ((640, 480), "RGB", [(0, 0, 640, 480)]),
    "kvr2-farrows.png": ((384, 384), "RGBA", farrows()),
    "kvr2-icons.png": ((53, 28), "RGBA", [(0, 14 * i, 53, 14) for i in range(2)]),
    "kvr2-freezes.png": ((384, 252), "RGBA", freezes()),
    "kvr2-hjudge.png": ((192, 21), "RGBA", [(64 * i, 0, 64, 21) for i in range(3)]),
    "kvr2-narrows.png": ((384, 1280), "RGBA", narrows()),
    "kvr2-sarrows.png": ((1152, 768), "RGBA", banked_arrows()),
    "kvr2-carrows.png": ((1152, 768), "RGBA", banked_arrows()),
    "kvr2-flash.png": ((1040, 320), "RGBA", flash()),
    "kvr2-judge.png": ((175, 175), "RGBA", [(0, 35 * u, 175, 35) for u in range(5)]),
    "kvr2-options2.png": ((128, 64), "RGBA", options2()),
    "kvr2-combo.png": ((576, 64), "RGBA", [(48 * d, 0, 48, 64) for d in range(10)] + [(480, 0, 96, 64)]),
    "kvr2-headlines.png": ((380, 330), "RGBA",
                           [(0, 85 * g, 380, 85) for g in range(2)] +
                           [(10, 170 + 80 * i, 360, 80) for i in range(2)]),
    "kvr2-danger.png": ((360, 50), "RGBA", [(0, 0, 360, 50)]),
    "kvr2-results2.png": ((360, 75), "RGBA", results2()),
    "kvr2-data.png": ((264, 137), "RGBA", data_sheet()),
    "kvr2-styles.png": ((56, 252), "RGBA", [(0, 42 * p, 56, 42) for p in range(6)]),
    "kvr2-timer.png": ((320, 42), "RGBA", [(32 * r, 0, 32, 42) for r in range(10)]),
    "kvr2-feet.png": ((30, 22), "RGBA", [(15 * u, 0, 15, 22) for u in range(2)]),
    "kvr2-grades.png": ((560, 60), "RGBA", [(70 * w, 0, 70, 60) for w in range(8)]),
    "kvr2-modifiers.png": ((192, 180), "RGBA", modifiers()),
    "kvr2-game.png": ((640, 362), "RGBA", game()),
    "kvr2-wipe.png": ((200, 90), "RGBA", wipe()),
    "kvr2-dtile.png": ((64, 64), "RGBA", [(0, 0, 64, 64)]),
    # mine: eight 64 x 64 frames of its pulse, left to right
    "kvr2-mine.png": ((512, 64), "RGBA", [(64 * k, 0, 64, 64) for k in range(8)]),
    "font-Main.png": ((510, 510), "RGBA", [(51 * (k % 10), 51 * (k // 10), 51, 50) for k in range(100)]),
}


# ----- screen images (loaded by the screens themselves) ----------------------

FULL = (0, 0, 640, 480)
PLATE = (320, 42)            # song plate, its highlight and the course plate
FOLDER = (315, 42)           # folder plates, drawn at (x + 5, y)
STYLE_ICON = (74, 74)        # style select icons, centred by x - 37
STYLE_TEXT = (230, 160)      # style description at (395, 118)
STYLE_PAD_H = 150            # pad pictures, centred on x 192 at y 278
STYLE_PADS = {"SINGLE": 150, "VERSUS": 320, "DOUBLE": 310, "SOLO": 150}
# Style select file name part per (group, style): group 1 names SOLO "SINGLE".
STYLE_FILES = [(0, "SINGLE", "SINGLE"), (0, "VERSUS", "VERSUS"), (0, "DOUBLE", "DOUBLE"),
               (1, "SINGLE", "SOLO")]


def style_file(group, name, part):
    return "kvr2-g%d-%s-%s.png" % (group, name, part)


def bpms():
    # Digits 0-9 (20 wide) then the BPM label (glyph 10, 30 wide).
    return [(20 * d, 0, 20, 20) for d in range(10)] + [(200, 0, 30, 20)]


def difficulties():
    # Column per player (76 wide), row per difficulty BASIC..SMANIAC (38 high).
    return [(76 * p, 38 * r, 76, 38) for p in range(2) for r in range(4)]


def profile_players():
    # Player panels side by side, their name plates below them.
    return [(0, 0, 320, 344), (320, 0, 320, 344), (0, 344, 320, 80), (320, 344, 320, 80)]


SCREEN_SHEETS = {
    "kvr2-title.png": ((640, 480), "RGBA", [FULL]),
    "kvr2-selector.png": ((579, 36), "RGBA", [(0, 0, 579, 36)]),
    "kvr2-style.png": ((640, 480), "RGBA", [FULL]),
    "kvr2-song.png": ((640, 480), "RGBA", [FULL]),
    "kvr2-plate.png": (PLATE, "RGBA", [(0, 0) + PLATE]),
    "kvr2-selplate.png": (PLATE, "RGBA", [(0, 0) + PLATE]),
    "kvr2-bpms.png": ((230, 20), "RGBA", bpms()),
    "kvr2-difficulties.png": ((152, 152), "RGBA", difficulties()),
    "kvr2-folder.png": (FOLDER, "RGBA", [(0, 0) + FOLDER]),
    "kvr2-lfolder.png": (FOLDER, "RGBA", [(0, 0) + FOLDER]),
    "kvr2-best.png": ((90, 30), "RGBA", [(30 * r, 0, 30, 30) for r in range(3)]),
    "kvr2-slider.png": ((16, 64), "RGBA", [(0, 16 * k, 16, 16) for k in range(4)]),
    "banner-roulette.png": ((254, 79), "RGBA", [(0, 0, 254, 79)]),
    "banner-title.png": ((254, 79), "RGBA", [(0, 0, 254, 79)]),
    "banner-artist.png": ((254, 79), "RGBA", [(0, 0, 254, 79)]),
    "kvr2-options.png": ((640, 480), "RGBA", [FULL]),
    "kvr2-results.png": ((640, 480), "RGBA", [FULL]),
    "kvr2-credits.png": ((640, 480), "RGBA", [FULL]),
    "kvr2-course.png": ((640, 480), "RGBA", [FULL]),
    "kvr2-platecrs.png": (PLATE, "RGBA", [(0, 0) + PLATE]),
    "kvr2-break.png": ((640, 480), "RGBA", [FULL]),
    "kvr2-profile.png": ((640, 480), "RGBA", [FULL]),
    "kvr2-profile-players.png": ((640, 424), "RGBA", profile_players()),
    "kvr2-gameover.png": ((640, 140), "RGBA", [(0, 0, 640, 140)]),
}
for _g, _name, _style in STYLE_FILES:
    SCREEN_SHEETS[style_file(_g, _name, "icon")] = (STYLE_ICON, "RGBA", [(0, 0) + STYLE_ICON])
    SCREEN_SHEETS[style_file(_g, _name, "text")] = (STYLE_TEXT, "RGBA", [(0, 0) + STYLE_TEXT])
    _pad = (STYLE_PADS[_style], STYLE_PAD_H)
    SCREEN_SHEETS[style_file(_g, _name, "pad")] = (_pad, "RGBA", [(0, 0) + _pad])
SHEETS.update(SCREEN_SHEETS)

# Whole-screen pictures must be opaque everywhere (whatever key flag a screen
# loads them with, a 32-bit image is never keyed, so nothing shows through).
OPAQUE = [name for name, (size, _m, _r) in SCREEN_SHEETS.items() if size == (640, 480)]
# Banners that song select scrolls with a copy 254 pixels to the left: their
# left and right edges must meet without a seam.
SEAMLESS = ["banner-roulette.png", "banner-title.png", "banner-artist.png"]
# Sheets the game tints with a colour: drawn in greys so the tint shows true.
TINTED = ["kvr2-bpms.png", "kvr2-folder.png", "kvr2-lfolder.png"]


def required_size(rects):
    return (max(x + w for x, y, w, h in rects), max(y + h for x, y, w, h in rects))
