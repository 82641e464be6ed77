"""Pieces of the menu screens of the Default skin: the title cursor bar, the
song wheel's plates and folders, BPM digits, difficulty frames, best marks,
scroll bar, skin banners, the style select icons, descriptions and pads, and
the profile select panels."""
import math

import numpy as np

from skin_layout import FOLDER, PLATE, STYLE_ICON, STYLE_PAD_H, STYLE_PADS, STYLE_TEXT
from skin_style import (BLUE, CYAN, DIFFICULTY, DIFFICULTY_NAMES, FONT_BOLD, FONT_BOLD_OBLIQUE,
                        FONT_COND_BOLD, GREEN, INK, MAGENTA, ORANGE, PINK, PLAYER, STEEL,
                        VIOLET, WHITE, YELLOW, Canvas, arrow_points, blur, ellipse_mask, grow,
                        hgradient, hsv, mix, neon_text, polygon_mask, rotate_points,
                        rounded_rect_mask, scale, shrink, text_mask, vgradient, ARROW_UP)


def rim_of(mask, width=1.5):
    return np.clip(mask - shrink(mask, width), 0, 1)


def glow_rim(cv, mask, colour, width=1.5, glow=2.0, strength=0.6, light=0.35):
    ring = rim_of(mask, width)
    if glow > 0:
        cv.paint(np.clip(blur(ring, glow) * 1.6, 0, 1), colour, strength)
    cv.paint(ring, mix(colour, WHITE, light))


# ----- title cursor ------------------------------------------------------------------

def make_selector():
    """The title menu's cursor bar (drawn 579 x 36 at alpha 128): a cyan to
    magenta band with bright chevrons at both ends."""
    w, h = 579, 36
    cv = Canvas(w, h)
    bar = rounded_rect_mask(w, h, (2, 3, w - 2, h - 3), 12)
    cv.paint(bar, hgradient(w, h, CYAN, MAGENTA), 0.85)
    ys = np.arange(h, dtype=np.float32) + 0.5
    core = np.exp(-((ys - h / 2) / 7.0) ** 2)[:, None] * np.ones((1, w))
    cv.add_light(core * bar, WHITE, 0.35)
    glow_rim(cv, bar, WHITE, width=2, glow=0, light=0.2)
    for side in (0, 1):
        for k in range(2):
            x = 14 + 12 * k
            pts = [(x, 9), (x + 9, 18), (x, 27), (x + 4, 18)]
            if side:
                pts = [(w - px, py) for px, py in pts]
            m = polygon_mask(w, h, pts)
            cv.paint(np.clip(grow(m, 1), 0, 1), INK, 0.7)
            cv.paint(m, WHITE)
    return cv


# ----- song wheel ------------------------------------------------------------------------

def _plate_shape(w, h):
    """A plate with a slanted left end; the first 35 pixels hold the cap."""
    return polygon_mask(w, h, [(10, 1), (w, 1), (w, h - 1), (1, h - 1), (1, 12)])


def _note_glyph(w, h, cx, cy, k=1.0):
    """A beamed pair of eighth notes."""
    heads = ellipse_mask(w, h, (cx - 9 * k, cy + 3 * k, cx - 2 * k, cy + 9 * k)) + \
        ellipse_mask(w, h, (cx + 2 * k, cy + 1 * k, cx + 9 * k, cy + 7 * k))
    stems = polygon_mask(w, h, [(cx - 3.6 * k, cy - 7 * k), (cx - 2.2 * k, cy - 7 * k),
                                (cx - 2.2 * k, cy + 6 * k), (cx - 3.6 * k, cy + 6 * k)]) + \
        polygon_mask(w, h, [(cx + 7.4 * k, cy - 9 * k), (cx + 8.8 * k, cy - 9 * k),
                            (cx + 8.8 * k, cy + 4 * k), (cx + 7.4 * k, cy + 4 * k)])
    beam = polygon_mask(w, h, [(cx - 3.6 * k, cy - 7 * k), (cx + 8.8 * k, cy - 9.5 * k),
                               (cx + 8.8 * k, cy - 6.5 * k), (cx - 3.6 * k, cy - 4 * k)])
    return np.clip(heads + stems + beam, 0, 1)


