#include "screens/title_menu.h"

#include "audio/audio_library.h"
#include "audio/sound_effects.h"
#include "common/run_time_settings.h"
#include "common/settings.h"
#include "common/text.h"
#include "input/menu_input.h"
#include "library/game_library.h"
#include "library/song_table.h"
#include "platform/clock.h"
#include "platform/frame_clock.h"
#include "render/video.h"
#include "screens/title_menu_view.h"

namespace kv {
namespace {

constexpr std::uint32_t kPlayer2 = kMenuPlayer2Shift;
constexpr std::uint32_t kEitherDown = kMenuDown | (kMenuDown << kPlayer2);
constexpr std::uint32_t kEitherUp = kMenuUp | (kMenuUp << kPlayer2);
constexpr std::uint32_t kPlayer1Decide = kMenuStart | kMenuUpRight;
constexpr std::uint32_t kPlayer2Decide = kPlayer1Decide << kPlayer2;
constexpr std::uint32_t kTitleFadeMs = 1000;

void JoinDecider(std::array<PlayerSetup, 2>& players, bool byPlayer1) {
  players[byPlayer1 ? 0 : 1].joined = 1;
  MenuPlayers menu = CurrentMenuPlayers();
  (byPlayer1 ? menu.player1Active : menu.player2Active) = true;
  SetMenuPlayers(menu);
}

}  // namespace

void MenuFrameRate::Count(std::uint32_t now) {
  ++frames;
  if (now - lastMeasure > 500) {
    fps = frames * 1000.0 / static_cast<double>(now - lastMeasure);
    frames = 0;
    lastMeasure = now;
  }
}

TitleMenuSetup MakeTitleMenuSetup(const SongTable& table, const Settings& settings) {
  TitleMenuSetup setup;
  setup.songCount = table.Count();
  setup.folderCount = static_cast<int>(table.folders.size());
  setup.modes = AvailableModes(table);
  setup.attractDemo = settings.attractDemo != 0;
  setup.showFps = settings.ShowFpsOn();
  return setup;
}

TitleMenuScreen::TitleMenuScreen(const TitleMenuSetup& setup, int cursorRow, std::array<PlayerSetup, 2>& players)
    : setup_(setup), players_(players), cursor_(cursorRow >= 0 && cursorRow < kTitleRows ? cursorRow : 0) {}

TitleFrameEvents TitleMenuScreen::Frame(std::uint32_t t, std::uint32_t buttons) {
  TitleFrameEvents events;
  Attract(t, events);
  if (result_ == 0) Input(t, buttons, events);
  if (messageRunning_ && t - messageStart_ >= kScreenMessageMs) messageRunning_ = false;
  if (setup_.showFps) frameRate_.Count(t);
  return events;
}

void TitleMenuScreen::ReturnedFromSubscreen(std::uint32_t t) {
  idleStart_ = t;
  attractStep_ = 0;
}

void TitleMenuScreen::Attract(std::uint32_t t, TitleFrameEvents& events) {
  if (!setup_.attractDemo || t - idleStart_ < kAttractIdleMs) return;
  if (attractStep_ == 0) {
    events.sounds.push_back(kSfxAttract1);
  } else if (attractStep_ == 1) {
    events.sounds.push_back(kSfxAttract2);
  } else if (result_ == 0 && (setup_.modes[0] || setup_.modes[1])) {
    result_ = kTitleResultDemo;
  }
  idleStart_ = t;
  ++attractStep_;
}

void TitleMenuScreen::Input(std::uint32_t t, std::uint32_t buttons, TitleFrameEvents& events) {
  if (buttons & kEitherDown) {
    cursor_ = (cursor_ + 1) % kTitleRows;
    events.sounds.push_back(kSfxSelect);
    idleStart_ = t;
  }
  if (buttons & kEitherUp) {
    cursor_ = (cursor_ + kTitleRows - 1) % kTitleRows;
    events.sounds.push_back(kSfxSelect);
    idleStart_ = t;
  }
  if (buttons & (kPlayer1Decide | kPlayer2Decide)) Decide(t, (buttons & kPlayer1Decide) != 0, events);
  if (buttons & kMenuEscape) result_ = kTitleResultQuit;
}

void TitleMenuScreen::Decide(std::uint32_t t, bool byPlayer1, TitleFrameEvents& events) {
  switch (cursor_) {
    case kTitleArcadeRow:
      if (!setup_.modes[0] && !setup_.modes[1] && !setup_.modes[2]) {
        StartMessage(t, kNoSongsMessage);
        return;
      }
      events.sounds.push_back(kSfxStart);
      JoinDecider(players_, byPlayer1);
      result_ = kTitleResultArcade;
      return;
    case kTitleNonstopRow:
      if (!setup_.coursesAvailable) {
        StartMessage(t, kNoCoursesMessage);
        return;
      }
      JoinDecider(players_, byPlayer1);
      events.sounds.push_back(kSfxStart);
      result_ = kTitleResultNonstop;
      return;
    case kTitleRecordsRow:
      events.sounds.push_back(kSfxStart);
      events.request = TitleRequest::kRecords;
      return;
    case kTitleOptionsRow:
      events.sounds.push_back(kSfxStart);
      events.request = TitleRequest::kOptions;
      return;
    default:
      result_ = kTitleResultQuit;
      return;
  }
}

void TitleMenuScreen::StartMessage(std::uint32_t t, const char* text) {
  messageRunning_ = true;
  messageStart_ = t;
  messageText_ = text;
}

std::string TitleMenuScreen::MessageAt(std::uint32_t t) const {
  if (!messageRunning_ || t - messageStart_ >= kScreenMessageMs) return {};
  return messageText_;
}

std::string TitleMenuScreen::StatusLineAt(std::uint32_t t) const {
  if (t >= kTitleStatusMs) return {};
  if (setup_.showScanCounts && t < kTitleScanCountsMs) {
    return Format("%d Added,  %d Updated,  %d Deleted", setup_.added, setup_.updated, setup_.deleted);
  }
  return Format("%d songs available in %d folders.", setup_.songCount, setup_.folderCount);
}

// ---- The modal loop ----------------------------------------------------------

namespace {

void PlaySounds(const std::vector<int>& sounds) {
  for (int id : sounds) PlaySoundEffect(id);
}

// Volume 100 - elapsed / 10 over one second, then silence.
void FadeOutChannel(AudioChannel channel, std::uint32_t fadeMs) {
  if (!channel) return;
  const std::uint32_t start = SystemMilliseconds();
  for (;;) {
    const std::uint32_t elapsed = SystemMilliseconds() - start;
    if (elapsed >= fadeMs) break;
    AudioChannelSetAttributes(channel, kAudioKeepFrequency, 100 - static_cast<int>(elapsed * 100 / fadeMs),
                              kAudioKeepPan);
    SDL_Delay(1);
  }
  AudioChannelSetAttributes(channel, kAudioKeepFrequency, 0, kAudioKeepPan);
}

}  // namespace

int TitleMenu(std::array<PlayerSetup, 2>& players, int cursorRow, const TitleMenuSetup& setup,
              const TitleMenuHooks& hooks) {
  GameRunTimeSettings().currentSortMethod = 0;
  TitleMenuImages images;
  LoadTitleMenuImages(images);
  TitleMenuScreen screen(setup, cursorRow, players);
  const AudioChannel music = PlaySoundEffect(kSfxTitleLoop);
  const std::uint32_t start = SystemMilliseconds();
  ResetMenuInput();
  while (screen.Result() == 0) {
    const std::uint32_t t = SystemMilliseconds() - start;
    const TitleFrameEvents events = screen.Frame(t, ReadMenuInput(kMenuModeBoth, t));
    PlaySounds(events.sounds);
    if (events.request == TitleRequest::kRecords && hooks.recordsScreen) {
      hooks.recordsScreen(images.title);
    } else if (events.request == TitleRequest::kOptions && hooks.optionsMenu) {
      if (hooks.optionsMenu(images.title)) ReloadTitleSelector(images);
    }
    if (events.request != TitleRequest::kNone) {
      screen.ReturnedFromSubscreen(SystemMilliseconds() - start);
      ResetMenuInput();
    }
    DrawTitleMenu(screen, images, t);
    GameFrameClock().WaitForTick();
    PresentFrame();
  }
  FadeOutChannel(music, kTitleFadeMs);
  StopSoundEffect(kSfxTitleLoop);
  return screen.Result();
}

}  // namespace kv
