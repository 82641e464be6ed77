#!/usr/bin/env bash
# Movie backgrounds made with FFmpeg's own picture sources and the geq
# filter (our own expressions), encoded as MPEG-4 part 2:
#   Songs/Kelvara Demo/Gear Change/gear-tunnel.avi   a dark blue tunnel (8 s loop)
#   Songs/Kelvara Demo/Gear Change/gear-stripes.avi  warm diagonal stripes (8 s loop)
#   Movies/Random/random-life.avi                    Conway's life, coloured (160 x 120, 6 s)
#   Movies/Random/random-fractal.mp4                 a Mandelbrot zoom (256 x 192, 6 s)
# and (re)writes the "#BACKGROUND:" section of gear-change.kvr that plays
# the two song movies. Needs the ffmpeg command (Debian package ffmpeg);
# the game itself needs only the FFmpeg libraries.
# Run from the repository root: bash data/generators/make_movies.sh [DATA_DIR]
set -euo pipefail

data=${1:-$(dirname "$0")/..}
song="$data/Songs/Kelvara Demo/Gear Change"
random="$data/Movies/Random"
mkdir -p "$random"
command -v ffmpeg >/dev/null || { echo "make_movies.sh: needs ffmpeg (apt-get install ffmpeg)" >&2; exit 1; }

# Same bytes on every run: no creation time or encoder tag in the files.
encode=(-c:v mpeg4 -q:v 6 -g 25 -pix_fmt yuv420p -map_metadata -1 -fflags +bitexact -flags:v +bitexact)
size=320x240

# Rings that run into the distance, turned by slow spokes. Every term has a
# period dividing 8 s, so the loop has no seam.
tunnel_v='(0.5+0.5*sin(2*PI*(48/(hypot(X-W/2,Y-H/2)+10)+T/2)))'
tunnel_s='(0.5+0.5*sin(6*atan2(Y-H/2,X-W/2)+2*PI*T/4))'
ffmpeg -v error -y -f lavfi \
  -i "nullsrc=s=$size:r=25:d=8,geq=r='16+70*$tunnel_v*$tunnel_s':g='8+36*$tunnel_v':b='40+150*$tunnel_v*(0.4+0.6*$tunnel_s)'" \
  "${encode[@]}" "$song/gear-tunnel.avi"

# Stripes that sweep across while a glow drifts over them (the 160 BPM part).
stripe='(0.5+0.5*sin(2*PI*((X+Y)/80-T)))'
glow='(0.5+0.5*sin(2*PI*(X/W+T/8))*sin(2*PI*(Y/H/2+T/4)))'
ffmpeg -v error -y -f lavfi \
  -i "nullsrc=s=$size:r=25:d=8,geq=r='40+150*$stripe*$glow+40*$glow':g='12+70*$stripe*$glow':b='30+40*(1-$glow)'" \
  "${encode[@]}" "$song/gear-stripes.avi"

ffmpeg -v error -y -f lavfi \
  -i "life=s=160x120:r=10:ratio=0.12:seed=1807:mold=8:life_color=#50d0ff:death_color=#081020:mold_color=#183060" \
  -t 6 "${encode[@]}" "$random/random-life.avi"

ffmpeg -v error -y -f lavfi \
  -i "mandelbrot=s=256x192:r=20:start_x=-0.743643887:start_y=0.131825904:start_scale=3:end_scale=0.02:end_pts=120:inner=black,eq=brightness=-0.08:saturation=0.8" \
  -t 6 "${encode[@]}" -q:v 9 -movflags +faststart "$random/random-fractal.mp4"

# The song's script: the tunnel from the start, the stripes (two seconds
# in) when the tempo goes up at sixteenth 256, the tunnel again at 384,
# where it would have been had it run on (KEEPTIME), and the song's own
# picture for the last bar.
/usr/bin/python3 - "$song/gear-change.kvr" <<'PY'
import re
import sys

events = {0: "1", 256: "2", 384: "1", 464: "0"}  # sixteenth -> definition
script = "".join(events.get(2 * i, ".") for i in range(max(events) // 2 + 1))
section = """#BACKGROUND:
// movies made by data/generators/make_movies.sh
1:MOVIE:gear-tunnel.avi KEEPTIME
2:MOVIE:gear-stripes.avi STARTAT:2
// one character per eighth note
SCRIPT:%s;
#END;
""" % script
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
text = re.sub(r"#BACKGROUND:.*?#END;\n?", "", text, flags=re.S)
open(path, "w", encoding="utf-8").write(text.rstrip("\n") + "\n" + section)
PY
ls -l "$song"/*.avi "$random"
