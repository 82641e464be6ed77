"""Music side of the demo songs: tempo map, arrangements and rendering.

An arrangement is a set of event lists whose positions are chart positions
(sixteenth notes from the first beat, as in the song file).  The renderer
turns positions into sample offsets through the same TempoMap that writes
"#BPM:", "#CHANGEBPM:", "#FREEZE:" and "#GAP:", so the charts made from the
same events land exactly on what is heard.
"""

import math
import os
import sys

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sounds_synth as syn  # noqa: E402

SR = 44100


class TempoMap:
    """Chart position (sixteenths) -> time, with tempo changes, stops and delays.

    A stop at position P holds the song for its milliseconds after P: a note
    exactly at P is due at P's time, every later note that much later.  A
    delay at P holds before P: the note at P already comes that much later.
    The gap may hold fractions of a millisecond.
    """

    def __init__(self, bpm, gap_ms, changes=(), stops=(), delays=()):
        self.bpm = float(bpm)
        self.gap_ms = int(gap_ms) if float(gap_ms).is_integer() else float(gap_ms)
        self.changes = sorted((float(p), float(b)) for p, b in changes)
        self.stops = sorted((float(p), float(ms)) for p, ms in stops)
        self.delays = sorted((float(p), float(ms)) for p, ms in delays)

    def chart_ms(self, pos):
        ms = 0.0
        cur_pos, cur_bpm = 0.0, self.bpm
        for p, b in self.changes:
            if p >= pos:
                break
            ms += (p - cur_pos) * 15000.0 / cur_bpm
            cur_pos, cur_bpm = p, b
        ms += (pos - cur_pos) * 15000.0 / cur_bpm
        for p, stop_ms in self.stops:
            if p < pos:
                ms += stop_ms
        for p, delay_ms in self.delays:
            if p <= pos:
                ms += delay_ms
        return ms

    def music_s(self, pos):
        """Seconds into the music file at which position pos sounds."""
        return (self.gap_ms + self.chart_ms(pos)) / 1000.0

    def bpm_at(self, pos):
        b = self.bpm
        for p, nb in self.changes:
            if p <= pos:
                b = nb
        return b

    def span_s(self, pos, length):
        """Seconds from pos to pos + length, not counting a stop or delay inside."""
        t = self.music_s(pos + length) - self.music_s(pos)
        for p, stop_ms in self.stops:
            if pos < p < pos + length:
                t -= stop_ms / 1000.0
        for p, delay_ms in self.delays:
            if pos < p <= pos + length:
                t -= delay_ms / 1000.0
        return t


class Arrangement:
    """Event lists of one song. Positions in sixteenths."""

    def __init__(self, name):
        self.name = name
        self.drums = {k: [] for k in ("kick", "snare", "clap", "hat", "ohat", "crash", "ghost", "tom")}
        self.lead = []     # (pos, midi, length)
        self.motif = []    # (pos, midi, length): a pluck line in the verses
        self.bass = []     # (pos, midi, length)
        self.chords = []   # (pos, [midi...], length)
        self.stabs = []    # (pos, [midi...], length)
        self.arp = []      # (pos, midi, length)
        self.sections = [] # (start, end, kind)
        self.end = 0

    def hit(self, inst, pos):
        self.drums[inst].append(float(pos))


# ----------------------------------------------------------- composition aids

MAJOR = (0, 2, 4, 5, 7, 9, 11)
MINOR = (0, 2, 3, 5, 7, 8, 10)


def triad(root, kind):
    return [root + i for i in {"maj": (0, 4, 7), "min": (0, 3, 7), "dim": (0, 3, 6)}[kind]]


def scale_notes(tonic, mode, lo, hi):
    return [m for m in range(lo, hi + 1) if (m - tonic) % 12 in mode]


