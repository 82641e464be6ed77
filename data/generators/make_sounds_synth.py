"""Small numpy synthesizer shared by the sound-set and demo-song generators.

Everything here is our own synthesis: additive oscillators, noise drums,
frequency-domain filters and a convolution reverb.  Buffers are float64
arrays in -1..1; stereo buffers have shape (n, 2).  Functions that take
``wrap=True`` treat the buffer as one period of a loop, so that note tails
and reverb that run past the end come back in at the start and the loop
point is seamless.
"""

import math
import wave

import numpy as np


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def seconds(n, sr):
    return np.arange(n) / float(sr)


# ---------------------------------------------------------------- envelopes

def adsr(n, sr, attack=0.005, decay=0.1, sustain=0.7, release=0.1, hold=None):
    """Envelope of n samples; the release starts after ``hold`` seconds."""
    t = seconds(n, sr)
    if hold is None:
        hold = max(0.0, n / sr - release)
    env = np.empty(n)
    a = max(attack, 1e-4)
    rise = t < a
    env[rise] = t[rise] / a
    after = ~rise
    env[after] = sustain + (1.0 - sustain) * np.exp(-(t[after] - a) / max(decay, 1e-4))
    level_at_hold = sustain + (1.0 - sustain) * math.exp(-max(hold - a, 0.0) / max(decay, 1e-4))
    if hold < a:
        level_at_hold = hold / a
    rel = t >= hold
    env[rel] = level_at_hold * np.exp(-(t[rel] - hold) / max(release / 4.0, 1e-4))
    return env


def fade_edges(x, sr, fade_in=0.002, fade_out=0.01):
    n = len(x)
    i = min(n, int(fade_in * sr))
    o = min(n, int(fade_out * sr))
    if i > 0:
        x[:i] *= np.linspace(0.0, 1.0, i)[:, None] if x.ndim == 2 else np.linspace(0.0, 1.0, i)
    if o > 0:
        x[n - o:] *= np.linspace(1.0, 0.0, o)[:, None] if x.ndim == 2 else np.linspace(1.0, 0.0, o)
    return x


# --------------------------------------------------------------- oscillators

def phase_of(freq, n, sr, vibrato_hz=0.0, vibrato_cents=0.0, glide_to=None, glide_time=0.0):
    """Running phase (radians) of a tone, with optional vibrato and glide."""
    t = seconds(n, sr)
    f = np.full(n, float(freq))
    if glide_to is not None and glide_time > 0:
        k = np.clip(t / glide_time, 0.0, 1.0)
        f = freq * (glide_to / freq) ** k
    if vibrato_cents:
        depth = np.clip(t / 0.25, 0.0, 1.0) * vibrato_cents
        f = f * 2.0 ** (depth * np.sin(2 * math.pi * vibrato_hz * t) / 1200.0)
    return 2 * math.pi * np.cumsum(f) / sr, f


