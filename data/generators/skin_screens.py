"""Whole-screen pictures of the Default skin's menu screens: title, style
select, song select, game options, results, course select, break, profile
select and credits. Each is opaque, 640 x 480, and leaves calm dark places
where the screen writes its texts (positions in README.md)."""
import numpy as np

from skin_menus import RADAR_NAMES, _grid_floor
from skin_style import (BLUE, CYAN, DIFFICULTY, FONT_BOLD, FONT_BOLD_OBLIQUE, FONT_COND_BOLD,
                        GREEN, INK, MAGENTA, ORANGE, PINK, PLAYER, RED, STEEL, VIOLET, WHITE,
                        YELLOW, Canvas, blur, ellipse_mask, grow, hgradient, mix, neon_text,
                        polygon_mask, polygon_outline_mask, rotate_points, rounded_rect_mask,
                        scale, shrink, text_mask, vgradient, ARROW_UP)
from skin_wheel import rim_of

W, H = 640, 480
YS, XS = np.mgrid[0:H, 0:W].astype(np.float32)


# ----- shared pieces ------------------------------------------------------------------------

def backdrop(seed, top=(6, 6, 20), bottom=(34, 12, 54), horizon=None, glow=(255, 60, 140),
             grid=MAGENTA, stars=120):
    """Night sky with stars, a low glow and (with a horizon) the neon floor of
    the stage background."""
    cv = Canvas(W, H)
    sky_end = horizon if horizon is not None else H
    cv.paint(np.ones((H, W), np.float32), vgradient(W, H, top, bottom, 0, sky_end))
    rng = np.random.default_rng(seed)
    dots = np.zeros((H, W), np.float32)
    for _ in range(stars):
        x, y = rng.integers(0, W), rng.integers(0, max(1, sky_end - 20))
        dots[y, x] = rng.uniform(0.3, 1.0)
    cv.add_light(np.clip(blur(dots, 0.6) * 3, 0, 1), (200, 210, 255), 0.6)
    if horizon is not None:
        sun = np.exp(-(((XS - W / 2) / 190) ** 2 + ((YS - horizon) / 80) ** 2))
        cv.add_light(sun, glow, 0.3)
        ground = (YS > horizon).astype(np.float32)
        cv.paint(ground, vgradient(W, H, (16, 6, 32), (4, 4, 14), horizon, H))
        g = _grid_floor(W, H, horizon, CYAN, spacing=60.0)
        cv.add_light(np.clip(blur(g, 1.5) * 1.2, 0, 1), grid, 0.3)
        cv.add_light(g, (120, 200, 255), 0.4)
        cv.add_light(np.exp(-((YS - horizon) / 1.5) ** 2), mix(glow, WHITE, 0.4), 0.7)
    return cv


def panel(cv, box, colour, r=10, fill=(10, 12, 32), alpha=0.8, rim=1.6, glow=2.5, light=0.35):
    """A dark glass panel with a neon rim."""
    m = rounded_rect_mask(W, H, box, r)
    if glow > 0:
        cv.paint(np.clip(blur(rim_of(m, rim), glow) * 1.5, 0, 1), colour, 0.45)
    x0, y0, x1, y1 = box
    cv.paint(m, vgradient(W, H, mix(fill, WHITE, 0.06), fill, y0, y1), alpha)
    cv.paint(rim_of(m, rim), mix(colour, WHITE, light))
    return m


def well(cv, box, r=4, colour=(4, 5, 14), alpha=0.75, rim=(70, 80, 130)):
    """A recessed slot where the screen draws a sprite."""
    m = rounded_rect_mask(W, H, box, r)
    cv.paint(m, colour, alpha)
    cv.paint(rim_of(m, 1.0), rim, 0.8)
    return m


def header(cv, text, colour, x0=14, cy=24, max_w=360, size=34):
    """The screen's name, top left, with an underline that fades out."""
    m = text_mask(W, H, text, FONT_BOLD_OBLIQUE, size, cx=x0, cy=cy, anchor="lm", max_w=max_w,
                  max_h=26, spacing=2)
    xs = np.nonzero(m.max(axis=0) > 0.05)[0]
    right = int(xs[-1]) if len(xs) else x0 + max_w
    neon_text(cv, text, FONT_BOLD_OBLIQUE, size, colour, cx=x0, cy=cy, anchor="lm", max_w=max_w,
              max_h=26, spacing=2, fill_top=WHITE, fill_bottom=mix(colour, WHITE, 0.25), glow=3,
              outline=2)
    line = np.zeros((H, W), np.float32)
    line[cy + 17:cy + 19, x0:right + 60] = 1
    cv.paint(line, hgradient(W, H, colour, scale(colour, 0.0)), 0.9)