def make_melody(start, rhythm, chord_at, tonic, mode, lo, hi, contour, seed):
    """Pitches for a rhythm: chord tones on beats, scale tones between.

    rhythm: list of (offset, length) in sixteenths from start.
    chord_at(pos) -> chord tones; contour(x) in 0..1 -> 0..1 height.
    """
    rng = np.random.default_rng(seed)
    scale = scale_notes(tonic, mode, lo, hi)
    out = []
    prev = None
    span = max(o + l for o, l in rhythm)
    for off, length in rhythm:
        pos = start + off
        target = lo + contour(off / span) * (hi - lo)
        tones = chord_at(pos)
        pcs = [t % 12 for t in tones]
        if off % 4 == 0 or length >= 4:
            cands = [m for m in scale if (m % 12) in pcs]
        else:
            # passing notes, but none a semitone against the chord
            cands = [m for m in scale
                     if (m % 12) in pcs or all(min((m - t) % 12, (t - m) % 12) != 1 for t in pcs)]
        cands = sorted(cands, key=lambda m: (abs(m - target) + (2.5 if m == prev else 0) + rng.uniform(0, 1.2)))
        m = cands[0]
        out.append((float(pos), int(m), float(length)))
        prev = m
    return out


# -------------------------------------------------------------- instruments

class Renderer:
    def __init__(self, tempo, length_s, sr=SR):
        self.t = tempo
        self.sr = sr
        self.n = int(length_s * sr)
        self.buses = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = syn.Bus(self.n, channels=2)
        return self.buses[name]

    def at(self, pos):
        return self.t.music_s(pos) * self.sr

    def dur(self, pos, length):
        return self.t.span_s(pos, length)

    # Each instrument adds one note to its bus.
    def pad(self, pos, notes, length, gain=0.12, cutoff=2000, seed=0):
        d = self.dur(pos, length)
        sig = 0.0
        for i, m in enumerate(notes):
            sig = sig + syn.supersaw(syn.midi_hz(m), d + 0.5, self.sr, 3, 12, cutoff, 16, seed=seed + i)
        env = syn.adsr(len(sig), self.sr, 0.08, 0.6, 0.75, 0.5, hold=d)
        sig = sig * env
        self.bus("pad").add(np.stack([sig * 0.9, np.roll(sig, 200) * 0.9], axis=1), self.at(pos), gain)

    def pluck(self, busname, pos, m, length, gain, pan_pos=0.0, shape="saw", bright=30.0, decay=0.22,
              cutoff=5000):
        d = self.dur(pos, length) + decay
        sig = syn.additive(syn.midi_hz(m), d, self.sr, shape, 30, cutoff, bright_decay=bright)
        t = syn.seconds(len(sig), self.sr)
        sig *= np.exp(-t / decay) * np.minimum(t / 0.002, 1)
        self.bus(busname).add(syn.fade_edges(sig, self.sr, 0.0, 0.02), self.at(pos), gain, pan_pos)

    def bass(self, pos, m, length, gain=0.5, cutoff=800, bright=12.0):
        d = self.dur(pos, length) * 0.9
        saw = syn.additive(syn.midi_hz(m), d, self.sr, "saw", 20, cutoff, bright_decay=bright)
        sub = syn.additive(syn.midi_hz(m), d, self.sr, "sine")
        env = syn.adsr(len(saw), self.sr, 0.003, 0.12, 0.75, 0.03)
        self.bus("bass").add((0.6 * saw + 0.7 * sub) * env, self.at(pos), gain)

    def lead(self, pos, m, length, gain=0.2, shape="square", cutoff=3600):
        d = self.dur(pos, length) * 0.94
        long_note = length >= 4
        sig = syn.additive(syn.midi_hz(m), d, self.sr, shape, 24, cutoff, vibrato_hz=5.5,
                           vibrato_cents=20 if long_note else 0)
        env = syn.adsr(len(sig), self.sr, 0.006, 0.18, 0.7, 0.05)
        sig = sig * env
        # a touch of width: a quiet delayed copy on the other side
        self.bus("lead").add(sig, self.at(pos), gain, -0.15)
        self.bus("lead").add(sig, self.at(pos) + 0.012 * self.sr, gain * 0.35, 0.6)


