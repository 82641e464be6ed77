"""Stage heads-up images of the Default skin: judgement words, combo, headlines,
gauges and bars, shutters, stage header, digits."""
import math

import numpy as np

from skin_style import (BLUE, CYAN, DIFFICULTY, DIFFICULTY_NAMES, DUSK, FONT_BOLD,
                        FONT_BOLD_OBLIQUE, FONT_COND_BOLD, FONT_COND_BOLD_OBLIQUE, GREEN, HOLD,
                        INK, MAGENTA, NIGHT, ORANGE, PLAYER, RED, STEEL, VIOLET, WHITE, YELLOW,
                        Canvas, blur, grow, hgradient, hsv, mix, neon_text, rounded_rect_mask,
                        scale, shrink, text_mask, vgradient)

# ----- judgement, hold marks, combo ------------------------------------------

JUDGE_WORDS = [  # text, glow colour, fill top, fill bottom
    ("PERFECT", ORANGE, (255, 255, 225), YELLOW),
    ("GREAT", GREEN, (230, 255, 230), (60, 230, 110)),
    ("GOOD", CYAN, (225, 250, 255), (40, 170, 255)),
    ("BOO", VIOLET, (240, 225, 255), (170, 100, 255)),
    ("MISS", RED, (255, 220, 220), (230, 40, 50)),
]


def make_judge():
    sheet = Canvas(175, 175)
    for u, (word, glow, top, bottom) in enumerate(JUDGE_WORDS):
        cv = Canvas(175, 35)
        neon_text(cv, word, FONT_BOLD_OBLIQUE, 30, glow, max_w=163, max_h=25, spacing=1,
                  fill_top=top, fill_bottom=bottom, glow=2.5, outline=1.6)
        sheet.paste(cv, 0, 35 * u)
    return sheet


def make_hjudge():
    sheet = Canvas(192, 21)
    marks = [("HOLD", HOLD, (230, 255, 220), HOLD), ("NG", RED, (255, 220, 220), RED),
             ("OK", YELLOW, (255, 255, 230), YELLOW)]
    for i, (word, glow, top, bottom) in enumerate(marks):
        cv = Canvas(64, 21)
        neon_text(cv, word, FONT_BOLD_OBLIQUE, 17, glow, max_w=56, max_h=14, spacing=1,
                  fill_top=top, fill_bottom=bottom, glow=1.8, outline=1.3)
        sheet.paste(cv, 64 * i, 0)
    return sheet


def make_combo():
    sheet = Canvas(576, 64)
    for d in range(10):
        cv = Canvas(48, 64)
        neon_text(cv, str(d), FONT_BOLD_OBLIQUE, 56, ORANGE, cy=33, max_w=40, max_h=52,
                  fill_top=(255, 255, 235), fill_bottom=YELLOW, glow=2.5, outline=2.0)
        sheet.paste(cv, 48 * d, 0)
    cv = Canvas(96, 64)
    neon_text(cv, "COMBO", FONT_COND_BOLD_OBLIQUE, 26, ORANGE, cy=44, max_w=88, max_h=20,
              fill_top=(255, 255, 235), fill_bottom=ORANGE, glow=2.0, outline=1.6, spacing=1)
    sheet.paste(cv, 480, 0)
    return sheet


# ----- headlines, danger ---------------------------------------------------------

def _headline(w, h, word, colour, size, top=None):
    cv = Canvas(w, h)
    ys = np.arange(h, dtype=np.float32) + 0.5
    xs = np.arange(w, dtype=np.float32) + 0.5
    # A thin neon rule through the middle, fading towards both ends.
    rule = np.exp(-((ys - h / 2) / 1.2) ** 2)[:, None] * \
        np.clip(1 - np.abs(xs - w / 2) / (w / 2), 0, 1)[None, :] ** 0.7
    cv.paint(np.clip(blur(rule, 2.5) * 2.0, 0, 1), colour, 0.6)
    cv.paint(rule, mix(colour, WHITE, 0.5), 0.9)
    neon_text(cv, word, FONT_BOLD_OBLIQUE, size, colour, max_w=w - 24, max_h=h - 22, spacing=4,
              fill_top=top or mix(colour, WHITE, 0.85), fill_bottom=colour, glow=5, outline=2.5)
    return cv


