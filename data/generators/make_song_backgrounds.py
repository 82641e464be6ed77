#!/usr/bin/env python3
"""Background script, pictures and lyrics of the demo song "Night Pulse".

Adds to the song folder made by make_songs.py:
  bg-grid.png    a 64 x 64 tile with its own alpha (a moving tiled layer)
  bg-pulse.png   a four-frame animation strip, 64 x 64 frames stacked, on a
                 black ground that the colour key makes transparent
  bg-banner.png  a 256 x 48 banner with its own alpha
  night-pulse.lrc  timed lyrics with a colour line and an offset line
and (re)writes the "#BACKGROUND:" section of night-pulse.kvr.

Pure Python (zlib) so that it needs nothing beyond the standard library.
Run from the repository root:
    /usr/bin/python3 data/generators/make_song_backgrounds.py [SONGS_DIR]
"""
import math
import os
import re
import struct
import sys
import zlib

DEFAULT_SONGS = os.path.join(os.path.dirname(__file__), "..", "Songs", "Kelvara Demo")
STEM = "night-pulse"
FOLDER = "Night Pulse"

SECTION = """#BACKGROUND:
// layer 1: a tiled grid drifting right and down, at alpha 180
1:LAYER:1 FILE:bg-grid.png MOVE:0.02,0.01 FADE:180,0,0
// layer 2: a pulsing ring, one tile (the spacing pushes the next off screen)
2:LAYER:2 FILE:bg-pulse.png ANIMATE:4 SIZE:2 POSITION:256,176 SPACING:640,480
// layer 3: a banner across the top, tinted
3:LAYER:3 FILE:"bg-banner.png" POSITION:192,60 SPACING:640,480 MULT:1,0.8,1
// layer-off events: a line giving the layer, then OFF
B:LAYER:2
B:OFF
C:LAYER:3
C:OFF
D:LAYER:1
D:OFF
// one character per eighth note
SCRIPT:1.......2.......3.......B.......C.......D;
#END;
"""

LYRICS = """[ti:Night Pulse]
[ar:Kelvara Demo Band]
[COLOR]0xFFFFFF,0x40E0FF,0xFFD040
[offset:200]
[0:03.00]{c1}Night{c0} pulse
[0:05.50]Feel the {c2}beat{c0}|under the lights
[0:08.00]{c1}Step{c0} by {c1}step
[0:10.50]Into the {c2}night
[0:13.00]{c1}Night{c0} pulse|{c2}again
[0:16.00]
"""


def png(path, width, height, pixels, alpha):
    """pixels: rows of (r, g, b, a) tuples; alpha False writes RGB."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw.extend(p if alpha else p[:3])
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    head = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def grid():
    rows = []
    for y in range(64):
        row = []
        for x in range(64):
            line = min(x % 32, y % 32) < 2
            dot = (x - 16) ** 2 + (y - 16) ** 2 < 10 or (x - 48) ** 2 + (y - 48) ** 2 < 10
            if line:
                row.append((60, 200, 255, 200))
            elif dot:
                row.append((255, 90, 200, 230))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def pulse():
    rows = []
    for frame in range(4):
        radius = 10 + frame * 6
        for y in range(64):
            row = []
            for x in range(64):
                d = math.hypot(x - 31.5, y - 31.5)
                if abs(d - radius) < 3:
                    row.append((255, 200 - frame * 30, 40, 255))
                elif d < 5:
                    row.append((255, 255, 255, 255))
                else:
                    row.append((0, 0, 0, 255))  # the key colour (bottom-left)
            rows.append(row)
    return rows


def banner():
    rows = []
    for y in range(48):
        row = []
        for x in range(256):
            edge = min(y, 47 - y)
            if edge < 3:
                row.append((255, 255, 255, 230))
            elif (x // 16 + y // 16) % 2 == 0:
                row.append((200, 40, 160, 170))
            else:
                row.append((120, 20, 200, 170))
        rows.append(row)
    return rows


def add_backgrounds(folder):
    png(os.path.join(folder, "bg-grid.png"), 64, 64, grid(), True)
    png(os.path.join(folder, "bg-pulse.png"), 64, 256, pulse(), False)
    png(os.path.join(folder, "bg-banner.png"), 256, 48, banner(), True)
    song = os.path.join(folder, STEM + ".kvr")
    with open(song, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"#BACKGROUND:.*?#END;\n?", "", text, flags=re.S)
    if not text.endswith("\n"):
        text += "\n"
    with open(song, "w", encoding="utf-8", newline="\n") as f:
        f.write(text + SECTION)
    with open(os.path.join(folder, STEM + ".lrc"), "w", encoding="utf-8", newline="\n") as f:
        f.write(LYRICS)


if __name__ == "__main__":
    songs = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SONGS
    add_backgrounds(os.path.join(songs, FOLDER))
