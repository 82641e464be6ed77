"""Step arrows, receptors, freeze arrows and hit flashes of the Default skin."""
import math

import numpy as np

from skin_style import (BANKS, COLUMN_ANGLES, HOLD, INK, ORANGE, RED, STEEL, WHITE, YELLOW, CYAN,
                        Canvas, arrow_points, blur, dir_gradient, grow, hsv, mix, polygon_mask,
                        rotate_points, scale, shrink, ARROW_UP)

ARROW_K = 0.84  # arrow size inside its 64-pixel cell, leaving room for the glow


def _sheen(w, h, angle, pos, width=7.0, cx=32.0, cy=31.5):
    """A soft light band across the cell, perpendicular to the arrow direction."""
    a = math.radians(angle)
    ux, uy = math.sin(a), -math.cos(a)
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    d = (xs + 0.5 - cx) * ux + (ys + 0.5 - cy) * uy
    return np.exp(-((d - pos) / width) ** 2)


def note_arrow(angle, colour, pulse=0.0, sheen=None, k=ARROW_K):
    """The neon step arrow: colour glow, dark outline, gradient body, light rim."""
    cv = Canvas(64, 64)
    m = polygon_mask(64, 64, arrow_points(angle, k))
    cv.paint(np.clip(blur(m, 3.2) * 1.5, 0, 1), colour, 0.55 + 0.35 * pulse)
    cv.paint(np.clip(blur(grow(m, 2), 0.7) * 1.4, 0, 1), INK)
    body = dir_gradient(64, 64, angle, scale(colour, 0.55), mix(colour, WHITE, 0.25), extent=24)
    cv.paint(m, body)
    inner = shrink(m, 3)
    rim = np.clip(m - inner, 0, 1)
    cv.paint(rim, mix(colour, WHITE, 0.65), 0.85)
    core = blur(shrink(m, 6), 2.0)
    cv.add_light(core * m, mix(colour, WHITE, 0.5), 0.18 + 0.45 * pulse)
    if sheen is not None:
        cv.add_light(_sheen(64, 64, angle, sheen) * inner, WHITE, 0.45)
    return cv


def note_overlay(angle, j, k=ARROW_K):
    """Beat glint drawn over every note arrow: brightest on the beat (j = 0)."""
    cv = Canvas(64, 64)
    m = polygon_mask(64, 64, arrow_points(angle, k))
    level = [1.0, 0.7, 0.5, 0.38][j]
    rim = np.clip(m - shrink(m, 2), 0, 1)
    cv.paint(rim, WHITE, 0.75 * level)
    inner = blur(shrink(m, 4), 2.5) * m
    cv.paint(inner, WHITE, 0.35 * level)
    return cv


def solo_arrow(angle, colour, pulse, sheen):
    """Glassy neon tube arrow of the solo set: bright rim, see-through body."""
    cv = Canvas(64, 64)
    m = polygon_mask(64, 64, arrow_points(angle, ARROW_K))
    cv.paint(np.clip(blur(m, 3.5) * 1.6, 0, 1), colour, 0.6 + 0.35 * pulse)
    cv.paint(np.clip(blur(grow(m, 1), 0.6) * 1.3, 0, 1), INK, 0.9)
    inner = shrink(m, 4)
    cv.paint(inner, dir_gradient(64, 64, angle, scale(colour, 0.25), scale(colour, 0.6), extent=24),
             0.8)
    rim = np.clip(m - inner, 0, 1)
    cv.paint(rim, colour)
    cv.paint(np.clip(m - shrink(m, 2), 0, 1) * np.clip(shrink(grow(m, 0), 1), 0, 1), mix(colour, WHITE, 0.8), 0.9)
    cv.add_light(blur(inner, 2) * inner, colour, 0.15 + 0.55 * pulse)
    cv.add_light(_sheen(64, 64, angle, sheen, 5.0) * inner, WHITE, 0.4)
    return cv


