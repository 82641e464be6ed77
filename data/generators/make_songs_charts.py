"""Step charts for the demo songs, made from the songs' own event lists.

A chart is a list of steps; each step has a position (sixteenths, the same
positions the music was rendered from), a set of columns, and optionally a
freeze length per column.  encode() writes the step text of the song file;
parse() reads step text back the way the game's chart loader does, so the
generator can prove that what it wrote is what it meant.
"""

import math

import numpy as np

# Columns: 0 Left, 1 Down, 2 Up, 3 Right, 4 Up-Left, 5 Up-Right (SOLO);
# DOUBLE uses 0-3 for the first pad and 6-9 for the second.
L, D, U, R, UL, UR = 0, 1, 2, 3, 4, 5
BAR = 16

CHAR_OF = {
    frozenset(): "0", frozenset({L}): "4", frozenset({D}): "2", frozenset({U}): "8", frozenset({R}): "6",
    frozenset({D, L}): "1", frozenset({D, R}): "3", frozenset({U, L}): "7", frozenset({U, R}): "9",
    frozenset({U, D}): "A", frozenset({L, R}): "B", frozenset({UL}): "C", frozenset({UR}): "D",
    frozenset({UL, L}): "E", frozenset({UL, D}): "F", frozenset({UL, U}): "G", frozenset({UL, R}): "H",
    frozenset({UR, L}): "I", frozenset({UR, D}): "J", frozenset({UR, U}): "K", frozenset({UR, R}): "L",
    frozenset({UL, UR}): "M",
}
COLS_OF = {c: set(k) for k, c in CHAR_OF.items()}
COLS_OF["5"] = set()

LANES = {
    "SINGLE": [L, D, U, R],
    "SOLO": [L, UL, D, U, UR, R],
    "DOUBLE": [0, 1, 2, 3, 6, 7, 8, 9],
}


class Step:
    __slots__ = ("pos", "cols", "freeze")

    def __init__(self, pos, cols, freeze=None):
        self.pos = int(pos)
        self.cols = set(cols)
        self.freeze = {c: int(e) for c, e in (freeze or {}).items()}   # column -> end position

    def __repr__(self):
        return "Step(%d,%s,%s)" % (self.pos, sorted(self.cols), self.freeze)


# ------------------------------------------------------------ candidate steps

