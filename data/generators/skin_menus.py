"""Menu-side common images of the Default skin: results digits and radar pieces,
grades, style markers, song-select icons and modifier icons, feet, option
frames, profile pictures, default banner and background, danger tile."""
import math

import numpy as np

from skin_style import (BLUE, CYAN, DIFFICULTY, DUSK, FONT_BOLD, FONT_BOLD_OBLIQUE,
                        FONT_COND_BOLD, GREEN, INK, LIME, MAGENTA, NIGHT, ORANGE, PINK,
                        PLAYER, RED, STEEL, VIOLET, WHITE, YELLOW, COLUMN_ANGLES, Canvas,
                        arrow_points, blur, ellipse_mask, grow, hsv, mix, neon_text,
                        polygon_mask, rounded_rect_mask, scale, shrink, text_mask, vgradient)

NEUTRAL = (235, 240, 255)


# ----- results ---------------------------------------------------------------------

def make_results2():
    """Row 0 counter digits, rows 1 and 2 the players' score digits; column 0 is
    '.', columns 1-10 the digits 0-9, column 11 '%'; (0, 0) the SCORE label."""
    sheet = Canvas(360, 75)
    rows = [NEUTRAL, PLAYER[0], PLAYER[1]]
    for i, colour in enumerate(rows):
        for m, ch in enumerate(".0123456789%"):
            cv = Canvas(25, 25)
            neon_text(cv, ch, FONT_BOLD, 24, colour, max_w=21, max_h=19,
                      fill_top=mix(colour, WHITE, 0.85), fill_bottom=mix(colour, WHITE, 0.15),
                      glow=1.2, outline=1.4)
            sheet.paste(cv, 60 + 25 * m, 25 * i)
    cv = Canvas(60, 25)
    neon_text(cv, "SCORE", FONT_COND_BOLD, 17, YELLOW, max_w=54, max_h=13, spacing=1,
              fill_top=(255, 255, 230), fill_bottom=YELLOW, glow=1.2, outline=1.2)
    sheet.paste(cv, 0, 0)
    return sheet


RADAR_NAMES = ["STREAM", "VOLTAGE", "AIR", "FREEZE", "CHAOS"]


def make_data():
    """Per player column: the radar title, the five radar names (11 high) and the
    four bar pieces (12 high): chart bar, achieved bar, end mark, achievement mark."""
    sheet = Canvas(264, 137)
    for n in range(2):
        x = 132 * n
        colour = PLAYER[n]
        cv = Canvas(132, 22)
        neon_text(cv, "GROOVE RADAR", FONT_COND_BOLD, 16, colour, max_w=122, max_h=13,
                  spacing=1, fill_top=mix(colour, WHITE, 0.85), fill_bottom=colour, glow=1.5,
                  outline=1.2)
        sheet.paste(cv, x, 0)
        for p, name in enumerate(RADAR_NAMES):
            cv = Canvas(132, 11)
            m = text_mask(132, 11, name, FONT_COND_BOLD, 11, cx=(4 if n == 0 else 128),
                          max_h=8, anchor=("lm" if n == 0 else "rm"), spacing=1)
            cv.paint(np.clip(grow(m, 1) * 1.2, 0, 1), INK, 0.9)
            cv.paint(m, mix(colour, WHITE, 0.6))
            sheet.paste(cv, x, 34 + 23 * p)
        xs = np.arange(132, dtype=np.float32) + 0.5
        ys = np.arange(12, dtype=np.float32) + 0.5
        bar = np.clip(np.minimum(ys - 1, 11 - ys) + 0.5, 0, 1)[:, None] * np.ones((1, 132))
        shade = (1.2 - 0.5 * ys / 12)[:, None, None]
        pieces = [
            (scale(colour, 0.35), 0.9),   # chart bar
            (colour, 1.0),                # achieved bar
            (WHITE, 1.0),                 # end mark
            ((255, 255, 200), 0.85),      # achievement mark
        ]
        for q, (c, op) in enumerate(pieces):
            cv = Canvas(132, 12)
            col = np.clip(np.array(c, np.float32)[None, None, :] * shade, 0, 255) * np.ones((12, 132, 1))
            cv.paint(bar, col, op)
            if q == 3:
                sparkle = (0.5 + 0.5 * np.cos(xs / 6.0)) ** 4
                cv.add_light(bar * sparkle[None, :], WHITE, 0.5)
            sheet.paste(cv, x, 22 + 23 * q)
    return sheet


GRADES = [("-", STEEL), ("AAA", YELLOW), ("AA", YELLOW), ("A", ORANGE), ("B", GREEN),
          ("C", CYAN), ("D", VIOLET), ("E", RED)]