def classic_arrow(angle, colour, pulse, phase):
    """The classic set: flat solid arrow, thick outline, white inner stroke, banded."""
    cv = Canvas(64, 64)
    m = polygon_mask(64, 64, arrow_points(angle, 0.9))
    cv.paint(np.clip(blur(grow(m, 3), 0.5) * 1.4, 0, 1), INK)
    a = math.radians(angle)
    ux, uy = math.sin(a), -math.cos(a)
    ys, xs = np.mgrid[0:64, 0:64].astype(np.float32)
    d = (xs + 0.5 - 32) * ux + (ys + 0.5 - 31.5) * uy
    bands = 0.5 + 0.5 * np.sin((d / 10.0 + phase) * 2 * math.pi)
    lo = np.array(scale(colour, 0.72), np.float32)
    hi = np.array(mix(colour, WHITE, 0.15), np.float32)
    fill = lo + (hi - lo) * bands[..., None]
    fill = fill * (0.85 + 0.15 * pulse) + 255 * 0.12 * pulse
    cv.paint(m, np.clip(fill, 0, 255))
    stroke = np.clip(shrink(m, 2) - shrink(m, 4), 0, 1)
    cv.paint(stroke, WHITE, 0.9)
    return cv


PULSE = [1.0, 0.6, 0.35, 0.15]  # brightness by sixteenth inside the beat


def make_narrows():
    """Note arrows: 16 frames per column cycling through the hue wheel (each
    note shows the phase of its place in the beat), then 4 beat-glint overlays."""
    sheet = Canvas(384, 1280)
    for c, ang in enumerate(COLUMN_ANGLES):
        for n in range(16):
            col = hsv(0.95 - n / 16.0, 0.82, 1.0)
            sheet.paste(note_arrow(ang, col, pulse=0.25), 64 * c, 64 * n)
        for j in range(4):
            sheet.paste(note_overlay(ang, j), 64 * c, 1024 + 64 * j)
    return sheet


def _banked(draw):
    sheet = Canvas(1152, 768)
    for b, colour in enumerate(BANKS):
        for c, ang in enumerate(COLUMN_ANGLES):
            for n in range(12):
                sheet.paste(draw(ang, colour, n), 64 * (c + 6 * b), 64 * n)
    return sheet


def make_sarrows():
    return _banked(lambda ang, col, n: solo_arrow(ang, col, PULSE[n % 4], -26 + 52 * n / 11.0))


def make_carrows():
    return _banked(lambda ang, col, n: classic_arrow(ang, col, PULSE[n % 4], n / 12.0))


# ----- receptors -------------------------------------------------------------

def receptor(angle, lit, press):
    """Hollow target arrow; press frames 1 and 2 sink in and light up."""
    k = [ARROW_K, ARROW_K * 0.94, ARROW_K * 0.9][press]
    cv = Canvas(64, 64)
    m = polygon_mask(64, 64, arrow_points(angle, k))
    rim_col = mix(STEEL, WHITE, 0.35) if not lit else WHITE
    if lit:
        cv.paint(np.clip(blur(m, 3.5) * 1.6, 0, 1), CYAN, 0.75)
    if press:
        cv.paint(np.clip(blur(m, 4) * 1.8, 0, 1), mix(CYAN, WHITE, 0.5), 0.45 * press)
    cv.paint(np.clip(blur(grow(m, 1.5), 0.6) * 1.3, 0, 1), INK, 0.95)
    inner = shrink(m, 4)
    cv.paint(inner, (20, 26, 52), 0.55)
    if press:
        fill = [0.0, 0.6, 0.9][press]
        cv.paint(inner, dir_gradient(64, 64, angle, mix(CYAN, WHITE, 0.2), WHITE, extent=24), fill)
        rim_col = WHITE
    rim = np.clip(m - inner, 0, 1)
    cv.paint(rim, dir_gradient(64, 64, angle, scale(rim_col, 0.7), rim_col, extent=24))
    cv.paint(np.clip(inner - shrink(m, 5), 0, 1), INK, 0.6)
    return cv


