#!/usr/bin/env bash
# Copies the shipped content from DATA into the game folder GAME. The
# shipped folders are refreshed; the player's own files (settings, database,
# records, profiles, their own songs) are left alone.
set -euo pipefail
data=${1:?data folder}
game=${2:?game folder}
mkdir -p "$game"
for folder in Skins Sounds Songs Courses Genres Movies Vis; do
  mkdir -p "$game/$folder"
  if [[ -d "$data/$folder" ]]; then
    cp -a "$data/$folder/." "$game/$folder/"
  fi
done
mkdir -p "$game/Profiles"
