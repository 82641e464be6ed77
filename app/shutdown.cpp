#include "app/game.h"
#include "app/game_state.h"
#include "app/settings_file.h"
#include "app/subsystems.h"
#include "audio/audio_library.h"
#include "audio/sound_effects.h"
#include "common/settings.h"
#include "input/joysticks.h"
#include "input/keyboard.h"
#include "library/game_library.h"
#include "library/song_images.h"
#include "platform/frame_clock.h"
#include "render/font.h"
#include "render/skin.h"
#include "render/skin_images.h"
#include "render/video.h"

namespace kv {

int ShutDownNormal(GameState& state) {
  state.settings.sortBy = static_cast<std::uint8_t>(state.runTimeSortBy);
  releaseSongImages(state.library.images, state.library.table);
  // A folder that cannot be written loses only these two files; the exit
  // goes on.
  SaveSettings(state);
  subsystem::ReleaseRecords(state.library);
  return ShutDownCommon(state);
}

int ShutDownCommon(GameState& state) {
  state.ReleaseSongLibrary();
  GameFrameClock().Stop();
  state.backgrounds.movies.Release();
  FreeSkinImages(state.skin);
  state.input.keyboard.Close();
  state.input.joysticks.Close();
  // Output and the music channel stop before the effect and announcer
  // samples are freed.
  state.audio.AudioStop();
  state.sounds.Free();
  FreeFont(state.skin.font);
  state.audio.AudioFree();
  CloseVideo(state.video);
  return 1;
}

}  // namespace kv
