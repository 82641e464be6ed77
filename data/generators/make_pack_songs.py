#!/usr/bin/python3
"""Builds the demo pack of .sm and .ssc songs in data/Songs/Kelvara Pack.

    /usr/bin/python3 data/generators/make_pack_songs.py [songs folder]
    /usr/bin/python3 data/generators/make_pack_songs.py --check [songs folder]

--check reads the pack already written back against the songs composed
again (no rendering), with the music's length decoded from its file.

The songs are composed, rendered and charted as the native demo songs are
(make_songs.py, make_songs_music.py, make_songs_charts.py): the tempo map that
places every sound in the music also places every note.  On top of those
charts the pack adds what the .sm/.ssc format has and the native one lacks:
delays, triplet measures written with 12 rows, rolls, mines, lifts, a
dance-double chart, and an .ssc chart with its own timing.

Everything is written to a scratch folder first and read back by a small
reader of its own (tags, measures, rows, holds closed, mines clear of the
notes of their column, the notes equal to the intended ones, every step's
time by the file's own timing on a sound of the rendered music); only a pack
with no problem replaces data/Songs/Kelvara Pack.
"""

import bisect
import copy
import os
import shutil
import subprocess
import sys
import tempfile
from fractions import Fraction

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_sounds_synth as syn  # noqa: E402
import make_songs as ms  # noqa: E402
import make_songs_charts as ch  # noqa: E402
import make_songs_music as mu  # noqa: E402

DEFAULT_OUT = os.path.join(HERE, "..", "Songs")
GROUP = "Kelvara Pack"
ARTIST = ms.ARTIST
CREDIT = "Kelvara generators"
BAR = ms.BAR
TICKS = 12                  # ticks per sixteenth: 48 per beat, 192 per measure
MEASURE = 16 * TICKS
ROW_COUNTS = (4, 8, 12, 16, 24, 32, 48, 64, 96, 192)
DIFFICULTY = ["Easy", "Medium", "Hard", "Challenge"]
COLUMNS = {"dance-single": 4, "dance-double": 8}
MINE_CLEAR_S = 0.25         # a mine keeps this far from the notes of its column
NOTE_CHARS = set("01234ML")
STEP_CHARS = set("124L")    # what the player steps on (hold and roll heads too)


# ================================================================ songs

def intro(c, arr, bars):
    c.pads(bars)
    c.arp(bars, 4)
    c.hats([bars[-1]], 2)
    for q in range(4):
        arr.hit("kick", bars[-1] * BAR + q * 4)


def verse(c, bars, motif_seed, lo, hi, drums="four", bass="offbeat"):
    c.pads(bars)
    if drums == "four":
        c.four_floor(bars, ohat=False)
    else:
        c.breakbeat(bars)
    c.bass(bars, bass)
    c.arp(bars, 2)
    c.motif([b for b in bars if (b - bars[0]) % 2 == 0], lo, hi, motif_seed)


def chorus(c, arr, start, phrases, lo, hi, bass="eighths", arp=2):
    bars = range(start, start + 2 * len(phrases))
    c.pads(bars)
    c.four_floor(bars)
    c.bass(bars, bass)
    c.arp(bars, arp)
    arr.hit("crash", start * BAR)
    for k, (rhythm, contour, seed) in enumerate(phrases):
        c.melody((start + 2 * k) * BAR, rhythm, contour, lo, hi, seed)


def triplet_bar(c, arr, bar):
    """One bar of triplet eighths: kick on the beats, hats and arpeggio on
    every third of a beat."""
    chord = c.chord(bar)
    order = [chord[0] + 12, chord[1] + 12, chord[2] + 12]
    c.pads([bar])
    c.bass([bar], "offbeat")
    for q in range(4):
        arr.hit("kick", bar * BAR + q * 4)
    for k in range(12):
        pos = bar * BAR + Fraction(4 * k, 3)
        arr.hit("hat", float(pos))
        arr.arp.append((float(pos), order[k % 3] + (12 if k % 6 >= 3 else 0), 4.0 / 3.0))


def song_tidewater():
    """124 BPM, then the music speeds up to 150 BPM at bar 12; bar 9 swings in
    triplets."""
    tempo = mu.TempoMap(124, 123.4, changes=[(12 * BAR, 150)])
    arr = mu.Arrangement("Tidewater Shift")
    c = ms.Composer(arr, [(50, "maj"), (57, "maj"), (59, "min"), (55, "maj")], 50, mu.MAJOR)
    intro(c, arr, range(0, 2))
    arr.hit("crash", 2 * BAR)
    verse(c, range(2, 6), 40, 66, 78)
    chorus(c, arr, 6, [(ms.R_OPEN, ms.arch, 41)], 69, 83)
    c.pads([8])
    c.four_floor([8])
    c.bass([8], "eighths")
    c.melody(8 * BAR, ms.R_CLOSE[:5], ms.fall, 69, 83, 42)
    triplet_bar(c, arr, 9)
    c.pads([10, 11])
    c.breakbeat([10, 11])
    c.bass([10, 11], "broken")
    arr.lead += [(10.0 * BAR, 78, 8.0), (10.0 * BAR + 8, 76, 8.0), (11.0 * BAR, 74, 8.0)]
    c.roll(11 * BAR + 8, 12 * BAR, 1)
    c2 = ms.Composer(arr, [(50, "maj"), (59, "min"), (55, "maj"), (57, "maj")], 50, mu.MAJOR)
    chorus(c2, arr, 12, [(ms.G_DRIVE, ms.arch, 43), (ms.G_WIDE, ms.fall, 44), (ms.R_OPEN, ms.rise, 45),
                         (ms.R_CLOSE, ms.fall, 46)], 69, 86, bass="rolling", arp=1)
    arr.hit("crash", 16 * BAR)
    c2.ending(20, 74)
    return dict(folder="Tidewater Shift", stem="tidewater-shift", title="Tidewater Shift",
                subtitle="Tempo Shift Mix", fmt="sm", tempo=tempo, arr=arr, preview_bar=12,
                colours=((20, 120, 140), (120, 255, 220)), triplet_bar=9, display_bpm="124:150",
                charts=[("dance-single", 0), ("dance-single", 1), ("dance-single", 2)],
                wants=("holds", "triplets"))


