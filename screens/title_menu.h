#pragma once
// The title screen and main menu, the hub of the game. TitleMenuScreen holds
// the screen's state and input handling, driven one frame at a time with a
// button mask and the ms since the screen started, so a test runs it without
// a window; title_menu_view.h draws it; TitleMenu runs it in the screen loop.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gameplay/player_choice.h"
#include "render/sprite.h"
#include "screens/menu_pieces.h"
#include "screens/title_choice.h"

namespace kv {

struct ScreenDevices;
struct Settings;
struct RunTimeSettings;
struct SongTable;

// Rows of the menu.
inline constexpr int kTitleArcadeRow = 0;
inline constexpr int kTitleNonstopRow = 1;
inline constexpr int kTitleRecordsRow = 2;
inline constexpr int kTitleOptionsRow = 3;
inline constexpr int kTitleQuitRow = 4;
inline constexpr int kTitleRows = 5;
inline constexpr const char* kTitleEntries[kTitleRows] = {"ARCADE MODE", "NONSTOP MODE", "RECORDS", "OPTIONS",
                                                         "QUIT GAME"};

inline constexpr std::uint32_t kAttractIdleMs = 15001;
inline constexpr std::uint32_t kTitleStatusMs = 5000;
inline constexpr std::uint32_t kTitleScanCountsMs = 1500;
inline constexpr const char* kTitleNoCoursesMessage = "No courses available";
// One Escape asks; a second one while the question shows quits.
inline constexpr const char* kTitleQuitQuestion = "Press Escape again to quit";
inline constexpr const char* kTitleCreditLine = "KELVARA - a dance step game for Linux desktops";

// What a scan that could not read some song folders says: the folder when
// it is one, else the count, and where the reasons are (the log, or how to
// turn it on). Empty when every folder was read.
std::string SkippedFoldersText(int skipped, const std::string& firstSkipped, bool logOn);

// Everything the title screen shows or decides on besides its own state.
struct TitleMenuSetup {
  // The folder scan's counts, shown by the first title screen of a run only.
  bool showScanCounts = false;
  int added = 0, updated = 0, deleted = 0;
  int skippedFolders = 0;  // song folders the scan could not read
  std::string firstSkipped;  // "group/song" of the first of them
  bool logOn = false;        // the log is written: it is where the reasons are
  int songCount = 0;
  int folderCount = 0;
  AvailableModeSet modes{};
  bool coursesAvailable = false;
  bool attractDemo = true;   // "Attract/Demo" ON
  bool showFps = false;      // "Show FPS" ON: the loop draws the frame rate at the top right
  std::string versionText;
  RunTimeSettings* runTime = nullptr;  // its sort method goes back to the first at each title
};

// The song and folder counts and the modes of the table, the settings'
// Attract/Demo option; the caller adds the scan counts, the courses and the version.
TitleMenuSetup MakeTitleMenuSetup(const SongTable& table, const Settings& settings);

// A screen the title runs on top of itself and comes back from.
enum class TitleRequest { kNone, kRecords, kOptions };

// What one frame asks the loop to do besides drawing.
struct TitleFrameEvents {
  std::vector<int> sounds;  // SoundEffectId, in order
  TitleRequest request = TitleRequest::kNone;
  int menuJoins = 0;        // 1 or 2: that player's menu buttons are read from now on
};

class TitleMenuScreen {
 public:
  TitleMenuScreen(const TitleMenuSetup& setup, int cursorRow, std::array<PlayerChoice, 2>& players);

  // One frame at t ms since the screen started, with that frame's buttons.
  TitleFrameEvents Frame(std::uint32_t t, std::uint32_t buttons);
  // Back from the records screen or the options menu: the idle time and the
  // attract lines start again.
  void ReturnedFromSubscreen(std::uint32_t t);

  // ---- Read by the view and the tests ----
  int Cursor() const { return cursor_; }
  TitleChoice Result() const { return result_; }
  bool Done() const { return result_ != TitleChoice::kNone; }
  // The program was asked to end (a closed window, a quit signal): the
  // title music stops without its fade.
  bool QuitRequested() const { return quitRequested_; }
  int AttractStep() const { return attractStep_; }
  std::uint32_t IdleStart() const { return idleStart_; }
  // The message running at t, or empty.
  std::string MessageAt(std::uint32_t t) const;
  // The status line at the top left at t, or empty: the scan's counts, then
  // (when the scan refused song folders) how many, else the song count.
  std::string StatusLineAt(std::uint32_t t) const;
  bool ShowsVersionAt(std::uint32_t t) const { return t < kTitleStatusMs; }
  const TitleMenuSetup& Setup() const { return setup_; }

 private:
  void Attract(std::uint32_t t, TitleFrameEvents& events);
  void Input(std::uint32_t t, std::uint32_t buttons, TitleFrameEvents& events);
  void Decide(std::uint32_t t, bool byPlayer1, TitleFrameEvents& events);
  void StartMessage(std::uint32_t t, const char* text);
  void Escape(std::uint32_t t, std::uint32_t buttons);

  TitleMenuSetup setup_;
  std::array<PlayerChoice, 2>& players_;
  int cursor_ = 0;
  TitleChoice result_ = TitleChoice::kNone;
  std::uint32_t idleStart_ = 0;
  int attractStep_ = 0;
  MenuMessage message_;
  bool quitRequested_ = false;
};

// The screens the title runs from its RECORDS and OPTIONS entries, given
// the title picture to draw behind them. The options menu returns whether
// the skin changed. An empty hook runs nothing.
struct TitleMenuHooks {
  std::function<void(Sprite& titlePicture)> recordsScreen;
  std::function<bool(Sprite& titlePicture)> optionsMenu;
};

// The title screen in the screen loop: arcade, nonstop, demo play or quit.
// Sets the current sort method to 0, plays the title music and fades it out
// before returning; joins the player who chose ARCADE or NONSTOP MODE.
TitleChoice TitleMenu(std::array<PlayerChoice, 2>& players, int cursorRow, const TitleMenuSetup& setup,
                      const TitleMenuHooks& hooks, ScreenDevices& devices);

}  // namespace kv