def _plate(accent, emblem):
    w, h = PLATE
    cv = Canvas(w, h)
    m = _plate_shape(w, h)
    cv.paint(m, vgradient(w, h, (34, 40, 86), (10, 12, 32), 1, h - 1), 0.92)
    # A faint sheen across the upper half.
    sheen = np.clip(1.0 - np.arange(h, dtype=np.float32) / (h * 0.5), 0, 1)[:, None] * np.ones((1, w))
    cv.add_light(sheen * shrink(m, 2), (90, 110, 200), 0.12)
    cap = m.copy()
    cap[:, 35:] = 0
    cv.paint(cap, vgradient(w, h, scale(accent, 0.45), scale(accent, 0.18), 1, h - 1), 0.9)
    sep = np.zeros((h, w), np.float32)
    sep[3:h - 3, 35] = 0.8
    cv.paint(sep * m, mix(accent, WHITE, 0.3), 0.8)
    e = emblem(w, h)
    cv.paint(np.clip(grow(e, 1), 0, 1), INK, 0.6)
    cv.paint(e, mix(accent, WHITE, 0.55), 0.85)
    glow_rim(cv, m, accent, width=1.4, glow=0, light=0.25)
    under = np.zeros((h, w), np.float32)
    under[h - 3:h - 1, 40:w - 6] = 1
    cv.paint(under * m, hgradient(w, h, accent, scale(accent, 0.2)), 0.7)
    return cv


def make_plate():
    """Song plate: navy body, cyan cap with a note; titles go from x 35."""
    return _plate(CYAN, lambda w, h: _note_glyph(w, h, 18, 21, 1.0))


def make_platecrs():
    """Course plate: the song plate in magenta with a chain of three dots."""
    def emblem(w, h):
        return np.clip(sum(ellipse_mask(w, h, (8, 9 + 9 * i, 15, 16 + 9 * i)) for i in range(3)) +
                       polygon_mask(w, h, [(11, 12), (12.5, 12), (12.5, 31), (11, 31)]), 0, 1)
    return _plate(MAGENTA, emblem)


def make_selplate():
    """Highlight of the centre plate, drawn over it at a pulsing low alpha:
    a bright rim and a light body."""
    w, h = PLATE
    cv = Canvas(w, h)
    m = _plate_shape(w, h)
    cv.paint(m, hgradient(w, h, (200, 250, 255), (255, 255, 255)), 0.55)
    ring = rim_of(m, 2.5)
    cv.paint(np.clip(ring + blur(ring, 1.5), 0, 1), WHITE)
    return cv


def _folder(letter_sort):
    """Folder plates are tinted by the collection colour: drawn in greys,
    dark body under a bright rim, so the white name reads on every tint."""
    w, h = FOLDER
    cv = Canvas(w, h)
    if letter_sort:
        body = rounded_rect_mask(w, h, (1, 1, w - 1, h - 1), 9)
    else:
        tab = polygon_mask(w, h, [(3, 1), (60, 1), (68, 7), (w - 1, 7), (w - 1, h - 1), (1, h - 1), (1, 3)])
        body = tab
    cv.paint(body, vgradient(w, h, (118, 118, 118), (44, 44, 44), 1, h - 1), 0.95)
    inner = shrink(body, 3)
    cv.add_light(np.clip(1.0 - np.arange(h, dtype=np.float32) / 18.0, 0, 1)[:, None] * inner,
                 (255, 255, 255), 0.18)
    glow_rim(cv, body, WHITE, width=1.8, glow=0, light=0.0)
    if letter_sort:
        # Index-card lines at the right and a round letter seat at the left.
        for k in range(3):
            line = np.zeros((h, w), np.float32)
            line[12 + 8 * k, 250:w - 12] = 0.7
            cv.paint(line, (200, 200, 200), 0.6)
        # The letter is written from x 35 of the plate: its seat is there.
        seat = ellipse_mask(w, h, (27, 4, 61, 38))
        cv.paint(seat, (30, 30, 30), 0.9)
        cv.paint(rim_of(seat, 1.5), WHITE)
    else:
        icon = polygon_mask(w, h, [(8, 14), (16, 14), (19, 17), (30, 17), (30, 33), (8, 33)])
        cv.paint(np.clip(grow(icon, 1), 0, 1), (20, 20, 20), 0.8)
        cv.paint(icon, vgradient(w, h, (255, 255, 255), (170, 170, 170), 14, 33))
    return cv


