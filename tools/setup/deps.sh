#!/usr/bin/env bash
# Installs the Debian 12 packages Kelvara needs. Usage: deps.sh build|test|generators
# (test adds clang: its libFuzzer and sanitizer runtimes build the fuzz
# targets and the sanitized unit tests, and the validators of the desktop
# entry, the metainfo and the manual pages; build has dpkg-shlibdeps and
# file, which cpack -G DEB needs; generators adds what the scripts in
# data/generators need to redraw the shipped skin, songs, sounds and movies,
# such as the ffmpeg command for make_movies.sh).
# Quiet when everything is present already.
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl1.2-compat-dev libfreeimage-dev libsndfile1-dev libvorbis-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  dpkg-dev file
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick libxtst-dev
  lame vorbis-tools
  clang
  desktop-file-utils appstream man-db groff-base
)
generator_packages=(
  python3 python3-pil python3-numpy fonts-dejavu-core lame vorbis-tools ffmpeg
)

wanted=("${build_packages[@]}")
case "${1:-build}" in
  test) wanted+=("${test_packages[@]}") ;;
  generators) wanted+=("${generator_packages[@]}") ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "Please install the missing packages as root, then run this again:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