def make_farrows():
    sheet = Canvas(384, 384)
    for d in range(2):
        for e in range(3):
            for g, ang in enumerate(COLUMN_ANGLES):
                sheet.paste(receptor(ang, d == 1, e), 64 * g, 64 * (2 * e + d))
    return sheet


# ----- freeze arrows -----------------------------------------------------------
# Pieces 0-2 are drawn white and tinted by the game with the pulsing hold
# colour; pieces 3-5 are drawn over them in the hold colour and only darkened
# (0x808080 not held, 0x303030 NG).

BODY_X0, BODY_X1 = 18, 46  # the body band inside the 64-pixel lane


def _band_mask(w, h, x0, x1):
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    xc = xs + 0.5
    return np.clip(np.minimum(xc - x0, x1 - xc) + 0.5, 0, 1)


def _tail_mask(x0, x1, cap_y, grow_by=0.0):
    """Band from the top down to cap_y, closed by a half-round cap."""
    w, h = 64, 44
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    xc, yc = xs + 0.5, ys + 0.5
    r = (x1 - x0) / 2.0 + grow_by
    cx = (x0 + x1) / 2.0
    band = np.clip(r - np.abs(xc - cx) + 0.5, 0, 1) * (yc <= cap_y)
    d = np.sqrt((xc - cx) ** 2 + (yc - cap_y) ** 2)
    cap = np.clip(r - d + 0.5, 0, 1) * (yc > cap_y)
    return np.clip(band + cap, 0, 1)


def hold_head_base(angle):
    cv = Canvas(64, 64)
    m = polygon_mask(64, 64, arrow_points(angle, ARROW_K))
    cv.paint(np.clip(blur(m, 3.5) * 1.5, 0, 1), WHITE, 0.7)
    cv.paint(m, dir_gradient(64, 64, angle, (150, 150, 150), WHITE, extent=24))
    return cv


def hold_head_overlay(angle):
    cv = Canvas(64, 64)
    m = polygon_mask(64, 64, arrow_points(angle, ARROW_K))
    cv.paint(np.clip(blur(grow(m, 2), 0.7) * 1.4, 0, 1) * (1 - m), INK)
    inner = shrink(m, 3)
    rim = np.clip(m - inner, 0, 1)
    cv.paint(rim, mix(HOLD, WHITE, 0.35))
    # Diagonal hatching in the body lets the pulsing base colour through.
    ys, xs = np.mgrid[0:64, 0:64].astype(np.float32)
    hatch = (np.sin((xs + ys) * 2 * math.pi / 8.0) > 0.55).astype(np.float32)
    cv.paint(blur(hatch, 0.5) * shrink(m, 5), scale(HOLD, 0.55), 0.5)
    cv.paint(np.clip(inner - shrink(m, 4), 0, 1), INK, 0.5)
    return cv


def hold_body_base():
    cv = Canvas(64, 16)
    band = _band_mask(64, 16, BODY_X0, BODY_X1)
    xs = np.arange(64, dtype=np.float32) + 0.5
    across = 0.65 + 0.35 * np.clip(1 - np.abs(xs - 32) / 14.0, 0, 1)
    col = np.repeat((np.stack([across] * 3, -1) * 255)[None, :, :], 16, 0)
    cv.paint(band, col, 0.9)
    # A soft halo on both sides (vertical only, so the tile repeats seamlessly).
    halo = np.exp(-((np.abs(xs - 32) - 14) / 3.0) ** 2) * (np.abs(xs - 32) > 14)
    cv.paint(np.repeat(halo[None, :], 16, 0), WHITE, 0.45)
    return cv


def _rails(h, x0, x1, width=3.0):
    xs = np.arange(64, dtype=np.float32) + 0.5
    left = np.clip(width / 2 - np.abs(xs - (x0 + width / 2)) + 0.5, 0, 1)
    right = np.clip(width / 2 - np.abs(xs - (x1 - width / 2)) + 0.5, 0, 1)
    return np.repeat((left + right)[None, :], h, 0)


