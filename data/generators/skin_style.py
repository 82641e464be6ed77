"""Shared palette and drawing helpers of the Default skin (neon on dark).

Everything is drawn in float RGBA with premultiplied colour, shapes are
rasterised four times oversized and reduced for antialiasing, glows are
Gaussian blurs of the shape masks. Every skin image generator builds on these
so that the look stays one.
"""
import colorsys
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 4  # oversampling factor of shape masks

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
FONT_BOLD = FONT_DIR + "DejaVuSans-Bold.ttf"
FONT_COND_BOLD = FONT_DIR + "DejaVuSansCondensed-Bold.ttf"
FONT_BOLD_OBLIQUE = FONT_DIR + "DejaVuSans-BoldOblique.ttf"
FONT_COND_BOLD_OBLIQUE = FONT_DIR + "DejaVuSansCondensed-BoldOblique.ttf"

# Palette: 0..255 RGB tuples.
INK = (8, 10, 22)            # near-black outline and backdrop
NIGHT = (14, 18, 40)         # panel fill
DUSK = (30, 36, 74)          # lighter panel
STEEL = (96, 108, 150)       # neutral rims
WHITE = (255, 255, 255)
CYAN = (0, 225, 255)
BLUE = (48, 140, 255)
MAGENTA = (255, 52, 170)
PINK = (255, 64, 120)
VIOLET = (160, 90, 255)
YELLOW = (255, 218, 60)
ORANGE = (255, 146, 40)
GREEN = (70, 255, 130)
LIME = (190, 255, 70)
RED = (255, 56, 64)

PLAYER = [CYAN, MAGENTA]     # player 1, player 2 accents
# Colour banks of the step arrows: quarter, eighth, other notes.
BANKS = [PINK, BLUE, YELLOW]
# Difficulty tints (BASIC, ANOTHER, MANIAC, SMANIAC) as the game tints them.
DIFFICULTY = [(0xE0, 0xD4, 0x00), (0xE8, 0x48, 0x68), (0x10, 0xC0, 0x50), (0xD4, 0x00, 0xE0)]
DIFFICULTY_NAMES = ["BASIC", "ANOTHER", "MANIAC", "SMANIAC"]
HOLD = (120, 255, 90)        # freeze arrow colour

# Column directions: Left, Down, Up, Right, Up-Left, Up-Right (degrees, 0 = up,
# clockwise on screen).
COLUMN_ANGLES = [-90, 180, 0, 90, -45, 45]


def hsv(h, s, v):
    r, g, b = colorsys.hsv_to_rgb(h % 1.0, s, v)
    return (int(r * 255), int(g * 255), int(b * 255))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def scale(c, f):
    return tuple(max(0, min(255, int(round(v * f)))) for v in c)


class Canvas:
    """A float RGBA picture with premultiplied colour."""

    def __init__(self, w, h, bg=None):
        self.w, self.h = w, h
        self.c = np.zeros((h, w, 3), np.float32)
        self.a = np.zeros((h, w), np.float32)
        if bg is not None:
            self.c[:] = np.array(bg, np.float32) / 255.0
            self.a[:] = 1.0

    def paint(self, mask, colour, opacity=1.0):
        """Paints colour (RGB tuple or HxWx3 array 0..255) through a 0..1 mask."""
        m = np.clip(mask * opacity, 0.0, 1.0)
        col = np.asarray(colour, np.float32) / 255.0
        if col.ndim == 1:
            col = col[None, None, :]
        self.c = col * m[..., None] + self.c * (1.0 - m[..., None])
        self.a = m + self.a * (1.0 - m)

    def add_light(self, mask, colour, opacity=1.0):
        """Additive light (glints) that also raises the alpha."""
        m = np.clip(mask * opacity, 0.0, 1.0)
        col = np.asarray(colour, np.float32) / 255.0
        if col.ndim == 1:
            col = col[None, None, :]
        self.c = np.minimum(self.c + col * m[..., None], 1.0)
        self.a = np.maximum(self.a, np.minimum(1.0, self.a + m))
        self.c = np.minimum(self.c, self.a[..., None])

    def paste(self, other, x, y):
        """Draws another canvas over this one at (x, y)."""
        h, w = other.h, other.w
        sc = self.c[y:y + h, x:x + w]
        sa = self.a[y:y + h, x:x + w]
        self.c[y:y + h, x:x + w] = other.c + sc * (1.0 - other.a[..., None])
        self.a[y:y + h, x:x + w] = other.a + sa * (1.0 - other.a)

    def image(self, mode="RGBA"):
        a = np.clip(self.a, 0, 1)
        safe = np.where(a > 1e-6, a, 1.0)
        rgb = np.clip(self.c / safe[..., None], 0, 1)
        if mode == "RGB":  # opaque pictures: premultiplied colour over black
            rgb = np.clip(self.c, 0, 1)
            return Image.fromarray((rgb * 255 + 0.5).astype(np.uint8), "RGB")
        out = np.dstack([rgb * 255, a * 255])
        return Image.fromarray((out + 0.5).astype(np.uint8), "RGBA")