def make_folder():
    return _folder(False)


def make_lfolder():
    return _folder(True)


SHADE = (10, 10, 10)  # neutral outline for sheets the game tints


def make_bpms():
    """White BPM digits (the game tints them yellow to red) and the BPM label."""
    sheet = Canvas(230, 20)
    for d in range(10):
        cv = Canvas(20, 20)
        m = text_mask(20, 20, str(d), FONT_BOLD_OBLIQUE, 22, max_w=17, max_h=17)
        cv.paint(np.clip(blur(grow(m, 1.5), 0.6) * 1.4, 0, 1), SHADE)
        cv.paint(m, vgradient(20, 20, (255, 255, 255), (200, 200, 200), 2, 18))
        sheet.paste(cv, 20 * d, 0)
    cv = Canvas(30, 20)
    m = text_mask(30, 20, "BPM", FONT_COND_BOLD, 14, cy=11, max_w=28, max_h=11)
    cv.paint(np.clip(blur(grow(m, 1.5), 0.6) * 1.4, 0, 1), SHADE)
    cv.paint(m, (235, 235, 235))
    sheet.paste(cv, 200, 0)
    return sheet


def make_difficulties():
    """Difficulty frames: column per player, row per difficulty."""
    sheet = Canvas(152, 152)
    for p in range(2):
        for r in range(4):
            colour = DIFFICULTY[r]
            cv = Canvas(76, 38)
            m = rounded_rect_mask(76, 38, (1, 1, 75, 37), 7)
            cv.paint(m, vgradient(76, 38, scale(colour, 0.42), scale(colour, 0.12), 1, 37), 0.92)
            tag = rounded_rect_mask(76, 38, (4, 4, 24, 15), 3)
            cv.paint(tag, PLAYER[p], 0.95)
            tm = text_mask(76, 38, "%dP" % (p + 1), FONT_COND_BOLD, 10, cx=14, cy=9.5, max_w=16, max_h=7)
            cv.paint(tm, INK)
            glow_rim(cv, m, colour, width=1.6, glow=0, light=0.35)
            neon_text(cv, DIFFICULTY_NAMES[r], FONT_COND_BOLD, 16, colour, cy=25, max_w=66, max_h=12,
                      spacing=1, fill_top=WHITE, fill_bottom=mix(colour, WHITE, 0.45), glow=1.2,
                      outline=1.2)
            sheet.paste(cv, 76 * p, 38 * r)
    return sheet


def make_best():
    """Top-three marks of the Player's Best sort: gold, silver, bronze."""
    sheet = Canvas(90, 30)
    metals = [((255, 236, 120), (200, 140, 20)), ((240, 244, 255), (130, 140, 170)),
              ((255, 190, 140), (160, 80, 30))]
    for r, (hi, lo) in enumerate(metals):
        cv = Canvas(30, 30)
        disc = ellipse_mask(30, 30, (2, 2, 28, 28))
        cv.paint(np.clip(blur(disc, 1.2) * 1.3, 0, 1), INK, 0.8)
        cv.paint(disc, vgradient(30, 30, hi, lo, 2, 28))
        cv.paint(rim_of(disc, 1.5), mix(hi, WHITE, 0.5))
        inner = ellipse_mask(30, 30, (6, 6, 24, 24))
        cv.paint(rim_of(inner, 1.0), lo, 0.8)
        m = text_mask(30, 30, str(r + 1), FONT_BOLD, 17, cy=15.5, max_h=13)
        cv.paint(np.clip(grow(m, 1), 0, 1), scale(lo, 0.5))
        cv.paint(m, WHITE)
        sheet.paste(cv, 30 * r, 0)
    return sheet