def band(cv, y0, y1, colour, line_at=None):
    """A dark band across the screen with a neon edge line."""
    m = ((YS >= y0) & (YS < y1)).astype(np.float32)
    cv.paint(m, vgradient(W, H, (6, 7, 20), (2, 2, 8), y0, y1), 0.85)
    y = y0 if line_at is None else line_at
    cv.add_light(np.exp(-((YS - y) / 0.9) ** 2), colour, 0.8)
    cv.add_light(np.exp(-((YS - y) / 4.0) ** 2), colour, 0.2)


def hint(cv, text, x, y, colour=(150, 160, 200), size=12, anchor="lm", max_w=None):
    m = text_mask(W, H, text, FONT_COND_BOLD, size, cx=x, cy=y, anchor=anchor, spacing=1, max_w=max_w)
    cv.paint(np.clip(grow(m, 1), 0, 1), INK, 0.8)
    cv.paint(m, colour)


def label(cv, text, colour, x, y, size=15, anchor="mm", max_w=None):
    neon_text(cv, text, FONT_COND_BOLD, size, colour, cx=x, cy=y, anchor=anchor, max_w=max_w,
              max_h=size * 0.72, spacing=1, fill_top=WHITE, fill_bottom=mix(colour, WHITE, 0.3),
              glow=1.2, outline=1.2)


def timer_seat(cv):
    """A dim seat under the time-limit digits at (566, 0)."""
    m = rounded_rect_mask(W, H, (560, -10, 636, 46), 10)
    cv.paint(m, (4, 5, 14), 0.6)
    cv.paint(rim_of(m, 1.2), (80, 70, 40), 0.8)


def wheel_rail(cv):
    """The song wheel side: a faint column and the pointer at the centre plate."""
    col = np.clip((XS - 292) / 30.0, 0, 1) * ((YS >= 46) & (YS < 433))
    cv.paint(col.astype(np.float32), (4, 5, 16), 0.55)
    centre = np.exp(-((YS - 239) / 40.0) ** 2) * np.clip((XS - 290) / 40.0, 0, 1)
    cv.add_light(centre * (XS < 640), CYAN, 0.10)
    pts = [(284, 229), (296, 239.5), (284, 250)]
    m = polygon_mask(W, H, pts)
    cv.paint(np.clip(blur(m, 2) * 1.5, 0, 1), CYAN, 0.6)
    cv.paint(m, mix(CYAN, WHITE, 0.5))


# ----- title ------------------------------------------------------------------------------------

def logo(cv, cx=320, cy=142):
    """KELVARA in chrome-pink italics with a cyan halo, a four-arrow crest
    above it and a subtitle below."""
    m = text_mask(W, H, "KELVARA", FONT_BOLD_OBLIQUE, 104, cx=cx, cy=cy, max_w=560, max_h=86, spacing=4)
    cv.paint(np.clip(blur(grow(m, 4), 9) * 1.4, 0, 1), CYAN, 0.55)
    cv.paint(np.clip(blur(grow(m, 3), 3) * 1.6, 0, 1), MAGENTA, 0.9)
    cv.paint(np.clip(blur(grow(m, 3), 0.8) * 1.3, 0, 1), INK)
    ys = np.nonzero(m.max(axis=1) > 0.05)[0]
    y0, y1 = int(ys[0]), int(ys[-1]) + 1
    mid = (y0 + y1) // 2
    # Chrome: light sky above the middle line, a hard horizon, warm below.
    fill = np.where((YS < mid)[..., None], vgradient(W, H, (255, 255, 255), (150, 220, 255), y0, mid),
                    vgradient(W, H, (255, 120, 210), (255, 230, 120), mid, y1))
    cv.paint(m, fill)
    cv.add_light(m * np.exp(-((YS - mid) / 1.2) ** 2), WHITE, 0.8)
    inner = np.clip(m - shrink(m, 1), 0, 1)
    cv.paint(inner, (255, 255, 255), 0.35)
    colours = [PINK, BLUE, YELLOW, GREEN]
    for i, ang in enumerate([-90, 180, 0, 90]):
        pts = rotate_points(ARROW_UP, ang, cx - 75 + 50 * i, y0 - 30, 0.55)
        a = polygon_mask(W, H, pts)
        cv.paint(np.clip(blur(a, 3) * 1.5, 0, 1), colours[i], 0.6)
        cv.paint(np.clip(grow(a, 1.5), 0, 1), INK)
        cv.paint(a, vgradient(W, H, mix(colours[i], WHITE, 0.6), colours[i], int(y0 - 48), int(y0 - 12)))
    sub = "D A N C E   ·   S T E P   ·   G L O W"
    m2 = text_mask(W, H, sub, FONT_COND_BOLD, 16, cx=cx, cy=y1 + 22, max_h=12)
    cv.paint(np.clip(blur(grow(m2, 1), 1.5) * 1.4, 0, 1), CYAN, 0.6)
    cv.paint(np.clip(grow(m2, 1), 0, 1), INK)
    cv.paint(m2, mix(CYAN, WHITE, 0.6))


