#include "app/game.h"
#include "app/game_state.h"
#include "app/settings_file.h"
#include "app/subsystems.h"
#include "platform/frame_clock.h"

namespace kv {

int ShutDownNormal(GameState& state) {
  state.settings.sortBy = static_cast<std::uint8_t>(subsystem::RunTimeSortBy());
  subsystem::ReleaseSongImages();
  // A folder that cannot be written loses only these two files; the exit
  // goes on.
  SaveSettings(state);
  subsystem::ReleaseRecords();
  return ShutDownCommon(state);
}

int ShutDownCommon(GameState&) {
  subsystem::ReleaseCourseBanners();
  GameFrameClock().Stop();
  subsystem::ReleaseMovieLibrary();
  subsystem::ReleaseCommonImages();
  subsystem::ReleaseKeyboard();
  subsystem::ReleaseJoysticks();
  subsystem::StopAudio();
  subsystem::ReleaseFonts();
  subsystem::FreeAudioLibrary();
  subsystem::ShutDownVideo();
  return 1;
}

}  // namespace kv
