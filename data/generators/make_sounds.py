#!/usr/bin/python3
"""Builds the Default sound set in data/Sounds/Default.

    /usr/bin/python3 data/generators/make_sounds.py [output folder]

Menu effects, crowd noises, the assist clap and the three menu music loops
are synthesized here with numpy (make_sounds_synth.py); the announcer lines
are spoken by espeak-ng, shaped with sox and encoded with lame.  The output
is the same on every run (fixed seeds), so the committed files can be
rebuilt at will.

Formats: effects and loops are 16-bit WAV (the loops must loop sample
exactly, which MP3's encoder delay would spoil); announcer lines are MP3.
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sounds_synth as syn  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "Sounds", "Default")

FX_RATE = 44100      # short effects
LOOP_RATE = 22050    # menu music loops (mono, keeps the set small)
VOICE_RATE = 44100   # announcer lines (lame writes exact-length MP3s at 44.1 kHz, not at 22.05)

VOICE = "en-us+m3"
VOICE_OPTS = ["-s", "158", "-p", "38", "-a", "170", "-g", "2"]


# =============================================================== announcer

def speak(text, path_wav, rate=VOICE_RATE, speed=None, pitch=None, tmp=None):
    """Speaks text with espeak-ng and shapes it with sox into path_wav."""
    raw = os.path.join(tmp, "raw.wav")
    opts = list(VOICE_OPTS)
    if speed:
        opts[1] = str(speed)
    if pitch:
        opts[3] = str(pitch)
    subprocess.run(["espeak-ng", "-v", VOICE] + opts + ["-w", raw, text], check=True)
    # Trim the silence espeak leaves around the words (so a line starts when
    # it is played), add body and a little hall, and level every line alike.
    subprocess.run(["sox", "-R", raw, "-r", str(rate), path_wav,
                    "silence", "1", "0.005", "0.5%", "reverse",
                    "silence", "1", "0.005", "0.5%", "reverse",
                    "highpass", "90", "equalizer", "250", "1.0q", "2",
                    "equalizer", "3000", "1.2q", "3",
                    "compand", "0.005,0.12", "6:-70,-70,-36,-18,-12,-8,0,-3", "-2", "-90", "0.01",
                    "pad", "0", "0.05",
                    "reverb", "18", "50", "45", "100", "0", "0",
                    "norm", "-1.5", "rate", str(rate)],
                   check=True, stderr=subprocess.DEVNULL)


def encode_mp3(wav, mp3):
    # -t would drop the LAME tag; keep it so that decoders skip the encoder
    # delay and report the exact length.
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "64", wav, mp3], check=True)


# Named announcer samples (one file each) and variant folders (one file per
# variant; the game picks one at random and never the same twice running).
NAMED_LINES = {
    "attract/attract-00": "Welcome to Kelvara!",
    "attract/attract-01": "Step up, and dance!",
    "attract/attract-02": "Come on! Show us your moves!",
    "select/style": "Select your style!",
    "select/song": "Choose your song!",
    "select/kvr2-g0-single": "Single!",
    "select/kvr2-g0-versus": "Versus! Two players!",
    "select/kvr2-g0-double": "Double!",
    "select/kvr2-g1-single": "Solo!",
    "select/profile": "Select your profile.",
    "newrecord": "It's a new record!",
    "combo/combo-end": "Oh no! Combo broken!",
    "combo/combo-cont": "Keep the combo going!",
}
COMBO_WORDS = ["One hundred", "Two hundred", "Three hundred", "Four hundred", "Five hundred",
               "Six hundred", "Seven hundred", "Eight hundred", "Nine hundred", "One thousand"]
for _i, _w in enumerate(COMBO_WORDS):
    NAMED_LINES["combo/combo-%04d" % ((_i + 1) * 100)] = _w + " combo!"

VARIANTS = {
    "danger": ["Don't give up!", "Hang in there!", "Come on, you can do it!"],
    "warning": ["Watch your step!", "Stay focused!", "Keep it together!"],
    "good": ["Nice moves!", "Looking good!", "You've got the rhythm!"],
    "great": ["Fantastic!", "You're on fire!", "Incredible dancing!"],
    "start/ready": ["Ready?", "Get ready!", "Here we go. Ready?"],
    "start/go": ["Go!", "Let's go!", "Dance!"],
    "eval/aaa": ["Perfect! Simply flawless!", "Unbelievable! A perfect performance!"],
    "eval/aa": ["Outstanding!", "Amazing performance!", "Superb dancing!"],
    "eval/a": ["Great job!", "Very well done!", "Excellent!"],
    "eval/b": ["Good work!", "Not bad at all!", "Nicely done!"],
    "eval/c": ["You can do better!", "Keep practising!", "Not too bad."],
    "eval/d": ["That was rough.", "Try again!", "You'll get it next time."],
    "eval/e": ["Better luck next time.", "Don't give up. Try again!"],
    "eval/extra": ["Extra stage! Are you ready for this?", "You've earned an extra stage!"],
    "eval/bonus": ["Bonus stage! One more song!", "Incredible! A bonus stage awaits you!"],
    "over/fail": ["Game over.", "Game over. Thanks for playing!"],
    "over/pass": ["Thank you for playing!", "See you next time!"],
}


def make_announcer(out, tmp):
    made = []
    for name, text in NAMED_LINES.items():
        target = os.path.join(out, name + ".mp3")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        wav = os.path.join(tmp, "line.wav")
        fast = name.startswith("combo/")
        speak(text, wav, speed=172 if fast else None, tmp=tmp)
        encode_mp3(wav, target)
        made.append(target)
    for folder, lines in VARIANTS.items():
        d = os.path.join(out, folder)
        os.makedirs(d, exist_ok=True)
        stem = folder.split("/")[-1]
        for i, text in enumerate(lines):
            wav = os.path.join(tmp, "line.wav")
            excited = folder in ("start/go", "great", "eval/aaa", "eval/extra", "eval/bonus")
            speak(text, wav, speed=170 if excited else None, pitch=44 if excited else None, tmp=tmp)
            target = os.path.join(d, "%s-%02d.mp3" % (stem, i + 1))
            encode_mp3(wav, target)
            made.append(target)
    return made


# ================================================================= effects

def fx_select(sr):
    out = syn.Bus(int(0.16 * sr))
    for i, f in enumerate((1318.5, 1975.5)):
        n = int(0.07 * sr)
        t = syn.seconds(n, sr)
        tone = syn.additive(f, 0.07, sr, "triangle", 9) * np.exp(-t / 0.03)
        out.add(syn.fade_edges(tone, sr, 0.001, 0.01), i * 0.035 * sr, 0.5)
    return out.buf


def fx_switch(sr):
    n = int(0.09 * sr)
    t = syn.seconds(n, sr)
    tick = syn.additive(900, 0.09, sr, "sine", glide_to=620, glide_time=0.05) * np.exp(-t / 0.018)
    swish = syn.bandpass(syn.noise(n, 11), sr, 3500, 1.2) * np.exp(-t / 0.02)
    return syn.fade_edges(0.55 * tick + 0.25 * swish, sr, 0.0005, 0.01)


def fx_start(sr):
    out = syn.Bus(int(1.3 * sr))
    for i, m in enumerate((72, 76, 79, 84, 88)):
        out.add(syn.fm_bell(syn.midi_hz(m), 1.0, sr, ratio=2.0, index=1.2, decay=0.35), i * 0.045 * sr, 0.22)
    n = int(0.6 * sr)
    t = syn.seconds(n, sr)
    sweep = syn.spectral_filter(syn.noise(n, 12), sr, low=5000) * np.minimum(t / 0.05, 1) * np.exp(-t / 0.15)
    out.add(sweep, 0, 0.12)
    wet = syn.convolve(out.buf, syn.reverb_ir(sr, 1.0, 0.3))[: len(out.buf)]
    return syn.fade_edges(out.buf + 0.25 * wet, sr, 0.0005, 0.2)


def formant_voice(f0, dur, sr, formants, glide=1.0, vib=5.5, cents=25, seed=0):
    """A sung vowel: harmonics of f0 weighted by formant bumps."""
    n = int(dur * sr)
    ph, f = syn.phase_of(f0, n, sr, vib, cents, glide_to=f0 * glide, glide_time=dur)
    out = np.zeros(n)
    for k in range(1, 40):
        fk = k * f0
        if fk * max(glide, 1.0) > sr * 0.45:
            break
        w = 0.02
        for fc, gain, bw in formants:
            w += gain * math.exp(-0.5 * ((fk - fc) / bw) ** 2)
        out += (w / math.sqrt(k)) * np.sin(k * ph)
    return out


def fx_cheer(sr):
    rng = np.random.default_rng(21)
    dur = 3.0
    n = int(dur * sr)
    t = syn.seconds(n, sr)
    swell = np.minimum(t / 0.35, 1.0) * np.exp(-np.maximum(t - 1.4, 0) / 0.7)
    out = syn.Bus(n)
    roar = syn.bandpass(syn.noise(n, 22), sr, 1100, 2.6) * swell
    out.add(roar, 0, 0.35)
    vowels = [[(700, 1.0, 130), (1200, 0.6, 160), (2600, 0.25, 250)],    # "ah"
              [(400, 1.0, 100), (2000, 0.5, 200), (2800, 0.3, 250)],    # "eh"
              [(320, 1.0, 80), (800, 0.4, 120), (2400, 0.1, 250)]]      # "oo"
    for v in range(46):
        f0 = rng.choice([rng.uniform(150, 240), rng.uniform(260, 420)])
        d = rng.uniform(0.7, 1.9)
        start = rng.uniform(0.0, 1.0)
        vox = formant_voice(f0, d, sr, vowels[v % 3], glide=rng.uniform(1.05, 1.35),
                            vib=rng.uniform(4, 7), cents=rng.uniform(15, 50))
        m = len(vox)
        tt = syn.seconds(m, sr)
        vox *= np.minimum(tt / 0.08, 1.0) * np.minimum((d - tt) / 0.3, 1.0).clip(0, 1)
        out.add(vox, start * sr, rng.uniform(0.02, 0.045))
    for c in range(70):
        start = rng.uniform(0.05, 2.3)
        out.add(syn.clap(sr, 0.12, seed=100 + c, bursts=2, spacing=0.004, tail=0.02), start * sr,
                rng.uniform(0.05, 0.12) * (1.0 - start / 3.0))
    for w in range(2):
        d = 0.6
        whistle = syn.additive(1700 + 300 * w, d, sr, "sine", glide_to=2600 + 200 * w, glide_time=0.4)
        tt = syn.seconds(len(whistle), sr)
        out.add(whistle * np.sin(math.pi * tt / d) ** 2, (0.3 + 0.7 * w) * sr, 0.05)
    wet = syn.convolve(out.buf, syn.reverb_ir(sr, 1.2, 0.35, seed=23))[:n]
    return syn.fade_edges(out.buf + 0.3 * wet, sr, 0.01, 0.5)


def fx_boo(sr):
    rng = np.random.default_rng(31)
    dur = 2.4
    n = int(dur * sr)
    t = syn.seconds(n, sr)
    out = syn.Bus(n)
    oo = [(300, 1.0, 80), (780, 0.5, 120), (2300, 0.06, 250)]
    for v in range(30):
        f0 = rng.uniform(95, 210)
        d = rng.uniform(1.2, 2.1)
        start = rng.uniform(0.0, 0.3)
        vox = formant_voice(f0, d, sr, oo, glide=rng.uniform(0.8, 0.92), vib=rng.uniform(3, 5),
                            cents=rng.uniform(10, 30))
        tt = syn.seconds(len(vox), sr)
        vox *= np.minimum(tt / 0.06, 1.0) * np.clip((d - tt) / 0.4, 0, 1)
        out.add(vox, start * sr, rng.uniform(0.04, 0.07))
    murmur = syn.bandpass(syn.noise(n, 32), sr, 400, 1.5) * np.minimum(t / 0.2, 1) * np.exp(-t / 1.2)
    out.add(murmur, 0, 0.2)
    wet = syn.convolve(out.buf, syn.reverb_ir(sr, 1.0, 0.3, seed=33))[:n]
    return syn.fade_edges(out.buf + 0.25 * wet, sr, 0.01, 0.4)


def fx_loselife(sr):
    dur = 0.75
    n = int(dur * sr)
    t = syn.seconds(n, sr)
    down = syn.additive(620, dur, sr, "square", 25, cutoff=2500, glide_to=110, glide_time=0.6)
    wob = 1.0 + 0.35 * np.sin(2 * math.pi * 14 * t)
    thud = syn.kick(sr, 0.4, 120, 45)
    out = syn.Bus(n)
    out.add(down * wob * np.exp(-t / 0.35), 0, 0.35)
    out.add(thud, 0, 0.45)
    return syn.fade_edges(out.buf, sr, 0.0005, 0.08)


def fx_clap(sr):
    # The assist tick: crisp, with its attack on the very first samples.
    x = syn.clap(sr, 0.16, seed=41, bursts=3, spacing=0.006, tail=0.035)
    return syn.fade_edges(x, sr, 0.0, 0.02)


def fx_timer(sr):
    n = int(0.12 * sr)
    t = syn.seconds(n, sr)
    block = (np.sin(2 * math.pi * 1650 * t) + 0.45 * np.sin(2 * math.pi * 2640 * t)
             + 0.2 * np.sin(2 * math.pi * 4300 * t)) * np.exp(-t / 0.016)
    click = syn.spectral_filter(syn.noise(n, 51), sr, low=3000) * np.exp(-t / 0.002)
    return syn.fade_edges(0.5 * block + 0.3 * click, sr, 0.0003, 0.01)


def fx_warning(sr, tmp):
    dur = 1.7
    n = int(dur * sr)
    t = syn.seconds(n, sr)
    hi = (np.floor(t / 0.22) % 2) == 0
    f = np.where(hi, 880.0, 660.0)
    ph = 2 * math.pi * np.cumsum(f) / sr
    siren = np.zeros(n)
    for k in range(1, 12, 2):
        siren += np.sin(k * ph) / k
    siren *= np.clip((1.6 - t) / 0.3, 0, 1)
    out = syn.Bus(n)
    out.add(syn.spectral_filter(siren, sr, high=3500), 0, 0.2)
    wav = os.path.join(tmp, "warning-voice.wav")
    speak("Warning!", wav, rate=sr, speed=150, pitch=30, tmp=tmp)
    voice, _ = syn.read_wav(wav)
    out.add(voice, 0.18 * sr, 0.8)
    return syn.fade_edges(out.buf, sr, 0.001, 0.1)


def finish(x, peak_db=-1.0):
    return syn.normalize(syn.soft_limit(syn.normalize(x, 0.0), 1.2), peak_db)


# ============================================================ music loops

class LoopSong:
    """One period of a menu loop at a constant tempo (circular buffers)."""

    def __init__(self, bpm, bars, sr=LOOP_RATE):
        self.sr = sr
        self.spb = sr * 60.0 / bpm          # samples per beat
        self.n = int(round(self.spb * 4 * bars))
        self.bpm = bpm
        self.buses = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = syn.Bus(self.n, wrap=True)
        return self.buses[name]

    def at(self, beat):
        return beat * self.spb

    def beat_s(self, beats):
        return beats * 60.0 / self.bpm

    def mix(self, gains, reverb_send, pump=None, kick_beats=()):
        sr = self.sr
        dry = np.zeros(self.n)
        send = np.zeros(self.n)
        duck = np.ones(self.n)
        if pump:
            # Side-chain feel: pads dip after each kick, also periodic.
            t = syn.seconds(int(self.spb), sr)
            shape = 1.0 - pump * np.exp(-t / (0.18 * 60 / self.bpm * 2))
            for b in kick_beats:
                s = int(round(self.at(b)))
                idx = (s + np.arange(len(shape))) % self.n
                duck[idx] = np.minimum(duck[idx], shape)
        for name, bus in self.buses.items():
            sig = bus.buf * gains.get(name, 1.0)
            if name in ("pad", "arp", "stab") and pump:
                sig = sig * duck
            dry += sig
            send += sig * reverb_send.get(name, 0.0)
        wet = syn.convolve(send, syn.reverb_ir(sr, 1.8, 0.5, seed=77), wrap=True)
        mixed = syn.spectral_filter(dry + wet, sr, low=28)
        # Menu music sits well below the announcer and the effects played over it.
        return syn.normalize(syn.soft_limit(syn.normalize(mixed, 0.0), 0.8), -6.0)


def chord_notes(root, kind):
    return [root + i for i in {"maj": (0, 4, 7), "min": (0, 3, 7)}[kind]]


def pad_chord(song, notes, beat, beats, cutoff=2200, gain=0.16, seed=0):
    dur = song.beat_s(beats) + 0.4
    sig = 0.0
    for i, m in enumerate(notes):
        sig = sig + syn.supersaw(syn.midi_hz(m), dur, song.sr, 3, 12, cutoff, 18, seed=seed + i)
    env = syn.adsr(len(sig), song.sr, 0.12, 0.5, 0.8, 0.4, hold=song.beat_s(beats))
    song.bus("pad").add(sig * env, song.at(beat), gain)


def pluck(song, bus, m, beat, beats, gain, shape="saw", bright=30.0, decay=0.25, cutoff=5000):
    dur = song.beat_s(beats) + decay
    sig = syn.additive(syn.midi_hz(m), dur, song.sr, shape, 30, cutoff, bright_decay=bright)
    t = syn.seconds(len(sig), song.sr)
    sig *= np.exp(-t / decay) * np.minimum(t / 0.003, 1)
    song.bus(bus).add(syn.fade_edges(sig, song.sr, 0.0, 0.02), song.at(beat), gain)


def bass_note(song, m, beat, beats, gain=0.5, cutoff=700, bright=12.0):
    dur = song.beat_s(beats) * 0.92
    saw = syn.additive(syn.midi_hz(m), dur, song.sr, "saw", 20, cutoff, bright_decay=bright)
    sub = syn.additive(syn.midi_hz(m), dur, song.sr, "sine")
    env = syn.adsr(len(saw), song.sr, 0.004, 0.12, 0.75, 0.03)
    song.bus("bass").add((0.6 * saw + 0.7 * sub) * env, song.at(beat), gain)


def lead_note(song, m, beat, beats, gain=0.22, shape="square", cutoff=3500, vib=5.5):
    dur = song.beat_s(beats) * 0.95
    sig = syn.additive(syn.midi_hz(m), dur, song.sr, shape, 24, cutoff, vibrato_hz=vib,
                       vibrato_cents=18 if beats >= 1 else 0)
    env = syn.adsr(len(sig), song.sr, 0.01, 0.2, 0.7, 0.06)
    song.bus("lead").add(sig * env, song.at(beat), gain)


def drums(song, bars, pattern, sr=LOOP_RATE):
    """pattern: dict instrument -> list of beat offsets inside one bar."""
    kit = {"kick": syn.kick(sr), "snare": syn.snare(sr), "clap": syn.clap(sr),
           "hat": syn.hihat(sr), "ohat": syn.hihat(sr, True), "ghost": syn.snare(sr, 0.15, seed=7)}
    gains = {"kick": 0.9, "snare": 0.5, "clap": 0.45, "hat": 0.22, "ohat": 0.2, "ghost": 0.12}
    kicks = []
    for bar in range(bars):
        for inst, beats in pattern.items():
            for b in beats:
                song.bus("drums").add(kit[inst], song.at(bar * 4 + b), gains[inst])
                if inst == "kick":
                    kicks.append(bar * 4 + b)
    return kicks


def loop_tsloop():
    """Title music: warm and anthemic, A minor, 120 BPM, 8 bars (16 s)."""
    song = LoopSong(120, 8)
    prog = [(57, "min"), (53, "maj"), (60, "maj"), (55, "maj")] * 2   # Am F C G
    for bar, (root, kind) in enumerate(prog):
        notes = chord_notes(root, kind)
        pad_chord(song, [n + 12 for n in notes], bar * 4, 4, seed=bar)
        bass = root - 24 if root >= 57 else root - 12
        for e in range(8):
            bass_note(song, bass + (12 if e in (3, 7) else 0), bar * 4 + e * 0.5, 0.5, 0.45)
        arp = [notes[0] + 24, notes[1] + 24, notes[2] + 24, notes[1] + 24]
        for s in range(16):
            pluck(song, "arp", arp[s % 4] + (12 if s % 8 == 6 else 0), bar * 4 + s * 0.25, 0.25, 0.09,
                  bright=40, decay=0.12)
    melody = [(16, 76, 1), (17, 74, .5), (17.5, 72, .5), (18, 76, 1), (19, 81, 1),
              (20, 84, 1.5), (21.5, 81, .5), (22, 79, 1), (23, 77, 1),
              (24, 76, 1), (25, 79, 1), (26, 84, 1.5), (27.5, 83, .5),
              (28, 86, 2), (30, 83, 1), (31, 79, 1)]
    for beat, m, length in melody:
        pluck(song, "lead", m, beat, length, 0.2, "square", bright=6, decay=0.5, cutoff=3000)
    for bar in range(4):          # a soft bell answer in the first half
        for beat, step in ((0, 0), (2.5, 1)):
            root, kind = prog[bar]
            m = chord_notes(root, kind)[step + 1] + 24
            song.bus("lead").add(syn.fm_bell(syn.midi_hz(m), 1.2, song.sr, 3.5, 1.5, 0.5),
                                 song.at(bar * 4 + beat), 0.08)
    kicks = drums(song, 8, {"kick": [0, 1.5, 2], "snare": [1, 3], "hat": [0.5, 1.5, 2.5, 3.5],
                            "ghost": [3.75]})
    song.bus("drums").add(syn.crash(song.sr, 2.0), 0, 0.12)
    return song.mix({"drums": 0.8, "bass": 0.85, "pad": 0.9, "arp": 0.8, "lead": 0.9},
                    {"pad": 0.35, "arp": 0.4, "lead": 0.45, "drums": 0.08}, pump=0.45, kick_beats=kicks)


def loop_stloop():
    """Selection music: bright, four on the floor, D major, 135 BPM, 8 bars."""
    song = LoopSong(135, 8)
    prog = [(62, "maj"), (57, "maj"), (59, "min"), (55, "maj")] * 2   # D A Bm G
    for bar, (root, kind) in enumerate(prog):
        notes = chord_notes(root, kind)
        pad_chord(song, notes, bar * 4, 4, cutoff=1800, gain=0.1, seed=10 + bar)
        for e in range(4):
            bass_note(song, root - 24, bar * 4 + e + 0.5, 0.5, 0.55, cutoff=900)
            bass_note(song, root - 12, bar * 4 + e + 0.75, 0.25, 0.3, cutoff=900)
            for m in notes:
                pluck(song, "stab", m + 12, bar * 4 + e + 0.5, 0.25, 0.06, bright=20, decay=0.12)
    hook = [(0, 78, .5), (.5, 81, .5), (1, 86, 1), (2, 81, .5), (2.5, 78, .5), (3, 76, 1),
            (4, 76, .5), (4.5, 81, .5), (5, 85, 1), (6, 81, 1), (7, 76, 1),
            (8, 74, .5), (8.5, 78, .5), (9, 83, 1), (10, 81, .5), (10.5, 78, .5), (11, 74, 1),
            (12, 74, 1), (13, 76, .5), (13.5, 78, .5), (14, 79, 1), (15, 81, 1)]
    ending = [(28, 83, 1), (29, 81, 1), (30, 79, .5), (30.5, 78, .5), (31, 76, 1)]
    for beat, m, length in hook:
        lead_note(song, m, beat, length, 0.2)
        if beat < 12:
            lead_note(song, m, beat + 16, length, 0.2)
    for beat, m, length in ending:
        lead_note(song, m, beat, length, 0.2)
    kicks = drums(song, 8, {"kick": [0, 1, 2, 3], "clap": [1, 3], "ohat": [0.5, 1.5, 2.5, 3.5],
                            "hat": [0.25, 0.75, 1.25, 1.75, 2.25, 2.75, 3.25, 3.75]})
    return song.mix({"drums": 0.8, "bass": 0.8, "pad": 0.9, "stab": 0.9, "lead": 0.85},
                    {"pad": 0.3, "stab": 0.35, "lead": 0.4, "drums": 0.05}, pump=0.5, kick_beats=kicks)


def loop_nsloop():
    """Nonstop course music: driving, E minor, 147 BPM, 8 bars."""
    song = LoopSong(147, 8)
    prog = [(64, "min"), (60, "maj"), (55, "maj"), (62, "maj")] * 2   # Em C G D
    for bar, (root, kind) in enumerate(prog):
        notes = chord_notes(root, kind)
        pad_chord(song, [n - 12 for n in notes], bar * 4, 4, cutoff=1500, gain=0.1, seed=20 + bar)
        low = root - 24 if root > 59 else root - 12
        for s in range(16):
            m = low + (12 if s % 4 == 2 else 0)
            bass_note(song, m, bar * 4 + s * 0.25, 0.25, 0.4, cutoff=650, bright=20)
        arp = [notes[0] + 12, notes[2] + 12, notes[1] + 24, notes[2] + 12]
        for s in range(16):
            pluck(song, "arp", arp[s % 4], bar * 4 + s * 0.25, 0.25, 0.08, bright=25, decay=0.1)
    lead = [(16, 83, 2), (18, 81, 1), (19, 79, 1), (20, 76, 3), (23, 79, 1),
            (24, 86, 2), (26, 83, 2), (28, 81, 2), (30, 78, 1), (31, 74, 1)]
    for beat, m, length in lead:
        lead_note(song, m, beat, length, 0.2, "saw", 2800, 6)
    kicks = drums(song, 8, {"kick": [0, 1.5, 2.5], "snare": [1, 3], "ghost": [1.75, 3.25],
                            "hat": [i * 0.25 for i in range(16)]})
    for bar in (3, 7):
        for k, b in enumerate((3.0, 3.25, 3.5, 3.75)):
            song.bus("drums").add(syn.tom(song.sr, 180 - 25 * k), song.at(bar * 4 + b), 0.3)
    return song.mix({"drums": 0.85, "bass": 0.8, "pad": 0.9, "arp": 0.85, "lead": 0.9},
                    {"pad": 0.3, "arp": 0.35, "lead": 0.4, "drums": 0.06}, pump=0.4, kick_beats=kicks)


# ================================================================== driver

CREDITS_CFG = """[CREDITS]
Announcer=Kelvara Default (espeak-ng voice)
SoundFX=Kelvara Default (own synthesis)
"""


def build(out):
    out = os.path.abspath(out)
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    with tempfile.TemporaryDirectory() as tmp:
        effects = {
            "select": fx_select(FX_RATE),
            "switch": fx_switch(FX_RATE),
            "start": fx_start(FX_RATE),
            "cheer": finish(fx_cheer(FX_RATE), -2.0),
            "boo": finish(fx_boo(FX_RATE), -2.0),
            "loselife": fx_loselife(FX_RATE),
            "clap": fx_clap(FX_RATE),
            "timer": fx_timer(FX_RATE),
            "warning": fx_warning(FX_RATE, tmp),
        }
        for name, sig in effects.items():
            syn.write_wav(os.path.join(out, name + ".wav"), syn.normalize(sig, -1.0), FX_RATE)
        for name, fn in (("tsloop", loop_tsloop), ("stloop", loop_stloop), ("nsloop", loop_nsloop)):
            syn.write_wav(os.path.join(out, name + ".wav"), fn(), LOOP_RATE)
        make_announcer(out, tmp)
    with open(os.path.join(out, "kvr2-sound.cfg"), "w", newline="\n") as f:
        f.write(CREDITS_CFG)


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT)
