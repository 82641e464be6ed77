#!/usr/bin/env bash
# Builds the demo courses in data/Courses and the extra stages' bonus files.
#
#     bash data/generators/make_courses.sh [data folder]
#
# Each course is a small text file over the demo songs (data/Songs/Kelvara
# Demo) with a 254 x 79 banner in the Default skin's banner look (dark
# gradient, two light rims, a neon title and a small caption), drawn with
# ImageMagick and the DejaVu fonts. The bonus files go to the data folder's
# top; tools/setup/prepare-game.sh copies them to the game folder's top.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
data=${1:-$here/..}
group="Kelvara Demo"
fonts=/usr/share/fonts/truetype/dejavu
header="// Kelvara demo course, made by data/generators/make_courses.sh"
mkdir -p "$data/Courses"

# banner FILE WORD CAPTION COLOUR TOP BOTTOM
banner() {
  local file=$1 word=$2 caption=$3 colour=$4 top=$5 bottom=$6
  convert -size 254x79 "gradient:$top-$bottom" \
    -fill "rgba(255,255,255,0.35)" -draw "line 0,6 253,6" -draw "line 0,72 253,72" \
    \( -size 254x79 xc:none -font "$fonts/DejaVuSans-BoldOblique.ttf" -pointsize 28 -fill "$colour" \
       -gravity center -annotate +0-7 "$word" -blur 0x3 \) -compose screen -composite \
    -font "$fonts/DejaVuSans-BoldOblique.ttf" -pointsize 28 -gravity center \
    -stroke "#080a16" -strokewidth 2 -fill white -annotate +0-7 "$word" -stroke none -annotate +0-7 "$word" \
    -font "$fonts/DejaVuSansCondensed-Bold.ttf" -pointsize 11 -fill "$colour" -annotate +0+24 "$caption" \
    -depth 8 -define png:color-type=6 "$file"
}

# course STEM WORD CAPTION COLOUR TOP BOTTOM (the course text on stdin)
course() {
  { echo "$header"; sed "s/{g}/$group/g"; } >"$data/Courses/$1.crs"
  banner "$data/Courses/$1.png" "$2" "$3" "$4" "$5" "$6"
}

course "Warm Up" "WARM UP" "TWO SONGS  /  STANDARD" "#00e1ff" "#06284a" "#040a1e" <<'CRS'
#COURSE:Warm Up;
#SONG:{g}:First Steps:ANOTHER;
#SONG:{g}:Night Pulse:ANOTHER;
CRS

course "Demo Tour" "DEMO TOUR" "THREE SONGS  /  STANDARD" "#ffda3c" "#462806" "#1c0814" <<'CRS'
#COURSE:Demo Tour;
#SONG:{g}:First Steps:BASIC;
#SONG:{g}:Night Pulse:BASIC:HIDDEN;
#SONG:{g}:Gear Change:ANOTHER:1.5x;
CRS

course "Three Lives" "THREE LIVES" "LIVES COURSE  /  AWARDS" "#ff34aa" "#3c0628" "#140418" <<'CRS'
#COURSE:Three Lives;
#LIVES:3;
#SONG:{g}:First Steps:MANIAC:AWARD1;
#SONG:{g}:Night Pulse:ANOTHER:REVERSE,AWARD2;
#SONG:{g}:Gear Change:MANIAC;        // lives by its feet rating
CRS

course "Endless Mix" "ENDLESS MIX" "RANDOM SONGS  /  REPEATS" "#46ff82" "#063c1e" "#04140c" <<'CRS'
#COURSE:Endless Mix;
#REPEAT:YES;
#SONG:*:3..5;
#SONG:*:4..7:2RANDOM;
#SONG:*:3;
CRS

{ echo "${header/course/bonus course}"; sed "s/{g}/$group/g"; } >"$data/bonus-1.crs" <<'CRS'
#COURSE:Extra Stage;
#SONG:{g}:Gear Change:SMANIAC;
#SONG:{g}:First Steps:SMANIAC:REVERSE;
#SONG:*:6..9;
CRS

{ echo "${header/course/bonus course}"; sed "s/{g}/$group/g"; } >"$data/bonus-2.crs" <<'CRS'
#COURSE:Bonus Stage;
#SONG:{g}:Night Pulse:MANIAC:DARK,HIDDEN;
CRS