def make_title():
    cv = backdrop(11, top=(4, 4, 18), bottom=(46, 12, 70), horizon=262, glow=(255, 70, 150))
    # A striped synthwave sun behind the logo.
    r = np.hypot(XS - 320, YS - 200)
    disc = np.clip(120.5 - r, 0, 1) * (YS < 262)
    stripes = np.ones((H, W), np.float32)
    for k, y in enumerate(range(200, 262, 11)):
        stripes *= 1 - np.clip(1.0 - np.abs(YS - y - 3) / (1.2 + 0.5 * k), 0, 1)
    sun = disc * stripes
    cv.add_light(np.clip(blur(disc, 14) * 1.2, 0, 1) * (YS < 262), (255, 60, 140), 0.35)
    cv.paint(sun, vgradient(W, H, (255, 210, 90), (255, 40, 150), 80, 262), 0.85)
    logo(cv, 320, 150)
    # Menu seat: entries are written centred on x 320 from y 284, 30 apart.
    panel(cv, (24, 264, 616, 420), CYAN, r=14, fill=(8, 8, 26), alpha=0.72, glow=3.0)
    for i in range(5):
        y = 273 + 30 * i
        line = np.zeros((H, W), np.float32)
        line[y + 34, 60:580] = 1
        cv.paint(line * np.clip(1 - np.abs(XS - 320) / 260.0, 0, 1), (60, 70, 120), 0.5 if i < 4 else 0)
    band(cv, 440, 480, MAGENTA)
    band(cv, 0, 24, CYAN, line_at=23)
    return cv


# ----- style select ------------------------------------------------------------------------------

def make_style():
    cv = backdrop(12, top=(4, 6, 22), bottom=(16, 22, 60), horizon=330, glow=(60, 140, 255), grid=BLUE)
    timer_seat(cv)
    header(cv, "SELECT STYLE", CYAN)
    # Icon row (icons at y 84, x 53 .. 327).
    panel(cv, (40, 74, 340, 168), CYAN, r=12, alpha=0.72)
    # Stage for the pad picture (centred on x 192 from y 278).
    spot = np.exp(-(((XS - 192) / 200.0) ** 2 + ((YS - 360) / 90.0) ** 2))
    cv.add_light(spot, (120, 180, 255), 0.25)
    floor = ellipse_mask(W, H, (12, 390, 372, 448))
    cv.paint(blur(floor, 6), (0, 0, 0), 0.55)
    cv.paint(rim_of(ellipse_mask(W, H, (20, 380, 364, 444)), 1.5), (80, 160, 255), 0.6)
    # Description (at 395, 118) and the key help below it.
    panel(cv, (386, 108, 630, 288), MAGENTA, r=12, alpha=0.78)
    panel(cv, (386, 300, 630, 392), STEEL, r=10, alpha=0.7, glow=0, light=0.2)
    hint(cv, "LEFT / RIGHT   choose a style", 400, 320, max_w=220)
    hint(cv, "UP / DOWN   more styles", 400, 342, max_w=220)
    hint(cv, "START   decide  (2nd START joins)", 400, 364, max_w=220)
    return cv