def _bars_with(events):
    return {int(p) // 16 for p, *_ in events}


def candidates(arr, level, tempo):
    """Music events chosen as steps for a difficulty level 0..3.

    Returns a dict position -> (priority, pitch or None, length, accent).
    BASIC follows the strong beats of the melody and the kick, ANOTHER the
    melody's eighths, MANIAC every melody note and the drums between
    phrases, SMANIAC adds the sixteenth fills and rolls.
    """
    melodic = sorted(arr.lead + arr.motif)
    melody_bars = _bars_with(melodic)
    grid = {0: 4, 1: 2, 2: 1, 3: 1}[level]
    out = {}

    def put(pos, prio, pitch, length, accent=False):
        pos = int(round(pos))
        if pos in out and out[pos][0] >= prio:
            if accent:
                out[pos] = (out[pos][0], out[pos][1], out[pos][2], True)
            return
        out[pos] = (prio, pitch, length, accent or (pos in out and out[pos][3]))

    for p, m, length in melodic:
        if int(p) % grid == 0:
            put(p, 3, m, length)
    drums = arr.drums
    for p in drums["kick"]:
        bar = int(p) // 16
        if bar in melody_bars and level < 2:
            continue
        if level == 0 and int(p) % 8 != 0:
            continue
        if level == 1 and int(p) % 4 != 0:
            continue
        put(p, 1, None, 4)
    if level >= 1:
        for p in drums["snare"] + drums["clap"]:
            bar = int(p) // 16
            if bar in melody_bars and level < 3:
                continue
            if int(p) % (4 if level == 1 else 2) == 0:
                put(p, 1, None, 4)
    if level >= 2:
        for p in drums["ohat"] + drums["hat"]:
            bar = int(p) // 16
            if bar in melody_bars:
                continue
            if int(p) % (2 if level == 2 else 1) == 0 and (level == 3 or int(p) % 4 == 2):
                put(p, 0, None, 2)
    if level >= 3:
        for p in drums["snare"] + drums["ghost"] + drums["tom"]:
            put(p, 1, None, 1)
    for p in drums["crash"]:
        p = int(round(p))
        if p in out:
            out[p] = out[p][:3] + (True,)
        else:
            put(p, 4, None, 8, accent=True)
    if level >= 1:
        for p, notes, length in arr.stabs:
            if int(p) % 4 == 0 and int(p) // 16 not in melody_bars:
                put(p, 2, None, length, accent=level >= 2)
    if level >= 3:
        # the arpeggio's eighths fill the gaps between melody notes
        for p, m, length in arr.arp:
            if int(p) % 2 == 0:
                put(p, 0, None, 2)
    # nothing to step on while the song fades in during its first bar
    return {p: v for p, v in sorted(out.items()) if p >= BAR}


# --------------------------------------------------------------- arrows

class Walker:
    """Chooses columns: the melody's contour walks across the lanes."""

    def __init__(self, style, seed, mirror=False, max_repeat=1):
        self.max_repeat = max_repeat      # same arrow at most 1 + this often in a row
        self.repeat = 0
        self.lanes = list(LANES[style])
        if mirror:
            self.lanes.reverse()
        self.rng = np.random.default_rng(seed)
        self.idx = len(self.lanes) // 2 - 1
        self.prev_pitch = None
        self.prev_pos = -100
        self.prev_col = None

    def pick(self, pos, pitch, blocked):
        n = len(self.lanes)
        gap = pos - self.prev_pos
        if pitch is not None and self.prev_pitch is not None:
            d = pitch - self.prev_pitch
            if d > 0:
                move = 2 if d > 4 and n > 4 else 1
            elif d < 0:
                move = -2 if d < -4 and n > 4 else -1
            else:
                move = 0 if gap >= 8 else int(self.rng.choice([-1, 1]))
        else:
            # drum steps wander, drawn gently back towards the middle
            size = int(self.rng.choice([1, 1, 2] if n > 4 else [1, 1, 1, 2]))
            centre = (n - 1) / 2.0
            toward = 1 if self.idx < centre else -1
            move = size * (toward if self.rng.uniform() < 0.65 else -toward)
        i = self.idx + move
        if i < 0:
            i = -i
        if i >= n:
            i = 2 * (n - 1) - i
        i = max(0, min(n - 1, i))
        order = sorted(range(n), key=lambda k: (abs(k - i), self.rng.uniform()))
        for k in order:
            col = self.lanes[k]
            if col in blocked:
                continue
            if col == self.prev_col and (gap <= 1 or self.repeat >= self.max_repeat):
                continue
            i = k
            break
        else:
            return None
        self.idx = i
        if pitch is not None:
            self.prev_pitch = pitch
        self.prev_pos = pos
        self.repeat = self.repeat + 1 if self.lanes[i] == self.prev_col else 0
        self.prev_col = self.lanes[i]
        return self.lanes[i]

    def partner(self, col, blocked):
        """The other foot of a jump: the opposite panel (Left-Right,
        Down-Up, Up-Left-Up-Right), on the same pad in DOUBLE."""
        n = len(self.lanes)
        k = self.lanes.index(col)
        if n == 8:
            pad, j = divmod(k, 4)
            cands = (4 * pad + 3 - j, 4 * pad + (j + 2) % 4)
        else:
            cands = (n - 1 - k, (k + n // 2) % n)
        for cand in cands:
            c = self.lanes[cand]
            if c != col and c not in blocked:
                return c
        return None


def _crosses(tempo, a, b):
    marks = [p for p, _ in tempo.changes] + [p for p, _ in tempo.stops]
    return any(a <= m < b + 1 for m in marks)


def make_chart(arr, tempo, style, level, seed, mirror=False):
    """Steps for one chart, following the arrangement's events."""
    cands = candidates(arr, level, tempo)
    walker = Walker(style, seed, mirror)
    rng = np.random.default_rng(seed + 1000)
    min_gap = {0: 4, 1: 2, 2: 1, 3: 1}[level]
    freeze_min = {0: 8, 1: 6, 2: 6, 3: 6}[level]
    jump_every = {0: 64, 1: 32, 2: 16, 3: 8}[level]
    steps = []
    open_freezes = {}     # column -> end position
    last_pos = -100
    last_jump = -1000
    positions = list(cands)
    for n, pos in enumerate(positions):
        prio, pitch, length, accent = cands[pos]
        open_freezes = {c: e for c, e in open_freezes.items() if e >= pos}
        if level == 0 and open_freezes:
            continue               # BASIC keeps the feet still while holding
        if pos - last_pos < min_gap and not accent:
            continue
        blocked = set(open_freezes)
        col = walker.pick(pos, pitch, blocked)
        if col is None:
            continue
        cols = {col}
        want_jump = accent or (prio >= 3 and length >= 4 and pos % 16 == 0 and pos - last_jump >= jump_every)
        if want_jump and pos - last_jump >= min(jump_every, 16) and len(blocked) == 0:
            other = walker.partner(col, blocked | {col})
            if other is not None:
                cols.add(other)
                last_jump = pos
        step = Step(pos, cols)
        nxt = positions[n + 1] if n + 1 < len(positions) else None
        hold = length - 2 if length >= 8 else length - 1
        if pitch is not None and length >= freeze_min and len(cols) == 1:
            end = int(pos + hold)
            if nxt is not None and level == 0:
                end = min(end, nxt - 2)
            if end - pos >= 4 and not _crosses(tempo, pos, end):
                step.freeze[col] = int(end)
                open_freezes[col] = end
        if accent and pos == int(arr.end) - 32 and len(cols) <= 2:
            # the final chord of the song: hold both feet to its end
            for c in cols:
                step.freeze[c] = int(pos + 24)
                open_freezes[c] = pos + 24
        steps.append(step)
        last_pos = pos
    _check_closes(steps)
    return steps


def _check_closes(steps):
    """A step at a freeze's end position must not use the held column."""
    ends = {}
    for s in steps:
        for c, e in s.freeze.items():
            ends.setdefault(e, set()).add(c)
    for s in steps:
        clash = s.cols & ends.get(s.pos, set())
        if clash:
            s.cols -= clash
    steps[:] = [s for s in steps if s.cols]


def double_from(arr, tempo, level, seed):
    return make_chart(arr, tempo, "DOUBLE", level, seed)


# -------------------------------------------------------------- step text

def _char(cols):
    key = frozenset(cols)
    if key not in CHAR_OF:
        raise ValueError("no step character for columns %s" % sorted(cols))
    return CHAR_OF[key]


def encode(steps, end=0):
    """Step text of one pad: eighth notes, with "(" ")" around measures
    that need sixteenths, "!" markers for freeze heads and the closing
    arrows at the freeze ends.  The text runs at least to position end, so
    that every chart (and both pads of DOUBLE) spans the whole song."""
    taps, heads, closes = {}, {}, {}
    for s in steps:
        taps.setdefault(s.pos, set()).update(s.cols)
        for c, e in s.freeze.items():
            heads.setdefault(s.pos, set()).add(c)
            closes.setdefault(e, set()).add(c)
    used = set(taps) | set(closes)
    measures = max(max(used) // 16 + 1 if used else 0, (int(end) + 15) // 16)
    out = []
    for m in range(measures):
        span = range(m * 16, m * 16 + 16)
        fine = any(p % 2 for p in used if p in span)
        step = 1 if fine else 2
        if fine:
            out.append("(")
        for p in range(m * 16, m * 16 + 16, step):
            both = taps.get(p, set()) & closes.get(p, set())
            if both:
                raise ValueError("tap and freeze end share column at %d" % p)
            out.append(_char(taps.get(p, set()) | closes.get(p, set())))
            if p in heads:
                out.append("!" + _char(heads[p]))
        if fine:
            out.append(")")
    return "".join(out) or "0"


def split_double(steps):
    pads = ([], [])
    for s in steps:
        for pad in (0, 1):
            cols = {c - 6 * pad for c in s.cols if (c >= 6) == bool(pad)}
            if cols:
                fr = {c - 6 * pad: e for c, e in s.freeze.items() if (c >= 6) == bool(pad)}
                pads[pad].append(Step(s.pos, cols, fr))
    return pads


def parse(text):
    """Reads step text as the game's loader does.

    Returns a list of halves (split at ":"); each half is
    (taps, freezes, problems): taps a sorted list of (position, column),
    freezes a list of (column, start, end), problems a list of texts.
    """
    halves = []
    for part in text.split(":"):
        pos, length, saved = 0.0, 2.0, 2.0
        taps, freezes, problems = [], [], []
        last_tap = {}
        open_body = {}
        i = 0
        valid = set("0123456789ABCDEFGHIJKLM([{`)]}'<>!")
        while i < len(part):
            ch = part[i]
            if ch not in valid:
                problems.append("character %r at %d" % (ch, i))
                i += 1
                continue
            if ch in "([{`)]}'":
                length = {"(": 1.0, "[": 2.0 / 3.0, "{": 0.25, "`": 1.0 / 12.0}.get(ch, 2.0)
            elif ch == "<":
                saved, length = length, 0.0
            elif ch == ">":
                length = saved
                pos += length
            elif ch == "!":
                i += 1
                if i >= len(part) or part[i] not in COLS_OF:
                    problems.append("freeze marker without arrows at %d" % i)
                    continue
                for c in sorted(COLS_OF[part[i]]):
                    if c in open_body:
                        problems.append("freeze on column %d opened twice" % c)
                    if c not in last_tap:
                        problems.append("freeze on column %d without a head" % c)
                        continue
                    open_body[c] = last_tap[c]
            else:
                for c in sorted(COLS_OF[ch]):
                    if c in open_body:
                        freezes.append((c, open_body.pop(c), pos))
                    else:
                        taps.append((pos, c))
                        last_tap[c] = pos
                if length > 0:
                    pos += length
            i += 1
        for c, start in open_body.items():
            problems.append("freeze on column %d from %.2f never closed" % (c, start))
        halves.append((sorted(taps), sorted(freezes), problems))
    return halves


def expected(steps, offset=0):
    taps = sorted((float(s.pos), c + offset) for s in steps for c in s.cols)
    freezes = sorted((c + offset, float(s.pos), float(e)) for s in steps for c, e in s.freeze.items())
    return taps, freezes


# ------------------------------------------------------------------- rating

def feet_rating(steps, tempo, level):
    """Foot rating from step density, kept inside the difficulty's band."""
    if not steps:
        return 1
    times = [tempo.chart_ms(s.pos) for s in steps]
    span = max(1.0, (times[-1] - times[0]) / 1000.0)
    nps = len(steps) / span
    jumps = sum(1 for s in steps if len(s.cols) > 1) / len(steps)
    raw = 0.8 + nps * 1.45 + jumps * 3.0
    lo, hi = [(1, 3), (3, 6), (5, 8), (7, 10)][level]
    return int(max(lo, min(hi, round(raw))))