# ----- masks ---------------------------------------------------------------

def mask_draw(w, h, fn):
    """Calls fn(draw, s) on an oversized L image (s = SS) and returns a 0..1 mask."""
    im = Image.new("L", (w * SS, h * SS), 0)
    fn(ImageDraw.Draw(im), SS)
    im = im.resize((w, h), Image.BOX)
    return np.asarray(im, np.float32) / 255.0


def polygon_mask(w, h, pts):
    return mask_draw(w, h, lambda d, s: d.polygon([(x * s, y * s) for x, y in pts], fill=255))


def polygon_outline_mask(w, h, pts, width):
    def fn(d, s):
        p = [(x * s, y * s) for x, y in pts]
        d.line(p + [p[0], p[1]], fill=255, width=max(1, int(width * s)), joint="curve")
    return mask_draw(w, h, fn)


def rounded_rect_mask(w, h, box, r):
    x0, y0, x1, y1 = box
    return mask_draw(w, h, lambda d, s: d.rounded_rectangle(
        (x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), radius=r * s, fill=255))


def ellipse_mask(w, h, box):
    x0, y0, x1, y1 = box
    return mask_draw(w, h, lambda d, s: d.ellipse((x0 * s, y0 * s, x1 * s - 1, y1 * s - 1), fill=255))


def blur(mask, radius):
    if radius <= 0:
        return mask.copy()
    im = Image.fromarray(np.clip(mask * 255, 0, 255).astype(np.uint8), "L")
    im = im.filter(ImageFilter.GaussianBlur(radius))
    return np.asarray(im, np.float32) / 255.0


def blurf(mask, radius):
    """Float Gaussian blur (keeps faint tails that an 8-bit blur would lose)."""
    if radius <= 0:
        return mask.copy()
    r = int(math.ceil(radius * 3))
    xs = np.arange(-r, r + 1, dtype=np.float32)
    k = np.exp(-(xs ** 2) / (2 * radius * radius))
    k /= k.sum()
    pad = np.pad(mask, r, mode="constant")
    tmp = np.apply_along_axis(lambda v: np.convolve(v, k, mode="valid"), 1, pad)
    return np.apply_along_axis(lambda v: np.convolve(v, k, mode="valid"), 0, tmp)


def grow(mask, radius):
    """Dilates a mask by about radius pixels (soft edge kept)."""
    if radius <= 0:
        return mask.copy()
    im = Image.fromarray(np.clip(mask * 255, 0, 255).astype(np.uint8), "L")
    size = int(radius) * 2 + 1
    im = im.filter(ImageFilter.MaxFilter(size))
    return np.asarray(im, np.float32) / 255.0


def shrink(mask, radius):
    """Erodes a mask; outside the picture counts as empty, so shapes that touch
    the border get their rim there too."""
    r = int(radius)
    if r <= 0:
        return mask.copy()
    padded = np.pad(mask, r + 1, mode="constant")
    im = Image.fromarray(np.clip(padded * 255, 0, 255).astype(np.uint8), "L")
    im = im.filter(ImageFilter.MinFilter(2 * r + 1))
    return (np.asarray(im, np.float32) / 255.0)[r + 1:-(r + 1), r + 1:-(r + 1)]


def vgradient(w, h, top, bottom, y0=0, y1=None):
    """An HxWx3 vertical gradient between two colours."""
    y1 = h if y1 is None else y1
    t = np.clip((np.arange(h, dtype=np.float32) - y0) / max(1, (y1 - y0 - 1)), 0, 1)
    top = np.array(top, np.float32)
    bottom = np.array(bottom, np.float32)
    col = top[None, :] + (bottom - top)[None, :] * t[:, None]
    return np.repeat(col[:, None, :], w, axis=1)


def hgradient(w, h, left, right):
    t = np.linspace(0, 1, w, dtype=np.float32)
    left = np.array(left, np.float32)
    right = np.array(right, np.float32)
    col = left[None, :] + (right - left)[None, :] * t[:, None]
    return np.repeat(col[None, :, :], h, axis=0)


