#!/usr/bin/python3
"""Builds the demo songs in data/Songs/Kelvara Demo.

    /usr/bin/python3 data/generators/make_songs.py [songs folder]

Each song is composed here as event lists (make_songs_music.py), rendered
to audio through its tempo map, encoded (oggenc, or lame for the MP3 song),
and charted from the same events (make_songs_charts.py), so every arrow is
on a beat or note of the music.  The song files are then read back by a
small checker (tags, step characters, freezes closed, the parsed notes equal
to the intended ones, the MD5 of the music file) before anything is kept.
Banners (256 x 80, a wide banner) and backgrounds (640 x 480) are drawn with
Pillow.
"""

import hashlib
import math
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_sounds_synth as syn  # noqa: E402
import make_songs_charts as ch  # noqa: E402
import make_songs_music as mu  # noqa: E402
import make_song_backgrounds as bgs  # noqa: E402

DEFAULT_OUT = os.path.join(HERE, "..", "Songs")
GROUP = "Kelvara Demo"
ARTIST = "Kelvara Demo Band"
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

BAR = 16  # sixteenths per bar


# ================================================================ phrases

# Rhythms of two-bar phrases: (offset, length) in sixteenths.
R_OPEN = [(0, 4), (4, 2), (6, 2), (8, 4), (12, 2), (14, 2), (16, 6), (22, 2), (24, 8)]
R_ANSWER = [(0, 2), (2, 2), (4, 4), (8, 2), (10, 2), (12, 4), (16, 3), (19, 3), (22, 2), (24, 4), (28, 4)]
R_CLOSE = [(0, 4), (4, 4), (8, 2), (10, 2), (12, 4), (16, 12)]
R_RUN = [(0, 1), (1, 1), (2, 1), (3, 1), (4, 2), (6, 2), (8, 1), (9, 1), (10, 2), (12, 4), (16, 8), (24, 8)]
R_RISE = [(0, 2), (2, 2), (4, 2), (6, 2), (8, 1), (9, 1), (10, 1), (11, 1), (12, 1), (13, 1), (14, 1),
          (15, 1), (16, 8), (24, 2), (26, 2), (28, 1), (29, 1), (30, 1), (31, 1)]
R_MOTIF = [(0, 3), (3, 3), (6, 4), (10, 2), (12, 4)]
# Gear Change: driving eighths that push across the bar line
G_DRIVE = [(0, 2), (2, 2), (4, 2), (6, 4), (10, 2), (12, 4), (16, 2), (18, 2), (20, 2), (22, 4), (26, 6)]
G_WIDE = [(0, 6), (6, 2), (8, 4), (12, 4), (16, 6), (22, 2), (24, 8)]
# Night Pulse: syncopated sixteenths
N_SYNC = [(0, 3), (3, 3), (6, 2), (8, 2), (10, 4), (14, 2), (16, 3), (19, 3), (22, 4), (26, 6)]
N_ECHO = [(0, 2), (2, 1), (3, 3), (6, 2), (8, 4), (12, 2), (14, 2), (16, 3), (19, 1), (20, 4), (24, 2),
          (26, 2), (28, 4)]
N_CLOSE = [(0, 3), (3, 3), (6, 2), (8, 8), (16, 16)]


def arch(x):
    return 0.35 + 0.5 * math.sin(math.pi * min(1.0, x * 1.1))


def fall(x):
    return 0.8 - 0.55 * x


def rise(x):
    return 0.25 + 0.7 * x


def valley(x):
    return 0.75 - 0.45 * math.sin(math.pi * x)