def make_grades():
    """Image g is grade g (1 AAA ... 7 E); image 0 is the no-grade mark."""
    sheet = Canvas(560, 60)
    for w, (letters, colour) in enumerate(GRADES):
        cv = Canvas(70, 60)
        size = {1: 40, 2: 48, 3: 56}.get(len(letters), 48)
        top = (255, 255, 240) if w <= 2 else mix(colour, WHITE, 0.85)
        neon_text(cv, letters, FONT_BOLD_OBLIQUE if w else FONT_BOLD, size, colour,
                  max_w=62, max_h=46, spacing=-2 if len(letters) > 1 else 0,
                  fill_top=top, fill_bottom=colour, glow=3, outline=2,
                  glow_strength=0.5 if w == 0 else 0.9)
        if w == 1:  # AAA: gold letters in a rainbow halo
            cv = Canvas(70, 60)
            m = text_mask(70, 60, letters, FONT_BOLD_OBLIQUE, size, max_w=62, max_h=46, spacing=-2)
            rainbow = np.zeros((60, 70, 3), np.float32)
            for xx in range(70):
                rainbow[:, xx, :] = hsv(xx / 70.0 * 0.85, 0.8, 1.0)
            cv.paint(np.clip(blur(grow(m, 2), 3.5) * 1.7, 0, 1), rainbow, 0.95)
            cv.paint(np.clip(blur(grow(m, 2), 0.6) * 1.3, 0, 1), INK)
            cv.paint(m, vgradient(70, 60, (255, 255, 245), YELLOW, 10, 50))
        sheet.paste(cv, 70 * w, 0)
    return sheet


# ----- style markers, icons, options frames ------------------------------------------

def _pad(cv, x0, y0, size, lit, colour):
    """A tiny dance pad: 3 x 3 panels with the lit arrow panels in colour."""
    cell = size / 3.0
    for r in range(3):
        for c in range(3):
            box = (x0 + c * cell + 0.7, y0 + r * cell + 0.7, x0 + (c + 1) * cell - 0.7,
                   y0 + (r + 1) * cell - 0.7)
            m = rounded_rect_mask(cv.w, cv.h, tuple(int(round(v)) for v in box), 1)
            on = (r, c) in lit
            cv.paint(m, colour if on else (40, 46, 84))


def make_styles():
    """Six style markers: single 1P, single 2P, versus, double, solo 1P, solo 2P."""
    sheet = Canvas(56, 252)
    four = {(0, 1), (1, 0), (1, 2), (2, 1)}
    six = four | {(0, 0), (0, 2)}
    specs = [("1P", [four], [CYAN]), ("2P", [four], [MAGENTA]), ("VERSUS", [four, four], [CYAN, MAGENTA]),
             ("DOUBLE", [four, four], [YELLOW, YELLOW]), ("SOLO", [six], [CYAN]),
             ("SOLO", [six], [MAGENTA])]
    for p, (label, pads, colours) in enumerate(specs):
        cv = Canvas(56, 42)
        plate = rounded_rect_mask(56, 42, (1, 1, 55, 41), 6)
        cv.paint(plate, (8, 10, 26), 0.85)
        cv.paint(np.clip(plate - shrink(plate, 1.5), 0, 1), scale(colours[-1], 0.8))
        if len(pads) == 1:
            _pad(cv, 17, 4, 22, pads[0], colours[0])
        else:
            _pad(cv, 5, 6, 21, pads[0], colours[0])
            _pad(cv, 30, 6, 21, pads[1], colours[1])
        neon_text(cv, label, FONT_COND_BOLD, 11, colours[-1], cy=35, max_w=50, max_h=8,
                  spacing=1, fill_top=WHITE, fill_bottom=mix(colours[-1], WHITE, 0.4), glow=0,
                  outline=1.0)
        sheet.paste(cv, 0, 42 * p)
    return sheet


def make_icons():
    """Song-select markers: an SMANIAC chart exists, battle charts exist."""
    sheet = Canvas(53, 28)
    for i, (word, colour) in enumerate([("SMANIAC", DIFFICULTY[3]), ("BATTLE", ORANGE)]):
        cv = Canvas(53, 14)
        plate = rounded_rect_mask(53, 14, (0, 0, 53, 14), 4)
        cv.paint(plate, scale(colour, 0.3), 0.95)
        cv.paint(np.clip(plate - shrink(plate, 1.2), 0, 1), mix(colour, WHITE, 0.3))
        m = text_mask(53, 14, word, FONT_COND_BOLD, 11, max_w=47, max_h=8, spacing=1)
        cv.paint(m, WHITE)
        sheet.paste(cv, 0, 14 * i)
    return sheet


