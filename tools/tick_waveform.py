#!/usr/bin/env python3
"""Does the assist tick fall on the beat? A picture of a test play's sound.

Record a test play with the tick on through SDL's disk driver:

    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/play.raw ./play /window /tick:1 "/test:Songs/GROUP/SONG"

then draw it (Escape ends the play):

    /usr/bin/python3 tools/tick_waveform.py /tmp/play.raw "game/Songs/GROUP/SONG" /tmp/ticks.png \\
        --clap game/Sounds/Default/clap.wav

The recording (16-bit stereo at 44100 Hz, raw as the disk driver writes it,
or a .wav) is lined up with the song's music file by cross-correlation, so
the chart's times are placed on what was really heard. The music is then
taken out of the recording; what is left is the ticks. Each panel of the
picture shows a short window around one tick: the recording's left and right
channels, the music file lined up, the ticks alone, and a line where the
chart puts the note (from #BPM, #GAP, #CHANGEBPM and #FREEZE; the music at normal speed).
Each tick's start minus its note's time is printed and written on its panel.
With --clap naming the tick sample (the sound set's clap.wav), a tick is
where a copy of that sample starts (found by correlation, so that what is
left of the music does not count); without it, where the ticks get loud.

Needs Debian's python3-numpy and python3-pil, and ffmpeg or oggdec (an
.ogg) to decode the music. Options: --panels N (default 6), --window MS
(half width, default 40).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import wave

import numpy as np
from PIL import Image, ImageDraw

RATE = 44100


def read_recording(path):
    with open(path, "rb") as f:
        head = f.read(4)
    if head == b"RIFF":
        return read_wav(path)
    data = np.fromfile(path, dtype="<i2")
    return data[: len(data) // 2 * 2].reshape(-1, 2).astype(np.float32)


def read_wav(path):
    with wave.open(path) as w:
        if w.getsampwidth() != 2 or w.getframerate() != RATE:
            sys.exit(f"{path}: 16-bit {RATE} Hz wanted")
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").reshape(-1, w.getnchannels())
    if data.shape[1] == 1:
        data = np.repeat(data, 2, axis=1)
    return data[:, :2].astype(np.float32)


def decode_music(path):
    if path.lower().endswith(".wav"):
        return read_wav(path)
    if shutil.which("ffmpeg"):
        command = ["ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-ac", "2", "-ar", str(RATE), "-"]
    elif path.lower().endswith(".ogg") and shutil.which("oggdec"):
        command = ["oggdec", "-Q", "-R", "-o", "-", path]
    else:
        sys.exit(f"{path}: ffmpeg (or oggdec for .ogg) is needed to decode it")
    raw = subprocess.run(command, check=True, stdout=subprocess.PIPE).stdout
    data = np.frombuffer(raw, dtype="<i2")
    return data[: len(data) // 2 * 2].reshape(-1, 2).astype(np.float32)


def tag(text, name):
    found = re.search(r"#" + name + r":([^;]*);", text)
    return found.group(1).strip() if found else ""


def pairs(value):
    result = []
    for item in value.split(","):
        if "=" in item:
            a, b = item.split("=", 1)
            result.append((float(a), float(b)))
    return sorted(result)


class Chart:
    """Chart position (sixteenths from the first beat) to music ms."""

    def __init__(self, text):
        self.bpm = float(tag(text, "BPM") or 0)
        if self.bpm <= 0:
            sys.exit("the song file has no #BPM")
        self.gap = float(tag(text, "GAP") or 0)
        self.changes = pairs(tag(text, "CHANGEBPM"))
        self.stops = pairs(tag(text, "FREEZE"))

    def ms(self, position):
        ms, at, bpm = self.gap, 0.0, self.bpm
        for p, b in self.changes:
            if p >= position:
                break
            ms += (p - at) * 15000.0 / bpm
            at, bpm = p, b
        ms += (position - at) * 15000.0 / bpm
        return ms + sum(length for p, length in self.stops if p < position)

    def nearest(self, ms, last_position):
        """The sixteenth nearest to music ms (searched up to last_position)."""
        best, best_gap = 0.0, None
        for step in range(int(last_position) + 1):
            gap = abs(self.ms(step) - ms)
            if best_gap is None or gap < best_gap:
                best, best_gap = float(step), gap
        return best


def song_files(song):
    if os.path.isfile(song):
        folder, chart = os.path.dirname(song) or ".", song
    else:
        folder = song
        charts = sorted(f for f in os.listdir(folder) if f.lower().endswith(".kvr"))
        if not charts:
            sys.exit(f"{song}: no .kvr song file")
        chart = os.path.join(folder, charts[0])
    with open(chart, encoding="utf-8", errors="replace") as f:
        text = f.read()
    music = tag(text, "FILE")
    if not music:
        found = sorted(f for f in os.listdir(folder) if f.lower().endswith((".ogg", ".mp3", ".wav")))
        if not found:
            sys.exit(f"{folder}: no music file")
        music = found[0]
    return text, os.path.join(folder, music)


def align(recording, music):
    """Recording frame at which the music's first frame was heard."""
    rec = recording.mean(axis=1)
    mus = music.mean(axis=1)[: min(len(music), 20 * RATE)]
    size = 1 << int(np.ceil(np.log2(len(rec) + len(mus))))
    corr = np.fft.irfft(np.fft.rfft(rec, size) * np.conj(np.fft.rfft(mus, size)), size)
    lag = int(np.argmax(corr[: max(1, len(rec) - len(mus) // 2)]))
    return lag


def onsets(signal, quiet=RATE // 10):
    level = np.abs(signal)
    peak = level.max() if len(level) else 0
    if peak <= 0:
        return []
    loud = np.flatnonzero(level > peak / 10)
    found, last = [], -quiet - 1
    for i in loud:
        if i - last > quiet:
            found.append(int(i))
        last = i
    return found


def read_clap(path):
    return read_wav(path).mean(axis=1) if path else None


def clap_starts(ticks, clap, quiet=RATE // 20):
    """Frames where a copy of the clap sample starts: peaks of the ticks'
    normalised correlation with it (the music's leftovers do not match)."""
    size = 1 << int(np.ceil(np.log2(len(ticks) + len(clap))))
    corr = np.fft.irfft(np.fft.rfft(ticks, size) * np.conj(np.fft.rfft(clap, size)), size)[: len(ticks)]
    energy = np.concatenate(([0.0], np.cumsum(ticks.astype(np.float64) ** 2)))
    window = np.minimum(np.arange(len(ticks)) + len(clap), len(ticks))
    local = energy[window] - energy[np.arange(len(ticks))]
    score = corr / np.sqrt(local * float(np.sum(clap.astype(np.float64) ** 2)) + 1e-9)
    found, last = [], -quiet - 1
    for i in np.flatnonzero(score > 0.6):
        if i - last > quiet:
            found.append(int(i))
        elif found and score[i] > score[found[-1]]:
            found[-1] = int(i)
        last = i
    return found


def draw(path, recording, music, ticks, panels, half):
    width, height, cols = 400, 300, 3
    rows = (len(panels) + cols - 1) // cols
    image = Image.new("RGB", (width * cols, height * rows + 30), (255, 255, 255))
    d = ImageDraw.Draw(image)
    d.text((8, 8), "Test play recording: left channel (blue), right (red); the music file lined up (purple); "
           "the ticks alone (green); grey line: the note's time", fill=(0, 0, 0))
    scale = max(1.0, float(np.abs(recording).max()))
    tick_scale = max(1.0, float(np.abs(ticks).max()))
    for k, (note_frame, label) in enumerate(panels):
        x0, y0 = (k % cols) * width, 30 + (k // cols) * height
        d.rectangle([x0 + 4, y0 + 4, x0 + width - 4, y0 + height - 4], outline=(180, 180, 180))
        first = int(note_frame - half)
        span = int(2 * half)
        lanes = [(recording[:, 0], scale, (30, 60, 200)), (recording[:, 1], scale, (200, 40, 40)),
                 (music, scale, (130, 40, 160)), (ticks, tick_scale, (20, 140, 40))]
        lane_height = (height - 40) / len(lanes)
        for lane, (signal, top, colour) in enumerate(lanes):
            mid = y0 + 24 + lane_height * (lane + 0.5)
            points = []
            for px in range(width - 16):
                i = first + int(px * span / (width - 16))
                v = float(signal[i]) if 0 <= i < len(signal) else 0.0
                points.append((x0 + 8 + px, mid - v / top * lane_height * 0.45))
            d.line(points, fill=colour)
        line_x = x0 + 8 + (width - 16) / 2
        d.line([(line_x, y0 + 20), (line_x, y0 + height - 8)], fill=(120, 120, 120))
        d.text((x0 + 10, y0 + 7), label, fill=(0, 0, 0))
    image.save(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("recording")
    parser.add_argument("song", help="the song folder or its .kvr file")
    parser.add_argument("picture", help="the PNG to write")
    parser.add_argument("--clap", help="the tick sample (the sound set's clap.wav)")
    parser.add_argument("--panels", type=int, default=6)
    parser.add_argument("--window", type=float, default=40.0, help="half width of a panel in ms")
    args = parser.parse_args()

    text, music_path = song_files(args.song)
    chart = Chart(text)
    recording = read_recording(args.recording)
    music = decode_music(music_path)
    start = align(recording, music)
    end = min(len(recording), start + len(music))
    heard = recording[start:end]
    gain = float(np.sum(heard * music[: end - start]) / max(1.0, float(np.sum(music[: end - start] ** 2))))
    ticks = np.zeros(len(recording), dtype=np.float32)
    ticks[start:end] = (heard - gain * music[: end - start]).mean(axis=1)
    clap = read_clap(args.clap)
    last_position = 4 * (chart.bpm * (len(music) / RATE) / 60.0 + 64) + 64
    print(f"music heard from recording frame {start} ({start * 1000.0 / RATE:.1f} ms), gain {gain:.3f}")
    # With the clap sample: where each copy of it starts. Without: the first
    # loud frame after a quiet spell.
    found = clap_starts(ticks, clap) if clap is not None else onsets(ticks)
    found = [t for t in found if t >= start]
    if not found:
        sys.exit("no ticks found in the recording")
    results = []
    for t in found:
        music_ms = (t - start) * 1000.0 / RATE
        position = chart.nearest(music_ms, last_position)
        results.append((position, music_ms - chart.ms(position), t))
    offsets = [r[1] for r in results]
    print(f"ticks {len(results)} mean {np.mean(offsets):+.3f} ms sd {np.std(offsets):.3f} ms "
          f"min {min(offsets):+.3f} max {max(offsets):+.3f}")
    for position, offset, _ in results:
        print(f"beat {position / 4:g}: tick {offset:+.2f} ms")
    picks = np.unique(np.linspace(0, len(results) - 1, min(args.panels, len(results))).round().astype(int))
    panels = []
    for i in picks:
        position, offset, _ = results[i]
        note_frame = start + chart.ms(position) * RATE / 1000.0
        panels.append((note_frame, f"beat {position / 4:g} ({chart.ms(position) / 1000:.3f} s): tick {offset:+.2f} ms"))
    lined_up = np.zeros(len(recording), dtype=np.float32)
    lined_up[start:end] = gain * music[: end - start].mean(axis=1)
    draw(args.picture, recording, lined_up, ticks, panels, args.window * RATE / 1000.0)
    print(f"wrote {args.picture}")


if __name__ == "__main__":
    main()