class Composer:
    """Helpers that write bars of an arrangement."""

    def __init__(self, arr, prog, tonic, mode):
        self.a = arr
        self.prog = prog          # list of (root, kind), one per bar, cycled
        self.tonic = tonic
        self.mode = mode

    def chord(self, bar):
        root, kind = self.prog[bar % len(self.prog)]
        return ch_voicing(mu.triad(root, kind))

    def chord_at(self, pos):
        return self.chord(int(pos) // BAR)

    def root(self, bar):
        return self.prog[bar % len(self.prog)][0]

    def pads(self, bars, length=BAR):
        for b in bars:
            self.a.chords.append((b * BAR, self.chord(b), length))

    def bass(self, bars, pattern="offbeat"):
        for b in bars:
            r = self.root(b)
            low = r - 24 if r >= 52 else r - 12
            if pattern == "offbeat":
                for e in range(4):
                    self.a.bass.append((b * BAR + e * 4 + 2, low, 2))
            elif pattern == "eighths":
                for e in range(8):
                    self.a.bass.append((b * BAR + e * 2, low + (12 if e % 4 == 3 else 0), 2))
            elif pattern == "rolling":
                for e in range(16):
                    self.a.bass.append((b * BAR + e, low + (12 if e % 4 == 2 else 0), 1))
            elif pattern == "broken":
                for o in (0, 3, 6, 8, 11, 14):
                    self.a.bass.append((b * BAR + o, low + (12 if o in (6, 14) else 0), 2))
            elif pattern == "hold":
                self.a.bass.append((b * BAR, low, BAR))

    def arp(self, bars, step=2):
        for b in bars:
            c = self.chord(b)
            order = [c[0] + 12, c[1] + 12, c[2] + 12, c[1] + 24]
            for k, o in enumerate(range(0, BAR, step)):
                self.a.arp.append((b * BAR + o, order[k % 4], step))

    def stabs(self, bars, offsets=(2, 6, 10, 14)):
        for b in bars:
            for o in offsets:
                self.a.stabs.append((b * BAR + o, [n + 12 for n in self.chord(b)], 2))

    def four_floor(self, bars, ohat=True, clap=True):
        for b in bars:
            for q in range(4):
                self.a.hit("kick", b * BAR + q * 4)
                self.a.hit("ohat" if ohat else "hat", b * BAR + q * 4 + 2)
                if clap and q % 2 == 1:
                    self.a.hit("clap", b * BAR + q * 4)

    def breakbeat(self, bars, hats16=False):
        for b in bars:
            for o in (0, 7, 10):
                self.a.hit("kick", b * BAR + o)
            for o in (4, 12):
                self.a.hit("snare", b * BAR + o)
            self.a.hit("ghost", b * BAR + 14)
            for o in range(0, BAR, 1 if hats16 else 2):
                self.a.hit("hat", b * BAR + o)

    def hats(self, bars, step=2):
        for b in bars:
            for o in range(0, BAR, step):
                self.a.hit("hat", b * BAR + o)

    def roll(self, start, end, step=1, inst="snare"):
        for p in range(start, end, step):
            self.a.hit(inst, p)

    def melody(self, start, rhythm, contour, lo, hi, seed, target="lead"):
        notes = mu.make_melody(start, rhythm, self.chord_at, self.tonic, self.mode, lo, hi, contour, seed)
        getattr(self.a, target).extend(notes)

    def motif(self, bars, lo, hi, seed):
        for b in bars:
            self.melody(b * BAR, R_MOTIF, arch, lo, hi, seed + b, "motif")

    def ending(self, bar, lead_note):
        p = bar * BAR
        self.a.hit("crash", p)
        self.a.hit("kick", p)
        self.a.chords.append((p, self.chord(bar), 2 * BAR))
        self.a.bass.append((p, self.root(bar) - 24 if self.root(bar) >= 52 else self.root(bar) - 12, 2 * BAR))
        self.a.lead.append((float(p), lead_note, 24.0))
        self.a.end = p + 2 * BAR


def ch_voicing(notes):
    """Moves chord tones into one octave from G3 so pads stay in register."""
    return sorted(55 + (n - 55) % 12 for n in notes)


# ================================================================= songs

def song_first_steps():
    """120 BPM, G major, steady tempo: the gentle first song."""
    tempo = mu.TempoMap(120, 400)
    arr = mu.Arrangement("First Steps")
    c = Composer(arr, [(55, "maj"), (50, "maj"), (52, "min"), (48, "maj")], 55, mu.MAJOR)
    c.pads(range(0, 28))
    c.arp(range(0, 2), 4)
    c.hats([1], 2)
    for q in range(4):
        arr.hit("kick", BAR + q * 4)
    arr.hit("crash", 2 * BAR)
    verse = range(2, 10)
    c.four_floor(verse, ohat=False)
    c.bass(verse, "offbeat")
    c.arp(verse, 2)
    c.motif([2, 4, 6, 8], 67, 79, 10)
    chorus = range(10, 18)
    c.four_floor(chorus)
    c.bass(chorus, "eighths")
    c.arp(chorus, 2)
    for bar, rh, con, s in ((10, R_OPEN, arch, 1), (12, R_ANSWER, fall, 2), (14, R_OPEN, arch, 1),
                            (16, R_CLOSE, fall, 3)):
        c.melody(bar * BAR, rh, con, 71, 86, s)
    arr.hit("crash", 10 * BAR)
    arr.hit("crash", 14 * BAR)
    # break: the drums drop out, long notes over the pads
    c.hats([18, 19], 2)
    c.bass([18, 19], "hold")
    arr.lead += [(18.0 * BAR, 83, 8.0), (18.0 * BAR + 8, 81, 8.0), (19.0 * BAR, 79, 12.0)]
    c.roll(19 * BAR + 12, 20 * BAR, 1)
    chorus2 = range(20, 28)
    c.four_floor(chorus2)
    c.bass(chorus2, "eighths")
    c.arp(chorus2, 2)
    for bar, rh, con, s in ((20, R_OPEN, arch, 1), (22, R_ANSWER, fall, 2), (24, R_OPEN, arch, 4),
                            (26, R_RUN, rise, 5)):
        c.melody(bar * BAR, rh, con, 71, 86, s)
    arr.hit("crash", 20 * BAR)
    arr.hit("crash", 24 * BAR)
    c.ending(28, 79)
    return dict(folder="First Steps", stem="first-steps", title="First Steps", tempo=tempo, arr=arr,
                fmt="ogg", preview_bar=10, colours=((40, 120, 220), (120, 220, 255)),
                charts={"SINGLE": [0, 1, 2, 3], "DOUBLE": [0, 1, 2], "SOLO": [0, 1, 2], "COUPLE": [0, 1, 2]})


def song_gear_change():
    """A minor, 128 BPM, then 160 BPM from bar 16: the music really speeds up."""
    tempo = mu.TempoMap(128, 250, changes=[(16 * BAR, 160)])
    arr = mu.Arrangement("Gear Change")
    slow = [(57, "min"), (53, "maj"), (48, "maj"), (55, "maj")]
    fast = [(57, "min"), (55, "maj"), (53, "maj"), (52, "maj")]
    c = Composer(arr, slow, 57, mu.MINOR)
    c.pads(range(0, 16))
    for q in range(8):
        arr.hit("kick", q * 4)
    c.hats([0], 2)
    c.hats([1], 1)
    arr.hit("crash", 2 * BAR)
    a = range(2, 10)
    c.breakbeat(a)
    c.bass(a, "broken")
    c.stabs(a, (2, 10))
    c.motif([3, 5, 7, 9], 69, 81, 20)
    b = range(10, 16)
    c.four_floor(b)
    c.bass(b, "eighths")
    c.arp(b, 2)
    arr.hit("crash", 10 * BAR)
    for bar, rh, con, s in ((10, G_DRIVE, arch, 21), (12, G_WIDE, fall, 22), (14, R_RISE, rise, 23)):
        c.melody(bar * BAR, rh, con, 69, 84, s)
    c.roll(15 * BAR + 8, 16 * BAR, 1)
    # bar 16: the tempo jumps to 160
    c2 = Composer(arr, fast, 57, mu.MINOR)   # bar 16 is a multiple of 4: starts on Am
    fastbars = range(16, 28)
    c2.pads(fastbars)
    c2.four_floor(fastbars)
    c2.bass(fastbars, "rolling")
    c2.arp(fastbars, 1)
    arr.hit("crash", 16 * BAR)
    arr.hit("crash", 20 * BAR)
    arr.hit("crash", 24 * BAR)
    for bar, rh, con, s in ((16, G_DRIVE, arch, 24), (18, G_WIDE, fall, 25), (20, G_DRIVE, valley, 26),
                            (22, G_WIDE, rise, 27), (24, R_RUN, rise, 28), (26, R_CLOSE, fall, 29)):
        c2.melody(bar * BAR, rh, con, 69, 86, s)
    c2.ending(28, 81)
    return dict(folder="Gear Change", stem="gear-change", title="Gear Change", tempo=tempo, arr=arr,
                fmt="mp3", preview_bar=16, colours=((200, 60, 30), (255, 190, 60)),
                charts={"SINGLE": [0, 1, 2, 3], "DOUBLE": [1]})


def song_night_pulse():
    """E minor, 140 BPM, negative GAP; the music stops dead for 2 beats."""
    stop_pos, stop_ms = 11 * BAR + 12, round(2 * 60000.0 / 140, 3)
    tempo = mu.TempoMap(140, -300, stops=[(stop_pos, stop_ms)])
    arr = mu.Arrangement("Night Pulse")
    c = Composer(arr, [(52, "min"), (48, "maj"), (55, "maj"), (50, "maj")], 52, mu.MINOR)
    # the file starts 300 ms after the first beat: the first sound is beat 2
    c.pads(range(0, 2))
    for p in range(4, 2 * BAR, 2):
        arr.bass.append((p, 40, 2))
    c.hats([1], 1)
    arr.hit("crash", 2 * BAR)
    a = range(2, 10)
    c.pads(a)
    c.breakbeat(a, hats16=True)
    c.bass(a, "rolling")
    c.arp(a, 2)
    c.motif([2, 4, 6, 8], 64, 76, 30)
    # build-up, then one hit on the last beat of bar 11 and the stop
    c.pads([10, 11])
    for b in (10, 11):
        for q in range(4):
            arr.hit("kick", b * BAR + q * 4)
    c.roll(10 * BAR, 11 * BAR, 2)
    c.roll(11 * BAR, stop_pos, 1)
    c.bass([10], "eighths")
    for p in range(11 * BAR, stop_pos, 2):
        arr.bass.append((p, 40, 2))
    arr.hit("crash", stop_pos)
    arr.hit("kick", stop_pos)
    arr.stabs.append((stop_pos, [n + 12 for n in c.chord(11)], 4))
    arr.bass.append((stop_pos, 40, 4))
    chorus = range(12, 20)
    c.pads(chorus)
    c.four_floor(chorus)
    c.bass(chorus, "eighths")
    c.arp(chorus, 1)
    arr.hit("crash", 12 * BAR)
    arr.hit("crash", 16 * BAR)
    for bar, rh, con, s in ((12, N_SYNC, valley, 31), (14, N_ECHO, rise, 32), (16, N_SYNC, valley, 33),
                            (18, N_CLOSE, fall, 34)):
        c.melody(bar * BAR, rh, con, 64, 83, s)
    again = range(20, 24)
    c.pads(again)
    c.breakbeat(again, hats16=True)
    c.bass(again, "rolling")
    c.motif([20, 22], 64, 76, 35)
    last = range(24, 28)
    c.pads(last)
    c.four_floor(last)
    c.bass(last, "eighths")
    c.arp(last, 1)
    arr.hit("crash", 24 * BAR)
    for bar, rh, con, s in ((24, N_ECHO, arch, 36), (26, N_CLOSE, fall, 37)):
        c.melody(bar * BAR, rh, con, 64, 83, s)
    c.ending(28, 76)
    return dict(folder="Night Pulse", stem="night-pulse", title="Night Pulse", tempo=tempo, arr=arr,
                fmt="ogg", preview_bar=12, colours=((60, 20, 120), (220, 80, 255)),
                charts={"SINGLE": [0, 1, 2], "SOLO": [1], "COUPLE": [1]})


SONGS = [song_first_steps, song_gear_change, song_night_pulse]
DIFFICULTY = ["BASIC", "ANOTHER", "MANIAC", "SMANIAC"]


# ============================================================== song files

def fmt_num(x):
    return ("%.3f" % x).rstrip("0").rstrip(".") if x != int(x) else "%d" % x


def chart_texts(song):
    """[(style, difficulty index, feet, step text, intended halves)]."""
    arr, tempo = song["arr"], song["tempo"]
    out = []
    seed_base = sum(ord(ch_) for ch_ in song["stem"])
    for style, levels in song["charts"].items():
        for level in levels:
            seed = seed_base + 97 * level + len(style)
            if style in ("SINGLE", "SOLO"):
                steps = ch.make_chart(arr, tempo, style, level, seed)
                text = ch.encode(steps, arr.end)
                halves = [ch.expected(steps)]
                rated = steps
            elif style == "DOUBLE":
                steps = ch.make_chart(arr, tempo, "DOUBLE", level, seed)
                pads = ch.split_double(steps)
                text = ch.encode(pads[0], arr.end) + ":" + ch.encode(pads[1], arr.end)
                halves = [ch.expected(pads[0]), ch.expected(pads[1])]
                rated = steps
            else:  # COUPLE: one chart per player, mirrored walks of the same music
                p1 = ch.make_chart(arr, tempo, "SINGLE", level, seed)
                p2 = ch.make_chart(arr, tempo, "SINGLE", level, seed + 7, mirror=True)
                text = ch.encode(p1, arr.end) + ":" + ch.encode(p2, arr.end)
                halves = [ch.expected(p1), ch.expected(p2)]
                rated = p1
            feet = ch.feet_rating(rated, tempo, level)
            out.append((style, level, feet, text, halves, rated))
    # feet ratings rise with the difficulty inside each style
    by_style = {}
    for i, item in enumerate(out):
        by_style.setdefault(item[0], []).append(i)
    for idx in by_style.values():
        prev = 0
        for i in idx:
            s, lv, feet, t, h, r = out[i]
            feet = max(feet, prev + 1)
            out[i] = (s, lv, feet, t, h, r)
            prev = feet
    return out


def song_text(song, md5, music_name, charts):
    tempo = song["tempo"]
    lines = ["// Kelvara demo song, made by data/generators/make_songs.py",
             "#TITLE:%s;" % song["title"],
             "#ARTIST:%s;" % ARTIST,
             "#GENRE:Demo;",
             "#BPM:%s;" % fmt_num(tempo.bpm),
             "#GAP:%d;" % tempo.gap_ms]
    if tempo.changes:
        lines.append("#CHANGEBPM:%s;" % ",".join("%s=%s" % (fmt_num(p), fmt_num(b)) for p, b in tempo.changes))
    if tempo.stops:
        lines.append("#FREEZE:%s;" % ",".join("%s=%s" % (fmt_num(p), fmt_num(ms)) for p, ms in tempo.stops))
    start_ms = int(tempo.music_s(song["preview_bar"] * BAR) * 1000)
    lines += ["#SAMPLESTART:%d;" % start_ms, "#SAMPLELENGTH:15000;", "#MD5:%s;" % md5]
    for style, level, feet, text, _, _ in charts:
        lines.append("#%s:%s:%d:%s;" % (style, DIFFICULTY[level], feet, text))
    return "\n".join(lines) + "\n"


# ================================================================ checker

REQUIRED = ("#TITLE:", "#ARTIST:", "#GAP:", "#BPM:")


def check_song_file(path, music_path, charts, tempo, music_seconds):
    """Reads a written song file back; returns a list of problems."""
    problems = []
    raw = open(path, "rb").read()
    try:
        text = raw.decode("ascii")
    except UnicodeDecodeError:
        problems.append("not plain ASCII")
        text = raw.decode("latin-1")
    if "\r" in text:
        problems.append("CR line ends")
    body = "\n".join(l.split("//")[0] if "//" in l else l for l in text.split("\n"))
    for tag in REQUIRED:
        if tag not in body:
            problems.append("missing " + tag)
    for line in body.split("\n"):
        if line.startswith("#") and not line.endswith(";"):
            problems.append("header line does not end with ';': " + line[:40])
    if body.find("#CHANGEBPM:") != -1 and body.find("#CHANGEBPM:") < body.find("#BPM:"):
        problems.append("#CHANGEBPM: before #BPM:")
    # the loader looks these up by first occurrence, without the "#"
    for key, want in (("CHANGEBPM:", tempo.changes), ("FREEZE:", tempo.stops)):
        i = body.find(key)
        if want and i == -1:
            problems.append("missing " + key)
        if i != -1:
            value = body[i + len(key): body.index(";", i)]
            pairs = [tuple(float(v) for v in item.split("=")) for item in value.split(",")]
            if [tuple(p) for p in pairs] != [tuple(w) for w in want]:
                problems.append("%s reads %s, meant %s" % (key, pairs, want))
    md5 = hashlib.md5(open(music_path, "rb").read()).hexdigest()
    if "#MD5:%s;" % md5 not in body:
        problems.append("MD5 does not match the music file")
    for style, level, feet, steps_text, halves, rated in charts:
        search = "%s:%s:%d:" % (style, DIFFICULTY[level], feet)
        if body.count(search) != 1:
            problems.append("search text %s found %d times" % (search, body.count(search)))
            continue
        start = body.index(search) + len(search)
        value = body[start: body.index(";", start)]
        parsed = ch.parse(value)
        want_halves = 2 if style in ("DOUBLE", "COUPLE") else 1
        if len(parsed) != want_halves:
            problems.append("%s: %d halves" % (search, len(parsed)))
            continue
        for (taps, freezes, probs), (want_taps, want_freezes) in zip(parsed, halves):
            problems += ["%s %s" % (search, p) for p in probs]
            if taps != want_taps:
                problems.append("%s taps differ from the intended steps" % search)
            if freezes != want_freezes:
                problems.append("%s freezes differ from the intended steps" % search)
            for pos, col in taps:
                if style == "SINGLE" and col > 3 or style == "SOLO" and col > 5:
                    problems.append("%s column %d outside the style" % (search, col))
            for pos in [t[0] for t in taps] + [f[2] for f in freezes]:
                t = tempo.music_s(pos)
                if t < 0.5 or t > music_seconds - 1.0:
                    problems.append("%s note at %.2f s outside the music" % (search, t))
                    break
        if feet < 1:
            problems.append(search + " has no feet rating")
    return problems


def check_on_music(song, rated_steps):
    """Every step sits on an event the music plays at that position."""
    arr = song["arr"]
    heard = {int(round(p)) for lst in arr.drums.values() for p in lst}
    for lst in (arr.lead, arr.motif, arr.bass, arr.arp):
        heard |= {int(round(e[0])) for e in lst}
    heard |= {int(round(e[0])) for e in arr.stabs + arr.chords}
    return [s.pos for s in rated_steps if s.pos not in heard]


# ================================================================= images

def draw_images(song, folder):
    from PIL import Image, ImageDraw, ImageFilter, ImageFont

    c1, c2 = song["colours"]
    title = song["title"]

    def gradient(w, h, a, b, vertical=False):
        img = Image.new("RGB", (w, h))
        px = img.load()
        for y in range(h):
            for x in range(w):
                k = (y / (h - 1)) if vertical else (x / (w - 1))
                px[x, y] = tuple(int(a[i] + (b[i] - a[i]) * k) for i in range(3))
        return img

    # wide banner: 256 x 80 (aspect 3.2)
    ban = gradient(256, 80, tuple(v // 3 for v in c1), c1)
    d = ImageDraw.Draw(ban)
    for i in range(12):
        x = 150 + i * 10
        d.polygon([(x, 80), (x + 40, 0), (x + 46, 0), (x + 6, 80)], fill=tuple(min(255, v + 30) for v in c1))
    arrows = [(12, 58, 0), (30, 58, 1), (48, 58, 2), (66, 58, 3)]
    for x, y, k in arrows:
        pts = {0: [(x, y + 7), (x + 12, y), (x + 12, y + 14)], 1: [(x, y), (x + 14, y), (x + 7, y + 12)],
               2: [(x + 7, y), (x, y + 12), (x + 14, y + 12)], 3: [(x + 12, y + 7), (x, y), (x, y + 14)]}[k]
        d.polygon(pts, fill=c2)
    # The title stays clear of what the results screen draws over a banner:
    # the difficulty frames over its top corners and the stage text over its
    # top edge.
    size = 20
    while size > 12 and d.textlength(title, font=ImageFont.truetype(FONT_BOLD, size)) > 134:
        size -= 1
    f = ImageFont.truetype(FONT_BOLD, size)
    tx = 147 - int(d.textlength(title, font=f)) // 2
    d.text((tx + 2, 22), title, font=f, fill=(0, 0, 0))
    d.text((tx, 20), title, font=f, fill=(255, 255, 255))
    d.text((96, 58), ARTIST, font=ImageFont.truetype(FONT, 12), fill=(230, 230, 230))
    ban.save(os.path.join(folder, "banner.png"), optimize=True)

    # background: 640 x 480, dark so the arrows stand out
    bg = gradient(640, 480, (8, 8, 16), tuple(v // 4 for v in c1), vertical=True)
    layer = Image.new("RGB", (640, 480), (0, 0, 0))
    d = ImageDraw.Draw(layer)
    rng = np.random.default_rng(sum(map(ord, title)))
    line = tuple(v // 2 for v in c2)
    if song["stem"] == "first-steps":          # rising chevrons
        for y in range(-40, 560, 60):
            for x in range(-40, 700, 120):
                d.line([(x, y + 40), (x + 40, y), (x + 80, y + 40)], fill=line, width=6)
    elif song["stem"] == "gear-change":        # speed lines from the centre
        for k in range(48):
            a = k * math.pi / 24
            r0 = 60 + (k % 3) * 25
            d.line([(320 + r0 * math.cos(a), 240 + r0 * math.sin(a)),
                    (320 + 600 * math.cos(a), 240 + 600 * math.sin(a))], fill=line, width=3)
    else:                                      # pulse rings
        for r in range(40, 700, 46):
            d.ellipse([320 - r, 300 - r, 320 + r, 300 + r], outline=line, width=3)
    for _ in range(60):
        x, y, s = rng.uniform(0, 640), rng.uniform(0, 480), rng.uniform(2, 8)
        d.rectangle([x, y, x + s, y + s], fill=tuple(int(v * rng.uniform(0.3, 0.8)) for v in c2))
    layer = layer.filter(ImageFilter.GaussianBlur(2))
    bg = Image.blend(bg, layer, 0.45)
    d = ImageDraw.Draw(bg)
    # Kept above the stage's bottom bar (y 416 on), which would cover it.
    d.text((24, 376), title.upper(), font=ImageFont.truetype(FONT_BOLD, 30), fill=tuple(v // 2 + 40 for v in c2))
    bg.save(os.path.join(folder, "bg.png"), optimize=True)


def draw_group_banner(path):
    from PIL import Image, ImageDraw, ImageFont
    img = Image.new("RGB", (256, 80), (20, 24, 40))
    d = ImageDraw.Draw(img)
    for i, col in enumerate(((40, 120, 220), (200, 60, 30), (140, 50, 200))):
        d.rectangle([0, 60 + i * 7, 256, 65 + i * 7], fill=col)
    d.text((12, 12), "KELVARA DEMO", font=ImageFont.truetype(FONT_BOLD, 28), fill=(255, 255, 255))
    img.save(path, optimize=True)


# ================================================================= driver

def encode_music(wav, target, fmt, serial):
    if fmt == "ogg":
        subprocess.run(["oggenc", "--quiet", "-q", "4", "--serial", str(serial), "-o", target, wav], check=True)
    else:
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", "160", wav, target], check=True)


def build(out):
    out = os.path.abspath(out)
    group = os.path.join(out, GROUP)
    if os.path.isdir(group):
        shutil.rmtree(group)
    os.makedirs(group)
    draw_group_banner(os.path.join(out, GROUP + ".png"))
    failures = []
    report = []
    with tempfile.TemporaryDirectory() as tmp:
        for k, make in enumerate(SONGS):
            song = make()
            folder = os.path.join(group, song["folder"])
            os.makedirs(folder)
            audio = mu.render(song["arr"], song["tempo"], seed=k + 1)
            wav = os.path.join(tmp, song["stem"] + ".wav")
            syn.write_wav(wav, audio, mu.SR)
            music_name = song["stem"] + "." + song["fmt"]
            music_path = os.path.join(folder, music_name)
            encode_music(wav, music_path, song["fmt"], 4100 + k)
            md5 = hashlib.md5(open(music_path, "rb").read()).hexdigest()
            charts = chart_texts(song)
            path = os.path.join(folder, song["stem"] + ".kvr")
            with open(path, "w", newline="\n") as f:
                f.write(song_text(song, md5, music_name, charts))
            draw_images(song, folder)
            if song["stem"] == bgs.STEM:
                bgs.add_backgrounds(folder)
            seconds_ = len(audio) / mu.SR
            problems = check_song_file(path, music_path, charts, song["tempo"], seconds_)
            for style, level, feet, text, halves, rated in charts:
                off = check_on_music(song, rated)
                if off:
                    problems.append("%s %s steps not on a music event: %s" % (style, DIFFICULTY[level], off[:5]))
                n_jumps = sum(1 for s in rated if len(s.cols) > 1)
                n_freeze = sum(len(s.freeze) for s in rated)
                report.append("%-12s %-7s %-8s feet %2d  steps %3d  jumps %2d  freezes %2d" % (
                    song["folder"], style, DIFFICULTY[level], feet, len(rated), n_jumps, n_freeze))
            failures += ["%s: %s" % (song["folder"], p) for p in problems]
            report.append("%-12s music %s %.1f s, %d bytes, md5 %s" % (
                song["folder"], music_name, seconds_, os.path.getsize(music_path), md5))
    print("\n".join(report))
    for f in failures:
        print("PROBLEM:", f)
    return not failures


if __name__ == "__main__":
    sys.exit(0 if build(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT) else 1)
