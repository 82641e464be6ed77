#!/usr/bin/env bash
# kvrtool background and kvrtool lyrics on small hand-written files: the
# definitions, event times and random choices, and the lyric lines with
# their times and colours, as a song author would check them; malformed
# files end by themselves with JSON.
# Usage: kvrtool_backgrounds.sh BUILD_DIR SOURCE_DIR
set -u

build_dir=$(cd "${1:-build}" && pwd)
kvrtool="$build_dir/kvrtool"
python=/usr/bin/python3
[[ -x "$python" ]] || { echo "SKIP: python3 not installed"; exit 77; }
[[ -x "$kvrtool" ]] || { echo "FAIL: $kvrtool not built"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# check NAME PYTHON-EXPRESSION: the expression over the JSON `d` must hold.
check() {
  if ! "$python" -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if eval(sys.argv[2]) else 1)' \
       "$work/out.json" "$2" 2>"$work/py.txt"; then
    fail "$1: $2"
    head -c 600 "$work/out.json"; echo
  fi
}

mkdir -p "$work/game/Songs/G/Song" "$work/game/Movies/Random"
song="$work/game/Songs/G/Song"
# 120 BPM: a sixteenth is 125 ms. 8 eighth notes of steps, last at 14.
cat >"$song/song.kvr" <<'KVR'
#TITLE:Hand Made;
#ARTIST:Someone;
#BPM:120;
#GAP:0;
#SINGLE:BASIC:1:80402080;
#BACKGROUND:
1:LAYER:7 FILE:pic.png
2:LAYER:1 FILE:missing.png
0:LAYER:1 FILE:zero.png
this line is broken
3:LAYER:2
3:OFF
SCRIPT:(1)2.3,1;
#END;
KVR
# pic.png: a 2 x 1 PNG (made with the standard library only).
"$python" - "$song/pic.png" <<'PY'
import struct, sys, zlib
def chunk(k, d): return struct.pack(">I", len(d)) + k + d + struct.pack(">I", zlib.crc32(k + d) & 0xFFFFFFFF)
raw = b"\0" + bytes([255, 0, 0, 0, 255, 0])
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 2, 0, 0, 0)) +
                              chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY

timeout 20 "$kvrtool" background "$song/song.kvr" >"$work/out.json" 2>"$work/err.txt" || fail "background exited $?"
check definitions '[(x["id"], x["kind"], x["layer"]) for x in d["definitions"]] == [(1, "picture", 3), (2, "none", 1), (3, "layer-off", 2)]'
check tile '[x for x in d["definitions"] if x["id"] == 1][0]["tile"] == "2x1"'
# "(1)2.3,1": 1 at 0 (step 1), 2 at 1, 3 at 5, 1 at 5 again.
check events '[(e["sixteenth"], e["id"]) for e in d["events"]] == [(0, 1), (1, 2), (5, 3), (5, 1)]'
check events_ms '[round(e["ms"]) for e in d["events"]] == [0, 125, 625, 625]'
check no_random '"random" not in d'

# Without a section: the random background from the movies of Movies/Random.
printf '#TITLE:R;\n#ARTIST:A;\n#BPM:120;\n#GAP:0;\n#RANDSEED:42;\n#SINGLE:BASIC:1:%s;\n' \
  "$(printf '8%.0s' $(seq 1 100))" >"$song/random.kvr"
for m in a b c d e; do : >"$work/game/Movies/Random/$m.avi"; done
(cd "$work/game" && timeout 20 "$kvrtool" background "Songs/G/Song/random.kvr" --seed 1) >"$work/out.json" || fail "random exited $?"
cp "$work/out.json" "$work/first.json"
check random_counts 'd["random"]["movies"] == 5 and d["random"]["effects"] >= 5 and d["random"]["slots"] == 4'
check random_last 'd["events"][-1]["id"] == 0 and d["events"][-1]["sixteenth"] == d["lastNote"]'
check random_slots 'all(a["id"] != b["id"] for a, b in zip(d["events"][:-2], d["events"][1:-1]))'
check random_distinct 'len({p["index"] for p in d["random"]["picks"]}) == 4'
# "#RANDSEED:" wins over the seed given: the same choices with another.
(cd "$work/game" && timeout 20 "$kvrtool" background "Songs/G/Song/random.kvr" --seed 99) >"$work/out.json"
cmp -s "$work/out.json" <(sed 's/"seed": 1,/"seed": 99,/' "$work/first.json") || fail "the song's seed line does not fix the choices"

