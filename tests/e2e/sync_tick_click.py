#!/usr/bin/env python3
"""Click-track song for the assist tick's sync test, and the reading of what
the game recorded while playing it.

  make FOLDER            writes click.kvr and click.wav (clicks on the left
                         channel only, one on every beat of the chart)
  measure RECORDING CLAP prints the tick onsets minus the click onsets in ms
  steady FOLDER          writes steps.kvr and steps.wav: 120 BPM, a Left arrow
                         on every eighth note, for presses sent every beat
  press COUNT PERIOD_MS   presses Left (key "a", held 40 ms) COUNT times, PERIOD_MS apart on
                         the monotonic clock, each from its own xdotool call
  offsets LOG            prints the count and spread of the step offsets that
                         "/log2" wrote to kvr2.log. The presses come on the
                         wall clock and the music runs on the sound driver's
                         clock (SDL's dummy driver runs a little fast), so the
                         offsets drift in a straight line: the spread is the
                         sd around that line, after unwrapping the offsets to
                         the nearest of the arrows 250 ms apart.

The recording is SDL's disk driver output: 16-bit stereo at 44100 Hz. The
clap sample is mono, so the right channel holds the ticks alone and
left - right the clicks alone. Onsets are the first sample above a tenth of
the peak after 100 ms of quiet; the clap's own onset inside its file (by the
same rule) is taken off, so 0 means the clap began on the click's frame.
"""
import math
import struct
import sys
import wave

RATE = 44100
BPM = 120.0
GAP_MS = 500
CHANGE = (32, 150.0)   # position, bpm
STOP = (64, 700)       # position, ms
BEATS = 25             # notes at positions 0, 4, ... 96
CLICK_MS = 3.0


def music_ms(position):
    """Where the chart puts `position` in the music: GAP, tempo change, stop."""
    ms = GAP_MS
    if position <= CHANGE[0]:
        ms += position * 60000.0 / BPM / 4
    else:
        ms += CHANGE[0] * 60000.0 / BPM / 4 + (position - CHANGE[0]) * 60000.0 / CHANGE[1] / 4
    if position > STOP[0]:
        ms += STOP[1]
    return ms


def make(folder):
    positions = [4 * i for i in range(BEATS)]
    last = music_ms(positions[-1])
    frames = int((last + 3000) * RATE / 1000)
    left = [0] * frames
    click = int(CLICK_MS * RATE / 1000)
    for p in positions:
        start = int(round(music_ms(p) * RATE / 1000))
        for i in range(click):
            # Full swing on its first frame, so its onset is that frame.
            left[start + i] = int(9000 * math.cos(2 * math.pi * 2000 * i / RATE) * (1 - i / click))
    with wave.open(f"{folder}/click.wav", "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<hh", v, 0) for v in left))
    with open(f"{folder}/click.kvr", "w") as f:
        f.write("#TITLE:Click Track;\n#ARTIST:Sync Test;\n")
        f.write(f"#BPM:{BPM:g};\n#GAP:{GAP_MS};\n")
        f.write(f"#CHANGEBPM:{CHANGE[0]}={CHANGE[1]:g};\n#FREEZE:{STOP[0]}={STOP[1]};\n")
        f.write("#FILE:click.wav;\n")
        f.write("#SINGLE:BASIC:1:" + "80" * BEATS + ";\n")


def onsets(signal, quiet):
    peak = max((abs(v) for v in signal), default=0)
    if peak == 0:
        return []
    threshold = peak / 10
    found, last_loud = [], -quiet - 1
    for i, v in enumerate(signal):
        if abs(v) > threshold:
            if i - last_loud > quiet:
                found.append(i)
            last_loud = i
    return found


def measure(recording, clap):
    with open(recording, "rb") as f:
        data = f.read()
    count = len(data) // 4
    samples = struct.unpack(f"<{count * 2}h", data[: count * 4])
    left, right = samples[0::2], samples[1::2]
    quiet = RATE // 10
    ticks = onsets(right, quiet)
    clicks = onsets([a - b for a, b in zip(left, right)], quiet)
    with wave.open(clap) as w:
        raw = w.readframes(w.getnframes())
        mono = struct.unpack(f"<{len(raw) // 2}h", raw)[:: w.getnchannels()]
    clap_onset = onsets(mono, quiet)[0]
    offsets = []
    for c in clicks:
        near = [t for t in ticks if abs(t - clap_onset - c) < RATE * 0.06]
        if near:
            offsets.append((near[0] - clap_onset - c) * 1000.0 / RATE)
    print(f"clicks {len(clicks)} ticks {len(ticks)} paired {len(offsets)}")
    if offsets:
        mean = sum(offsets) / len(offsets)
        sd = math.sqrt(sum((o - mean) ** 2 for o in offsets) / len(offsets))
        print(f"mean {mean:.3f} sd {sd:.3f} min {min(offsets):.3f} max {max(offsets):.3f}")
    return 0


def steady(folder):
    frames = RATE * 26
    with wave.open(f"{folder}/steps.wav", "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"\0\0\0\0" * frames)
    with open(f"{folder}/steps.kvr", "w") as f:
        f.write("#TITLE:Steady Steps;\n#ARTIST:Sync Test;\n#BPM:120;\n#GAP:500;\n#FILE:steps.wav;\n")
        f.write("#SINGLE:BASIC:1:" + "4" * 96 + ";\n")


def offsets(log):
    found = []
    with open(log, errors="replace") as f:
        for line in f:
            if line.startswith("LOG2 Step graded:"):
                found.append(float(line.split("offset")[1].split("ms")[0]))
    print(f"steps {len(found)}")
    if len(found) < 3:
        return
    spacing = 250.0
    unwrapped = [found[0]]
    for o in found[1:]:
        o += spacing * round((unwrapped[-1] - o) / spacing)
        unwrapped.append(o)
    n = len(unwrapped)
    xs = range(n)
    mx, my = (n - 1) / 2, sum(unwrapped) / n
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, unwrapped)) / sum((x - mx) ** 2 for x in xs)
    residuals = [y - (my + slope * (x - mx)) for x, y in zip(xs, unwrapped)]
    sd = math.sqrt(sum(r * r for r in residuals) / n)
    print(f"drift {slope:.3f} sd {sd:.3f} min {min(residuals):.3f} max {max(residuals):.3f}")


def press(count, period_ms):
    import subprocess
    import time
    start = time.monotonic() + 0.2
    for i in range(count):
        deadline = start + i * period_ms / 1000.0
        while time.monotonic() < deadline:
            time.sleep(min(0.0005, max(0.0, deadline - time.monotonic())))
        subprocess.run(["xdotool", "keydown", "--delay", "0", "a", "sleep", "0.04", "keyup", "--delay", "0", "a"], check=False)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "make":
        make(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "steady":
        steady(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "press":
        press(int(sys.argv[2]), float(sys.argv[3]))
    elif len(sys.argv) == 3 and sys.argv[1] == "offsets":
        offsets(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "measure":
        sys.exit(measure(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