def make_options2():
    """Option cursor frame pieces for player 1 (x 0..63) and player 2 (64..127):
    left cap, stretchable middle, right cap and underline; four 32 x 32 icons."""
    sheet = Canvas(128, 64)
    for p in range(2):
        colour = PLAYER[p]
        ox = 64 * p
        frame = Canvas(64, 28)
        box = rounded_rect_mask(64, 28, (1, 1, 63, 27), 7)
        frame.paint(np.clip(blur(box - shrink(box, 2), 1.5) * 1.6, 0, 1), colour, 0.6)
        frame.paint(shrink(box, 2), scale(colour, 0.25), 0.35)
        frame.paint(np.clip(box - shrink(box, 2), 0, 1), mix(colour, WHITE, 0.35))
        # Caps come from the frame's ends; the middle piece is its plain centre.
        left = Canvas(12, 28)
        left.c, left.a = frame.c[:, :12].copy(), frame.a[:, :12].copy()
        mid = Canvas(40, 28)
        mid.c = np.repeat(frame.c[:, 32:33], 40, 1)
        mid.a = np.repeat(frame.a[:, 32:33], 40, 1)
        right = Canvas(12, 28)
        right.c, right.a = frame.c[:, 52:].copy(), frame.a[:, 52:].copy()
        sheet.paste(left, ox + 0, 32)
        sheet.paste(mid, ox + 12, 32)
        sheet.paste(right, ox + 52, 32)
        under = Canvas(64, 4)
        ys = np.arange(4, dtype=np.float32) + 0.5
        under.paint(np.exp(-((ys - 2) / 1.0) ** 2)[:, None] * np.ones((1, 64)), colour)
        sheet.paste(under, ox, 60)
    # Icons: player 1 cursor, player 2 cursor, star (new), lock (not available).
    for a in range(4):
        cv = Canvas(32, 32)
        if a < 2:
            pts = [(6, 5), (27, 16), (6, 27), (11, 16)] if a == 0 else [(26, 5), (5, 16), (26, 27), (21, 16)]
            m = polygon_mask(32, 32, pts)
            colour = PLAYER[a]
        elif a == 2:
            pts = []
            for i in range(10):
                r = 14 if i % 2 == 0 else 6
                th = -math.pi / 2 + i * math.pi / 5
                pts.append((16 + r * math.cos(th), 16.5 + r * math.sin(th)))
            m = polygon_mask(32, 32, pts)
            colour = YELLOW
        else:
            body = rounded_rect_mask(32, 32, (7, 14, 25, 29), 3)
            ring = np.clip(ellipse_mask(32, 32, (9, 3, 23, 21)) - ellipse_mask(32, 32, (12, 6, 20, 18)), 0, 1)
            ring[14:, :] = 0
            m = np.clip(body + ring, 0, 1)
            colour = STEEL
        cv.paint(np.clip(blur(m, 2) * 1.5, 0, 1), colour, 0.6)
        cv.paint(np.clip(grow(m, 1), 0, 1), INK)
        cv.paint(m, vgradient(32, 32, mix(colour, WHITE, 0.6), colour, 4, 28))
        sheet.paste(cv, 32 * a, 0)
    return sheet


def make_feet():
    """Rated foot (white, tinted by difficulty in the game) and empty foot."""
    sheet = Canvas(30, 22)
    for u in range(2):
        cv = Canvas(15, 22)
        sole = ellipse_mask(15, 22, (2, 1, 13, 14))
        toes = ellipse_mask(15, 22, (4, 14, 12, 21))
        m = np.clip(sole + toes, 0, 1)
        if u == 0:
            cv.paint(np.clip(grow(m, 1), 0, 1), INK)
            cv.paint(m, vgradient(15, 22, WHITE, (200, 200, 200)))
        else:
            cv.paint(np.clip(grow(m, 1), 0, 1), INK, 0.8)
            cv.paint(m, (52, 58, 92))
        sheet.paste(cv, 15 * u, 0)
    return sheet


# ----- modifier icons -------------------------------------------------------------------------