def make_headlines():
    sheet = Canvas(380, 330)
    sheet.paste(_headline(380, 85, "READY?", CYAN, 60), 0, 0)
    sheet.paste(_headline(380, 85, "GO!", YELLOW, 66), 0, 85)
    sheet.paste(_headline(360, 80, "CLEARED", GREEN, 54), 10, 170)
    sheet.paste(_headline(360, 80, "FAILED", RED, 54), 10, 250)
    return sheet


def _hazard(w, h, colour, period=16.0, duty=0.5):
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    v = ((xs + ys) % period) / period
    edge = 1.0 / period
    return np.clip(np.minimum(v, duty - v) / edge + 0.5, 0, 1) * (v < duty + edge)


def make_danger():
    cv = Canvas(360, 50)
    plate = rounded_rect_mask(360, 50, (2, 4, 358, 46), 8)
    cv.paint(np.clip(blur(plate, 2) * 1.5, 0, 1), RED, 0.6)
    cv.paint(plate, vgradient(360, 50, (70, 0, 10), (30, 0, 6), 4, 46), 0.92)
    stripes = _hazard(360, 50, RED, 14, 0.5) * shrink(plate, 3)
    side = np.zeros((50, 360), np.float32)
    side[:, :62] = 1
    side[:, 298:] = 1
    cv.paint(stripes * side, (255, 60, 50), 0.85)
    rim = np.clip(plate - shrink(plate, 2), 0, 1)
    cv.paint(rim, (255, 110, 100))
    neon_text(cv, "DANGER", FONT_BOLD, 34, RED, max_w=210, max_h=28, spacing=6,
              fill_top=(255, 235, 230), fill_bottom=(255, 80, 70), glow=3, outline=2)
    return cv


# ----- kvr2-game.png ---------------------------------------------------------------

SEG = 17        # life gauge segment pitch
SEG_W = 11      # lit part of a segment


def gauge_frame(player):
    """Border and segment dividers; the segments themselves are holes."""
    w, h = 290, 32
    cv = Canvas(w, h)
    xs = np.arange(w, dtype=np.float32) + 0.5
    lane = np.zeros(w, np.float32)
    for j in range(17):
        x0 = SEG * j
        lane += np.clip(np.minimum(xs - x0, x0 + SEG_W - xs) + 0.5, 0, 1)
    holes = np.repeat(np.clip(lane, 0, 1)[None, :], h, 0)
    ys = np.arange(h, dtype=np.float32) + 0.5
    inside = np.clip(np.minimum(ys - 3, h - 3 - ys) + 0.5, 0, 1)[:, None]
    holes = holes * inside
    cv.paint(1 - holes, vgradient(w, h, (24, 30, 62), (8, 10, 24)))
    border = rounded_rect_mask(w, h, (0, 0, w, h), 5)
    ring = np.clip(border - shrink(border, 2), 0, 1)
    cv.paint(ring, mix(PLAYER[player], WHITE, 0.3))
    cv.a *= border
    cv.c *= border[..., None]
    # Gloss over the top third of every segment.
    gloss = holes * np.clip((12 - ys) / 9.0, 0, 1)[:, None]
    cv.add_light(gloss, WHITE, 0.22)
    if player == 1:
        cv.c = cv.c[:, ::-1].copy()
        cv.a = cv.a[:, ::-1].copy()
    return cv