def make_slider():
    """Scroll bar cells: top cap, track (stretched), bottom cap, thumb."""
    sheet = Canvas(16, 64)
    xs = np.arange(16, dtype=np.float32) + 0.5
    rail = np.clip(1.5 - np.abs(xs - 8) + 0.5, 0, 1)
    track = Canvas(16, 16)
    track.paint(np.ones((16, 1)) * np.clip(4 - np.abs(xs - 8), 0, 1)[None, :], (14, 18, 44), 0.9)
    track.paint(np.ones((16, 1)) * rail[None, :], scale(CYAN, 0.55))
    sheet.paste(track, 0, 16)
    for k, flip in ((0, False), (2, True)):
        cap = Canvas(16, 16)
        pts = [(8, 2), (14, 10), (10, 10), (10, 16), (6, 16), (6, 10), (2, 10)]
        if flip:
            pts = [(x, 16 - y) for x, y in pts]
        m = polygon_mask(16, 16, pts)
        cap.paint(np.clip(blur(m, 1.2) * 1.4, 0, 1), CYAN, 0.5)
        cap.paint(m, mix(CYAN, WHITE, 0.4))
        sheet.paste(cap, 0, 16 * k)
    thumb = Canvas(16, 16)
    m = rounded_rect_mask(16, 16, (2, 1, 14, 15), 4)
    thumb.paint(np.clip(blur(m, 1.5) * 1.5, 0, 1), YELLOW, 0.6)
    thumb.paint(m, vgradient(16, 16, (255, 255, 220), YELLOW, 1, 15))
    thumb.paint(rim_of(m, 1.0), ORANGE)
    sheet.paste(thumb, 0, 48)
    return sheet


# ----- skin banners (scrolled with a copy 254 pixels to the left) ------------------------

def _seamless(draw):
    """Draws a 254 x 79 banner on a three-wide canvas with every element at
    x, x - 254 and x + 254, and keeps the middle: the edges then meet."""
    w, h = 254, 79
    big = Canvas(3 * w, h)
    draw(big, w)
    out = Canvas(w, h)
    out.c = big.c[:, w:2 * w].copy()
    out.a = big.a[:, w:2 * w].copy()
    return out


def _banner_backdrop(cv, w, top, bottom):
    cv.paint(np.ones((cv.h, cv.w), np.float32), vgradient(cv.w, cv.h, top, bottom))
    ys, xs = np.mgrid[0:cv.h, 0:cv.w].astype(np.float32)
    # Diagonal light stripes with a period that divides 254.
    v = (xs + ys * 0.6) % (w / 7.0)
    cv.add_light(np.clip(1.5 - np.abs(v - 18) / 2.0, 0, 1), (255, 255, 255), 0.06)
    for y in (6, cv.h - 7):
        cv.add_light(np.exp(-((ys - y) / 1.0) ** 2), (255, 255, 255), 0.35)


