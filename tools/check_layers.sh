#!/usr/bin/env bash
# Fails when an include crosses the program's layers the wrong way, or a
# system header appears outside the services that may use it.
#
# Layers, lowest first (a file may include its own layer and those below):
#   include | common < platform < audio | render | input < library < gameplay
#   < backgrounds < stage < screens < app
# include/ holds the C interface for plug-in authors: it uses nothing of the
# program and no system header but <stdint.h>.
# audio, render and input stand side by side and do not include each other.
# System headers (C headers, SDL, FreeImage, FFmpeg, codec libraries) belong
# to platform/, and SDL, FreeImage, FFmpeg and the codec libraries also to
# the render, audio and input services (FFmpeg to backgrounds' movies too).
# The dynamic loader (<dlfcn.h>) is platform's alone (platform/shared_library).
# tools/, tests/ and bench/ sit above everything and are not checked.
# Usage: check_layers.sh [SOURCE_DIR]
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2

layer_of() {  # file -> layer name (its folder)
  echo "${1%%/*}"
}

rank_of() {  # layer -> rank
  case "$1" in
    common | include) echo 0 ;; platform) echo 1 ;; audio | render | input) echo 2 ;; library) echo 3 ;;
    gameplay) echo 4 ;; backgrounds) echo 5 ;; stage) echo 6 ;; screens) echo 7 ;; app) echo 8 ;;
    *) echo -1 ;;
  esac
}

system_header_allowed() {  # layer header -> 0 when allowed
  local layer=$1 header=$2
  [[ "$layer" == platform ]] && return 0
  [[ "$layer" == include ]] && { [[ "$header" == stdint.h ]]; return; }
  case "$header" in
    SDL.h | SDL/*) [[ "$layer" =~ ^(render|audio|input)$ ]] ;;
    FreeImage.h | immintrin.h | emmintrin.h) [[ "$layer" == render ]] ;;
    sndfile.h | vorbis/*) [[ "$layer" == audio ]] ;;
    libav*/* | libsw*/*) [[ "$layer" =~ ^(render|audio|backgrounds)$ ]] ;;
    *) return 1 ;;
  esac
}

failures=0
while IFS= read -r -d '' file; do
  file=${file#./}
  from=$(layer_of "$file")
  from_rank=$(rank_of "$from")
  ((from_rank < 0)) && continue
  line_number=0
  while IFS= read -r line; do
    line_number=$((line_number + 1))
    if [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
      [[ "$target" == */* ]] || continue
      to=$(layer_of "$target")
      to_rank=$(rank_of "$to")
      if ((to_rank < 0)); then
        echo "$file:$line_number: includes \"$target\" from outside the program's layers"
        failures=$((failures + 1))
      elif ((to_rank > from_rank)) || { ((to_rank == from_rank)) && [[ "$to" != "$from" ]]; }; then
        echo "$file:$line_number: $from includes $to (\"$target\"), a layer it may not use"
        failures=$((failures + 1))
      fi
    elif [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      # C++ standard headers have neither a suffix nor a folder.
      [[ "$header" == *.* || "$header" == */* ]] || continue
      if ! system_header_allowed "$from" "$header"; then
        echo "$file:$line_number: system header <$header> outside the services that may use it"
        failures=$((failures + 1))
      fi
    fi
  done <"$file"
done < <(find include common platform audio render input library gameplay backgrounds stage screens app \
  \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null)

if ((failures > 0)); then
  echo "$failures include(s) cross the layers"
  exit 1
fi
echo "layer rules hold"