def gauge_pattern(full):
    """Life colour; it scrolls one gauge width per bar, so it tiles at 290."""
    w, h = 290, 32
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    if full:
        hue = (xs / w) % 1.0
        col = np.zeros((h, w, 3), np.float32)
        for i in range(w):
            col[:, i, :] = hsv(hue[0, i], 0.75, 1.0)
    else:
        col = np.dstack([np.full((h, w), c, np.float32) for c in (20, 190, 255)])
        col = col * (0.75 + 0.25 * np.cos(xs / w * 2 * math.pi * 2))[..., None]
    stripe = ((xs + ys * 0.6) % 29.0) / 29.0
    stripe = np.clip(1 - np.abs(stripe - 0.5) * 6, 0, 1)
    shade = (1.15 - 0.55 * (ys / h))[..., None]
    out = np.clip(col * shade + 255 * 0.3 * stripe[..., None], 0, 255)
    cv = Canvas(w, h)
    cv.paint(np.ones((h, w), np.float32), out)
    return cv


def gauge_cover(danger):
    w, h = 290, 32
    cv = Canvas(w, h)
    if danger:
        col = vgradient(w, h, (150, 20, 30), (60, 0, 12))
    else:
        col = vgradient(w, h, (16, 20, 44), (6, 8, 20))
    cv.paint(np.ones((h, w), np.float32), col)
    return cv


def difficulty_badge(d, player):
    w, h = 100, 26
    cv = Canvas(w, h)
    tint = DIFFICULTY[d]
    pts = [(3, 3), (97, 3), (91, 23), (9, 23)] if player == 0 else [(9, 3), (91, 3), (97, 23), (3, 23)]
    from skin_style import polygon_mask
    m = polygon_mask(w, h, pts)
    cv.paint(np.clip(blur(m, 2) * 1.5, 0, 1), tint, 0.55)
    cv.paint(m, vgradient(w, h, scale(tint, 0.35), scale(tint, 0.12), 3, 23))
    ring = np.clip(m - shrink(m, 1.5), 0, 1)
    cv.paint(ring, mix(tint, WHITE, 0.35))
    neon_text(cv, DIFFICULTY_NAMES[d], FONT_COND_BOLD, 15, tint, max_w=78, max_h=12, spacing=1,
              fill_top=mix(tint, WHITE, 0.8), fill_bottom=mix(tint, WHITE, 0.2), glow=0, outline=1.2)
    return cv


def low_lives(player):
    cv = Canvas(64, 20)
    m = rounded_rect_mask(64, 20, (1, 1, 63, 19), 5)
    cv.paint(m, (90, 0, 14), 0.9)
    cv.paint(np.clip(m - shrink(m, 1.5), 0, 1), RED)
    neon_text(cv, "LOW", FONT_BOLD, 14, RED, max_w=50, max_h=11, spacing=2,
              fill_top=(255, 235, 230), fill_bottom=(255, 90, 80), glow=0, outline=1.0)
    return cv


def battery(player, lives):
    """Battery icon h shows h + 1 of ten cells lit."""
    cv = Canvas(64, 20)
    body = rounded_rect_mask(64, 20, (1, 2, 58, 18), 3)
    nub = rounded_rect_mask(64, 20, (58, 7, 62, 13), 1)
    cv.paint(np.clip(body + nub, 0, 1), mix(PLAYER[player], WHITE, 0.3))
    cv.paint(shrink(body, 1.5), INK)
    colour = PLAYER[player] if lives > 3 else RED
    for i in range(10):
        x0 = 4 + 5.2 * i
        cell = rounded_rect_mask(64, 20, (int(x0), 5, int(x0) + 4, 15), 1)
        if i < lives:
            cv.paint(cell, mix(colour, WHITE, 0.25 if i % 2 else 0.0))
        else:
            cv.paint(cell, (34, 40, 70))
    return cv


def timer_glyphs(player):
    """The 13 narrow glyphs . / 0-9 : used for lives progress and test-play time."""
    cv = Canvas(260, 40)
    for j, ch in enumerate("./0123456789:"):
        cell = Canvas(20, 40)
        neon_text(cell, ch, FONT_COND_BOLD, 36, PLAYER[player], max_w=17, max_h=30,
                  fill_top=mix(PLAYER[player], WHITE, 0.85), fill_bottom=mix(PLAYER[player], WHITE, 0.2),
                  glow=1.5, outline=1.5)
        cv.paste(cell, 20 * j, 0)
    return cv