# ----- song select ------------------------------------------------------------------------------

def modifier_tray(cv):
    """Seats of both players' nine modifier slots (x 31 + 32s, y 48 and 69)."""
    m = rounded_rect_mask(W, H, (26, 45, 322, 92), 8)
    cv.paint(m, (4, 5, 16), 0.7)
    cv.paint(rim_of(m, 1.2), (70, 80, 130), 0.8)
    for p in range(2):
        y = 48 + 21 * p
        for s in range(9):
            x = 31 + 32 * s
            slot = rounded_rect_mask(W, H, (x + 1, y + 1, x + 31, y + 19), 4)
            cv.paint(rim_of(slot, 1.0), scale(PLAYER[p], 0.45), 0.8)


def radar_guide(cv, cx=152, cy=322, radius=96):
    """Pentagon rings behind the groove radar (image at 60, 230) and the five
    names at its corners."""
    # Radar corners: 1 upper left, 2 top, 3 upper right, 4 lower right, 5 lower left.
    dirs = [(-0.951, -0.309), (0, -1), (0.951, -0.309), (0.588, 0.809), (-0.588, 0.809)]
    disc = ellipse_mask(W, H, (cx - radius - 6, cy - radius - 6, cx + radius + 6, cy + radius + 6))
    cv.paint(disc, (4, 5, 16), 0.55)
    for k in (0.25, 0.5, 0.75, 1.0):
        pts = [(cx + dx * radius * k, cy + dy * radius * k) for dx, dy in dirs]
        m = polygon_outline_mask(W, H, pts, 1.0)
        cv.paint(m, (70, 90, 160), 0.55 if k < 1 else 0.9)
    for dx, dy in dirs:
        spoke = polygon_outline_mask(W, H, [(cx, cy), (cx + dx * radius, cy + dy * radius)], 0.8)
        cv.paint(spoke, (60, 76, 140), 0.5)
    # Value 1 STREAM at corner 1, 2 VOLTAGE at 2, 5 CHAOS at 3, 4 FREEZE at 4, 3 AIR at 5.
    names = [RADAR_NAMES[0], RADAR_NAMES[1], RADAR_NAMES[4], RADAR_NAMES[3], RADAR_NAMES[2]]
    # Names beside their corners, clear of the difficulty frames and the feet.
    places = [(14, cy - 42, "lm"), (cx, cy - radius - 10, "mm"), (292, cy - 42, "rm"),
              (cx + 64, cy + 74, "lm"), (cx - 64, cy + 74, "rm")]
    for name, (x, y, a) in zip(names, places):
        m = text_mask(W, H, name, FONT_COND_BOLD, 11, cx=x, cy=y, anchor=a, max_h=8, spacing=1)
        cv.paint(np.clip(grow(m, 1), 0, 1), INK, 0.8)
        cv.paint(m, (150, 170, 230))


def song_left_column(cv, accent):
    # Stage header (40, 105) and BPM (to 260, y 105) strip.
    well(cv, (30, 101, 286, 124), r=5, alpha=0.6)
    # Banner frame around (30, 127) - (284, 206).
    m = rounded_rect_mask(W, H, (26, 123, 288, 210), 6)
    cv.paint(np.clip(blur(rim_of(m, 2), 3) * 1.5, 0, 1), accent, 0.5)
    cv.paint(m, (2, 2, 8), 0.9)
    cv.paint(rim_of(m, 2), mix(accent, WHITE, 0.4))


def make_song():
    cv = backdrop(13, top=(4, 5, 20), bottom=(20, 10, 48))
    ridge = np.exp(-((YS - 300) / 120.0) ** 2) * np.exp(-((XS - 150) / 200.0) ** 2)
    cv.add_light(ridge, (40, 20, 90), 0.5)
    band(cv, 0, 44, CYAN, line_at=44)
    timer_seat(cv)
    header(cv, "SELECT MUSIC", CYAN, cy=22)
    modifier_tray(cv)
    song_left_column(cv, CYAN)
    # Difficulty frames (11, 224) and (218, 224), 76 x 38.
    for p in range(2):
        x = 11 + 207 * p
        well(cv, (x - 2, 222, x + 78, 264), r=8, rim=scale(PLAYER[p], 0.6))
    radar_guide(cv)
    # Feet rows at (13 + 158p, 413).
    for p in range(2):
        x = 13 + 158 * p
        well(cv, (x - 4, 410, x + 124, 434), r=6, alpha=0.6, rim=scale(PLAYER[p], 0.5))
    wheel_rail(cv)
    band(cv, 434, 480, MAGENTA)
    hint(cv, "SELECT  modifiers     UP-LEFT  sort     hold START  options", 10, 466, size=12)
    return cv