def song_held_breath():
    """132 BPM; the music stops dead for two beats after the hit on bar 7's
    last beat, and waits a beat before the crash that opens bar 14."""
    stop_pos, stop_ms = 7 * BAR + 12, 909.091
    delay_pos, delay_ms = 14 * BAR, 454.545
    tempo = mu.TempoMap(132, 300, stops=[(stop_pos, stop_ms)], delays=[(delay_pos, delay_ms)])
    arr = mu.Arrangement("Held Breath")
    c = ms.Composer(arr, [(57, "min"), (53, "maj"), (55, "maj"), (52, "min")], 57, mu.MINOR)
    intro(c, arr, range(0, 2))
    arr.hit("crash", 2 * BAR)
    verse(c, range(2, 6), 50, 64, 76, drums="break", bass="broken")
    c.pads([6])
    c.four_floor([6])
    c.bass([6], "eighths")
    c.melody(6 * BAR, ms.R_RISE[:8], ms.rise, 67, 81, 51)
    # bar 7: a build-up to one hit on its last beat, then the stop
    c.roll(7 * BAR, stop_pos, 1)
    for q in range(3):
        arr.hit("kick", 7 * BAR + q * 4)
    arr.chords.append((7.0 * BAR, c.chord(7), 12.0))
    arr.hit("crash", stop_pos)
    arr.hit("kick", stop_pos)
    arr.stabs.append((float(stop_pos), [n + 12 for n in c.chord(7)], 4.0))
    arr.bass.append((float(stop_pos), 45, 4.0))
    chorus(c, arr, 8, [(ms.N_SYNC, ms.valley, 52), (ms.N_ECHO, ms.rise, 53)], 64, 81)
    c.pads([12, 13])
    c.breakbeat([12, 13], hats16=True)
    c.bass([12, 13], "rolling")
    arr.lead += [(12.0 * BAR, 76, 8.0), (12.0 * BAR + 8, 74, 8.0), (13.0 * BAR, 72, 8.0)]
    c.roll(13 * BAR + 8, 14 * BAR, 1)
    # bar 14: the music waits, then comes back with the crash
    chorus(c, arr, 14, [(ms.N_SYNC, ms.arch, 54), (ms.R_CLOSE, ms.fall, 55)], 64, 81)
    c.pads([18, 19])
    c.four_floor([18, 19])
    c.bass([18, 19], "eighths")
    c.arp([18, 19], 2)
    c.melody(18 * BAR, ms.N_CLOSE, ms.fall, 64, 81, 56)
    c.ending(20, 69)
    return dict(folder="Held Breath", stem="held-breath", title="Held Breath", subtitle="Stop and Wait",
                fmt="sm", tempo=tempo, arr=arr, preview_bar=8, colours=((120, 30, 60), (255, 120, 150)),
                display_bpm="132",
                charts=[("dance-single", 0), ("dance-single", 1), ("dance-single", 2)],
                wants=("stop", "delay"))


def song_minefield():
    """140 BPM, E minor: the mines, rolls and lifts song."""
    tempo = mu.TempoMap(140, 200)
    arr = mu.Arrangement("Minefield Lights")
    c = ms.Composer(arr, [(52, "min"), (48, "maj"), (50, "maj"), (55, "maj")], 52, mu.MINOR)
    intro(c, arr, range(0, 2))
    arr.hit("crash", 2 * BAR)
    verse(c, range(2, 6), 60, 64, 76, drums="break", bass="rolling")
    chorus(c, arr, 6, [(ms.N_SYNC, ms.valley, 61), (ms.G_WIDE, ms.fall, 62), (ms.N_SYNC, ms.arch, 63)],
           64, 83, arp=1)
    c.pads([12, 13])
    c.breakbeat([12, 13], hats16=True)
    c.bass([12, 13], "hold")
    arr.lead += [(12.0 * BAR, 76, 12.0), (12.0 * BAR + 12, 74, 4.0), (13.0 * BAR, 71, 8.0)]
    c.roll(13 * BAR + 8, 14 * BAR, 1)
    chorus(c, arr, 14, [(ms.G_WIDE, ms.arch, 64), (ms.N_ECHO, ms.rise, 65), (ms.R_CLOSE, ms.fall, 66)],
           64, 83)
    c.ending(20, 71)
    return dict(folder="Minefield Lights", stem="minefield-lights", title="Minefield Lights", subtitle="",
                fmt="sm", tempo=tempo, arr=arr, preview_bar=6, colours=((150, 40, 10), (255, 200, 80)),
                display_bpm="140",
                charts=[("dance-single", 0), ("dance-single", 1), ("dance-single", 2)],
                mines={1: 8, 2: 16}, rolls={1: 1, 2: 3}, lifts={1: 1, 2: 2},
                wants=("mines", "rolls", "lifts"))