# Movie definitions: a real movie (the demo's) and a file that is none.
source_dir=$(cd "${2:-.}" && pwd)
cp "$source_dir/data/Songs/Kelvara Demo/Gear Change/gear-tunnel.avi" "$song/tunnel.avi"
: >"$song/broken.avi"
printf '#TITLE:M;\n#BPM:120;\n#SINGLE:BASIC:1:8080;\n#BACKGROUND:\n1:MOVIE:tunnel.avi STARTAT:1.5 KEEPTIME\n2:MOVIE:broken.avi\nSCRIPT:12;\n#END;\n' \
  >"$song/movie.kvr"
(cd "$work/game" && timeout 20 "$kvrtool" background "Songs/G/Song/movie.kvr") >"$work/out.json" || fail "movie exited $?"
check movie_kinds '[(x["id"], x["kind"]) for x in d["definitions"]] == [(1, "movie"), (2, "none")]'
check movie_sizes 'd["definitions"][0]["movieSize"] == "320x240" and d["definitions"][0]["decodedSize"] == "160x120"'
check movie_times 'd["definitions"][0]["lengthMs"] == 8000 and d["definitions"][0]["startAtMs"] == 1500'
check movie_keep 'd["definitions"][0]["keepTime"] is True'

cat >"$song/song.lrc" <<'LRC'
[ar:Someone]
[COLOR]0xFF0000,0x00FF00
[offset:250]
[0:10.50]{c1}Hello{c0} world
[0:1x:00]broken tag
[1:02]two|lines
LRC
timeout 20 "$kvrtool" lyrics "$song/song.lrc" >"$work/out.json" || fail "lyrics exited $?"
check lyric_lines '[(l["ms"], l["lineCount"]) for l in d["lines"]] == [(10250, 1), (61750, 2)]'
check lyric_colours 'd["lines"][0]["colours"][:3] == ["0xFF0000", "0x00FF00", "0xFFFFFF"]'

# Special files and links out of the game folder: refused, never waited on
# (timeout is only a guard against a hang).
mkfifo "$song/pipe.avi" "$work/pipe.lrc"
mkdir -p "$work/elsewhere"
cp "$song/tunnel.avi" "$work/elsewhere/far.avi"
ln -s "$work/elsewhere/far.avi" "$song/far.avi"
printf '#TITLE:P;\n#BPM:120;\n#SINGLE:BASIC:1:8080;\n#BACKGROUND:\n1:MOVIE:pipe.avi\n2:MOVIE:far.avi\n3:MOVIE:tunnel.avi\nSCRIPT:123;\n#END;\n' \
  >"$song/pipe.kvr"
(cd "$work/game" && timeout 20 "$kvrtool" background "Songs/G/Song/pipe.kvr") >"$work/out.json" 2>"$work/err.txt"
rc=$?; ((rc >= 124)) && fail "background with a pipe as its movie ended with $rc"
check refused_movies '[(x["id"], x["kind"]) for x in d["definitions"]] == [(1, "none"), (2, "none"), (3, "movie")]'
timeout 20 "$kvrtool" lyrics "$work/pipe.lrc" >"$work/out.json" 2>"$work/err.txt"
rc=$?; ((rc == 1)) || fail "lyrics of a pipe ended with $rc, not 1"
grep -q "not a regular file" "$work/err.txt" || fail "lyrics of a pipe: no reason given: $(cat "$work/err.txt")"

# Malformed files: end by themselves, with JSON.
head -c 3000 /dev/urandom >"$work/noise.kvr"
printf '#BACKGROUND:\nSCRIPT:((((([[[[<<<<' >"$work/open.kvr"
for f in noise.kvr open.kvr; do
  timeout 20 "$kvrtool" background "$work/$f" >"$work/out.json" 2>/dev/null
  rc=$?; ((rc >= 124)) && fail "background $f ended with $rc"
  check "json $f" 'isinstance(d, dict)'
done
timeout 20 "$kvrtool" lyrics "$work/noise.kvr" >"$work/out.json"
check "lyrics noise" 'isinstance(d["lines"], list)'

((failures == 0)) && echo "PASS: kvrtool background and lyrics"
exit $((failures > 0))