# Frame -> (label, category colour). Frame 0 stands for a slot at its normal value.
MODIFIER_FRAMES = {
    0: ("-", STEEL),
    1: ("LITTLE", LIME), 2: ("FLAT", LIME), 24: ("SOLO", LIME), 25: ("CLASSIC", LIME),
    3: ("LEFT", ORANGE), 4: ("MIRROR", ORANGE), 5: ("RIGHT", ORANGE), 6: ("SHUFFLE", ORANGE),
    7: ("HIDDEN", VIOLET), 8: ("SUDDEN", VIOLET), 9: ("STEALTH", VIOLET),
    10: ("REVERSE", PINK),
    11: ("1.5x", CYAN), 12: ("2x", CYAN), 13: ("3x", CYAN), 14: ("4x", CYAN), 15: ("5x", CYAN),
    16: ("8x", CYAN), 17: (".5x", CYAN), 18: (".75x", CYAN),
    19: ("BOOST", YELLOW), 20: ("DROP", RED), 21: ("DARK", (150, 150, 190)),
    22: ("NO FRZ", BLUE), 23: ("DEATH", RED),
}


def modifier_icon(frame, player):
    label, colour = MODIFIER_FRAMES[frame]
    cv = Canvas(32, 20)
    plate = rounded_rect_mask(32, 20, (0, 1, 32, 19), 4)
    cv.paint(plate, vgradient(32, 20, scale(colour, 0.42), scale(colour, 0.16), 1, 19), 0.95)
    cv.paint(np.clip(plate - shrink(plate, 1.2), 0, 1), mix(colour, WHITE, 0.25) if frame else STEEL)
    # A player stripe at the bottom edge tells the two rows apart.
    stripe = np.zeros((20, 32), np.float32)
    stripe[17:19, 4:28] = 1
    cv.paint(stripe, PLAYER[player], 0.9)
    if frame == 0:
        return cv
    m = text_mask(32, 20, label, FONT_COND_BOLD, 11, cy=9.5, max_w=28, max_h=8)
    cv.paint(np.clip(grow(m, 1), 0, 1), INK, 0.7)
    cv.paint(m, WHITE)
    return cv


def make_modifiers():
    sheet = Canvas(192, 180)
    for z in range(2):
        for b in range(4):
            for c in range(6):
                sheet.paste(modifier_icon(6 * b + c, z), 32 * c, 80 * z + 20 * b)
        sheet.paste(modifier_icon(24, z), 32 + 32 * z, 160)
        sheet.paste(modifier_icon(25, z), 96 + 32 * z, 160)
    # The slot cursor of song select.
    cv = Canvas(32, 20)
    box = rounded_rect_mask(32, 20, (0, 0, 32, 20), 5)
    cv.paint(box, WHITE, 0.35)
    cv.paint(np.clip(box - shrink(box, 2), 0, 1), WHITE)
    sheet.paste(cv, 0, 160)
    return sheet


# ----- profile pictures -------------------------------------------------------------------------

def make_profile_default():
    cv = Canvas(64, 64)
    plate = rounded_rect_mask(64, 64, (0, 0, 64, 64), 10)
    cv.paint(plate, vgradient(64, 64, (26, 32, 70), (8, 10, 26)))
    head = ellipse_mask(64, 64, (22, 10, 42, 31))
    body = ellipse_mask(64, 64, (10, 34, 54, 78)) * (np.arange(64)[:, None] < 60)
    m = np.clip(head + body, 0, 1) * plate
    cv.paint(np.clip(blur(m, 2.5) * 1.5, 0, 1) * plate, CYAN, 0.5)
    cv.paint(m, vgradient(64, 64, mix(CYAN, WHITE, 0.5), scale(CYAN, 0.5), 10, 60))
    cv.paint(np.clip(plate - shrink(plate, 1.5), 0, 1), mix(STEEL, WHITE, 0.3))
    return cv


def make_profile_frame():
    sheet = Canvas(388, 68)
    plate = Canvas(320, 68)
    m = rounded_rect_mask(320, 68, (2, 2, 318, 66), 12)
    plate.paint(m, vgradient(320, 68, (22, 28, 62), (8, 10, 26), 2, 66), 0.85)
    ring = np.clip(m - shrink(m, 2), 0, 1)
    plate.paint(np.clip(blur(ring, 2) * 1.5, 0, 1), CYAN, 0.5)
    plate.paint(ring, mix(CYAN, WHITE, 0.4))
    sheet.paste(plate, 0, 0)
    pic = Canvas(68, 68)
    outer = rounded_rect_mask(68, 68, (0, 0, 68, 68), 11)
    inner = rounded_rect_mask(68, 68, (3, 3, 65, 65), 9)
    ring = np.clip(outer - inner, 0, 1)
    pic.paint(ring, vgradient(68, 68, mix(CYAN, WHITE, 0.5), scale(CYAN, 0.6)))
    pic.paint(np.clip(inner - shrink(inner, 1), 0, 1), INK, 0.8)
    sheet.paste(pic, 320, 0)
    return sheet