def top_bar():
    w, h = 640, 50
    cv = Canvas(w, h)
    cv.paint(np.ones((h, w), np.float32), vgradient(w, h, (6, 8, 20), (16, 20, 46)), 0.82)
    ys = np.arange(h, dtype=np.float32) + 0.5
    xs = np.arange(w, dtype=np.float32) + 0.5
    line = np.exp(-((ys - 48.5) / 0.8) ** 2)[:, None] * np.ones((1, w))
    glow = np.exp(-((ys - 48.5) / 3.0) ** 2)[:, None] * np.ones((1, w))
    colour = np.repeat(hgradient(w, 1, CYAN, MAGENTA), h, 0)
    cv.paint(glow, colour, 0.35)
    cv.paint(line, colour)
    # Stage header plate between the two gauges.
    plate = rounded_rect_mask(w, h, (288, 27, 352, 51), 6)
    cv.paint(plate, (10, 12, 30), 0.95)
    cv.paint(np.clip(plate - shrink(plate, 1.5), 0, 1) * (ys < 47)[:, None], mix(STEEL, WHITE, 0.2))
    return cv


def bottom_bar():
    w, h = 640, 64
    cv = Canvas(w, h)
    cv.paint(np.ones((h, w), np.float32), vgradient(w, h, (16, 20, 46), (6, 8, 20)), 0.82)
    ys = np.arange(h, dtype=np.float32) + 0.5
    line = np.exp(-((ys - 1.5) / 0.8) ** 2)[:, None] * np.ones((1, w))
    glow = np.exp(-((ys - 1.5) / 3.0) ** 2)[:, None] * np.ones((1, w))
    colour = np.repeat(hgradient(w, 1, CYAN, MAGENTA), h, 0)
    cv.paint(glow, colour, 0.35)
    cv.paint(line, colour)
    # The modifier texts (player 1 at y 443 from x 262, player 2 at y 463 up
    # to x 380) are written in the skin's modifier colour with a black
    # outline, so their seat is a dark well like the score wells beside it.
    seat = rounded_rect_mask(w, h, (238, 24, 404, 63), 6)
    cv.paint(seat, (4, 6, 16), 0.85)
    cv.paint(np.clip(seat - shrink(seat, 1.2), 0, 1), scale(VIOLET, 0.6))
    # Score wells under each player's digits (score at y 445..470 on screen).
    for x0, x1, col in ((4, 234, CYAN), (408, 636, MAGENTA)):
        well = rounded_rect_mask(w, h, (x0, 27, x1, 57), 6)
        cv.paint(well, (4, 6, 16), 0.85)
        cv.paint(np.clip(well - shrink(well, 1.2), 0, 1), scale(col, 0.6))
    return cv


def make_game():
    sheet = Canvas(640, 362)
    sheet.paste(top_bar(), 0, 0)
    sheet.paste(timer_glyphs(0), 0, 50)
    sheet.paste(timer_glyphs(1), 380, 50)
    sheet.paste(gauge_frame(0), 0, 90)
    sheet.paste(gauge_frame(1), 350, 90)
    sheet.paste(gauge_pattern(False), 0, 122)
    sheet.paste(gauge_pattern(True), 350, 122)
    sheet.paste(gauge_cover(False), 183, 154)   # also holds the segment cover (302, 154)
    sheet.paste(gauge_cover(True), 183, 186)    # and the danger segment cover (302, 186)
    for d in range(4):
        sheet.paste(difficulty_badge(d, 0), 0, 154 + 26 * d)
        sheet.paste(difficulty_badge(d, 1), 540, 154 + 26 * d)
    sheet.paste(low_lives(0), 100, 218)
    sheet.paste(low_lives(1), 100, 238)
    for p in range(2):
        for hh in range(10):
            sheet.paste(battery(p, hh + 1), 64 * hh, 258 + 20 * p)
    sheet.paste(bottom_bar(), 0, 298)
    return sheet


# ----- shutters -----------------------------------------------------------------------