def hold_body_overlay():
    cv = Canvas(64, 16)
    xs = np.arange(64, dtype=np.float32) + 0.5
    outer = np.clip(np.minimum(xs - (BODY_X0 - 1.5), (BODY_X1 + 1.5) - xs) + 0.5, 0, 1)
    edge = np.repeat((outer * (1 - _band_mask(64, 1, BODY_X0, BODY_X1)[0]))[None, :], 16, 0)
    cv.paint(edge, INK)
    cv.paint(_rails(16, BODY_X0, BODY_X1), mix(HOLD, WHITE, 0.3))
    # Chevrons that repeat every 16 pixels give the body a sense of travel.
    ys, xx = np.mgrid[0:16, 0:64].astype(np.float32)
    v = (ys + 0.5 + np.abs(xx + 0.5 - 32) * 0.6) % 16.0
    chevron = np.clip(1.6 - np.abs(v - 8.0), 0, 1) * _band_mask(64, 16, BODY_X0 + 4, BODY_X1 - 4)
    cv.paint(chevron, scale(HOLD, 0.5), 0.55)
    return cv


TAIL_CAP_Y = 13.0


def hold_tail_base():
    cv = Canvas(64, 44)
    m = _tail_mask(BODY_X0, BODY_X1, TAIL_CAP_Y)
    xs = np.arange(64, dtype=np.float32) + 0.5
    across = 0.65 + 0.35 * np.clip(1 - np.abs(xs - 32) / 14.0, 0, 1)
    col = np.repeat((np.stack([across] * 3, -1) * 255)[None, :, :], 44, 0)
    cv.paint(m, col, 0.9)
    halo = np.clip(_tail_mask(BODY_X0, BODY_X1, TAIL_CAP_Y, 4.0) - m, 0, 1)
    cv.paint(blur(halo, 1.5), WHITE, 0.45)
    return cv


def hold_tail_overlay():
    cv = Canvas(64, 44)
    m = _tail_mask(BODY_X0, BODY_X1, TAIL_CAP_Y)
    outer = _tail_mask(BODY_X0, BODY_X1, TAIL_CAP_Y, 1.5)
    cv.paint(np.clip(outer - m, 0, 1), INK)
    inner = _tail_mask(BODY_X0, BODY_X1, TAIL_CAP_Y, -3.0)
    cv.paint(np.clip(m - inner, 0, 1), mix(HOLD, WHITE, 0.3))
    ys, xx = np.mgrid[0:44, 0:64].astype(np.float32)
    v = (ys + 0.5 + np.abs(xx + 0.5 - 32) * 0.6) % 16.0
    chevron = np.clip(1.6 - np.abs(v - 8.0), 0, 1) * _tail_mask(BODY_X0 + 4, BODY_X1 - 4, TAIL_CAP_Y, -1)
    cv.paint(chevron, scale(HOLD, 0.5), 0.55)
    return cv


def make_freezes():
    sheet = Canvas(384, 252)
    body, body2 = hold_body_base(), hold_body_overlay()
    tail, tail2 = hold_tail_base(), hold_tail_overlay()
    for h, ang in enumerate(COLUMN_ANGLES):
        x = 64 * h
        sheet.paste(hold_head_base(ang), x, 0)
        sheet.paste(body, x, 64)
        sheet.paste(tail, x, 80)
        sheet.paste(hold_head_overlay(ang), x, 128)
        sheet.paste(body2, x, 192)
        sheet.paste(tail2, x, 208)
    return sheet


# ----- flashes -------------------------------------------------------------------