# ----- game options --------------------------------------------------------------------------------

OPTION_ROWS = ["Speed", "Boost", "Appearance", "Turn", "Other", "Dark", "Scroll", "Freeze Arrows",
               "Power", "EXIT"]


def make_options():
    cv = backdrop(14, top=(4, 5, 20), bottom=(12, 22, 46), horizon=400, glow=(40, 200, 255), grid=CYAN)
    band(cv, 0, 44, YELLOW, line_at=44)
    timer_seat(cv)
    header(cv, "GAME OPTIONS", YELLOW, cy=22)
    modifier_tray(cv)
    # Ten rows from y 110, 30 apart: player 1 values centred on x 135, the
    # row name centred on x 320, player 2 values centred on x 505.
    panel(cv, (20, 98, 250, 418), CYAN, r=12, alpha=0.72)
    panel(cv, (390, 98, 620, 418), MAGENTA, r=12, alpha=0.72)
    panel(cv, (254, 98, 386, 418), YELLOW, r=10, alpha=0.55, glow=0, light=0.1)
    for p, cx in ((0, 135), (1, 505)):
        tag = rounded_rect_mask(W, H, (cx - 44, 90, cx + 44, 106), 8)
        cv.paint(tag, scale(PLAYER[p], 0.35), 0.95)
        cv.paint(rim_of(tag, 1.2), mix(PLAYER[p], WHITE, 0.3))
        hint(cv, "PLAYER %d" % (p + 1), cx, 98, colour=WHITE, size=12, anchor="mm")
    for r in range(10):
        y = 110 + 30 * r
        for x0, x1, colour in ((28, 242, CYAN), (262, 378, YELLOW), (398, 612, MAGENTA)):
            row = rounded_rect_mask(W, H, (x0, y, x1, y + 24), 5)
            cv.paint(row, (26, 30, 70) if r % 2 == 0 else (16, 18, 46), 0.6)
            if r == 9:
                cv.paint(rim_of(row, 1.0), scale(colour, 0.6), 0.8)
    band(cv, 436, 480, MAGENTA)
    hint(cv, "UP / DOWN  row     LEFT / RIGHT  value     START  next row     EXIT  done", 10, 458, size=12)
    return cv


# ----- results ------------------------------------------------------------------------------------

TALLY = [("PERFECT", YELLOW), ("GREAT", GREEN), ("GOOD", CYAN), ("BOO", VIOLET), ("MISS", RED),
         ("OK", ORANGE), ("MAX COMBO", YELLOW)]
TALLY_X = 347  # centre of the label column between the two players' numbers