def make_banner_roulette():
    def draw(cv, w):
        cv.paint(np.ones((cv.h, cv.w), np.float32), (10, 8, 28))
        rainbow = np.zeros((cv.h, cv.w, 3), np.float32)
        for x in range(cv.w):
            rainbow[:, x, :] = hsv((x % w) / float(w), 0.85, 0.55)
        cv.paint(np.ones((cv.h, cv.w), np.float32), rainbow, 0.55)
        for k in range(3):
            for j in range(5):
                cx = w * k + 25 + 51 * j
                cy = 16 if j % 2 else 63
                neon_text(cv, "?", FONT_BOLD, 18, WHITE, cx=cx, cy=cy, max_h=14, glow=1.5,
                          outline=1.0, glow_strength=0.4, fill_top=WHITE, fill_bottom=(220, 220, 255))
            neon_text(cv, "ROULETTE", FONT_BOLD_OBLIQUE, 34, MAGENTA, cx=w * k + w / 2, cy=40,
                      max_w=226, max_h=26, spacing=2, fill_top=(255, 255, 255),
                      fill_bottom=(255, 120, 210), glow=2.5, outline=2.0)
        ys = np.arange(cv.h, dtype=np.float32)[:, None] * np.ones((1, cv.w))
        for y in (3, cv.h - 4):
            cv.add_light(np.exp(-((ys - y) / 1.0) ** 2), (255, 255, 255), 0.5)
    return _seamless(draw)


def _sort_banner(word, sub, colour, top, bottom):
    def draw(cv, w):
        _banner_backdrop(cv, w, top, bottom)
        for k in range(3):
            x0 = w * k
            neon_text(cv, word, FONT_BOLD_OBLIQUE, 34, colour, cx=x0 + w / 2, cy=33, max_w=220,
                      max_h=26, spacing=3, fill_top=WHITE, fill_bottom=mix(colour, WHITE, 0.3),
                      glow=2.5, outline=2.0)
            m = text_mask(cv.w, cv.h, sub, FONT_COND_BOLD, 12, cx=x0 + w / 2, cy=60, max_h=9, spacing=3)
            cv.paint(np.clip(grow(m, 1), 0, 1), INK, 0.7)
            cv.paint(m, mix(colour, WHITE, 0.6))
    return _seamless(draw)


def make_banner_title():
    return _sort_banner("TITLE", "A  B  C  D  E  F  G  H", CYAN, (6, 40, 70), (4, 10, 30))


def make_banner_artist():
    return _sort_banner("ARTIST", "SONGS BY ARTIST NAME", YELLOW, (70, 40, 6), (28, 8, 20))


# ----- style select ------------------------------------------------------------------------

# Style -> (name, accent colours of its pads, players, description lines).
STYLE_INFO = {
    "SINGLE": ("SINGLE", [CYAN], "1 PLAYER  /  4 PANELS", ["One dancer on one pad.", "The classic game."]),
    "VERSUS": ("VERSUS", [CYAN, MAGENTA], "2 PLAYERS  /  4 PANELS", ["Two dancers side by side,",
                                                                     "each on a pad."]),
    "DOUBLE": ("DOUBLE", [YELLOW, YELLOW], "1 PLAYER  /  8 PANELS", ["One dancer on both pads.",
                                                                     "Twice the floor."]),
    "SOLO": ("SOLO", [GREEN], "1 PLAYER  /  6 PANELS", ["One pad with the two", "upper corners in play."]),
}
FOUR = {(0, 1): 0, (1, 0): -90, (1, 2): 90, (2, 1): 180}
SIX = {**FOUR, (0, 0): -45, (0, 2): 45}