def small_flash(angle, u):
    """White arrow-shaped burst, tinted by the game per grade; grows and fades."""
    cv = Canvas(80, 80)
    k = 0.86 + 0.1 * u
    m = polygon_mask(80, 80, rotate_points(ARROW_UP, angle, 40, 40, k))
    fade = [1.0, 0.78, 0.52, 0.28][u]
    cv.paint(np.clip(blur(m, 4 + 1.5 * u) * 1.8, 0, 1), WHITE, 0.8 * fade)
    ring = np.clip(grow(m, 1 + u) - shrink(grow(m, 1 + u), 2), 0, 1)
    cv.paint(blur(ring, 0.6), WHITE, fade)
    cv.paint(blur(shrink(m, 3), 2.5) * m, WHITE, 0.7 * fade * (1 - u / 4.0))
    return cv


def large_flash(u):
    """Starburst for hits during a long combo: ring, rays and a hot core."""
    cv = Canvas(80, 80)
    ys, xs = np.mgrid[0:80, 0:80].astype(np.float32)
    dx, dy = xs + 0.5 - 40, ys + 0.5 - 40
    r = np.sqrt(dx * dx + dy * dy)
    th = np.arctan2(dy, dx)
    fade = [1.0, 0.85, 0.62, 0.36][u]
    radius = 17 + 6 * u
    ring = np.exp(-((r - radius) / (2.6 + 0.6 * u)) ** 2)
    rays = (0.5 + 0.5 * np.cos(th * 8 + u * 0.3)) ** 3 * np.clip(1 - r / (30 + 3 * u), 0, 1)
    rays2 = (0.5 + 0.5 * np.cos(th * 8 + math.pi / 8 * 8 / 8 + math.pi)) ** 8 * np.clip(1 - r / (24 + 4 * u), 0, 1)
    core = np.exp(-(r / (12 + 3 * u)) ** 2)
    cv.paint(np.clip(blur(ring, 3) * 1.6, 0, 1), WHITE, 0.8 * fade)
    cv.paint(np.clip(core, 0, 1), WHITE, 0.85 * fade * (1 - u / 5.0))
    cv.paint(np.clip(rays, 0, 1), WHITE, 0.9 * fade)
    cv.paint(np.clip(rays2, 0, 1), WHITE, 0.6 * fade)
    cv.paint(np.clip(ring * 1.2, 0, 1), WHITE, fade)
    edge = np.clip((39.5 - r) / 3.0, 0, 1)  # keep inside the cell
    cv.a *= edge
    cv.c *= edge[..., None]
    return cv


def held_flash(angle, u):
    """Sparkle at the receptor while a freeze is held; phases 2 and 3 flicker."""
    cv = Canvas(80, 80)
    m = polygon_mask(80, 80, rotate_points(ARROW_UP, angle, 40, 40, 0.95 + 0.05 * min(u, 2)))
    level = [0.7, 1.0, 0.9, 0.55][u]
    glow_col = mix(HOLD, WHITE, 0.45)
    cv.paint(np.clip(blur(grow(m, 2), 5) * 1.8, 0, 1), glow_col, 0.75 * level)
    ring = np.clip(grow(m, 1) - shrink(m, 1), 0, 1)
    cv.paint(blur(ring, 0.8), WHITE, level)
    rng = np.random.default_rng(17 + u)
    ys, xs = np.mgrid[0:80, 0:80].astype(np.float32)
    for _ in range(10):
        px, py = rng.uniform(14, 66, 2)
        s = rng.uniform(1.0, 2.2)
        star = np.exp(-(((xs - px) / s) ** 2 + ((ys - py) / 0.7) ** 2)) + \
            np.exp(-(((xs - px) / 0.7) ** 2 + ((ys - py) / s) ** 2))
        cv.add_light(np.clip(star, 0, 1), WHITE, 0.8 * level)
    return cv


def make_flash():
    sheet = Canvas(1040, 320)
    for i in range(13):
        for u in range(4):
            if i < 6:
                cell = small_flash(COLUMN_ANGLES[i], u)
            elif i == 6:
                cell = large_flash(u)
            else:
                cell = held_flash(COLUMN_ANGLES[i - 7], u)
            sheet.paste(cell, 80 * i, 80 * u)
    return sheet