def make_results():
    cv = backdrop(15, top=(4, 5, 20), bottom=(30, 10, 46), horizon=440, glow=(255, 80, 180))
    band(cv, 0, 44, MAGENTA, line_at=44)
    timer_seat(cv)
    header(cv, "RESULTS", MAGENTA, cy=22, max_w=170)
    # Banner (193, 60) - (447, 139).
    m = rounded_rect_mask(W, H, (189, 56, 451, 143), 6)
    cv.paint(np.clip(blur(rim_of(m, 2), 3) * 1.5, 0, 1), MAGENTA, 0.5)
    cv.paint(m, (2, 2, 8), 0.9)
    cv.paint(rim_of(m, 2), mix(MAGENTA, WHITE, 0.4))
    for p in range(2):
        colour = PLAYER[p]
        # Grade seat (x 55 / 515, y 70, 70 x 60).
        gx = 55 + 460 * p
        seat = ellipse_mask(W, H, (gx - 8, 58, gx + 78, 142))
        cv.paint(np.clip(blur(rim_of(seat, 2), 3) * 1.5, 0, 1), colour, 0.6)
        cv.paint(seat, (4, 5, 16), 0.8)
        cv.paint(rim_of(seat, 2), mix(colour, WHITE, 0.4))
        tag = "1P" if p == 0 else "2P"
        label(cv, tag, colour, gx - 20 if p == 0 else gx + 90, 64, size=16)
        # Radar bars: player 1 grows left from x 148, player 2 right from 493;
        # the title 22 above the first bar, bars at y 177 + 23k, names under them.
        rx0, rx1 = (10, 154) if p == 0 else (487, 631)
        panel(cv, (rx0, 150, rx1, 306), colour, r=8, alpha=0.72, glow=1.5)
        for k in range(5):
            y = 177 + 23 * k
            slot = np.zeros((H, W), np.float32)
            bx0, bx1 = (16, 148) if p == 0 else (493, 625)
            slot[y:y + 12, bx0:bx1] = 1
            cv.paint(slot, (14, 16, 40), 0.9)
        # Number column: counts at x 210 / 430 from y 160, 27 apart.
        nx = 202 + 220 * p
        well(cv, (nx, 154, nx + 66, 342), r=6, alpha=0.6, rim=scale(colour, 0.5))
        # Score rows: right-aligned digits to x 247 / 617 at y 346 and 374.
        sx0, sx1 = (14, 254) if p == 0 else (384, 624)
        panel(cv, (sx0, 342, sx1, 402), colour, r=8, alpha=0.72, glow=1.5)
        line = np.zeros((H, W), np.float32)
        line[372, sx0 + 8:sx1 - 8] = 1
        cv.paint(line, scale(colour, 0.5), 0.8)
    for k, (name, colour) in enumerate(TALLY):
        y = 160 + 27 * k + 8
        row = rounded_rect_mask(W, H, (272, y - 11, 422, y + 11), 6)
        cv.paint(row, (14, 16, 40), 0.75)
        cv.paint(rim_of(row, 1.0), scale(colour, 0.55), 0.8)
        label(cv, name, colour, TALLY_X, y, size=17, max_w=138)
    band(cv, 434, 480, CYAN)
    return cv


# ----- course select, break -----------------------------------------------------------------------

def make_course():
    cv = backdrop(16, top=(4, 5, 20), bottom=(40, 12, 30))
    ridge = np.exp(-((YS - 300) / 120.0) ** 2) * np.exp(-((XS - 150) / 200.0) ** 2)
    cv.add_light(ridge, (90, 20, 60), 0.4)
    band(cv, 0, 44, ORANGE, line_at=44)
    timer_seat(cv)
    header(cv, "SELECT COURSE", ORANGE, cy=22)
    label(cv, "NONSTOP", MAGENTA, 30, 70, size=20, anchor="lm")
    song_left_column(cv, ORANGE)
    # Song list panel (10, 223) - (298, 434): five rows 42 apart, numbers on x 25.
    panel(cv, (8, 218, 298, 434), ORANGE, r=10, alpha=0.75, glow=2.0)
    for i in range(5):
        y = 223 + 42 * i
        row = rounded_rect_mask(W, H, (14, y + 2, 292, y + 40), 6)
        cv.paint(row, (30, 24, 56) if i % 2 == 0 else (18, 14, 40), 0.7)
        disc = ellipse_mask(W, H, (13, y + 9, 37, y + 33))
        cv.paint(disc, (8, 6, 20), 0.9)
        cv.paint(rim_of(disc, 1.2), scale(ORANGE, 0.8))
    wheel_rail(cv)
    band(cv, 436, 480, MAGENTA)
    return cv


def make_break():
    cv = backdrop(17, top=(2, 6, 20), bottom=(10, 30, 50), horizon=300, glow=(60, 220, 200), grid=GREEN)
    neon_text(cv, "BREAK", FONT_BOLD_OBLIQUE, 110, GREEN, cy=170, max_w=440, max_h=90, spacing=6,
              fill_top=WHITE, fill_bottom=(120, 255, 200), glow=5, outline=3)
    m = text_mask(W, H, "C A T C H   Y O U R   B R E A T H", FONT_COND_BOLD, 16, cy=240, max_h=12)
    cv.paint(np.clip(grow(m, 1), 0, 1), INK)
    cv.paint(m, mix(GREEN, WHITE, 0.6))
    # Seat of "Taking a Break" (y 390) and "Press START to continue" (y 415).
    panel(cv, (120, 378, 520, 442), GREEN, r=14, alpha=0.8)
    return cv