def additive(freq, dur, sr, shape="saw", max_harm=40, cutoff=8000.0, bright_decay=0.0,
             vibrato_hz=0.0, vibrato_cents=0.0, glide_to=None, glide_time=0.0, phase0=0.0):
    """Band-limited saw/square/triangle/sine as a sum of harmonics.

    ``cutoff`` rolls off harmonics above it (a gentle low-pass); with
    ``bright_decay`` the upper harmonics die faster than the fundamental,
    which sounds like a closing filter on a pluck.
    """
    n = max(1, int(dur * sr))
    ph, f = phase_of(freq, n, sr, vibrato_hz, vibrato_cents, glide_to, glide_time)
    ph = ph + phase0
    t = seconds(n, sr)
    out = np.zeros(n)
    top = max(float(np.max(f)), 1.0)
    for k in range(1, max_harm + 1):
        if k * top >= sr * 0.45:
            break
        if shape == "saw":
            a = 1.0 / k
        elif shape == "square":
            if k % 2 == 0:
                continue
            a = 1.0 / k
        elif shape == "triangle":
            if k % 2 == 0:
                continue
            a = (1.0 / (k * k)) * (-1 if (k // 2) % 2 else 1)
        elif shape == "sine":
            if k > 1:
                break
            a = 1.0
        else:
            raise ValueError(shape)
        a /= math.sqrt(1.0 + (k * freq / cutoff) ** 4)
        h = a * np.sin(k * ph)
        if bright_decay > 0 and k > 1:
            h *= np.exp(-t * bright_decay * (k - 1))
        out += h
    return out


def supersaw(freq, dur, sr, voices=5, spread_cents=14.0, cutoff=3000.0, max_harm=24, seed=0):
    rng = np.random.default_rng(seed)
    out = 0.0
    for v in range(voices):
        c = (v - (voices - 1) / 2.0) / max(1, (voices - 1) / 2.0) * spread_cents
        out = out + additive(freq * 2 ** (c / 1200.0), dur, sr, "saw", max_harm, cutoff,
                             phase0=rng.uniform(0, 2 * math.pi))
    return out / voices


def fm_bell(freq, dur, sr, ratio=3.5, index=2.0, decay=0.6):
    n = int(dur * sr)
    t = seconds(n, sr)
    env_i = index * np.exp(-t / (decay * 0.5))
    mod = np.sin(2 * math.pi * freq * ratio * t) * env_i
    return np.sin(2 * math.pi * freq * t + mod) * np.exp(-t / decay)


# ----------------------------------------------------------------- filtering

def spectral_filter(x, sr, low=None, high=None, order=2, peak=None):
    """Zero-phase filter applied in the frequency domain (circular).

    low: high-pass corner, high: low-pass corner (Butterworth-like magnitude);
    peak: (centre, gain_db, width_octaves) bell.
    Pad the input with silence when it must not wrap around.
    """
    x = np.asarray(x, dtype=float)
    n = x.shape[0]
    spec = np.fft.rfft(x, axis=0)
    f = np.fft.rfftfreq(n, 1.0 / sr)
    h = np.ones_like(f)
    if high is not None:
        h /= np.sqrt(1.0 + (f / high) ** (2 * order))
    if low is not None:
        with np.errstate(divide="ignore"):
            h /= np.sqrt(1.0 + (low / np.maximum(f, 1e-9)) ** (2 * order))
    if peak is not None:
        centre, gain_db, width = peak
        octs = np.log2(np.maximum(f, 1.0) / centre)
        h *= 10 ** (gain_db / 20.0 * np.exp(-0.5 * (octs / width) ** 2))
    if x.ndim == 2:
        h = h[:, None]
    return np.fft.irfft(spec * h, n=n, axis=0)


def bandpass(x, sr, centre, width_octaves=1.0, order=2):
    return spectral_filter(x, sr, low=centre * 2 ** (-width_octaves / 2),
                           high=centre * 2 ** (width_octaves / 2), order=order)


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, n)


# --------------------------------------------------------------------- drums

def kick(sr, dur=0.45, f0=160.0, f1=48.0, punch=0.03, seed=1):
    n = int(dur * sr)
    t = seconds(n, sr)
    f = f1 + (f0 - f1) * np.exp(-t / punch)
    ph = 2 * math.pi * np.cumsum(f) / sr
    body = np.sin(ph) * np.exp(-t / 0.16)
    click = spectral_filter(noise(n, seed) * np.exp(-t / 0.004), sr, low=1500, high=8000)
    x = np.tanh(1.6 * (body + 0.35 * click))
    return fade_edges(x, sr, 0.0005, 0.02)


def snare(sr, dur=0.3, tone=185.0, seed=2, tail=0.09):
    n = int(dur * sr)
    t = seconds(n, sr)
    body = (np.sin(2 * math.pi * tone * t) + 0.5 * np.sin(2 * math.pi * tone * 1.6 * t)) * np.exp(-t / 0.05)
    rattle = spectral_filter(noise(n, seed), sr, low=1200, high=9000) * np.exp(-t / tail)
    return fade_edges(0.55 * body + 0.9 * rattle, sr, 0.0005, 0.02)


def hihat(sr, open_=False, seed=3):
    dur = 0.35 if open_ else 0.07
    n = int(dur * sr)
    t = seconds(n, sr)
    metal = np.zeros(n)
    for i, r in enumerate((1.0, 1.34, 1.71, 2.23, 2.62, 3.09)):
        metal += np.sign(np.sin(2 * math.pi * 410.0 * r * t + i))
    x = spectral_filter(0.6 * noise(n, seed) + 0.08 * metal, sr, low=7000, order=3)
    x *= np.exp(-t / (0.12 if open_ else 0.018))
    return fade_edges(x, sr, 0.0003, 0.01)


def clap(sr, dur=0.25, seed=4, bursts=4, spacing=0.009, tail=0.07):
    n = int(dur * sr)
    t = seconds(n, sr)
    env = np.zeros(n)
    for b in range(bursts):
        s = b * spacing
        m = t >= s
        env[m] += np.exp(-(t[m] - s) / (0.004 if b < bursts - 1 else tail))
    x = bandpass(noise(n, seed), sr, 1400, 1.6) * env
    return fade_edges(x, sr, 0.0002, 0.02)


def crash(sr, dur=2.0, seed=5):
    n = int(dur * sr)
    t = seconds(n, sr)
    x = spectral_filter(noise(n, seed), sr, low=4000, high=14000, order=2)
    return fade_edges(x * np.exp(-t / 0.6), sr, 0.0005, 0.05)


def tom(sr, freq=110.0, dur=0.4):
    n = int(dur * sr)
    t = seconds(n, sr)
    f = freq * (1 + 0.5 * np.exp(-t / 0.05))
    return np.sin(2 * math.pi * np.cumsum(f) / sr) * np.exp(-t / 0.15)


# -------------------------------------------------------------------- reverb

def reverb_ir(sr, length=1.6, decay=0.45, seed=9, damp=5000.0):
    n = int(length * sr)
    t = seconds(n, sr)
    ir = noise(n, seed) * np.exp(-t / decay)
    ir = spectral_filter(np.concatenate([ir, np.zeros(n)]), sr, high=damp)[:n]
    ir[: int(0.012 * sr)] *= np.linspace(0, 1, int(0.012 * sr))  # pre-delay feel
    return ir / np.sqrt(np.sum(ir ** 2))


def convolve(x, ir, wrap=False):
    """Convolve (per channel). wrap=True: circular over len(x), for loops."""
    x = np.asarray(x, dtype=float)
    n = x.shape[0]
    if wrap:
        if len(ir) > n:
            ir = ir[:n]
        size = n
    else:
        size = n + len(ir) - 1
    fft_n = 1 << (size - 1).bit_length() if not wrap else size
    irf = np.fft.rfft(ir, fft_n)
    if x.ndim == 2:
        irf = irf[:, None]
    y = np.fft.irfft(np.fft.rfft(x, fft_n, axis=0) * irf, fft_n, axis=0)
    return y[:n] if wrap else y[:size]


# ------------------------------------------------------------------- mixing

def pan(mono, position):
    """Equal-power pan, position -1 (left) .. 1 (right)."""
    a = (position + 1) * math.pi / 4
    return np.stack([mono * math.cos(a), mono * math.sin(a)], axis=1)


class Bus:
    """A mix buffer; add() places a signal at a sample offset."""

    def __init__(self, n, channels=1, wrap=False):
        self.buf = np.zeros((n, channels)) if channels > 1 else np.zeros(n)
        self.wrap = wrap
        self.channels = channels

    def add(self, sig, start, gain=1.0, pan_pos=0.0):
        if self.channels > 1 and sig.ndim == 1:
            sig = pan(sig, pan_pos)
        n = len(self.buf)
        start = int(round(start))
        if self.wrap:
            idx = (start + np.arange(len(sig))) % n
            np.add.at(self.buf, idx, gain * sig)
            return
        if start >= n:
            return
        s0 = max(0, start)
        cut = s0 - start
        end = min(n, start + len(sig))
        if end > s0:
            self.buf[s0:end] += gain * sig[cut:cut + end - s0]


def soft_limit(x, drive=1.0):
    return np.tanh(x * drive) / math.tanh(drive)


def normalize(x, peak_db=-1.0):
    peak = float(np.max(np.abs(x)))
    if peak <= 0:
        return x
    return x * (10 ** (peak_db / 20.0) / peak)


def rms_db(x):
    return 20 * math.log10(max(1e-12, float(np.sqrt(np.mean(np.square(x))))))


def write_wav(path, x, sr):
    """16-bit PCM WAV; refuses to write anything that would clip."""
    x = np.asarray(x, dtype=float)
    peak = float(np.max(np.abs(x))) if x.size else 0.0
    if peak > 1.0:
        raise ValueError("%s would clip (peak %.3f)" % (path, peak))
    pcm = np.round(x * 32767.0).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1 if x.ndim == 1 else x.shape[1])
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch = w.getnchannels()
        sr = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float) / 32768.0
    if ch > 1:
        data = data.reshape(-1, ch)
    return data, sr