def first_pos(arr):
    """Position of the first sound of the arrangement."""
    cands = [p for lst in arr.drums.values() for p in lst]
    for lst in (arr.lead, arr.motif, arr.bass, arr.chords, arr.stabs, arr.arp):
        cands += [e[0] for e in lst]
    return min(cands)


def render(arr, tempo, seed=1):
    """Renders an arrangement to a stereo float array (peak -1 dBFS)."""
    tail = 2.5
    r = Renderer(tempo, tempo.music_s(arr.end) + tail)
    sr = r.sr
    kit = {"kick": syn.kick(sr), "snare": syn.snare(sr), "clap": syn.clap(sr), "hat": syn.hihat(sr),
           "ohat": syn.hihat(sr, True), "crash": syn.crash(sr, 2.5), "ghost": syn.snare(sr, 0.15, seed=7),
           "tom": syn.tom(sr, 140)}
    gains = {"kick": 0.8, "snare": 0.5, "clap": 0.45, "hat": 0.2, "ohat": 0.17, "crash": 0.22,
             "ghost": 0.12, "tom": 0.35}
    pans = {"hat": 0.3, "ohat": 0.35, "crash": -0.2, "tom": -0.25}
    for inst, positions in arr.drums.items():
        for i, p in enumerate(positions):
            r.bus("drums").add(kit[inst], r.at(p), gains[inst], pans.get(inst, 0.0))
    for p, notes, l in arr.chords:
        r.pad(p, notes, l, seed=int(p))
    for p, notes, l in arr.stabs:
        for k, m in enumerate(notes):
            r.pluck("stab", p, m, l, 0.05, pan_pos=(k - 1) * 0.4, bright=18, decay=0.14)
    for p, m, l in arr.bass:
        r.bass(p, m, l)
    for p, m, l in arr.arp:
        r.pluck("arp", p, m, l, 0.07, pan_pos=0.45 * math.sin(p * 0.7), bright=30, decay=0.11)
    for p, m, l in arr.motif:
        r.pluck("motif", p, m, l, 0.16, pan_pos=0.1, shape="square", bright=8, decay=0.3, cutoff=3200)
    for p, m, l in arr.lead:
        r.lead(p, m, l)

    # side-chain feel on pads and plucks after each kick
    duck = np.ones(r.n)
    shape = 1.0 - 0.45 * np.exp(-syn.seconds(int(0.25 * sr), sr) / 0.09)
    for p in arr.drums["kick"]:
        s = int(r.at(p))
        if 0 <= s < r.n:
            e = min(r.n, s + len(shape))
            duck[s:e] = np.minimum(duck[s:e], shape[: e - s])
    gain = {"drums": 0.85, "bass": 0.65, "pad": 0.9, "stab": 0.9, "arp": 0.8, "motif": 1.0, "lead": 1.05}
    send = {"pad": 0.35, "stab": 0.3, "arp": 0.35, "motif": 0.4, "lead": 0.4, "drums": 0.06}
    dry = np.zeros((r.n, 2))
    wet_in = np.zeros((r.n, 2))
    for name, bus in r.buses.items():
        sig = bus.buf * gain.get(name, 1.0)
        if name in ("pad", "stab", "arp", "motif"):
            sig = sig * duck[:, None]
        dry += sig
        wet_in += sig * send.get(name, 0.0)
    ir_l = syn.reverb_ir(sr, 2.0, 0.55, seed=seed * 2 + 1)
    ir_r = syn.reverb_ir(sr, 2.0, 0.55, seed=seed * 2 + 2)
    wet = np.stack([syn.convolve(wet_in[:, 0], ir_l)[: r.n], syn.convolve(wet_in[:, 1], ir_r)[: r.n]], axis=1)
    mix = syn.spectral_filter(dry + wet, sr, low=25)
    mix = syn.soft_limit(syn.normalize(mix, 0.0), 1.1)
    # silence before the music's first sound (the GAP lead-in) stays clean
    first = max(0, int(r.at(first_pos(arr)) - 0.01 * sr))
    mix[:first] = 0.0
    mix = syn.fade_edges(mix, sr, 0.0, 0.8)
    return syn.normalize(mix, -1.5)
