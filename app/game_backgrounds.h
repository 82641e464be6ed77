#pragma once
// What the game holds for its stages' backgrounds from start-up to
// shutdown, in its GameState: the installed visualization plug-ins
// (searched at start-up, shown by the options menu) and the movie library
// (its module loaded with the first movie).
#include "backgrounds/background_script_layer.h"
#include "backgrounds/movie_library.h"
#include "backgrounds/vis_plugin_list.h"

namespace kv {

struct GameBackgrounds {
  VisPluginList plugins;
  MovieLibrary movies;

  BackgroundServices Services() { return {movies, plugins}; }
};

}  // namespace kv