# ----- mines ---------------------------------------------------------------------

MINE_FRAMES = 8


def mine(k):
    """Frame k of the pulsing mine: a dark round body with studs, a bright red
    ring that swells and fades, and a spark turning round the body. Round and
    red so it never reads as an arrow, bright-edged so it shows on dark lanes."""
    cv = Canvas(64, 64)
    ys, xs = np.mgrid[0:64, 0:64].astype(np.float32)
    dx, dy = xs + 0.5 - 32, ys + 0.5 - 32
    r = np.sqrt(dx * dx + dy * dy)
    th = np.arctan2(dy, dx)
    beat = 0.5 + 0.5 * math.cos(2 * math.pi * k / MINE_FRAMES)   # 1 on frame 0
    # warning glow behind everything
    cv.paint(np.clip(np.exp(-((r - 21) / (5 + 2 * beat)) ** 2) * 1.2, 0, 1), RED, 0.45 + 0.4 * beat)
    # studs round the body, eight of them
    studs = np.zeros_like(r)
    for i in range(8):
        a = i * math.pi / 4 + math.pi / 8
        sx, sy = 32 + 19 * math.cos(a), 32 + 19 * math.sin(a)
        studs = np.maximum(studs, np.clip(3.2 - np.sqrt((xs + 0.5 - sx) ** 2 + (ys + 0.5 - sy) ** 2), 0, 1))
    cv.paint(studs, mix(STEEL, INK, 0.35))
    # body: near-black sphere with a cold highlight
    body = np.clip(17.5 - r, 0, 1)
    cv.paint(np.clip(18.8 - r, 0, 1), INK)
    shade = np.clip(1 - r / 17.5, 0, 1)[..., None] * np.array((46, 40, 60), np.float32)[None, None, :]
    cv.paint(body, shade + np.array((14, 12, 22), np.float32))
    hl = np.exp(-(((xs + 0.5 - 26) / 5.0) ** 2 + ((ys + 0.5 - 25) / 3.5) ** 2))
    cv.add_light(hl * body, WHITE, 0.35)
    # the bright ring, thicker and hotter on the beat
    ring_r = 12.5 + 1.5 * beat
    ring = np.exp(-((r - ring_r) / (1.1 + 0.5 * beat)) ** 2)
    cv.paint(np.clip(ring * 1.3, 0, 1), mix(RED, ORANGE, 0.3 + 0.4 * beat))
    cv.add_light(np.clip(np.exp(-((r - ring_r) / 0.7) ** 2), 0, 1), mix(YELLOW, WHITE, 0.5), 0.4 + 0.5 * beat)
    # red core light
    cv.add_light(np.exp(-(r / (3.5 + 2 * beat)) ** 2), RED, 0.6 + 0.4 * beat)
    # spark: a four-pointed star turning round the ring
    a = 2 * math.pi * k / MINE_FRAMES - math.pi / 2
    px, py = 32 + 18 * math.cos(a), 32 + 18 * math.sin(a)
    ex, ey = xs + 0.5 - px, ys + 0.5 - py
    star = np.exp(-((ex / 4.5) ** 2 + (ey / 0.8) ** 2)) + np.exp(-((ex / 0.8) ** 2 + (ey / 4.5) ** 2))
    star += np.exp(-((ex ** 2 + ey ** 2) / 3.0))
    cv.paint(np.clip(blur(np.clip(star, 0, 1), 1.5) * 1.5, 0, 1), YELLOW, 0.6)
    cv.add_light(np.clip(star, 0, 1), WHITE, 1.0)
    edge = np.clip((31.5 - r) / 2.0, 0, 1)   # nothing touches the cell border
    cv.a *= edge
    cv.c *= edge[..., None]
    return cv


def make_mine():
    sheet = Canvas(64 * MINE_FRAMES, 64)
    for k in range(MINE_FRAMES):
        sheet.paste(mine(k), 64 * k, 0)
    return sheet