def song_twin_horizon():
    """128 BPM: a single Easy beside double Medium and Hard."""
    tempo = mu.TempoMap(128, 350)
    arr = mu.Arrangement("Twin Horizon")
    c = ms.Composer(arr, [(53, "maj"), (50, "min"), (58, "maj"), (48, "maj")], 53, mu.MAJOR)
    intro(c, arr, range(0, 2))
    arr.hit("crash", 2 * BAR)
    verse(c, range(2, 6), 70, 65, 77)
    chorus(c, arr, 6, [(ms.R_OPEN, ms.arch, 71), (ms.R_ANSWER, ms.fall, 72)], 69, 84)
    c.pads([10, 11])
    c.breakbeat([10, 11])
    c.bass([10, 11], "broken")
    c.stabs([10, 11], (2, 10))
    c.roll(11 * BAR + 8, 12 * BAR, 1)
    chorus(c, arr, 12, [(ms.R_OPEN, ms.arch, 73), (ms.R_ANSWER, ms.fall, 74), (ms.R_RUN, ms.rise, 75),
                        (ms.R_CLOSE, ms.fall, 76)], 69, 86, arp=1)
    arr.hit("crash", 16 * BAR)
    c.ending(20, 77)
    return dict(folder="Twin Horizon", stem="twin-horizon", title="Twin Horizon", subtitle="",
                fmt="sm", tempo=tempo, arr=arr, preview_bar=12, colours=((30, 60, 200), (140, 180, 255)),
                display_bpm="128", seed=5,   # a walk that uses every panel of both pads
                charts=[("dance-single", 0), ("dance-double", 1), ("dance-double", 2)],
                wants=("double",))


def song_lumiere():
    """130 BPM, A major; an .ssc file whose Challenge chart keeps its own
    timing: half the tempo, its measures written twice as dense."""
    tempo = mu.TempoMap(130, 280)
    arr = mu.Arrangement("Lumière d'Été")
    c = ms.Composer(arr, [(57, "maj"), (54, "min"), (50, "maj"), (52, "maj")], 57, mu.MAJOR)
    intro(c, arr, range(0, 2))
    arr.hit("crash", 2 * BAR)
    verse(c, range(2, 6), 80, 68, 80)
    chorus(c, arr, 6, [(ms.R_OPEN, ms.arch, 81), (ms.R_RUN, ms.rise, 82)], 69, 86, arp=1)
    c.pads([10, 11])
    c.breakbeat([10, 11], hats16=True)
    c.bass([10, 11], "rolling")
    c.roll(11 * BAR + 8, 12 * BAR, 1)
    chorus(c, arr, 12, [(ms.R_ANSWER, ms.arch, 83), (ms.R_RISE, ms.rise, 84), (ms.R_OPEN, ms.arch, 85),
                        (ms.R_CLOSE, ms.fall, 86)], 69, 88, bass="rolling", arp=1)
    arr.hit("crash", 16 * BAR)
    c.ending(20, 81)
    return dict(folder="Lumiere", stem="lumiere", title="Lumière d'Été",
                translit="Lumiere d'Ete", subtitle="Pack Edition", fmt="ssc", tempo=tempo, arr=arr,
                preview_bar=12, colours=((180, 130, 20), (255, 235, 140)), display_bpm="130",
                charts=[("dance-single", 0), ("dance-single", 1), ("dance-single", 2), ("dance-single", 3)],
                own_timing={3: 2}, wants=("own timing",))


SONGS = [song_tidewater, song_held_breath, song_minefield, song_twin_horizon, song_lumiere]


# ============================================================ the charts

class Chart:
    """One chart: notes as {tick: {column: character}} on the song's ticks."""

    def __init__(self, steps_type, level):
        self.steps_type = steps_type
        self.level = level
        self.notes = {}
        self.steps = []          # make_songs_charts.Step list, for the feet rating
        self.feet = 1
        self.scale = 1           # the chart's own timing: its ticks are song ticks / scale

    def put(self, tick, col, char):
        row = self.notes.setdefault(tick, {})
        if col in row:
            raise ValueError("two notes at tick %d column %d" % (tick, col))
        row[col] = char

    def listing(self):
        """Sorted (tick on the chart's own beats, column, character)."""
        return sorted((Fraction(t, self.scale), c, k) for t, row in self.notes.items() for c, k in row.items())

    def holds(self):
        """(column, head tick, end tick, head character) on the song's ticks."""
        out, open_ = [], {}
        for t in sorted(self.notes):
            for c, k in sorted(self.notes[t].items()):
                if k in "24":
                    open_[c] = (t, k)
                elif k == "3":
                    head, kind = open_.pop(c)
                    out.append((c, head, t, kind))
        return out

    def count(self, chars):
        return sum(1 for row in self.notes.values() for k in row.values() if k in chars)


def music_ticks(arr):
    """Every tick at which the arrangement starts a sound."""
    heard = set()
    for lst in arr.drums.values():
        heard |= {round(p * TICKS) for p in lst}
    for lst in (arr.lead, arr.motif, arr.bass, arr.arp, arr.stabs, arr.chords):
        heard |= {round(e[0] * TICKS) for e in lst}
    return heard


def on_grid(arr):
    """A copy of the arrangement without the events between sixteenths, for
    the chart maker, which places steps on sixteenths only."""
    a = copy.copy(arr)
    a.drums = {k: [p for p in v if float(p).is_integer()] for k, v in arr.drums.items()}
    for name in ("lead", "motif", "bass", "arp", "stabs", "chords"):
        setattr(a, name, [e for e in getattr(arr, name) if float(e[0]).is_integer()])
    return a


