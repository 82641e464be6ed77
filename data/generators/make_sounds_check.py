#!/usr/bin/python3
"""Checks a sound set the way the game will read it.

    /usr/bin/python3 data/generators/make_sounds_check.py [sound set folder]

Every effect, loop and announcer line is decoded with libsndfile (the
decoder the game uses) and its length, peak and loudness are printed; the
script fails when a name the game asks for is missing, a file does not
decode, a file clips, a line starts late (leading silence delays it), or a
loop does not join up at its end.
"""

import ctypes
import ctypes.util
import math
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import make_sounds as ms  # noqa: E402

EFFECTS = (["select", "switch", "start", "tsloop", "stloop", "nsloop",
            "attract/attract-00", "attract/attract-01", "attract/attract-02",
            "cheer", "boo", "loselife", "timer", "warning",
            "select/style", "select/song", "select/kvr2-g0-single", "select/kvr2-g0-versus",
            "select/kvr2-g0-double", "select/kvr2-g1-single", "select/profile", "newrecord",
            "combo/combo-end"]
           + ["combo/combo-%04d" % (i * 100) for i in range(1, 11)]
           + ["combo/combo-cont", "clap"])
LOOPS = ("tsloop", "stloop", "nsloop")
VARIANT_LISTS = ["danger", "warning", "good", "great", "start/ready", "start/go",
                 "eval/aaa", "eval/aa", "eval/a", "eval/b", "eval/c", "eval/d", "eval/e",
                 "eval/extra", "eval/bonus", "over/fail", "over/pass"]


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


_lib = ctypes.CDLL(ctypes.util.find_library("sndfile") or "libsndfile.so.1")
_lib.sf_open.restype = ctypes.c_void_p
_lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
_lib.sf_readf_float.restype = ctypes.c_int64
_lib.sf_readf_float.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_float), ctypes.c_int64]
_lib.sf_close.argtypes = [ctypes.c_void_p]


def decode(path):
    """(samples as (frames, channels) float32, rate) through libsndfile."""
    info = SfInfo()
    h = _lib.sf_open(path.encode(), 0x10, ctypes.byref(info))
    if not h:
        raise IOError("libsndfile cannot open " + path)
    chunks = []
    while True:
        buf = np.zeros((65536, info.channels), dtype=np.float32)
        got = _lib.sf_readf_float(h, buf.ctypes.data_as(ctypes.POINTER(ctypes.c_float)), 65536)
        if got <= 0:
            break
        chunks.append(buf[:got].copy())
    _lib.sf_close(h)
    data = np.concatenate(chunks) if chunks else np.zeros((0, info.channels), dtype=np.float32)
    return data, info.samplerate


def find(folder, name):
    for ext in (".mp3", ".wav"):
        p = os.path.join(folder, name + ext)
        if os.path.isfile(p):
            return p
    return None


def describe(path, problems, loop=False):
    x, sr = decode(path)
    mono = x.mean(axis=1) if x.shape[1] > 1 else x[:, 0]
    peak = float(np.max(np.abs(x))) if len(x) else 0.0
    rms = float(np.sqrt(np.mean(mono ** 2))) if len(x) else 0.0
    above = np.nonzero(np.abs(mono) > 0.02)[0]
    lead_ms = 1000.0 * above[0] / sr if len(above) else float("inf")
    line = "%-44s %7d B %6.2f s %5d Hz peak %5.1f dBFS rms %5.1f dBFS start %4.0f ms" % (
        os.path.relpath(path), os.path.getsize(path), len(x) / sr, sr,
        20 * math.log10(max(peak, 1e-9)), 20 * math.log10(max(rms, 1e-9)), lead_ms)
    if peak >= 0.999:
        problems.append("clips: " + path)
    if len(x) == 0:
        problems.append("empty: " + path)
    if not loop and lead_ms > 30:
        problems.append("starts late (%.0f ms): %s" % (lead_ms, path))
    if loop:
        d = np.abs(np.diff(mono))
        seam = abs(float(mono[0]) - float(mono[-1]))
        line += " seam %.3f (p99 step %.3f)" % (seam, float(np.percentile(d, 99)))
        if seam > float(np.percentile(d, 99.9)):
            problems.append("loop seam jumps: " + path)
    print(line)
    return len(x) / sr


def check(folder):
    problems = []
    total = 0.0
    for name in EFFECTS:
        p = find(folder, name)
        if p is None:
            problems.append("missing effect " + name)
            continue
        total += describe(p, problems, loop=name in LOOPS)
    for name in VARIANT_LISTS:
        d = os.path.join(folder, name)
        files = sorted(f for f in os.listdir(d) if ".mp3" in f.lower() or ".wav" in f.lower()) \
            if os.path.isdir(d) else []
        if len(files) < 2:
            problems.append("variant list %s has %d files" % (name, len(files)))
        for f in files:
            total += describe(os.path.join(d, f), problems)
    cfg = os.path.join(folder, "kvr2-sound.cfg")
    text = open(cfg).read() if os.path.isfile(cfg) else ""
    if "[CREDITS]" not in text or "Announcer=" not in text or "SoundFX=" not in text:
        problems.append("kvr2-sound.cfg lacks its credits")
    size = sum(os.path.getsize(os.path.join(r, f)) for r, _, fs in os.walk(folder) for f in fs)
    print("total %.2f MB, %.1f s of sound" % (size / 1e6, total))
    for p in problems:
        print("PROBLEM:", p)
    return not problems


if __name__ == "__main__":
    ok = check(sys.argv[1] if len(sys.argv) > 1 else ms.DEFAULT_OUT)
    sys.exit(0 if ok else 1)
