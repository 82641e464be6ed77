#pragma once
// The options menu the title screen opens: a main list and eight pages that
// edit the Settings record and the KeyMap, choose the skin and the sound
// sets, and rebuild the song list or reset the Player's Best counts.
// OptionsMenuScreen is its state and input handling, one frame at a time
// (buttons, the key and pad button held for key learning, ms since the menu
// began), so a test drives every page without a window; options_menu_view.h
// draws it; OptionsMenu runs it in the screen loop.
//
// Settings change at once in memory, as the players expect; the key pages
// edit a working copy of the KeyMap that is copied back when the page is
// left; the skin and sound-set choices take effect when their page is left.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/keymap.h"
#include "common/settings.h"

namespace kv {

class Sprite;
struct ScreenDevices;

enum class OptionsPage : int {
  kMain = 0,
  kGame,
  kSound,
  kBackground,
  kKeyboard,
  kGamepad,
  kSystem,
  kSkin,
  kSoundSets,
};

enum class OptionsItemKind {
  kOpenPage,     // main list: opens `page`
  kResetSongs,   // main list: "Reset Songlist"
  kResetBest,    // main list: "Reset Player's Best"
  kLeave,        // main list: "Return to Main Menu"
  kReturn,       // a page's "Return"
  kValue,        // a value entry: `value` indexes OptionValues()
  kDefine,       // key pages: define `player`'s keys or buttons
  kResetKeys,    // key pages: "Reset to Default"
  kEditTimings,  // System page
  kSkinChoice,   // Skin page: skin `index`
  kSoundChoice,  // Announcer/Sound page: set `index`
};

struct OptionsItem {
  OptionsItemKind kind = OptionsItemKind::kReturn;
  std::string label;
  const char* heading = nullptr;  // a heading line drawn above the entry
  int value = -1;                 // kValue
  OptionsPage page = OptionsPage::kMain;  // kOpenPage
  int player = 0;                 // kDefine
  int index = 0;                  // kSkinChoice, kSoundChoice
  bool spaceBefore = false;       // half a line more above it
};

// How a value entry shows its values.
enum class ValueForm { kNames, kNumber, kPercent, kTens, kOffNumber, kMaxStage, kPlugin, kGap };

// One value entry: its stored field (through get/set), range, step and
// default are the settings file's.
struct OptionValue {
  const char* label;
  const char* heading;
  ValueForm form;
  std::vector<const char*> names;  // kNames: the texts of low..high
  int low, high, step;
  int defaultValue;
  int (*get)(const Settings&);
  void (*set)(Settings&, int);
};

// Every value entry of the pages, in page order.
const std::vector<OptionValue>& OptionValues();
// Index in OptionValues() of the entry with this label, or -1.
int OptionValueIndex(const char* label);

// What key learning reads each frame: the first key down that learning may
// use (LearnKey, 0 for none) and the first pad button down (joystick -1 for
// none).
struct LearnInput {
  int key = 0;
  int joystick = -1;
  int button = -1;
};

struct OptionsMenuSetup {
  Settings* settings = nullptr;
  KeyMap* keyMap = nullptr;
  std::vector<std::string> skins;      // skin folders; "Default" first
  std::vector<std::string> soundSets;  // sound-set folders; "Default" first
  std::vector<std::string> plugins;    // visualization plug-in names
  // The settings now in effect against the record before a change: reloads
  // what differs (skin, sound sets, volume).
  std::function<void(const Settings& before)> apply;
  // Rescans the songs; returns what the scan could not read (empty when it
  // read every folder), which the menu shows in place of its message.
  std::function<std::string()> resetSongList;
  std::function<void()> resetPlayersBest;
  std::function<void()> rebuildCollections;  // "Sort By" changed
  std::function<LearnInput()> readLearnInput;
};

// Flags the menu returns.
inline constexpr int kOptionsSkinChanged = 1;
inline constexpr int kOptionsSoundChanged = 2;

inline constexpr std::uint32_t kLearnPauseMs = 250;
inline constexpr std::uint32_t kPlayersBestMessageMs = 5000;
inline constexpr int kListRows = 14;  // visible rows of the skin and sound-set lists
inline constexpr const char* kPlayersBestMessage = "Player's Best Reset";
inline constexpr const char* kSongListResetMessage = "Songlist Reset";

// The timing edit's rows: the four windows and "DEFAULT".
inline constexpr int kTimingRows = 5;
inline constexpr const char* kTimingNames[kTimingRows] = {"PERFECT", "GREAT", "GOOD", "BOO", "DEFAULT"};
inline constexpr std::array<std::uint16_t, 4> kDefaultTimings = {50, 90, 115, 140};
// The windows after one change of `row` by delta ms: the row within its
// limits (PERFECT 1..50, then each between the one before and its default),
// then every later window below the one before raised to it. On "DEFAULT"
// any change restores the defaults.
std::array<std::uint16_t, 4> StepTiming(std::array<std::uint16_t, 4> windows, int row, int delta);

// Roles of a sound set on the Announcer/Sound page.
std::string SoundSetRole(const std::string& set, const std::string& announcer, const std::string& effects);

// Shown for a joystick binding: "Joy %d:%d" (joystick + 1, button) or "n/a".
std::string JoystickText(const KeyBinding& binding);
// Shown for a key: its name, or "n/a" for none.
std::string KeyText(int code);

struct OptionsFrameEvents {
  std::vector<int> sounds;  // SoundEffectId, in order
};

class OptionsMenuScreen {
 public:
  explicit OptionsMenuScreen(const OptionsMenuSetup& setup);