def dir_gradient(w, h, angle_deg, c_from, c_to, cx=None, cy=None, extent=None):
    """Gradient along a direction (0 = towards the top), c_to at the far end."""
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy
    extent = max(w, h) / 2 if extent is None else extent
    a = math.radians(angle_deg)
    ux, uy = math.sin(a), -math.cos(a)
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    t = ((xs + 0.5 - cx) * ux + (ys + 0.5 - cy) * uy) / (2 * extent) + 0.5
    t = np.clip(t, 0, 1)[..., None]
    f = np.array(c_from, np.float32)
    to = np.array(c_to, np.float32)
    return f + (to - f) * t


# ----- shapes --------------------------------------------------------------

# The step arrow pointing up in a 64 x 64 cell, centred on (32, 31.5).
ARROW_UP = [(32, 4), (59, 31), (51.5, 38.5), (40, 27), (40, 59), (24, 59),
            (24, 27), (12.5, 38.5), (5, 31)]


def rotate_points(pts, angle_deg, cx=32.0, cy=31.5, k=1.0, ox=0.0, oy=0.0):
    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)
    out = []
    for x, y in pts:
        dx, dy = (x - 32.0) * k, (y - 31.5) * k
        out.append((cx + ox + dx * ca - dy * sa, cy + oy + dx * sa + dy * ca))
    return out


def arrow_points(angle, k=1.0, cx=32.0, cy=31.5):
    return rotate_points(ARROW_UP, angle, cx, cy, k)


# ----- text ----------------------------------------------------------------

def font(path, size):
    return ImageFont.truetype(path, size)


def text_mask(w, h, text, path, size, cx=None, cy=None, max_w=None, max_h=None,
              anchor="mm", spacing=0, stretch=1.0):
    """A 0..1 mask of text centred on (cx, cy), scaled down to fit max_w x max_h."""
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy
    f = ImageFont.truetype(path, size * SS)
    # Measure with letter spacing.
    widths = [f.getlength(ch) for ch in text]
    total = sum(widths) + spacing * SS * (len(text) - 1)
    bbox = f.getbbox(text, anchor="ls")
    th = bbox[3] - bbox[1]
    sx = stretch
    if max_w is not None and total * sx > max_w * SS:
        sx = max_w * SS / total
    sy = 1.0
    if max_h is not None and th > max_h * SS:
        sy = max_h * SS / th
        sx = min(sx, sx * sy / 1.0) if stretch == 1.0 else sx
    # Draw the text unscaled on its own image, then scale into place.
    pad = 8 * SS
    tw = int(total) + 2 * pad
    tim = Image.new("L", (tw, int(th) + 2 * pad), 0)
    d = ImageDraw.Draw(tim)
    x = pad
    for ch, cw in zip(text, widths):
        d.text((x, pad - bbox[1]), ch, font=f, fill=255, anchor="ls")
        x += cw + spacing * SS
    nw = max(1, int(round(tw * sx)))
    nh = max(1, int(round(tim.height * sy)))
    tim = tim.resize((nw, nh), Image.LANCZOS)
    big = Image.new("L", (w * SS, h * SS), 0)
    px = int(round(cx * SS - (total * sx) / 2 - pad * sx))
    py = int(round(cy * SS - (th * sy) / 2 - pad * sy))
    if anchor == "lm":
        px = int(round(cx * SS - pad * sx))
    elif anchor == "rm":
        px = int(round(cx * SS - total * sx - pad * sx))
    big.paste(tim, (px, py))
    big = big.resize((w, h), Image.BOX)
    return np.asarray(big, np.float32) / 255.0


def neon_text(cv, text, path, size, colour, cx=None, cy=None, max_w=None, max_h=None,
              anchor="mm", spacing=0, fill_top=None, fill_bottom=None, glow=2.5,
              outline=2.0, glow_strength=0.9, stretch=1.0):
    """Outlined, gradient-filled text with a coloured glow: the skin's headline look."""
    m = text_mask(cv.w, cv.h, text, path, size, cx, cy, max_w, max_h, anchor, spacing, stretch)
    if glow > 0:
        cv.paint(np.clip(blur(grow(m, outline), glow) * 1.6, 0, 1), colour, glow_strength)
    if outline > 0:
        cv.paint(np.clip(blur(grow(m, outline), 0.6) * 1.3, 0, 1), INK)
    top = fill_top if fill_top is not None else mix(colour, WHITE, 0.75)
    bot = fill_bottom if fill_bottom is not None else colour
    ys = np.nonzero(m.max(axis=1) > 0.05)[0]
    y0, y1 = (ys[0], ys[-1] + 1) if len(ys) else (0, cv.h)
    cv.paint(m, vgradient(cv.w, cv.h, top, bot, y0, y1))
    return m
