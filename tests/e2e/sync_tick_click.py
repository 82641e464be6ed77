#!/usr/bin/env python3
"""Click-track song for the assist tick's sync test, and the reading of what
the game recorded while playing it.

  make FOLDER            writes click.kvr and click.wav (clicks on the left
                         channel only, one on every beat of the chart)
  measure RECORDING CLAP prints the tick onsets minus the click onsets in ms
  steady FOLDER          writes steps.kvr and steps.wav: 120 BPM, a Left arrow
                         on every eighth note, for presses sent every beat
  aim LOG PROBES JITTER_MS
                         prints the CLOCK_MONOTONIC microsecond, about half a
                         second from now, at which a press lands JITTER_MS / 2
                         before an arrow, from the presses kv_timed_keys
                         listed in PROBES and their offsets in kvr2.log
                         ("/log2"); then the number of graded presses so far
  offsets LOG SENT SKIP  prints the count and spread of the offsets of the
                         graded presses after the first SKIP, for the
                         presses that kv_timed_keys listed in SENT. See
                         offsets().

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


STEADY_ARROWS = 160    # one every 250 ms


def steady(folder):
    frames = RATE * (STEADY_ARROWS // 4 + 4)
    with wave.open(f"{folder}/steps.wav", "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"\0\0\0\0" * frames)
    with open(f"{folder}/steps.kvr", "w") as f:
        f.write("#TITLE:Steady Steps;\n#ARTIST:Sync Test;\n#BPM:120;\n#GAP:500;\n#FILE:steps.wav;\n")
        f.write("#SINGLE:BASIC:1:" + "4" * STEADY_ARROWS + ";\n")


def graded_presses(log, skip=0):
    """(music ms, stage clock ms) of each graded press after the first
    `skip`: the music time is its arrow's time less its offset (positive:
    early; the steady song's arrows are 250 ms apart, the first at 500 ms),
    the stage clock the moment the game stamped it."""
    found = []
    with open(log, errors="replace") as f:
        for line in f:
            if line.startswith("LOG2 Step graded:"):
                note = int(line.split("note")[1].split(",")[0])
                offset = float(line.split("offset")[1].split("ms")[0])
                pressed = int(line.split("pressed at")[1].split("ms")[0])
                found.append((500.0 + note * 250.0 - offset, pressed))
    return found[skip:]


def robust_sd(values):
    """1.4826 x the median absolute deviation: the sd, untouched by a few
    outliers."""
    ordered = sorted(values)
    median = ordered[len(ordered) // 2]
    return 1.4826 * sorted(abs(v - median) for v in values)[len(values) // 2]


def sent_presses(sent):
    with open(sent) as f:
        return [int(line.split()[3]) / 1000.0 for line in f if line.startswith("press ")]


def aim(log, probes, jitter_ms):
    """The presses are aimed at the arrows, so that none falls between two
    (the earlier arrow takes a press even past its window in the frame that
    misses it). The music runs on with the monotonic clock near enough for
    a few seconds: a press lands where the probes landed, mod 250 ms."""
    import time
    landed, due = [m for m, _ in graded_presses(log)], sent_presses(probes)
    if not landed or not due:
        return 1
    # Every probe went down a whole number of beats after the first.
    lag = (landed[0] - due[0]) % 250.0
    soon = time.monotonic_ns() / 1e6 + 500.0
    first = soon + ((-lag - jitter_ms / 2 - soon) % 250.0)
    print(int(first * 1000), len(landed))
    return 0


def fit(xs, ys):
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    return [y - (my + slope * (x - mx)) for x, y in zip(xs, ys)]


def pair(music, due):
    """Matches each graded press to the press sent for it: consecutive
    graded presses are a whole number of periods apart (a press that was not
    graded leaves a gap), and the first one's press is the one that leaves
    the smallest residuals against a straight line from sent to music time."""
    if len(due) < 2:
        return []
    period = (due[-1] - due[0]) / (len(due) - 1)
    best = None
    for first in range(min(4, len(due))):
        index, pairs = first, [(first, music[0])]
        for a, b in zip(music, music[1:]):
            index += max(1, round((b - a) / period))
            if index >= len(due):
                break
            pairs.append((index, b))
        if len(pairs) < 3:
            continue
        residuals = fit([due[i] for i, _ in pairs], [m for _, m in pairs])
        score = sum(r * r for r in residuals)
        if best is None or score < best[0]:
            best = (score, [(i, r) for (i, _), r in zip(pairs, residuals)])
    return best[1] if best else []


def offsets(log, sent, skip):
    """Two spreads, each the sd of a press's own error.

    "stamps": the stage clock at which the game stamped each graded press
    against the moment kv_timed_keys sent it (the same monotonic clock, so
    their difference is a constant plus the error).

    "judged": each graded press's music time against the moment it was sent.
    The music runs on the sound driver's clock: SDL's dummy driver runs a
    little fast (a steady drift), and loses a few ms whenever its thread
    wakes late, a step that stays. A press's own error enters the two steps
    from its neighbours (sent one period apart at random phases of the
    frame), the driver's wander hardly any: the spread is the sd of those
    steps over sqrt 2. "judged-plain" is the same without the median."""
    graded, due = graded_presses(log, skip), sent_presses(sent)
    print(f"steps {len(graded)}")
    paired = pair([m for m, _ in graded], due)
    if len(paired) < 4:
        return
    stamps = [graded[k][1] - due[i] for k, (i, _) in enumerate(paired)]
    steps = [b - a for (i, a), (j, b) in zip(paired, paired[1:]) if j == i + 1]
    if len(steps) < 3:
        return
    mean = sum(steps) / len(steps)
    plain = math.sqrt(sum((d - mean) ** 2 for d in steps) / (len(steps) - 1) / 2)
    print(f"paired {len(paired)} stamps {robust_sd(stamps):.3f} judged {robust_sd(steps) / math.sqrt(2):.3f} "
          f"judged-plain {plain:.3f} stamp-range {max(stamps) - min(stamps):.1f}")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "make":
        make(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "steady":
        steady(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "offsets":
        offsets(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif len(sys.argv) == 5 and sys.argv[1] == "aim":
        sys.exit(aim(sys.argv[2], sys.argv[3], float(sys.argv[4])))
    elif len(sys.argv) == 4 and sys.argv[1] == "measure":
        sys.exit(measure(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