def _pad_picture(cv, x0, y0, size, lit, colour, arrow_colours=None):
    """A dance pad seen from above: metal frame, 3 x 3 panels, arrows on the
    lit ones."""
    frame = rounded_rect_mask(cv.w, cv.h, (x0, y0, x0 + size, y0 + size), size * 0.07)
    cv.paint(np.clip(blur(frame, 4) * 1.3, 0, 1), colour, 0.35)
    cv.paint(frame, vgradient(cv.w, cv.h, (70, 76, 110), (26, 28, 50), y0, y0 + size))
    cv.paint(rim_of(frame, 1.5), mix(colour, WHITE, 0.4))
    cell = (size - 12) / 3.0
    for r in range(3):
        for c in range(3):
            bx = x0 + 6 + c * cell
            by = y0 + 6 + r * cell
            box = (bx + 2, by + 2, bx + cell - 2, by + cell - 2)
            m = rounded_rect_mask(cv.w, cv.h, tuple(int(round(v)) for v in box), 4)
            if (r, c) in lit:
                cv.paint(m, vgradient(cv.w, cv.h, (40, 46, 90), (16, 18, 40), int(by), int(by + cell)))
                ac = arrow_colours[(r, c)] if arrow_colours else colour
                pts = rotate_points(ARROW_UP, lit[(r, c)], bx + cell / 2, by + cell / 2, cell / 78.0)
                a = polygon_mask(cv.w, cv.h, pts)
                cv.paint(np.clip(blur(a, 2.5) * 1.5, 0, 1), ac, 0.7)
                cv.paint(np.clip(grow(a, 1), 0, 1), INK)
                cv.paint(a, vgradient(cv.w, cv.h, mix(ac, WHITE, 0.6), ac, int(by), int(by + cell)))
            else:
                cv.paint(m, vgradient(cv.w, cv.h, (58, 62, 92), (34, 36, 58), int(by), int(by + cell)))
                cv.paint(rim_of(m, 1.0), (90, 96, 130), 0.7)


def make_style_pad(style):
    w, h = STYLE_PADS[style], STYLE_PAD_H
    cv = Canvas(w, h)
    _, colours, _, _ = STYLE_INFO[style]
    if style == "SINGLE":
        _pad_picture(cv, 3, 3, 144, FOUR, colours[0])
    elif style == "SOLO":
        _pad_picture(cv, 3, 3, 144, SIX, colours[0])
    elif style == "VERSUS":
        _pad_picture(cv, 3, 3, 144, FOUR, colours[0])
        _pad_picture(cv, 173, 3, 144, FOUR, colours[1])
    else:
        _pad_picture(cv, 3, 3, 144, FOUR, colours[0])
        _pad_picture(cv, 163, 3, 144, FOUR, colours[1])
    return cv


def make_style_icon(style):
    w, h = STYLE_ICON
    cv = Canvas(w, h)
    _, colours, _, _ = STYLE_INFO[style]
    plate = rounded_rect_mask(w, h, (2, 2, w - 2, h - 2), 12)
    cv.paint(plate, vgradient(w, h, (30, 36, 80), (8, 10, 28), 2, h - 2), 0.95)
    glow_rim(cv, plate, colours[-1], width=2, glow=0, light=0.35)
    mini = {k: 0 for k in (FOUR if style != "SOLO" else SIX)}
    if style in ("SINGLE", "SOLO"):
        _mini_pad(cv, 19, 8, 36, mini, colours[0])
    else:
        # Versus: two pads apart; double: two pads joined into one floor.
        gap = 6 if style == "VERSUS" else 0
        size = 30 if style == "VERSUS" else 32
        x0 = (w - 2 * size - gap) / 2.0
        _mini_pad(cv, x0, 16, size, mini, colours[0])
        _mini_pad(cv, x0 + size + gap, 16, size, mini, colours[1])
    neon_text(cv, STYLE_INFO[style][0], FONT_COND_BOLD, 14, colours[-1], cy=60, max_w=64, max_h=10,
              spacing=1, fill_top=WHITE, fill_bottom=mix(colours[-1], WHITE, 0.4), glow=1.0, outline=1.0)
    return cv


def _mini_pad(cv, x0, y0, size, lit, colour):
    cell = size / 3.0
    for r in range(3):
        for c in range(3):
            box = (x0 + c * cell + 1, y0 + r * cell + 1, x0 + (c + 1) * cell - 1, y0 + (r + 1) * cell - 1)
            m = rounded_rect_mask(cv.w, cv.h, tuple(int(round(v)) for v in box), 2)
            cv.paint(m, colour if (r, c) in lit else (46, 52, 92))


