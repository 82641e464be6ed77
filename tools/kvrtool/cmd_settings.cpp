// kvrtool settings [kvr2.cfg] [--plugins N]: loads the file with the game's
// own load rules (missing or refused file: the defaults) and prints the
// Settings record as JSON, one key per field.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_file.h"
#include "common/settings.h"
#include "common/text.h"
#include "tools/kvrtool/command.h"
#include "tools/kvrtool/json.h"

namespace {

// Reads the arguments into a path and a plug-in count, loads one Settings record and prints it as
// a flat JSON object whose keys are written out by hand. Numbers go straight to printf, while the
// path and the name fields go through JsonText to become quoted strings. Four values come from
// StoredRunTimeValues instead of directly from the record, so that call has to follow the read.
// The object has the same keys whether or not the file was taken; "loaded" tells the two cases
// apart.
std::string JsonText(std::string_view text) {
  return kvrtool::Json::Quote(text);
}

int RunSettings(const std::vector<std::string>& args) {
  // Relative to the current folder, as no game folder is entered here.
  std::string path = kv::kSettingsFileName;
  int plugins = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--plugins" && i + 1 < args.size()) {
      plugins = std::atoi(args[++i].c_str());
    } else if (!args[i].empty() && args[i][0] != '-') {
      // The last path wins: "a.cfg b.cfg" reads b.cfg. An empty argument, an unknown option or a
      // --plugins without a value ends in the usage message.
      path = args[i];
    } else {
      std::fprintf(stderr, "usage: kvrtool settings [kvr2.cfg] [--plugins N]\n");
      return 2;
    }
  }
  kv::Settings s;
  // Zero does not end the command: s is printed all the same and the exit code stays 0, so a
  // script has to look at "loaded".
  const int taken = kv::ReadSettingsFile(path, s, plugins);
  const kv::StoredRunTimeBytes stored = kv::StoredRunTimeValues(s);
  // The names sit in fields of fixed width, so the width goes along with the pointer. The lambda
  // returns a temporary string, which lives until the printf using its c_str() is done.
  const auto name = [](const char* field) { return JsonText(kv::FieldText(field, kv::kSettingsNameWidth)); };
  std::printf("{\n");
  std::printf("  \"file\": %s,\n  \"loaded\": %s,\n  \"plug-in count\": %d,\n", JsonText(path).c_str(),
              taken ? "true" : "false", plugins);
  std::printf("  \"marker\": %d,\n", s.marker);
  std::printf("  \"Difficulty\": %d,\n", s.difficulty);
  std::printf("  \"Announcer\": %d,\n", s.announcer);
  std::printf("  \"Revive (2P Mode)\": %d,\n", s.revive);
  std::printf("  \"Game Over\": %d,\n", s.gameOver);
  std::printf("  \"Danger Display\": %d,\n", s.dangerDisplay);
  std::printf("  \"BG Brightness\": %d,\n", s.bgBrightness);
  std::printf("  \"AVI Quality\": %d,\n", s.aviQuality);
  std::printf("  \"Max Stage\": %d,\n", s.maxStage);
  std::printf("  \"Combo Type\": %d,\n", s.comboType);
  std::printf("  \"Auto Play\": \"%s\",\n", s.AutoPlayOn() ? "ON" : "OFF");
  // One of the four values from stored; the others are the two arrow values and the current sort
  // method.
  std::printf("  \"assist tick\": %d,\n", stored.assistTick);
  std::printf("  \"Default Difficulty\": %d,\n", s.defaultDifficulty);
  std::printf("  \"Default Sort Method\": %d,\n", s.defaultSortMethod);
  std::printf("  \"SVP Quality\": %d,\n", s.svpQuality);
  std::printf("  \"Number to Use\": %d,\n", s.numberToUse);
  std::printf("  \"Process BG Scripts\": %d,\n", s.processBgScripts);
  std::printf("  \"Plug-in to Use\": %d,\n", s.pluginToUse);
  std::printf("  \"Break Stage After\": %d,\n", s.breakStageAfter);
  std::printf("  \"Time Limit\": %d,\n", s.timeLimit);
  std::printf("  \"User Profiles\": %d,\n", s.userProfiles);
  std::printf("  \"folder index\": %d,\n", s.folderIndex);
  std::printf("  \"arrow images loaded\": %d,\n", stored.arrowImagesLoaded);
  std::printf("  \"arrow frame count\": %d,\n", stored.arrowFrameCount);
  std::printf("  \"Extra Stages\": %d,\n", s.extraStages);
  std::printf("  \"Channels\": %d,\n", s.channels);
  std::printf("  \"Frequency\": %d,\n", s.frequency);
  std::printf("  \"Resolution\": %d,\n", s.resolution);
  std::printf("  \"Volume\": %d,\n", s.volume);
  std::printf("  \"Screen\": %d,\n", s.screen);
  std::printf("  \"Show FPS\": %d,\n", s.showFps);
  std::printf("  \"Show Beat\": %d,\n", s.showBeat);
  std::printf("  \"Display Lyrics\": %d,\n", s.displayLyrics);
  std::printf("  \"Sort By\": %d,\n", s.sortBy);
  std::printf("  \"current sort method\": %d,\n", stored.currentSortMethod);
  std::printf("  \"Attract/Demo\": %d,\n", s.attractDemo);
  std::printf("  \"profile cursor 1\": %d,\n", s.profileCursor[0]);
  std::printf("  \"profile cursor 2\": %d,\n", s.profileCursor[1]);
  std::printf("  \"Skin\": %s,\n", name(s.skinName).c_str());
  std::printf("  \"Announcer set\": %s,\n", name(s.announcerSet).c_str());
  std::printf("  \"Sound effect set\": %s,\n", name(s.soundEffectSet).c_str());
  std::printf("  \"Edit Timings\": [%d, %d, %d, %d],\n", s.editTimings[0], s.editTimings[1], s.editTimings[2],
              s.editTimings[3]);
  std::printf("  \"Global GAP\": %d,\n", s.globalGap);
  // The last key has no comma after it; a key added below needs one here.
  std::printf("  \"Random Animations\": %d\n", s.randomAnimations);
  std::printf("}\n");
  return 0;
}

}  // namespace

KVRTOOL_COMMAND(settings, "settings [kvr2.cfg] [--plugins N]", RunSettings);
