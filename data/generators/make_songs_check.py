#!/usr/bin/python3
"""Checks the shipped song folders as files, without rebuilding them.

    /usr/bin/python3 data/generators/make_songs_check.py [songs folder]

For every song folder under the group folders: one song file with the four
required tags on lines ending in ";", chart lines whose step text reads
cleanly (known characters, every freeze closed, columns inside the style,
two halves for DOUBLE and COUPLE), the "#MD5:" of the music file, the music
decodable by libsndfile and long enough for the last step, a wide banner and
a 640 x 480 background as the folder scan classifies them.  Exit status 1
on any problem.  Folders of .sm/.ssc pack songs are left to
make_pack_songs.py --check.
"""

import hashlib
import os
import re
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_sounds_check as snd  # noqa: E402
import make_songs_charts as ch  # noqa: E402
import make_songs_music as mu  # noqa: E402

CHART_LINE = re.compile(r"#(SINGLE|DOUBLE|COUPLE|SOLO):(BASIC|ANOTHER|MANIAC|SMANIAC):(\d+):([^;]*);")
MAX_COLUMN = {"SINGLE": 3, "COUPLE": 3, "DOUBLE": 3, "SOLO": 5}


def tag(body, name):
    i = body.find(name)
    return None if i < 0 else body[i + len(name): body.index(";", i)]


def pairs(value):
    if not value:
        return []
    return [tuple(float(v) for v in item.split("=")) for item in value.split(",")]


def image_kind(path):
    from PIL import Image
    with Image.open(path) as im:
        w, h = im.size
    a = w / h
    if h <= 50:
        return None
    if 0.95 < a < 1.05:
        return "square"
    if 3.0 < a < 3.5:
        return "wide"
    if 1.3 < a < 1.4 or 1.7 < a < 1.9:
        return "background"
    return None


def check_folder(folder):
    problems = []
    files = sorted(os.listdir(folder))
    if not any(f.lower().endswith(".kvr") for f in files) and \
            any(f.lower().endswith((".sm", ".ssc")) for f in files):
        return []   # a pack song: make_pack_songs.py --check reads those
    kvr = [f for f in files if f.lower().endswith(".kvr")]
    music = [f for f in files if os.path.splitext(f)[1].lower() in (".ogg", ".mp3", ".wav")]
    if len(kvr) != 1 or len(music) != 1:
        return ["needs one song file and one music file, has %s" % files]
    text = open(os.path.join(folder, kvr[0]), "rb").read().decode("ascii")
    body = "\n".join(line.split("//")[0] for line in text.split("\n"))
    for name in ("#TITLE:", "#ARTIST:", "#GAP:", "#BPM:"):
        if name not in body:
            problems.append("missing " + name)
    for line in body.split("\n"):
        if line.startswith("#") and not line.endswith(";"):
            problems.append("line without its ';': " + line[:40])
    if problems:
        return problems
    tempo = mu.TempoMap(float(tag(body, "#BPM:")), int(float(tag(body, "#GAP:"))),
                        pairs(tag(body, "CHANGEBPM:")), pairs(tag(body, "FREEZE:")))
    music_path = os.path.join(folder, music[0])
    md5 = hashlib.md5(open(music_path, "rb").read()).hexdigest()
    if tag(body, "#MD5:") != md5:
        problems.append("#MD5: is not the music file's digest")
    audio, rate = snd.decode(music_path)
    seconds = len(audio) / rate
    peak = float(abs(audio).max())
    if peak >= 0.999:
        problems.append("the music clips (peak %.3f)" % peak)
    charts = CHART_LINE.findall(body)
    if not charts:
        problems.append("no chart lines")
    for style, difficulty, feet, steps in charts:
        name = "%s:%s:%s" % (style, difficulty, feet)
        if int(feet) < 1:
            problems.append(name + " has no feet rating")
        if body.count("%s:%s:%s:" % (style, difficulty, feet)) != 1:
            problems.append(name + " search text is not unique")
        halves = ch.parse(steps)
        if len(halves) != (2 if style in ("DOUBLE", "COUPLE") else 1):
            problems.append("%s has %d halves" % (name, len(halves)))
        for taps, freezes, probs in halves:
            problems += ["%s: %s" % (name, p) for p in probs]
            if not taps:
                problems.append(name + " half without steps")
                continue
            if max(c for _, c in taps) > MAX_COLUMN[style]:
                problems.append(name + " uses a column outside the style")
            last = max([p for p, _ in taps] + [e for _, _, e in freezes])
            first = min(p for p, _ in taps)
            if tempo.music_s(first) < 0.5 or tempo.music_s(last) > seconds - 1.0:
                problems.append(name + " has steps outside the music")
    kinds = {}
    for f in files:
        if f.lower().endswith(".png"):
            kinds[image_kind(os.path.join(folder, f))] = f
    if "wide" not in kinds and "square" not in kinds:
        problems.append("no banner")
    if "background" not in kinds:
        problems.append("no background image")
    title = tag(body, "#TITLE:")
    print("%-28s %-16s %6.1f s  peak %5.2f  %2d charts  BPM %s%s%s  GAP %d" % (
        os.path.relpath(folder, os.path.dirname(os.path.dirname(folder))), music[0], seconds, peak, len(charts),
        fmt(tempo.bpm), "".join(" ->%s@%s" % (fmt(b), fmt(p)) for p, b in tempo.changes),
        "".join(" stop %sms@%s" % (fmt(ms), fmt(p)) for p, ms in tempo.stops), tempo.gap_ms) + "  " + title)
    return problems


def fmt(x):
    return ("%.3f" % x).rstrip("0").rstrip(".")


def main(root):
    problems = []
    count = 0
    for group in sorted(os.listdir(root)):
        gpath = os.path.join(root, group)
        if not os.path.isdir(gpath) or group.startswith("."):
            continue
        for song in sorted(os.listdir(gpath)):
            spath = os.path.join(gpath, song)
            if os.path.isdir(spath):
                count += 1
                problems += ["%s/%s: %s" % (group, song, p) for p in check_folder(spath)]
    if count < 3:
        problems.append("only %d songs" % count)
    for p in problems:
        print("PROBLEM:", p)
    return not problems


if __name__ == "__main__":
    sys.exit(0 if main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "Songs")) else 1)
