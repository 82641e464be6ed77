#pragma once
// The stage's background layers: the song's background script (or its
// random background), with the song's own background picture as
// definition 0, shown from the stage's start until the first event.
#include <memory>

#include "backgrounds/stage_layer.h"

namespace kv {

class AudioLibrary;
class BackgroundLayers;
class MovieLibrary;
class SampleQueue;
class VisPluginList;

// What the game holds for its stages' backgrounds, from start-up to
// shutdown.
struct BackgroundServices {
  MovieLibrary& movies;
  const VisPluginList& plugins;
  SampleQueue* sounds = nullptr;        // what the stage queued for the movie thread to play
  const AudioLibrary* audio = nullptr;  // the music's engine, read by the plug-ins
};

std::unique_ptr<StageLayer> MakeBackgroundScriptLayer(const BackgroundServices& services);
// The layer's background, for the tests (null for other layers).
const BackgroundLayers* BackgroundLayersOf(const StageLayer& layer);

}  // namespace kv