# ----- default banner, background, danger tile --------------------------------------------

def _grid_floor(w, h, horizon, colour, spacing=40.0, depth_lines=14, line_w=1.0):
    """A perspective neon grid below the horizon."""
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    yc, xc = ys + 0.5, xs + 0.5
    below = yc > horizon
    d = np.maximum(yc - horizon, 1e-3)
    z = (h - horizon) / d                       # distance into the screen
    # Lines across: equal steps in z.
    zz = z * 2.0
    across = np.exp(-((zz - np.round(zz)) * d / (z * 1.6 + 0.5) / line_w) ** 2)
    # Lines into the distance: converge to the vanishing point.
    u = (xc - w / 2) / d * (h - horizon) / spacing
    along = np.exp(-((u - np.round(u)) * spacing * d / (h - horizon) / line_w) ** 2)
    fade = np.clip(d / (h - horizon), 0, 1) ** 0.8
    return np.clip((across + along) * fade * below, 0, 1)


def make_background():
    w, h = 640, 480
    cv = Canvas(w, h)
    sky = vgradient(w, h, (6, 6, 20), (40, 14, 60), 0, 300)
    cv.paint(np.ones((h, w), np.float32), sky)
    rng = np.random.default_rng(4)
    stars = np.zeros((h, w), np.float32)
    for _ in range(140):
        x, y = rng.integers(0, w), rng.integers(0, 280)
        stars[y, x] = rng.uniform(0.3, 1.0)
    cv.add_light(np.clip(blur(stars, 0.6) * 3, 0, 1), (200, 210, 255), 0.7)
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    sun = np.exp(-(((xs - w / 2) / 170) ** 2 + ((ys - 300) / 90) ** 2))
    cv.add_light(sun, (255, 60, 140), 0.35)
    horizon = 300
    ground = (ys > horizon).astype(np.float32)
    cv.paint(ground, vgradient(w, h, (18, 6, 34), (4, 4, 14), horizon, h))
    grid = _grid_floor(w, h, horizon, CYAN, spacing=60.0)
    cv.add_light(np.clip(blur(grid, 1.5) * 1.2, 0, 1), MAGENTA, 0.35)
    cv.add_light(grid, (120, 200, 255), 0.55)
    hl = np.exp(-((ys - horizon) / 1.5) ** 2)
    cv.add_light(hl, (255, 120, 200), 0.8)
    return cv


def make_banner():
    w, h = 254, 79
    cv = Canvas(w, h)
    cv.paint(np.ones((h, w), np.float32), vgradient(w, h, (10, 10, 30), (40, 12, 56)))
    grid = _grid_floor(w, h, 48, CYAN, spacing=22.0, line_w=0.8)
    cv.add_light(grid, (110, 180, 255), 0.45)
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    cv.add_light(np.exp(-((ys - 48) / 1.0) ** 2), (255, 120, 200), 0.7)
    for i, ang in enumerate([-90, 180, 0, 90]):
        from skin_style import rotate_points, ARROW_UP
        pts = rotate_points(ARROW_UP, ang, 28 + 66 * i, 22, 0.28)
        m = polygon_mask(w, h, pts)
        col = [PINK, BLUE, YELLOW, GREEN][i]
        cv.paint(np.clip(blur(m, 2) * 1.5, 0, 1), col, 0.5)
        cv.paint(m, col, 0.9)
    neon_text(cv, "KELVARA", FONT_BOLD_OBLIQUE, 34, MAGENTA, cy=50, max_w=220, max_h=28,
              spacing=3, fill_top=(255, 240, 250), fill_bottom=(255, 90, 190), glow=3, outline=2)
    frame = rounded_rect_mask(w, h, (0, 0, w, h), 0)
    cv.paint(np.clip(frame - shrink(frame, 1), 0, 1), mix(CYAN, WHITE, 0.3), 0.8)
    return cv


def make_dtile():
    """Danger tile: red hazard stripes over dark red; repeats seamlessly."""
    w = h = 64
    cv = Canvas(w, h)
    cv.paint(np.ones((h, w), np.float32), (40, 0, 8), 0.55)
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    v = ((xs + ys + 1.0) % 32.0)
    stripe = np.clip(np.minimum(v - 1, 15 - v) + 0.5, 0, 1) * (v < 16.5)
    cv.paint(stripe, (220, 20, 40), 0.85)
    edge = np.clip(1.2 - np.abs(v - 1.0), 0, 1) + np.clip(1.2 - np.abs(v - 15.0), 0, 1)
    cv.add_light(np.clip(edge, 0, 1), (255, 120, 110), 0.5)
    return cv
