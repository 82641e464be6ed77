/*
 * Runs the options menu as a state machine without drawing: Frame takes one frame's buttons and
 * returns the sounds to play, while a view reads texts, hints and the message. Open builds a
 * page's rows; value rows point into the OptionValues table and write straight to the settings.
 * Skin, sound set and key choices are held as drafts, which LeavePage commits when Back leaves the
 * page. Timing editing and key learning are modes that take over the input until they end. Leave,
 * reached from the main page, rebuilds the collections if the sort setting changed and marks the
 * screen done.
 */
#include "screens/options_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/sound_effects.h"
#include "common/log.h"
#include "input/key_codes.h"
#include "input/menu_input.h"
#include "library/chart_index.h"

namespace kv {
namespace {

// ---- The value entries --------------------------------------------------------

#define KV_BYTE_FIELD(field)                                      \
  [](const Settings& s) { return static_cast<int>(s.field); },    \
      [](Settings& s, int v) { s.field = static_cast<std::uint8_t>(v); }

// The position in the list is the stored value, so kOnOff serves the settings where 0 means ON.
// Both are filled during static initialisation, so OptionValues must not be called from another
// file's static initialiser.
const std::vector<const char*> kOffOn = {"OFF", "ON"};
const std::vector<const char*> kOnOff = {"ON", "OFF"};

// Each row gives label, heading, form, names, low, high, step, default, getter and setter. The
// code finds rows by comparing labels, so a renamed label must also change in Open, Skipped,
// Change and Hints. A kNames row needs a name for each value from low to high. KV_BYTE_FIELD
// narrows to a byte, which could not hold the gap's -1000 to 1000, so that row has its own setter.
std::vector<OptionValue> MakeOptionValues() {
  return {
      // Game Options
      {"Difficulty", nullptr, ValueForm::kNumber, {}, 0, 9, 1, 4, KV_BYTE_FIELD(difficulty)},
      {"Announcer", nullptr, ValueForm::kNames, kOffOn, 0, 1, 1, 1, KV_BYTE_FIELD(announcer)},
      {"Revive (2P Mode)", nullptr, ValueForm::kNames, kOffOn, 0, 1, 1, 1, KV_BYTE_FIELD(revive)},
      {"Game Over", nullptr, ValueForm::kNames, {"END OF MUSIC", "ARCADE"}, 0, 1, 1, 1, KV_BYTE_FIELD(gameOver)},
      {"Max Stage", nullptr, ValueForm::kMaxStage, {}, 1, kUnlimitedStages, 1, 3, KV_BYTE_FIELD(maxStage)},
      {"Extra Stages", nullptr, ValueForm::kNames, {"OFF", "RANDOM", "CHOICE"}, 0, 2, 1, 2,
       KV_BYTE_FIELD(extraStages)},
      {"Combo Type", nullptr, ValueForm::kNames, {"ORIGINAL", "MAX"}, 0, 1, 1, 1, KV_BYTE_FIELD(comboType)},
      {"Auto Play", nullptr, ValueForm::kNames, kOnOff, 0, 1, 1, 1, KV_BYTE_FIELD(autoPlay)},
      {"Break Stage After", nullptr, ValueForm::kOffNumber, {}, 0, 10, 1, 4, KV_BYTE_FIELD(breakStageAfter)},
      {"User Profiles", nullptr, ValueForm::kNames, kOffOn, 0, 1, 1, 1, KV_BYTE_FIELD(userProfiles)},
      // Sound Options
      {"Channels", nullptr, ValueForm::kNames, {"MONO", "STEREO"}, 0, 1, 1, 1, KV_BYTE_FIELD(channels)},
      {"Frequency", nullptr, ValueForm::kNames, {"11KHz", "22KHz", "44KHz"}, 0, 2, 1, 2, KV_BYTE_FIELD(frequency)},
      {"Resolution", nullptr, ValueForm::kNames, {"8-bit", "16-bit"}, 0, 1, 1, 1, KV_BYTE_FIELD(resolution)},
      {"Volume", nullptr, ValueForm::kPercent, {}, 0, 100, 5, 75, KV_BYTE_FIELD(volume)},
      // Background Options
      {"Danger Display", "General", ValueForm::kNames, kOffOn, 0, 1, 1, 1, KV_BYTE_FIELD(dangerDisplay)},
      {"Process BG Scripts", nullptr, ValueForm::kNames, kOffOn, 0, 1, 1, 1, KV_BYTE_FIELD(processBgScripts)},
      {"Random Animations", nullptr, ValueForm::kNames, {"OFF", "AVI", "VIS", "BOTH"}, 0, 3, 1, 3,
       KV_BYTE_FIELD(randomAnimations)},
      {"BG Brightness", nullptr, ValueForm::kTens, {}, 50, 100, 10, 80, KV_BYTE_FIELD(bgBrightness)},
      {"AVI Quality", "Movie Playback", ValueForm::kOffNumber, {}, 0, 10, 1, 5, KV_BYTE_FIELD(aviQuality)},
      {"SVP Quality", "Visualization Playback", ValueForm::kOffNumber, {}, 0, 10, 1, 5, KV_BYTE_FIELD(svpQuality)},
      {"Number to Use", nullptr, ValueForm::kNames, {"SINGLE", "MULTIPLE"}, 0, 1, 1, 1, KV_BYTE_FIELD(numberToUse)},
      {"Plug-in to Use", nullptr, ValueForm::kPlugin, {}, 0, 0, 1, 0,
       [](const Settings& s) { return static_cast<int>(s.pluginToUse); },
       [](Settings& s, int v) { s.pluginToUse = v; }},
      {"Display Lyrics", "Lyrics Support", ValueForm::kNames, kOffOn, 0, 1, 1, 1, KV_BYTE_FIELD(displayLyrics)},
      // System Options
      {"Screen", nullptr, ValueForm::kNames, {"WINDOW", "FULLSCREEN"}, 0, 1, 1, 0, KV_BYTE_FIELD(screen)},
      {"Sort By", nullptr, ValueForm::kNames, {"GENRE", "FOLDER"}, 0, 1, 1, 1, KV_BYTE_FIELD(sortBy)},
      {"Default Sort Method", nullptr, ValueForm::kNames,
       {"All Music", "All Music (Separated)", "Difficulty", "Title", "Artist", "BPM", "Player's Best"}, 0, 6, 1, 0,
       KV_BYTE_FIELD(defaultSortMethod)},
      // Named as song select's difficulty frames name them.
      {"Default Difficulty", nullptr, ValueForm::kNames, {kDifficultyWords[0], kDifficultyWords[1], kDifficultyWords[2]},
       0, 2, 1, 0,
       KV_BYTE_FIELD(defaultDifficulty)},
      {"Attract/Demo", nullptr, ValueForm::kNames, kOffOn, 0, 1, 1, 1, KV_BYTE_FIELD(attractDemo)},
      {"Show FPS", nullptr, ValueForm::kNames, kOnOff, 0, 1, 1, 1, KV_BYTE_FIELD(showFps)},
      {"Show Beat", nullptr, ValueForm::kNames, kOnOff, 0, 1, 1, 1, KV_BYTE_FIELD(showBeat)},
      {"Time Limit", nullptr, ValueForm::kNames, kOffOn, 0, 1, 1, 1, KV_BYTE_FIELD(timeLimit)},
      {"Global GAP", nullptr, ValueForm::kGap, {}, -1000, 1000, 5, 0,
       [](const Settings& s) { return static_cast<int>(s.globalGap); },
       [](Settings& s, int v) { s.globalGap = v; }},
  };
}

#undef KV_BYTE_FIELD

// Equals the position of "GENRE" in the "Sort By" names.
constexpr std::uint8_t kSortByGenre = 0;

OptionsItem ValueItem(const char* label) {
  OptionsItem item;
  item.kind = OptionsItemKind::kValue;
  // label must match a table label exactly, as the index found is used below without a check.
  item.value = OptionValueIndex(label);
  item.label = label;
  item.heading = OptionValues()[static_cast<std::size_t>(item.value)].heading;
  return item;
}

OptionsItem Simple(OptionsItemKind kind, const std::string& label, bool spaceBefore = false) {
  OptionsItem item;
  item.kind = kind;
  item.label = label;
  item.spaceBefore = spaceBefore;
  return item;
}

OptionsItem ReturnItem() { return Simple(OptionsItemKind::kReturn, "Return", true); }

std::vector<OptionsItem> MainItems() {
  static const char* const kPageNames[] = {"Game Options",           "Sound Options",         "Background Options",
                                           "Keyboard Configuration", "Gamepad Configuration", "System Options",
                                           "Skin Selection",         "Announcer/Sound Selection"};
  std::vector<OptionsItem> items;
  for (int i = 0; i < 8; ++i) {
    OptionsItem item = Simple(OptionsItemKind::kOpenPage, kPageNames[i]);
    // Ties the order of kPageNames to the order of OptionsPage, with the main page at 0. Back
    // relies on the same order to find the row a page was opened from.
    item.page = static_cast<OptionsPage>(i + 1);
    items.push_back(item);
  }
  items.push_back(Simple(OptionsItemKind::kResetSongs, "Reset Songlist", true));
  items.push_back(Simple(OptionsItemKind::kResetBest, "Reset Player's Best"));
  items.push_back(Simple(OptionsItemKind::kLeave, "Return to Main Menu", true));
  return items;
}

std::vector<OptionsItem> ValuePage(std::initializer_list<const char*> labels) {
  std::vector<OptionsItem> items;
  for (const char* label : labels) items.push_back(ValueItem(label));
  items.push_back(ReturnItem());
  return items;
}

std::vector<OptionsItem> KeyPage(bool pad) {
  std::vector<OptionsItem> items;
  for (int p = 0; p < 2; ++p) {
    OptionsItem item = Simple(OptionsItemKind::kDefine, std::string("Define Player ") + std::to_string(p + 1) +
                                                            (pad ? " Controls" : " Keys"));
    item.player = p;
    items.push_back(item);
  }
  items.push_back(Simple(OptionsItemKind::kResetKeys, "Reset to Default"));
  items.push_back(ReturnItem());
  return items;
}

// Builds a chooser with one row per name and "Return" at the end. The first name is shown under
// the text in first, but its index still leads Choose to the real name. An empty list leaves just
// "Return".
std::vector<OptionsItem> ListPage(OptionsItemKind kind, const std::vector<std::string>& names, const char* first) {
  std::vector<OptionsItem> items;
  for (std::size_t i = 0; i < names.size(); ++i) {
    OptionsItem item = Simple(kind, i == 0 ? std::string(first) : names[i]);
    item.index = static_cast<int>(i);
    items.push_back(item);
  }
  items.push_back(ReturnItem());
  return items;
}

bool Has(std::uint32_t buttons, std::uint32_t player1Bit) {
  // Player 2's buttons are the same bits eight places higher, so one test covers both players.
  return (buttons & (player1Bit | (player1Bit << 8))) != 0;
}

}  // namespace

const std::vector<OptionValue>& OptionValues() {
  // Built on the first call and kept, so references into the table stay valid for the rest of the
  // program.
  static const std::vector<OptionValue> values = MakeOptionValues();
  return values;
}

int OptionValueIndex(const char* label) {
  const std::vector<OptionValue>& values = OptionValues();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (std::strcmp(values[i].label, label) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Moves one timing window by delta and returns the new set; a row of 4 or more gives back the
// defaults. A window may not go below the one before it (1 for the first) nor above its own
// default. std::clamp needs low to be at most high, so the window before must not exceed this
// row's default.
std::array<std::uint16_t, 4> StepTiming(std::array<std::uint16_t, 4> windows, int row, int delta) {
  if (row >= 4) return kDefaultTimings;
  if (row < 0) return windows;
  const int low = row == 0 ? 1 : windows[static_cast<std::size_t>(row - 1)];
  const int high = kDefaultTimings[static_cast<std::size_t>(row)];
  const int wanted = windows[static_cast<std::size_t>(row)] + delta;
  windows[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(std::clamp(wanted, low, high));
  // Keeps the windows in ascending order by pushing later ones up. If the first two are both 30
  // and the first rises to 31, the second becomes 31 as well.
  for (std::size_t i = 1; i < windows.size(); ++i) windows[i] = std::max(windows[i], windows[i - 1]);
  return windows;
}

// CycleSoundSet compares these texts to find the next role, so a change of wording has to be made
// there too.
std::string SoundSetRole(const std::string& set, const std::string& announcer, const std::string& effects) {
  const bool isAnnouncer = set == announcer, isEffects = set == effects;
  if (isAnnouncer && isEffects) return "FX + Announcer";
  if (isEffects) return "FX Only";
  if (isAnnouncer) return "Announcer Only";
  return "";
}

std::string JoystickText(const KeyBinding& binding) {
  if (binding.joystick < 0 || binding.button < 0) return "n/a";
  char text[32];
  // Joysticks are stored from 0 but shown from 1, while the button number is shown as stored:
  // joystick 0 with button 3 reads "Joy 1:3".
  std::snprintf(text, sizeof text, "Joy %d:%d", binding.joystick + 1, static_cast<int>(binding.button));
  return text;
}

std::string KeyText(int code) {
  // A cleared second key is stored as 0 and so reads "n/a".
  if (code < 1) return "n/a";
  std::string name;
  KeyName(code, name);
  return name;
}

// ---- The screen ------------------------------------------------------------------

OptionsMenuScreen::OptionsMenuScreen(const OptionsMenuSetup& setup) : setup_(setup) {
  // Leave compares with this to decide whether the collections must be rebuilt.
  sortByAtStart_ = S().sortBy;
  keys_ = *setup_.keyMap;
  Open(OptionsPage::kMain, 0);
}

// Switches to a page: ends both input modes, builds the rows and reloads the page's drafts from
// the settings or the key map. Drafts not committed by then are lost, which is why Back calls
// LeavePage first.
void OptionsMenuScreen::Open(OptionsPage page, int cursor) {
  page_ = page;
  timingEdit_ = false;
  learning_ = false;
  switch (page) {
    case OptionsPage::kMain: items_ = MainItems(); break;
    case OptionsPage::kGame:
      items_ = ValuePage({"Difficulty", "Announcer", "Revive (2P Mode)", "Game Over", "Max Stage", "Extra Stages",
                          "Combo Type", "Auto Play", "Break Stage After", "User Profiles"});
      break;
    case OptionsPage::kSound: items_ = ValuePage({"Channels", "Frequency", "Resolution", "Volume"}); break;
    case OptionsPage::kBackground:
      items_ = ValuePage({"Danger Display", "Process BG Scripts", "Random Animations", "BG Brightness",
                          "AVI Quality", "SVP Quality", "Number to Use", "Plug-in to Use", "Display Lyrics"});
      break;
    case OptionsPage::kKeyboard:
    case OptionsPage::kGamepad:
      items_ = KeyPage(page == OptionsPage::kGamepad);
      // Learning and "Reset to Default" work on this copy; the real key map stays unchanged until
      // LeavePage.
      keys_ = *setup_.keyMap;
      break;
    case OptionsPage::kSystem: {
      items_ = ValuePage({"Screen", "Sort By", "Default Sort Method", "Default Difficulty", "Attract/Demo",
                          "Show FPS", "Show Beat", "Time Limit", "Global GAP"});
      // "Edit Timings" stands before "Global GAP".
      items_.insert(items_.end() - 2, Simple(OptionsItemKind::kEditTimings, "Edit Timings"));
      break;
    }
    case OptionsPage::kSkin:
      items_ = ListPage(OptionsItemKind::kSkinChoice, setup_.skins, "(Default Graphics)");
      chosenSkin_ = S().skinName;
      break;
    case OptionsPage::kSoundSets:
      items_ = ListPage(OptionsItemKind::kSoundChoice, setup_.soundSets, "(Default Sound Set)");
      chosenAnnouncer_ = S().announcerSet;
      chosenEffects_ = S().soundEffectSet;
      break;
  }
  // Each page has at least one row, so the upper bound is never negative.
  cursor_ = std::clamp(cursor, 0, static_cast<int>(items_.size()) - 1);
  listTop_ = 0;
  KeepListCursorVisible();
}

// Handles one frame. Learning and timing editing come first and return, so Escape or Start inside
// them does not also act on the page. After that leaving goes before choosing, and choosing before
// moving, with at most one of these three kinds of action per frame.
OptionsFrameEvents OptionsMenuScreen::Frame(std::uint32_t now, std::uint32_t buttons) {
  now_ = now;
  // Starts the song list message here rather than in Choose, so the time spent in resetSongList
  // does not count against it.
  if (messageStartsNextFrame_) {
    messageUntil_ = now + kPlayersBestMessageMs;
    messageStartsNextFrame_ = false;
  }
  OptionsFrameEvents events;
  // After Leave the screen ignores further input.
  if (done_) return events;
  if (learning_) {
    LearnFrame(now);
    return events;
  }
  if (timingEdit_) {
    TimingInput(buttons);
    return events;
  }
  if ((buttons & kMenuEscape) || Has(buttons, kMenuUpLeft)) {
    Back();
    return events;
  }
  if (Has(buttons, kMenuStart) || Has(buttons, kMenuUpRight)) {
    Choose(now, events);
    return events;
  }
  if (Has(buttons, kMenuDown)) Move(1);
  if (Has(buttons, kMenuUp)) Move(-1);
  if (Has(buttons, kMenuRight)) Change(1, events);
  if (Has(buttons, kMenuLeft)) Change(-1, events);
  return events;
}

bool OptionsMenuScreen::Skipped(int index) const {
  const OptionsItem& item = items_[static_cast<std::size_t>(index)];
  // With "Number to Use" at MULTIPLE (1) a single plug-in has no meaning, so the cursor passes
  // over that row.
  return item.kind == OptionsItemKind::kValue && item.value == OptionValueIndex("Plug-in to Use") &&
         S().numberToUse == 1;
}

void OptionsMenuScreen::Move(int delta) {
  const int count = static_cast<int>(items_.size());
  do {
    // Adding count keeps the modulo from going negative: on a page of 11 rows, going up from row 0
    // gives (0 - 1 + 11) % 11 = 10. The loop ends because just one kind of row can be skipped.
    cursor_ = (cursor_ + delta + count) % count;
  } while (Skipped(cursor_));
  KeepListCursorVisible();
}

// Scrolls the skin and sound set lists by the least needed to show the cursor's row; other pages
// have no scrolling.
void OptionsMenuScreen::KeepListCursorVisible() {
  if (page_ != OptionsPage::kSkin && page_ != OptionsPage::kSoundSets) return;
  const int listed = static_cast<int>(items_.size()) - 1;  // "Return" stands below the list
  // On "Return" the last listed name counts as the row, so the list stays at its end. With no
  // names the row is -1, and the max below keeps listTop_ at 0.
  const int row = std::min(cursor_, listed - 1);
  if (row < listTop_) listTop_ = std::max(row, 0);
  if (row >= listTop_ + kListRows) listTop_ = row - kListRows + 1;
}

int OptionsMenuScreen::High(const OptionValue& value) const {
  // Plug-in values run from 0, for random, to the number of plug-ins, so the table's own high is
  // not used for that row.
  if (value.form == ValueForm::kPlugin) return static_cast<int>(setup_.plugins.size());
  return value.high;
}

void OptionsMenuScreen::Change(int delta, OptionsFrameEvents& events) {
  const OptionsItem& item = Current();
  if (item.kind == OptionsItemKind::kDefine) {
    // On a define row, left and right pick which of a player's two key sets will be learned: 1 or
    // 2.
    defineSet_[static_cast<std::size_t>(item.player)] = delta > 0 ? 2 : 1;
    return;
  }
  if (item.kind != OptionsItemKind::kValue) return;
  const OptionValue& value = OptionValues()[static_cast<std::size_t>(item.value)];
  int low = value.low;
  if (std::strcmp(value.label, "Default Sort Method") == 0 && S().sortBy == kSortByGenre) {
    low = 1;  // "All Music" is not offered while grouping by genre
  }
  const int old = value.get(S());
  // A volume of 98 plus a step of 5 stops at 100. The max keeps the bounds in order for std::clamp
  // when the plug-in list is empty or low was raised.
  const int next = std::clamp(old + delta * value.step, low, std::max(low, High(value)));
  // At a limit nothing is written, applied or played.
  if (next == old) return;
  // Taken before the write, because apply is given the settings as they were.
  const Settings before = S();
  value.set(S(), next);
  // Moves the sort method off "All Music" when grouping by genre is switched on, so the stored
  // value obeys the limit set above.
  if (std::strcmp(value.label, "Sort By") == 0 && next == kSortByGenre && S().defaultSortMethod == 0) {
    S().defaultSortMethod = 1;
  }
  // Volume is the one value applied at once, and this must happen before the sound is queued for
  // it to show the new level.
  if (std::strcmp(value.label, "Volume") == 0) {
    if (setup_.apply) setup_.apply(before);
    events.sounds.push_back(kSfxSelect);  // a sample at the new volume
  }
}

void OptionsMenuScreen::Choose(std::uint32_t now, OptionsFrameEvents& events) {
  // A copy, because Open and Back replace items_ while the action is still running.
  const OptionsItem item = Current();
  switch (item.kind) {
    case OptionsItemKind::kOpenPage:
      events.sounds.push_back(kSfxStart);
      Open(item.page, 0);
      break;
    case OptionsItemKind::kResetSongs:
      events.sounds.push_back(kSfxStart);
      {
        // An empty result means success; otherwise the returned text is shown as the message.
        // Without a callback the success message appears.
        const std::string problems = setup_.resetSongList ? setup_.resetSongList() : std::string();
        message_ = problems.empty() ? kSongListResetMessage : problems;
      }
      // Hides the message until the next Frame sets its real end.
      messageUntil_ = 0;
      messageStartsNextFrame_ = true;
      break;
    case OptionsItemKind::kResetBest:
      events.sounds.push_back(kSfxStart);
      if (setup_.resetPlayersBest) setup_.resetPlayersBest();
      message_ = kPlayersBestMessage;
      messageUntil_ = now + kPlayersBestMessageMs;
      break;
    case OptionsItemKind::kLeave: Leave(); break;
    case OptionsItemKind::kReturn: Back(); break;
    case OptionsItemKind::kDefine: StartLearning(now, item.player); break;
    case OptionsItemKind::kResetKeys: {
      const KeyMap defaults = DefaultKeyMap();
      // Resets just the half of the bindings this page edits: joystick and button on the gamepad
      // page, keys on the keyboard page, where the second keys are cleared.
      for (std::size_t i = 0; i < kKeyMapBindings; ++i) {
        if (page_ == OptionsPage::kGamepad) {
          keys_.bindings[i].joystick = defaults.bindings[i].joystick;
          keys_.bindings[i].button = defaults.bindings[i].button;
        } else {
          keys_.bindings[i].key1 = defaults.bindings[i].key1;
          keys_.bindings[i].key2 = 0;
        }
      }
      events.sounds.push_back(kSfxSwitch);
      break;
    }
    case OptionsItemKind::kEditTimings:
      timingEdit_ = true;
      timingRow_ = 0;
      break;
    case OptionsItemKind::kSkinChoice:
      // Only a draft; the settings change when the page is left.
      chosenSkin_ = setup_.skins[static_cast<std::size_t>(item.index)];
      events.sounds.push_back(kSfxSwitch);
      break;
    case OptionsItemKind::kSoundChoice:
      CycleSoundSet(setup_.soundSets[static_cast<std::size_t>(item.index)]);
      events.sounds.push_back(kSfxSwitch);
      break;
    case OptionsItemKind::kValue: break;
  }
}

// Each press moves a set one role on: none -> FX + Announcer -> FX Only ->
// Announcer Only -> FX + Announcer. A role a set takes is taken from the
// set that had it; a role given up goes back to the Default set.
void OptionsMenuScreen::CycleSoundSet(const std::string& set) {
  const std::string kDefault = setup_.soundSets.empty() ? std::string("Default") : setup_.soundSets.front();
  // The default set has no role to give up, as roles fall back to it, so choosing it takes both at
  // once.
  if (set == kDefault) {
    chosenAnnouncer_ = chosenEffects_ = kDefault;
    return;
  }
  const std::string role = SoundSetRole(set, chosenAnnouncer_, chosenEffects_);
  if (role == "FX + Announcer") {
    chosenAnnouncer_ = kDefault;
  } else if (role == "FX Only") {
    chosenEffects_ = kDefault;
    chosenAnnouncer_ = set;
  } else {
    // Reached from no role and from "Announcer Only". For a set X, three presses from no role give
    // X for both, then X for effects only, then X for the announcer only.
    chosenAnnouncer_ = chosenEffects_ = set;
  }
}

void OptionsMenuScreen::Back() {
  if (page_ == OptionsPage::kMain) {
    Leave();
    return;
  }
  // Must come before Open, which changes page_ and, for a key page, would reload the drafts.
  LeavePage();
  const OptionsPage left = page_;
  // Page n was opened from row n - 1 of the main page, so the cursor returns to that row.
  Open(OptionsPage::kMain, static_cast<int>(left) - 1);
}

namespace {

void CopyName(char (&field)[kSettingsNameWidth], const std::string& name) {
  // Taking the array by reference makes sizeof the full field width; a longer name is cut and
  // still ends in a null.
  std::snprintf(field, sizeof field, "%s", name.c_str());
}

}  // namespace

// Commits the drafts of the page being left. Value pages have written to the settings already and
// need nothing here.
void OptionsMenuScreen::LeavePage() {
  switch (page_) {
    case OptionsPage::kKeyboard:
    case OptionsPage::kGamepad: *setup_.keyMap = keys_; break;
    case OptionsPage::kSkin:
      if (chosenSkin_ != S().skinName) {
        // Kept so that apply can be given the settings as they were before the new skin name. The
        // sound set case does the same.
        const Settings before = S();
        CopyName(S().skinName, chosenSkin_);
        if (setup_.apply) setup_.apply(before);
        // The flags add up over the visit, so a skin change and a sound change can both be
        // reported.
        flags_ |= kOptionsSkinChanged;
        titlePictureStale_ = true;
      }
      break;
    case OptionsPage::kSoundSets:
      if (chosenAnnouncer_ != S().announcerSet || chosenEffects_ != S().soundEffectSet) {
        const Settings before = S();
        CopyName(S().announcerSet, chosenAnnouncer_);
        CopyName(S().soundEffectSet, chosenEffects_);
        if (setup_.apply) setup_.apply(before);
        flags_ |= kOptionsSoundChanged;
      }
      break;
    default: break;
  }
}

void OptionsMenuScreen::Leave() {
  // Compares with the value at the start, so switching the sort and back again causes no rebuild.
  if (S().sortBy != sortByAtStart_ && setup_.rebuildCollections) setup_.rebuildCollections();
  message_.clear();
  done_ = true;
}

// Handles input while the timings are edited. Changes go straight to the settings, so Escape and
// Start both just close the editor and neither undoes anything.
void OptionsMenuScreen::TimingInput(std::uint32_t buttons) {
  if ((buttons & kMenuEscape) || Has(buttons, kMenuUpLeft) || Has(buttons, kMenuStart) ||
      Has(buttons, kMenuUpRight)) {
    timingEdit_ = false;
    return;
  }
  if (Has(buttons, kMenuDown)) timingRow_ = (timingRow_ + 1) % kTimingRows;
  if (Has(buttons, kMenuUp)) timingRow_ = (timingRow_ + kTimingRows - 1) % kTimingRows;
  const int delta = (Has(buttons, kMenuRight) ? 1 : 0) - (Has(buttons, kMenuLeft) ? 1 : 0);
  // Left and right together cancel out on a window row. On row 4, the reset, the direction does
  // not matter, so either button or both restore the defaults.
  if (delta == 0 && !(timingRow_ == 4 && (Has(buttons, kMenuRight) || Has(buttons, kMenuLeft)))) return;
  std::array<std::uint16_t, 4> windows{};
  std::copy(std::begin(S().editTimings), std::end(S().editTimings), windows.begin());
  windows = StepTiming(windows, timingRow_, delta);
  std::copy(windows.begin(), windows.end(), std::begin(S().editTimings));
}

// ---- Key learning -----------------------------------------------------------------

void OptionsMenuScreen::StartLearning(std::uint32_t now, int player) {
  learning_ = true;
  learnEnding_ = false;
  learnPlayer_ = player;
  learnControl_ = 0;
  learnWaitUntil_ = now + kLearnPauseMs;
  // Records what is held right now, so the press that chose the row is not taken as the first key.
  lastInput_ = setup_.readLearnInput ? setup_.readLearnInput() : LearnInput{};
}

void OptionsMenuScreen::LearnFrame(std::uint32_t now) {
  const LearnInput input = setup_.readLearnInput ? setup_.readLearnInput() : LearnInput{};
  const LearnInput last = lastInput_;
  // Updated during the pause as well, so a key pressed then and still held does not count as fresh
  // afterwards.
  lastInput_ = input;
  if (now < learnWaitUntil_) return;
  // The last control has been learned and its pause is over, so the mode ends here.
  if (learnEnding_) {
    learning_ = false;
    return;
  }
  // Only a fresh press counts: the key that started the definition, or the
  // one just learned, is still held for a few frames.
  const int key = input.key != last.key ? input.key : 0;
  LearnInput pad = input;
  // Held input is turned into joystick -1, which Learned ignores. A change of either joystick or
  // button counts as a new press.
  if (input.joystick == last.joystick && input.button == last.button) pad.joystick = -1;
  Learned(key, pad);
}

// Applies one fresh press to the control being learned and moves on. Escape ends the mode but
// keeps what was learned so far in the draft. Input already bound elsewhere is ignored, and the
// same control goes on waiting.
void OptionsMenuScreen::Learned(int key, const LearnInput& pad) {
  const bool padPage = page_ == OptionsPage::kGamepad;
  const bool secondSet = !padPage && DefineSet(learnPlayer_) == 2;
  KeyBinding& binding = keys_.For(learnPlayer_, static_cast<Control>(learnControl_));
  if (key == kKeyEscape) {
    learning_ = false;
    return;
  }
  // Tab skips a control on the gamepad page and in the second key set, where it also clears the
  // key. In the first set it is an ordinary key that can be bound.
  if (key == kKeyTab && (padPage || secondSet)) {
    if (secondSet) binding.key2 = 0;
    NextControl(now_);
    return;
  }
  if (padPage) {
    if (pad.joystick < 0 || pad.button < 0 || ButtonUsedElsewhere(pad.joystick, pad.button)) return;
    binding.joystick = pad.joystick;
    binding.button = static_cast<std::int8_t>(pad.button);
    NextControl(now_);
    return;
  }
  if (key <= 0 || KeyUsedElsewhere(key)) return;
  (secondSet ? binding.key2 : binding.key1) = key;
  // In the verbose log, so that a script defining keys knows each was taken.
  if (LogMode() == 1) LogPrintf("Player %d control %d takes key %d\n", learnPlayer_ + 1, learnControl_, key);
  NextControl(now_);
}

void OptionsMenuScreen::NextControl(std::uint32_t now) {
  if (++learnControl_ < kControlsPerPlayer) return;
  // Stays on the last control during the closing pause, so the index remains valid for the view
  // and the key map.
  learnControl_ = kControlsPerPlayer - 1;
  learnEnding_ = true;
  learnWaitUntil_ = now + kLearnPauseMs;
}

bool OptionsMenuScreen::KeyUsedElsewhere(int key) const {
  // Bindings lie player by player, so player 2's third control is at kControlsPerPlayer + 2.
  const int own = learnPlayer_ * kControlsPerPlayer + learnControl_;
  const bool secondSet = DefineSet(learnPlayer_) == 2;
  for (int i = 0; i < static_cast<int>(kKeyMapBindings); ++i) {
    const KeyBinding& b = keys_.bindings[static_cast<std::size_t>(i)];
    // The slot being learned is left out, so pressing its present key again is accepted. The same
    // key in this control's other set still counts as used.
    if (b.key1 == key && !(i == own && !secondSet)) return true;
    if (b.key2 == key && !(i == own && secondSet)) return true;
  }
  return false;
}

bool OptionsMenuScreen::ButtonUsedElsewhere(int joystick, int button) const {
  const int own = learnPlayer_ * kControlsPerPlayer + learnControl_;
  for (int i = 0; i < static_cast<int>(kKeyMapBindings); ++i) {
    const KeyBinding& b = keys_.bindings[static_cast<std::size_t>(i)];
    if (i != own && b.joystick == joystick && b.button == button) return true;
  }
  return false;
}

// ---- What the view shows ----------------------------------------------------------

OptionsMenuScreen::ValueDisplay OptionsMenuScreen::Display(const OptionValue& value) const {
  ValueDisplay shown;
  const int current = value.get(S());
  auto text = [&value, this](int v) -> std::string {
    char buffer[64];
    switch (value.form) {
      // Names start at the row's low value, so low is the first entry.
      case ValueForm::kNames: return value.names[static_cast<std::size_t>(v - value.low)];
      case ValueForm::kNumber: return std::to_string(v);
      case ValueForm::kPercent: std::snprintf(buffer, sizeof buffer, "%d %%", v); return buffer;
      // Prints the tens and a fixed 0: 80 becomes "8" followed by "0%".
      case ValueForm::kTens: std::snprintf(buffer, sizeof buffer, "%d0%%", v / 10); return buffer;
      case ValueForm::kOffNumber: return v == 0 ? std::string("OFF") : std::to_string(v);
      case ValueForm::kMaxStage: return v >= kUnlimitedStages ? std::string("Unlimited") : std::to_string(v);
      case ValueForm::kPlugin:
        if (setup_.plugins.empty()) return "(NO PLUG-INS AVAILABLE)";
        // 0 stands for random, and a number beyond the present plug-ins reads the same; plug-in n
        // is entry n - 1.
        if (v <= 0 || v > static_cast<int>(setup_.plugins.size())) return "(RANDOM)";
        return setup_.plugins[static_cast<std::size_t>(v - 1)];
      case ValueForm::kGap: std::snprintf(buffer, sizeof buffer, "%d ms", v); return buffer;
    }
    return "";
  };
  const bool many = value.form == ValueForm::kPercent || value.form == ValueForm::kGap ||
                    value.form == ValueForm::kPlugin;
  if (many) {
    shown.texts.push_back(text(current));
    // With a single text the index tells whether the current value is the default: 0 if so, else
    // -1.
    shown.defaultIndex = current == value.defaultValue ? 0 : -1;
    return shown;
  }
  for (int v = value.low; v <= High(value); v += value.step) shown.texts.push_back(text(v));
  // A brightness of 80 gives (80 - 50) / 10 = 3. The clamp keeps a stored value outside the range
  // on the nearest end of the list.
  shown.current = std::clamp((current - value.low) / value.step, 0, static_cast<int>(shown.texts.size()) - 1);
  shown.defaultIndex = (value.defaultValue - value.low) / value.step;
  return shown;
}

std::vector<std::string> OptionsMenuScreen::Hints() const {
  std::vector<std::string> hints;
  const OptionsItem& item = Current();
  const bool onValue = item.kind == OptionsItemKind::kValue;
  const char* label = onValue ? OptionValues()[static_cast<std::size_t>(item.value)].label : "";
  switch (page_) {
    case OptionsPage::kGame:
      if (std::strcmp(label, "Break Stage After") == 0) {
        hints.emplace_back("(Break Stages only occur in Nonstop Courses that Repeat)");
      }
      break;
    case OptionsPage::kSound: hints.emplace_back("Changes to sound quality will not take effect until restart."); break;
    case OptionsPage::kSystem:
      if (std::strcmp(label, "Screen") == 0) hints.emplace_back("Changing screen mode requires program restart.");
      if (std::strcmp(label, "Default Difficulty") == 0) {
        hints.emplace_back("Default is also used when sorting by difficulty.");
      }
      break;
    case OptionsPage::kKeyboard:
      if (learning_) {
        // Matches Learned, where Tab skips in the second key set but is bound like other keys in
        // the first.
        hints.emplace_back(DefineSet(learnPlayer_) == 2
                               ? "Press key to use for this control. (TAB to skip to next input)."
                               : "Press key to use for this control.");
      }
      break;
    case OptionsPage::kGamepad:
      if (learning_) hints.emplace_back("Press button to use for this control (TAB to skip).");
      break;
    case OptionsPage::kSkin: hints.emplace_back("Skin will take effect when menu is exited"); break;
    case OptionsPage::kSoundSets:
      hints.emplace_back("Select multiple times to cycle options.");
      hints.emplace_back("Sound set will take effect when menu is exited");
      break;
    default: break;
  }
  return hints;
}

std::string OptionsMenuScreen::MessageAt(std::uint32_t now) const {
  // The text itself stays stored after its time; the end time alone hides it.
  return now < messageUntil_ ? message_ : std::string();
}

// Reports a skin change once: reading the flag clears it, so the caller has to act on the result
// it gets.
bool OptionsMenuScreen::TakeTitlePictureStale() {
  const bool stale = titlePictureStale_;
  titlePictureStale_ = false;
  return stale;
}

}  // namespace kv