def timing_marks(tempo):
    return [p for p, _ in tempo.changes] + [p for p, _ in tempo.stops] + [p for p, _ in tempo.delays]


def base_steps(song, steps_type, level, seed):
    arr, tempo = song["arr"], song["tempo"]
    style = "DOUBLE" if steps_type == "dance-double" else "SINGLE"
    steps = ch.make_chart(on_grid(arr), tempo, style, level, seed)
    marks = timing_marks(tempo)
    tb = song.get("triplet_bar")
    for s in steps:
        for c, e in list(s.freeze.items()):
            # no hold across a delay (the chart maker knows changes and stops)
            # nor into the triplet bar, whose steps are laid out below
            if any(s.pos < m <= e for m in marks) or (tb is not None and s.pos < (tb + 1) * BAR and
                                                     e >= tb * BAR):
                del s.freeze[c]
    if style == "DOUBLE":   # the chart maker's second pad is on columns 6-9
        for s in steps:
            s.cols = {c - 2 if c >= 6 else c for c in s.cols}
            s.freeze = {(c - 2 if c >= 6 else c): e for c, e in s.freeze.items()}
    if tb is not None and level >= 1:
        steps = [s for s in steps if not tb * BAR <= s.pos < (tb + 1) * BAR]
    return steps


def add_triplets(song, chart, seed):
    """Medium steps every other third of a beat of the triplet bar, Hard
    every one, walking across the panels."""
    tb = song.get("triplet_bar")
    if tb is None or chart.level < 1:
        return
    walker = ch.Walker("SINGLE", seed + 500)
    every = 2 if chart.level == 1 else 1
    for k in range(0, 12, every):
        tick = tb * MEASURE + 16 * k
        col = walker.pick(tick / TICKS, None, set())
        chart.put(tick, col, "1")


def mine_clear(song, chart, tick, col):
    """True when a mine at tick in col keeps clear of the notes of its column
    (and no note of any column shares its tick)."""
    tempo = song["tempo"]
    t = tempo.music_s(tick / TICKS)
    if tick in chart.notes:
        return False
    for nt, row in chart.notes.items():
        if col in row and abs(tempo.music_s(nt / TICKS) - t) < MINE_CLEAR_S:
            return False
    for c, head, end, _ in chart.holds():
        if c == col and tempo.music_s(head / TICKS) - MINE_CLEAR_S < t < tempo.music_s(end / TICKS) + MINE_CLEAR_S:
            return False
    return True