def _shutter_fill(w, h):
    col = vgradient(w, h, (30, 36, 76), (10, 12, 30))
    ys = np.arange(h, dtype=np.float32) + 0.5
    col = col + (np.exp(-((ys - 1) / 0.9) ** 2) * 40)[:, None, None]
    return np.clip(col, 0, 255)


def shutter_edge(open_side_left, colour):
    """Edge of a strip; the open (decorated) side is on the left or the right."""
    w, h = 100, 30
    cv = Canvas(w, h)
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    xc, yc = xs + 0.5, ys + 0.5
    # Chevron edge: the strip's boundary x at each row.
    bx = 40 + np.abs(yc - h / 2) * 1.2
    if open_side_left:
        body = np.clip(xc - bx + 0.5, 0, 1)
        edge = np.exp(-((xc - bx) / 1.2) ** 2)
    else:
        bx = w - bx
        body = np.clip(bx - xc + 0.5, 0, 1)
        edge = np.exp(-((xc - bx) / 1.2) ** 2)
    cv.paint(np.clip(blur(np.clip(body + edge, 0, 1), 3) * 1.4, 0, 1), colour, 0.5)
    cv.paint(body, _shutter_fill(w, h))
    cv.paint(np.clip(edge, 0, 1), mix(colour, WHITE, 0.4))
    return cv


def make_wipe():
    sheet = Canvas(200, 90)
    sheet.paste(shutter_edge(True, CYAN), 0, 0)       # 0 closing, from the right
    sheet.paste(shutter_edge(False, MAGENTA), 100, 0)  # 1 opening, from the right
    sheet.paste(shutter_edge(False, CYAN), 0, 30)     # 2 closing, from the left
    sheet.paste(shutter_edge(True, MAGENTA), 100, 30)  # 3 opening, from the left
    filler = Canvas(100, 30)
    filler.paint(np.ones((30, 100), np.float32), _shutter_fill(100, 30))
    sheet.paste(filler, 0, 60)
    return sheet


# ----- stage header, timer ---------------------------------------------------------------

def make_stages():
    sheet = Canvas(270, 40)
    for d in range(10):
        cv = Canvas(15, 20)
        neon_text(cv, str(d), FONT_COND_BOLD, 20, CYAN, max_w=13, max_h=15, cy=10.5,
                  fill_top=WHITE, fill_bottom=mix(CYAN, WHITE, 0.3), glow=1.2, outline=1.2)
        sheet.paste(cv, 15 * d, 0)
    for s, suffix in enumerate(["st", "nd", "rd", "th"]):
        cv = Canvas(30, 20)
        neon_text(cv, suffix, FONT_COND_BOLD, 15, CYAN, max_w=26, max_h=12, cx=13, cy=12,
                  fill_top=WHITE, fill_bottom=mix(CYAN, WHITE, 0.3), glow=1.2, outline=1.2)
        sheet.paste(cv, 150 + 30 * s, 0)
    for f, (word, colour) in enumerate([("FINAL", MAGENTA), ("EXTRA", YELLOW),
                                        ("ENCORE", ORANGE), ("DEMO", STEEL)]):
        cv = Canvas(60, 20)
        neon_text(cv, word, FONT_COND_BOLD, 16, colour, max_w=54, max_h=13, cy=10.5, spacing=1,
                  fill_top=mix(colour, WHITE, 0.85), fill_bottom=mix(colour, WHITE, 0.2),
                  glow=1.5, outline=1.2)
        sheet.paste(cv, 60 * f, 20)
    return sheet


def make_timer():
    """Menu time-limit digits, white so that the game's yellow tint shows true."""
    sheet = Canvas(320, 42)
    for r in range(10):
        cv = Canvas(32, 42)
        neon_text(cv, str(r), FONT_BOLD, 40, (255, 255, 160), max_w=28, max_h=34,
                  fill_top=WHITE, fill_bottom=(215, 215, 215), glow=1.5, outline=2.0,
                  glow_strength=0.5)
        sheet.paste(cv, 32 * r, 0)
    return sheet