  OptionsFrameEvents Frame(std::uint32_t now, std::uint32_t buttons);
  bool Done() const { return done_; }
  int Flags() const { return flags_; }

  // ---- Read by the view and the tests ----
  OptionsPage Page() const { return page_; }
  const std::vector<OptionsItem>& Items() const { return items_; }
  int Cursor() const { return cursor_; }
  const OptionsItem& Current() const { return items_[static_cast<std::size_t>(cursor_)]; }
  const Settings& Values() const { return *setup_.settings; }
  // What an entry shows: every value side by side, or only the current one
  // where the values are many (Volume, Global GAP, the plug-ins).
  struct ValueDisplay {
    std::vector<std::string> texts;
    int current = 0;
    int defaultIndex = -1;  // -1: the default is not among the texts
  };
  ValueDisplay Display(const OptionValue& value) const;
  int High(const OptionValue& value) const;
  int DefineSet(int player) const { return defineSet_[static_cast<std::size_t>(player)]; }
  const KeyMap& WorkingKeys() const { return keys_; }
  bool Learning() const { return learning_; }
  int LearnPlayer() const { return learnPlayer_; }
  int LearnControl() const { return learnControl_; }
  bool TimingEdit() const { return timingEdit_; }
  int TimingRow() const { return timingRow_; }
  int ListTop() const { return listTop_; }
  const std::string& ChosenSkin() const { return chosenSkin_; }
  const std::string& ChosenAnnouncer() const { return chosenAnnouncer_; }
  const std::string& ChosenEffects() const { return chosenEffects_; }
  const std::vector<std::string>& Skins() const { return setup_.skins; }
  const std::vector<std::string>& SoundSets() const { return setup_.soundSets; }
  // The hint lines of the page and entry (and key learning's prompt).
  std::vector<std::string> Hints() const;
  // The message running at now, or empty.
  std::string MessageAt(std::uint32_t now) const;
  // The skin changed on leaving its page: the title picture must come from it.
  bool TakeTitlePictureStale();

 private:
  void Open(OptionsPage page, int cursor);
  void BackToMain();
  void Leave();
  void Move(int delta);
  bool Skipped(int index) const;
  void Change(int delta, OptionsFrameEvents& events);
  void Choose(std::uint32_t now, OptionsFrameEvents& events);
  void Back();
  void LeavePage();
  void TimingInput(std::uint32_t buttons);
  void StartLearning(std::uint32_t now, int player);
  void LearnFrame(std::uint32_t now);
  void Learned(int key, const LearnInput& input);
  void NextControl(std::uint32_t now);
  bool KeyUsedElsewhere(int key) const;
  bool ButtonUsedElsewhere(int joystick, int button) const;
  void CycleSoundSet(const std::string& set);
  void KeepListCursorVisible();
  Settings& S() const { return *setup_.settings; }

  OptionsMenuSetup setup_;
  OptionsPage page_ = OptionsPage::kMain;
  std::vector<OptionsItem> items_;
  int cursor_ = 0;
  bool done_ = false;
  int flags_ = 0;
  std::uint8_t sortByAtStart_ = 0;

  KeyMap keys_;
  std::array<int, 2> defineSet_{1, 1};
  bool learning_ = false;
  int learnPlayer_ = 0;
  int learnControl_ = 0;
  std::uint32_t learnWaitUntil_ = 0;
  bool learnEnding_ = false;
  LearnInput lastInput_;

  bool timingEdit_ = false;
  int timingRow_ = 0;

  int listTop_ = 0;
  std::string chosenSkin_, chosenAnnouncer_, chosenEffects_;
  bool titlePictureStale_ = false;

  std::string message_;
  std::uint32_t messageUntil_ = 0;
  // The message's time starts with the next frame: the reset it tells of ran
  // its own screens in between.
  bool messageStartsNextFrame_ = false;
  std::uint32_t now_ = 0;
};

// The menu in the screen loop over the title picture (drawn at alpha 64,
// restored to 255 on return). Returns the flags.
int OptionsMenu(Sprite& titlePicture, const OptionsMenuSetup& setup, ScreenDevices& devices);

}  // namespace kv