def add_mines(song, chart, count):
    """Mines on the hats between the steps, spread over the song."""
    arr = song["arr"]
    cols = COLUMNS[chart.steps_type]
    spots = sorted({round(p * TICKS) for p in arr.drums["hat"] + arr.drums["ohat"]
                    if p >= 2 * BAR and p < arr.end - 2 * BAR})
    placed, k = 0, 0
    stride = max(1, len(spots) // (count * 3))
    for i in range(0, len(spots), stride):
        if placed == count:
            break
        tick = spots[i]
        for j in range(cols):
            col = (k + j) % cols
            if mine_clear(song, chart, tick, col):
                chart.put(tick, col, "M")
                placed += 1
                k = col + 1
                break
    if placed < count:
        raise ValueError("only %d of %d mines found a place" % (placed, count))


def add_rolls(chart, count):
    """Every other hold becomes a roll, up to count."""
    done = 0
    for i, (c, head, end, kind) in enumerate(chart.holds()):
        if done < count and i % 2 == 0:
            chart.notes[head][c] = "4"
            done += 1
    if done < count:
        raise ValueError("only %d holds to make %d rolls" % (done, count))


def add_lifts(song, chart, count):
    """Lone taps with room after them (nothing in their column for a while) become lifts."""
    tempo = song["tempo"]
    done = 0
    ticks = sorted(chart.notes)
    for t in ticks[len(ticks) // 4:]:
        row = chart.notes[t]
        if done == count:
            break
        if len(row) != 1:
            continue
        (c, k), = row.items()
        later = [nt for nt in ticks if nt > t and c in chart.notes[nt]]
        room = tempo.music_s(later[0] / TICKS) - tempo.music_s(t / TICKS) if later else 9.0
        if k == "1" and room > 0.6:
            row[c] = "L"
            done += 1
    if done < count:
        raise ValueError("only %d of %d lifts found a place" % (done, count))


def make_charts(song):
    seed_base = sum(ord(x) for x in song["stem"]) + song.get("seed", 0)
    out = []
    for steps_type, level in song["charts"]:
        seed = seed_base + 97 * level + len(steps_type)
        chart = Chart(steps_type, level)
        steps = base_steps(song, steps_type, level, seed)
        for s in steps:
            for c in s.cols:
                chart.put(s.pos * TICKS, c, "2" if c in s.freeze else "1")
            for c, e in s.freeze.items():
                chart.put(e * TICKS, c, "3")
        add_triplets(song, chart, seed)
        if song.get("mines", {}).get(level):
            add_mines(song, chart, song["mines"][level])
        if song.get("rolls", {}).get(level):
            add_rolls(chart, song["rolls"][level])
        if song.get("lifts", {}).get(level):
            add_lifts(song, chart, song["lifts"][level])
        chart.scale = song.get("own_timing", {}).get(level, 1)
        chart.steps = steps
        chart.feet = ch.feet_rating(steps, song["tempo"], level)
        out.append(chart)
    prev = {}
    for chart in out:   # feet rise with the difficulty inside each steps type
        chart.feet = max(chart.feet, prev.get(chart.steps_type, 0) + 1)
        prev[chart.steps_type] = chart.feet
    return out


# ========================================================= the song files

def fnum(x, places=3):
    """A decimal with at least three places and no trailing zeros beyond."""
    s = "%.*f" % (max(places, 6), x)
    head, tail = s.split(".")
    tail = tail.rstrip("0").ljust(places, "0")
    return head + "." + tail


def tempo_tags(tempo, scale=1):
    """#OFFSET, #BPMS, #STOPS, #DELAYS of a tempo map; scale > 1 writes the
    same music times on beats scale times as long (the tempo divided)."""
    bpms = [(0.0, tempo.bpm)] + list(tempo.changes)
    tags = [("OFFSET", fnum(-tempo.gap_ms / 1000.0, 3)),
            ("BPMS", ",".join("%s=%s" % (fnum(p / 4 / scale), fnum(b / scale)) for p, b in bpms))]
    if tempo.stops:
        tags.append(("STOPS", ",".join("%s=%s" % (fnum(p / 4 / scale), fnum(v / 1000.0)) for p, v in tempo.stops)))
    if tempo.delays:
        tags.append(("DELAYS", ",".join("%s=%s" % (fnum(p / 4 / scale), fnum(v / 1000.0))
                                        for p, v in tempo.delays)))
    return tags


def note_data(chart, end_tick):
    """Measures of rows: each measure gets the fewest rows that hold its notes."""
    cols = COLUMNS[chart.steps_type]
    notes = {}
    for t, row in chart.notes.items():
        if t % chart.scale:
            raise ValueError("tick %d not on the chart's own beats" % t)
        notes[t // chart.scale] = row
    last = max(list(notes) + [end_tick // chart.scale])
    measures = []
    for m in range(last // MEASURE + 1):
        inside = [t - m * MEASURE for t in notes if m * MEASURE <= t < (m + 1) * MEASURE]
        rows = next(n for n in ROW_COUNTS if all(t % (MEASURE // n) == 0 for t in inside))
        lines = []
        for r in range(rows):
            row = notes.get(m * MEASURE + r * (MEASURE // rows), {})
            lines.append("".join(row.get(c, "0") for c in range(cols)))
        measures.append("\n".join(lines))
    return "\n,\n".join(measures) + "\n"


def song_tags(song, music_name):
    tempo = song["tempo"]
    tags = [("TITLE", song["title"]), ("SUBTITLE", song["subtitle"]), ("ARTIST", ARTIST)]
    if song.get("translit"):
        tags.append(("TITLETRANSLIT", song["translit"]))
    tags += [("GENRE", "Demo"), ("CREDIT", CREDIT), ("MUSIC", music_name), ("BANNER", "banner.png"),
             ("BACKGROUND", "bg.png")]
    tags += tempo_tags(tempo)
    start = tempo.music_s(song["preview_bar"] * BAR)
    tags += [("SAMPLESTART", fnum(start)), ("SAMPLELENGTH", "12.000"), ("DISPLAYBPM", song["display_bpm"]),
             ("SELECTABLE", "YES")]
    return tags


def song_text(song, music_name, charts):
    end_tick = song["arr"].end * TICKS
    lines = ["// Kelvara demo pack song, made by data/generators/make_pack_songs.py"]
    lines += ["#%s:%s;" % kv for kv in song_tags(song, music_name)]
    for chart in charts:
        data = note_data(chart, end_tick)
        name = DIFFICULTY[chart.level]
        if song["fmt"] == "sm":
            lines += ["", "//---------------%s - %s----------------" % (chart.steps_type, name),
                      "#NOTES:", "     %s:" % chart.steps_type, "     %s:" % CREDIT, "     %s:" % name,
                      "     %d:" % chart.feet, "     0.000,0.000,0.000,0.000,0.000:", data + ";"]
        else:
            lines += ["", "//---------------%s - %s----------------" % (chart.steps_type, name),
                      "#NOTEDATA:;", "#CHARTNAME:%s;" % name, "#STEPSTYPE:%s;" % chart.steps_type,
                      "#DESCRIPTION:%s;" % CREDIT, "#DIFFICULTY:%s;" % name, "#METER:%d;" % chart.feet,
                      "#RADARVALUES:0.000,0.000,0.000,0.000,0.000;", "#CREDIT:%s;" % CREDIT]
            if chart.scale != 1:
                lines += ["#%s:%s;" % kv for kv in tempo_tags(song["tempo"], chart.scale)]
            lines += ["#NOTES:", data + ";"]
    return "\n".join(lines) + "\n"


# ========================================================= the reader

def read_tags(text):
    """[(NAME, value)] of a song file: "//" comments dropped, names upper-cased,
    every value ended by its ";"."""
    body = "\n".join(line.split("//")[0] for line in text.split("\n"))
    tags, problems = [], []
    i = 0
    while True:
        i = body.find("#", i)
        if i < 0:
            break
        colon = body.find(":", i)
        end = body.find(";", i)
        if colon < 0 or end < 0 or end < colon:
            problems.append("tag at %d without its ':' or ';'" % i)
            break
        if "#" in body[colon:end]:
            problems.append("tag %s runs into the next one" % body[i + 1:colon])
        tags.append((body[i + 1:colon].strip().upper(), body[colon + 1:end]))
        i = end + 1
    return tags, problems


def pairs(value):
    if not value.strip():
        return []
    return [(Fraction(b.strip()), float(v)) for b, v in (item.split("=") for item in value.split(","))]


class FileTiming:
    """Seconds into the music of a beat, from a file's own timing tags."""

    def __init__(self, tags):
        self.offset = float(tags["OFFSET"])
        self.bpms = pairs(tags["BPMS"])
        self.stops = pairs(tags.get("STOPS", ""))
        self.delays = pairs(tags.get("DELAYS", ""))

    def seconds(self, beat):
        t = -self.offset
        for i, (b, bpm) in enumerate(self.bpms):
            nxt = self.bpms[i + 1][0] if i + 1 < len(self.bpms) else None
            end = beat if nxt is None else min(beat, nxt)
            if end > b:
                t += float(end - b) * 60.0 / bpm
        t += sum(s for b, s in self.stops if b < beat)
        t += sum(s for b, s in self.delays if b <= beat)
        return t


def read_notes(data, cols):
    """[(beat, column, character)] of note data, with its problems."""
    notes, problems, open_ = [], [], {}
    for m, measure in enumerate(data.split(",")):
        rows = [r.strip() for r in measure.split("\n") if r.strip()]
        if not rows:
            problems.append("measure %d is empty" % m)
            continue
        for r, row in enumerate(rows):
            beat = 4 * m + Fraction(4 * r, len(rows))
            if len(row) != cols:
                problems.append("measure %d row %d has %d columns" % (m, r, len(row)))
                continue
            for c, k in enumerate(row):
                if k not in NOTE_CHARS:
                    problems.append("character %r at beat %s" % (k, beat))
                if k == "0":
                    continue
                if k == "3":
                    if c not in open_:
                        problems.append("hold end without a head, column %d beat %s" % (c, beat))
                    open_.pop(c, None)
                elif c in open_:
                    problems.append("%r inside the hold of column %d at beat %s" % (k, c, beat))
                elif k in "24":
                    open_[c] = beat
                notes.append((beat, c, k))
    for c, beat in open_.items():
        problems.append("hold in column %d from beat %s never ends" % (c, beat))
    return notes, problems


def read_charts(tags, fmt):
    """[(chart tags, note data)]: .sm #NOTES fields, or .ssc #NOTEDATA blocks."""
    charts = []
    if fmt == "sm":
        for name, value in tags:
            if name == "NOTES":
                f = value.split(":")
                if len(f) != 6:
                    charts.append(({"FIELDS": str(len(f))}, ""))
                    continue
                charts.append(({"STEPSTYPE": f[0].strip(), "DESCRIPTION": f[1].strip(),
                                "DIFFICULTY": f[2].strip(), "METER": f[3].strip()}, f[5]))
        return charts
    block = None
    for name, value in tags:
        if name == "NOTEDATA":
            block = {}
        elif block is not None and name == "NOTES":
            charts.append((block, value))
            block = None
        elif block is not None:
            block[name] = value
    return charts


# ========================================================= the checker

def song_tag_dict(tags, fmt):
    out = {}
    for name, value in tags:
        if name in ("NOTES", "NOTEDATA"):
            break
        if name in out:
            out.setdefault("_twice", []).append(name)
        out[name] = value
    return out


def event_times(song):
    tempo, arr = song["tempo"], song["arr"]
    ps = [p for lst in arr.drums.values() for p in lst]
    for lst in (arr.lead, arr.motif, arr.bass, arr.arp, arr.stabs, arr.chords):
        ps += [e[0] for e in lst]
    return sorted(tempo.music_s(p) for p in ps)


def near(times, t, tol=0.001):
    i = bisect.bisect_left(times, t - tol)
    return i < len(times) and times[i] <= t + tol


def any_between(times, a, b):
    i = bisect.bisect_right(times, a)
    return i < len(times) and times[i] < b


def image_size(path):
    from PIL import Image
    with Image.open(path) as im:
        return im.size


REQUIRED = ("TITLE", "SUBTITLE", "ARTIST", "GENRE", "CREDIT", "MUSIC", "BANNER", "BACKGROUND", "OFFSET",
            "BPMS", "SAMPLESTART", "SAMPLELENGTH", "DISPLAYBPM", "SELECTABLE")


def check_song_file(path, song, charts, music_seconds):
    """Reads a written song file back; returns a list of problems."""
    problems = []
    folder = os.path.dirname(path)
    raw = open(path, "rb").read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        return ["not UTF-8"]
    if "\r" in text:
        problems.append("CR line ends")
    tags, probs = read_tags(text)
    problems += probs
    head = song_tag_dict(tags, song["fmt"])
    problems += ["#%s: twice" % n for n in head.get("_twice", [])]
    for name in REQUIRED:
        if name not in head:
            problems.append("no #%s:" % name)
    if problems:
        return problems
    if head["TITLE"] != song["title"] or head["ARTIST"] != ARTIST:
        problems.append("title or artist reads %r / %r" % (head["TITLE"], head["ARTIST"]))
    if any(ord(x) > 127 for x in head["TITLE"]) != ("TITLETRANSLIT" in head):
        problems.append("#TITLETRANSLIT: must come with a non-ASCII title, and only then")
    if "TITLETRANSLIT" in head and any(ord(x) > 127 for x in head["TITLETRANSLIT"]):
        problems.append("#TITLETRANSLIT: is not ASCII")
    if not head["MUSIC"].endswith(".ogg") or not os.path.isfile(os.path.join(folder, head["MUSIC"])):
        problems.append("#MUSIC: %r is not an .ogg file of the folder" % head["MUSIC"])
    for name, size in (("BANNER", (256, 80)), ("BACKGROUND", (640, 480))):
        p = os.path.join(folder, head[name])
        if not os.path.isfile(p) or image_size(p) != size:
            problems.append("#%s: %r is not a %d x %d picture" % (name, head[name], *size))
    if not float(head["OFFSET"]) < 0:
        problems.append("#OFFSET: not negative")
    if head["SELECTABLE"] != "YES" or head["DISPLAYBPM"] != song["display_bpm"]:
        problems.append("#SELECTABLE: or #DISPLAYBPM: reads %r / %r" % (head["SELECTABLE"], head["DISPLAYBPM"]))
    start, length = float(head["SAMPLESTART"]), float(head["SAMPLELENGTH"])
    if start < 0 or start + length > music_seconds:
        problems.append("the preview runs outside the music")
    song_timing = FileTiming(head)
    times = event_times(song)
    tempo = song["tempo"]
    # the music waits where the chart does: nothing starts inside a stop or a delay
    for beat, secs in song_timing.stops:
        t = song_timing.seconds(beat)
        if not near(times, t) or any_between(times, t + 0.001, t + secs - 0.001):
            problems.append("the music does not stop at beat %s" % beat)
    for beat, secs in song_timing.delays:
        t = song_timing.seconds(beat)
        if not near(times, t) or any_between(times, t - secs + 0.001, t - 0.001):
            problems.append("the music does not wait at beat %s" % beat)
    if len(tempo.stops) != len(song_timing.stops) or len(tempo.delays) != len(song_timing.delays):
        problems.append("#STOPS: or #DELAYS: do not list the music's")
    found = read_charts(tags, song["fmt"])
    if len(found) != len(charts):
        return problems + ["%d charts read, %d written" % (len(found), len(charts))]
    for (ctags, data), chart in zip(found, charts):
        name = "%s %s" % (chart.steps_type, DIFFICULTY[chart.level])
        if ctags.get("STEPSTYPE") != chart.steps_type or ctags.get("DIFFICULTY") != DIFFICULTY[chart.level] \
                or ctags.get("METER") != str(chart.feet):
            problems.append("%s: chart tags read %s" % (name, ctags))
            continue
        notes, probs = read_notes(data, COLUMNS[chart.steps_type])
        problems += ["%s: %s" % (name, p) for p in probs]
        want = [(Fraction(t, 48), c, k) for t, c, k in chart.listing()]
        if notes != want:
            problems.append("%s: the notes read back differ from the intended ones" % name)
        own = "BPMS" in ctags
        if own != (chart.scale != 1):
            problems.append("%s: own timing is %s" % (name, own))
        timing = FileTiming(ctags) if own else song_timing
        last = 0.0
        for beat, c, k in notes:
            t = timing.seconds(beat)
            last = max(last, t)
            if k in STEP_CHARS or k == "M":
                if not near(times, t):
                    problems.append("%s: %r at beat %s (%.4f s) is on no sound of the music" % (name, k, beat, t))
                if t < 0.5 or t > music_seconds - 1.0:
                    problems.append("%s: note at %.2f s outside the music" % (name, t))
            if k == "M":
                for b2, c2, k2 in notes:
                    if c2 == c and k2 != "M" and abs(timing.seconds(b2) - t) < MINE_CLEAR_S:
                        problems.append("%s: mine at beat %s next to a note of its column" % (name, beat))
        if own:
            # read on the song's timing the chart would be out of time
            if all(near(times, song_timing.seconds(b)) for b, _, k in notes if k in STEP_CHARS):
                problems.append("%s: plays in time without its own timing" % name)
        if song.get("triplet_bar") is not None and chart.level >= 1:
            tb = song["triplet_bar"]
            rows = len([r for r in data.split(",")[tb].split("\n") if r.strip()])
            thirds = [b for b, _, _ in notes if 4 * tb <= b < 4 * tb + 4 and (b * 3).denominator == 1
                      and b.denominator == 3]
            if rows not in (12, 24) or not thirds:
                problems.append("%s: triplet measure has %d rows and %d notes on thirds" % (name, rows, len(thirds)))
        mine_holds = [(c, h, e) for c, h, e, _ in chart.holds()]
        for beat, c, k in notes:
            if k == "M" and any(c == hc and Fraction(h, 48) <= beat <= Fraction(e, 48) for hc, h, e in mine_holds):
                problems.append("%s: mine inside a hold of its column" % name)
    wants = {"holds": sum(ch_.count("2") for ch_ in charts), "mines": sum(ch_.count("M") for ch_ in charts),
             "rolls": sum(ch_.count("4") for ch_ in charts), "lifts": sum(ch_.count("L") for ch_ in charts),
             "stop": len(song_timing.stops), "delay": len(song_timing.delays),
             "triplets": 1 if song.get("triplet_bar") is not None else 0,
             "double": sum(1 for ch_ in charts if ch_.steps_type == "dance-double"),
             "own timing": sum(1 for ch_ in charts if ch_.scale != 1)}
    for w in song["wants"]:
        if not wants[w]:
            problems.append("has no %s" % w)
    if (":" in song["display_bpm"]) != bool(tempo.changes):
        problems.append("#DISPLAYBPM: a range exactly when the tempo changes")
    return problems


def check_pack(songs_written):
    """Pack-wide rules: subtitles on two songs or more, one fractional offset."""
    problems = []
    if sum(1 for s in songs_written if s["subtitle"]) < 2:
        problems.append("fewer than two songs with a subtitle")
    if not any(len(fnum(-s["tempo"].gap_ms / 1000.0).split(".")[1]) > 3 for s in songs_written):
        problems.append("no offset with fractions of a millisecond")
    fmts = [s["fmt"] for s in songs_written]
    if "ssc" not in fmts or "sm" not in fmts:
        problems.append("the pack needs both .sm and .ssc songs")
    return problems


# ================================================================= images

def draw_group_banner(path):
    from PIL import Image, ImageDraw, ImageFont
    img = Image.new("RGB", (256, 80), (24, 18, 36))
    d = ImageDraw.Draw(img)
    for i, col in enumerate(((20, 120, 140), (120, 30, 60), (150, 40, 10), (30, 60, 200), (180, 130, 20))):
        d.polygon([(150 + 22 * i, 80), (178 + 22 * i, 0), (192 + 22 * i, 0), (164 + 22 * i, 80)], fill=col)
    d.text((12, 12), "KELVARA PACK", font=ImageFont.truetype(ms.FONT_BOLD, 26), fill=(255, 255, 255))
    d.text((14, 50), "five songs in .sm and .ssc", font=ImageFont.truetype(ms.FONT, 12), fill=(210, 210, 230))
    img.save(path, optimize=True)


# ================================================================= driver

def build_song(k, make, group, tmp):
    song = make()
    folder = os.path.join(group, song["folder"])
    os.makedirs(folder)
    audio = mu.render(song["arr"], song["tempo"], seed=k + 11)
    wav = os.path.join(tmp, song["stem"] + ".wav")
    syn.write_wav(wav, audio, mu.SR)
    music_name = song["stem"] + ".ogg"
    music_path = os.path.join(folder, music_name)
    subprocess.run(["oggenc", "--quiet", "-q", "4", "--serial", str(4200 + k), "-o", music_path, wav],
                   check=True)
    charts = make_charts(song)
    path = os.path.join(folder, song["stem"] + "." + song["fmt"])
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(song_text(song, music_name, charts))
    ms.draw_images(song, folder)
    seconds = len(audio) / mu.SR
    problems = check_song_file(path, song, charts, seconds)
    report = []
    for chart in charts:
        report.append("%-17s %-12s %-9s feet %2d  steps %3d  holds %2d  rolls %d  mines %2d  lifts %d%s" % (
            song["folder"], chart.steps_type, DIFFICULTY[chart.level], chart.feet, chart.count(STEP_CHARS),
            chart.count("2"), chart.count("4"), chart.count("M"), chart.count("L"),
            "  own timing" if chart.scale != 1 else ""))
    size = sum(os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder))
    report.append("%-17s %s, music %.1f s, folder %d bytes" % (song["folder"], os.path.basename(path),
                                                               seconds, size))
    return song, problems, report


def build(out):
    out = os.path.abspath(out)
    failures, report, written = [], [], []
    with tempfile.TemporaryDirectory() as tmp:
        stage = os.path.join(tmp, "stage")
        group = os.path.join(stage, GROUP)
        os.makedirs(group)
        draw_group_banner(os.path.join(stage, GROUP + ".png"))
        for k, make in enumerate(SONGS):
            song, problems, lines = build_song(k, make, group, tmp)
            written.append(song)
            report += lines
            failures += ["%s: %s" % (song["folder"], p) for p in problems]
        failures += check_pack(written)
        print("\n".join(report))
        total = sum(os.path.getsize(os.path.join(r, f)) for r, _, fs in os.walk(stage) for f in fs)
        print("%s: %d songs, %d bytes" % (GROUP, len(written), total))
        for f in failures:
            print("PROBLEM:", f)
        if failures:
            print("nothing kept")
            return False
        os.makedirs(out, exist_ok=True)
        if os.path.isdir(os.path.join(out, GROUP)):
            shutil.rmtree(os.path.join(out, GROUP))
        shutil.move(group, os.path.join(out, GROUP))
        shutil.copyfile(os.path.join(stage, GROUP + ".png"), os.path.join(out, GROUP + ".png"))
    return True


def check_written(out):
    import make_sounds_check as snd
    group = os.path.join(os.path.abspath(out), GROUP)
    failures, songs = [], []
    for make in SONGS:
        song = make()
        songs.append(song)
        folder = os.path.join(group, song["folder"])
        path = os.path.join(folder, song["stem"] + "." + song["fmt"])
        if not os.path.isfile(path):
            failures.append("%s: missing" % path)
            continue
        audio, rate = snd.decode(os.path.join(folder, song["stem"] + ".ogg"))
        if float(abs(audio).max()) >= 0.999:
            failures.append("%s: the music clips" % song["folder"])
        problems = check_song_file(path, song, make_charts(song), len(audio) / rate)
        failures += ["%s: %s" % (song["folder"], p) for p in problems]
        print("%-17s %-20s %5.1f s  %s" % (song["folder"], os.path.basename(path), len(audio) / rate,
                                           "ok" if not problems else "%d problems" % len(problems)))
    failures += check_pack(songs)
    if not os.path.isfile(group + ".png") or image_size(group + ".png") != (256, 80):
        failures.append("no 256 x 80 group banner")
    for f in failures:
        print("PROBLEM:", f)
    return not failures


if __name__ == "__main__":
    args = sys.argv[1:]
    if args[:1] == ["--check"]:
        sys.exit(0 if check_written(args[1] if len(args) > 1 else DEFAULT_OUT) else 1)
    sys.exit(0 if build(args[0] if args else DEFAULT_OUT) else 1)