# ----- profile select ----------------------------------------------------------------------------

def make_profile():
    cv = backdrop(18, top=(4, 5, 20), bottom=(16, 14, 50), horizon=430, glow=(120, 90, 255), grid=VIOLET)
    band(cv, 0, 44, VIOLET, line_at=44)
    timer_seat(cv)
    header(cv, "SELECT PROFILE", VIOLET, cy=22)
    hint(cv, "LEFT / RIGHT  choose     START  decide", 320, 462, anchor="mm")
    return cv


# ----- credits -----------------------------------------------------------------------------------

def make_credits():
    cv = backdrop(19, top=(3, 3, 14), bottom=(26, 8, 40), stars=220)
    # Film strip: the song pictures (240 x 180) scroll in x 0 .. 240.
    strip = (XS < 240).astype(np.float32)
    cv.paint(strip, vgradient(W, H, (10, 10, 22), (4, 4, 10)))
    edge = ((XS >= 240) & (XS < 260)).astype(np.float32)
    cv.paint(edge, (12, 12, 24))
    for y in range(6, H, 24):
        hole = rounded_rect_mask(W, H, (244, y, 256, y + 12), 2)
        cv.paint(hole, (40, 40, 60))
    cv.add_light(np.exp(-((XS - 260) / 1.0) ** 2), CYAN, 0.7)
    cv.add_light(np.exp(-((XS - 260) / 6.0) ** 2), CYAN, 0.2)
    # Top and bottom shades where the rolling lines fade.
    top = np.clip(1 - YS / 30.0, 0, 1) * (XS >= 261)
    bot = np.clip((YS - 420) / 60.0, 0, 1) * (XS >= 261)
    cv.paint(top.astype(np.float32), (2, 2, 8), 0.8)
    cv.paint(bot.astype(np.float32), (2, 2, 8), 0.8)
    glow = np.exp(-(((XS - 450) / 160.0) ** 2 + ((YS - 240) / 200.0) ** 2))
    cv.add_light(glow * (XS >= 261), (60, 30, 110), 0.3)
    # Thin rules where the rolling lines reach full strength and leave it.
    for y, colour in ((28, CYAN), (422, MAGENTA)):
        rule = np.exp(-((YS - y) / 0.8) ** 2) * np.clip(1 - np.abs(XS - 450) / 190.0, 0, 1) * (XS >= 261)
        cv.add_light(rule, colour, 0.45)
    neon_text(cv, "CREDITS", FONT_BOLD_OBLIQUE, 20, CYAN, cx=630, cy=13, anchor="rm", max_h=15, spacing=2,
              fill_top=WHITE, fill_bottom=mix(CYAN, WHITE, 0.3), glow=1.5, outline=1.2, glow_strength=0.6)
    return cv


# ----- game over ---------------------------------------------------------------------------------

GAME_OVER_SIZE = (640, 140)   # drawn at (0, 182): its middle is the text's (y 230 .. 274)


def make_game_over():
    """The backdrop behind the white "G A M E   O V E R" on black: a pink
    neon glow where the text stands, between two fading cyan-magenta rules.
    Transparent elsewhere, so the screen's black shows through."""
    w, h = GAME_OVER_SIZE
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    cv = Canvas(w, h)
    cy = h / 2
    glow = np.exp(-(((xs - w / 2) / 230.0) ** 2 + ((ys - cy) / 24.0) ** 2))
    cv.add_light(glow, PINK, 0.55)
    core = np.exp(-(((xs - w / 2) / 200.0) ** 2 + ((ys - cy) / 9.0) ** 2))
    cv.add_light(core, mix(PINK, WHITE, 0.2), 0.25)
    fade = np.clip(1 - np.abs(xs - w / 2) / 300.0, 0, 1) ** 0.7
    colour = hgradient(w, h, CYAN, MAGENTA)
    for y in (16, h - 17):
        cv.add_light(np.exp(-((ys - y) / 0.8) ** 2) * fade, colour, 0.9)
        cv.add_light(np.exp(-((ys - y) / 3.5) ** 2) * fade, colour, 0.3)
    return cv
