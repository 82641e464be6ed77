#!/usr/bin/env bash
# Copies the shipped content from DATA into the game folder GAME. The
# shipped folders are refreshed; the player's own files (settings, database,
# records, profiles, their own songs and plug-ins) are left alone. With BUILD,
# the plug-ins built there (BUILD/Vis) are copied into GAME/Vis too.
# Usage: prepare-game.sh DATA GAME [BUILD]
set -euo pipefail
data=${1:?data folder}
game=${2:?game folder}
build=${3:-}
mkdir -p "$game"
for folder in Skins Sounds Songs Courses Genres Movies Vis; do
  mkdir -p "$game/$folder"
  if [[ -d "$data/$folder" ]]; then
    cp -a "$data/$folder/." "$game/$folder/"
  fi
done
# The extra stages' bonus courses live at the game folder's top; a player's
# own edited ones are kept.
for bonus in "$data"/bonus-*.crs; do
  [[ -f "$bonus" ]] && cp -n "$bonus" "$game/"
done
mkdir -p "$game/Profiles"
if [[ -n "$build" && -d "$build/Vis" ]]; then
  cp -a "$build/Vis/." "$game/Vis/"
fi
