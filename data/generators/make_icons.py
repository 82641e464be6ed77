#!/usr/bin/python3
"""Draws Kelvara's application icon: four arrows of a dance pad around a
lit centre on a dark rounded square. Writes data/icons/kelvara.svg and the
48, 128 and 256 pixel PNG files from the same shapes (Pillow, python3-pil).

Usage: /usr/bin/python3 data/generators/make_icons.py [OUT_FOLDER]
"""
import os
import sys

from PIL import Image, ImageDraw

SIZES = (48, 128, 256)
UNIT = 256  # the shapes are laid out on a 256 x 256 grid

BACKGROUND = (24, 20, 48)
EDGE = (92, 78, 180)
CENTRE = (255, 214, 90)
# Up, down, left, right: the stage's arrow colours.
ARROWS = (
    ((128, 22), (0, -1), (90, 170, 255)),
    ((128, 234), (0, 1), (90, 170, 255)),
    ((22, 128), (-1, 0), (255, 96, 150)),
    ((234, 128), (1, 0), (255, 96, 150)),
)


def arrow_points(tip, direction):
    """An arrow of a head and a shaft pointing along direction, tip first."""
    (tx, ty), (dx, dy) = tip, direction
    px, py = -dy, dx  # across the arrow
    shape = ((0, 0), (44, 40), (44, 16), (78, 16), (78, -16), (44, -16), (44, -40))
    return [(tx - dx * along + px * side, ty - dy * along + py * side) for along, side in shape]


def svg_text():
    lines = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        '  <rect x="4" y="4" width="248" height="248" rx="44" fill="rgb%s" stroke="rgb%s" stroke-width="8"/>'
        % (BACKGROUND, EDGE),
        '  <circle cx="128" cy="128" r="30" fill="rgb%s"/>' % (CENTRE,),
    ]
    for tip, direction, colour in ARROWS:
        points = " ".join("%g,%g" % p for p in arrow_points(tip, direction))
        lines.append('  <polygon points="%s" fill="rgb%s"/>' % (points, colour))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def png_image(size):
    # Drawn four times larger, then reduced: smooth edges at every size.
    scale = size * 4 / UNIT
    big = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)

    def s(v):
        return v * scale

    draw.rounded_rectangle((s(4), s(4), s(252), s(252)), radius=s(44), fill=BACKGROUND, outline=EDGE,
                           width=max(1, round(s(8))))
    draw.ellipse((s(98), s(98), s(158), s(158)), fill=CENTRE)
    for tip, direction, colour in ARROWS:
        draw.polygon([(s(x), s(y)) for x, y in arrow_points(tip, direction)], fill=colour)
    return big.resize((size, size), Image.LANCZOS)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "icons")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "kelvara.svg"), "w", encoding="utf-8") as f:
        f.write(svg_text())
    for size in SIZES:
        png_image(size).save(os.path.join(out, "kelvara-%d.png" % size), optimize=True)


if __name__ == "__main__":
    main()