def make_style_text(style):
    w, h = STYLE_TEXT
    cv = Canvas(w, h)
    name, colours, players, lines = STYLE_INFO[style]
    colour = colours[-1]
    neon_text(cv, name, FONT_BOLD_OBLIQUE, 46, colour, cy=30, max_w=214, max_h=36, spacing=2,
              fill_top=WHITE, fill_bottom=colour, glow=3.0, outline=2.0)
    bar = np.zeros((h, w), np.float32)
    bar[60:62, 8:w - 8] = 1
    cv.paint(bar, hgradient(w, h, colour, scale(colour, 0.1)), 0.9)
    # Lines keep their font size (no height fit), so descenders do not shrink a line.
    m = text_mask(w, h, players, FONT_COND_BOLD, 15, cx=8, cy=76, anchor="lm", max_w=214, spacing=1)
    cv.paint(np.clip(grow(m, 1), 0, 1), INK, 0.8)
    cv.paint(m, mix(colour, WHITE, 0.5))
    for i, line in enumerate(lines):
        m = text_mask(w, h, line, FONT_COND_BOLD, 15, cx=8, cy=104 + 22 * i, anchor="lm", max_w=214)
        cv.paint(np.clip(grow(m, 1), 0, 1), INK, 0.8)
        cv.paint(m, (235, 238, 250))
    return cv


# ----- profile select ------------------------------------------------------------------------

def make_profile_players():
    """Two player panels (320 x 344) and two name plates (320 x 80) that frame
    the picture carousel: open in the middle, faded at the ends."""
    sheet = Canvas(640, 424)
    for p in range(2):
        colour = PLAYER[p]
        cv = Canvas(320, 344)
        m = rounded_rect_mask(320, 344, (2, 2, 318, 342), 14)
        cv.paint(m, vgradient(320, 344, (20, 24, 58), (8, 9, 24), 2, 342), 0.86)
        glow_rim(cv, m, colour, width=2, glow=2.0, strength=0.5, light=0.35)
        head = rounded_rect_mask(320, 344, (2, 2, 318, 40), 14) * (np.arange(344)[:, None] < 40)
        cv.paint(head, vgradient(320, 344, scale(colour, 0.6), scale(colour, 0.2), 2, 40), 0.9)
        neon_text(cv, "PLAYER %d" % (p + 1), FONT_BOLD_OBLIQUE, 24, colour, cy=21, max_w=200, max_h=18,
                  spacing=2, fill_top=WHITE, fill_bottom=mix(colour, WHITE, 0.4), glow=1.5, outline=1.4)
        # Statistic rows start 177 below the panel top, 19 apart.
        for i in range(7):
            y = 175 + 19 * i
            row = np.zeros((344, 320), np.float32)
            row[y:y + 18, 14:306] = 1
            cv.paint(row, (30, 36, 78) if i % 2 == 0 else (20, 24, 56), 0.7)
        sheet.paste(cv, 320 * p, 0)
        plate = Canvas(320, 80)
        outer = rounded_rect_mask(320, 80, (0, 0, 320, 80), 12)
        window = rounded_rect_mask(320, 80, (4, 4, 316, 76), 9)
        xs = np.arange(320, dtype=np.float32) + 0.5
        fade = np.clip(1 - np.minimum(xs, 320 - xs) / 60.0, 0, 1)[None, :] * np.ones((80, 1))
        plate.paint(window * fade, (8, 9, 24), 0.9)
        plate.paint(np.clip(outer - window, 0, 1), vgradient(320, 80, mix(colour, WHITE, 0.4), scale(colour, 0.6)))
        sel = rounded_rect_mask(320, 80, (124, 6, 196, 74), 8)
        glow_rim(plate, sel, WHITE, width=2, glow=1.5, strength=0.5, light=0.0)
        sheet.paste(plate, 320 * p, 344)
    return sheet
