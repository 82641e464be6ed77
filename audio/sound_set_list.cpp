/*
 * Lists the installed sound sets and reads who made the chosen ones. Listing also repairs the
 * settings: a chosen set that did not make the list is replaced by the default one. Credits start
 * out as unknown and are overwritten only by matching lines of a set's configuration file, so a
 * missing file or key needs no special handling.
 */
#include "audio/sound_set_list.h"

#include <fstream>
#include <sstream>

#include "audio/sound_set_files.h"
#include "audio/sound_sets.h"
#include "platform/path_resolve.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"

namespace kv {
namespace {

// "Key=" at the start of the line (after blanks), ignoring case: the rest.
bool ValueAfter(std::string_view line, std::string_view key, std::string& value) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  line.remove_prefix(start);
  if (line.size() < key.size() || !EqualsIgnoringCase(line.substr(0, key.size()), key)) return false;
  // The value starts right after the key and keeps its blanks: "Announcer= Ann" gives " Ann".
  // Anything beyond kMaxCreditLength is cut.
  value.assign(line.substr(key.size(), kMaxCreditLength));
  return true;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  // Adding on the left avoids an unsigned wrap-around when text is shorter than part.
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (EqualsIgnoringCase(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

// found tells a missing file from an empty one, as both return an empty string.
std::string ReadFile(const std::string& path, bool& found) {
  std::ifstream in(ResolvePath(path), std::ios::binary);
  found = static_cast<bool>(in);
  std::stringstream contents;
  if (found) contents << in.rdbuf();
  return contents.str();
}

void LogLines(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    LogWrite(std::string(line) + "\n");
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

int SoundSets::List() {
  Settings& settings = settings_;
  auto& names = names_;
  names.assign(1, kDefaultSoundSet);
  bool announcerSeen = false;
  bool effectsSeen = false;
  const std::string announcer(FieldText(settings.announcerSet, kSettingsNameWidth));
  const std::string effects(FieldText(settings.soundEffectSet, kSettingsNameWidth));
  for (std::string& folder : ListSubfolders(folder_)) {
    // Folders past the limit are not compared either, so a chosen set among them is reset to
    // Default.
    if (names.size() >= kMaxSoundSets) break;
    // Default is already entry 0. A setting that names it in another case stays unseen and is
    // rewritten with the standard spelling.
    if (EqualsIgnoringCase(folder, kDefaultSoundSet)) continue;
    announcerSeen = announcerSeen || EqualsIgnoringCase(folder, announcer);
    effectsSeen = effectsSeen || EqualsIgnoringCase(folder, effects);
    names.push_back(std::move(folder));
  }
  // ListSubfolders sorts already; the list keeps Default first.
  if (!announcerSeen) CopyToField(settings.announcerSet, kSettingsNameWidth, kDefaultSoundSet);
  if (!effectsSeen) CopyToField(settings.soundEffectSet, kSettingsNameWidth, kDefaultSoundSet);
  return static_cast<int>(names.size());
}

void ParseSoundCredits(std::string_view text, bool readAnnouncer, bool readEffects, SoundCredits& credits) {
  bool inCredits = false;
  while (!text.empty()) {
    // A CR LF pair ends two lines, the second one empty, which matches nothing.
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (!inCredits) {
      // The heading's own line is not searched for keys. If a key occurs twice after it, the last
      // one wins.
      inCredits = ContainsIgnoringCase(line, "[CREDITS]");
    } else {
      std::string value;
      if (readAnnouncer && ValueAfter(line, "Announcer=", value)) credits.announcer = value;
      if (readEffects && ValueAfter(line, "SoundFX=", value)) credits.soundEffects = value;
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

SoundCredits ReadSoundCredits(std::string_view folder, std::string_view announcerSet, std::string_view effectSet) {
  SoundCredits credits;
  // One set used for both roles is read and logged once, and its file supplies both credits.
  const bool sameSet = announcerSet == effectSet;
  bool found = false;
  std::string text = ReadFile(SoundSetPath(folder, announcerSet, kSoundConfigFile), found);
  if (found) {
    LogLines(text);
    ParseSoundCredits(text, true, sameSet, credits);
  }
  if (!sameSet) {
    text = ReadFile(SoundSetPath(folder, effectSet, kSoundConfigFile), found);
    if (found) {
      LogLines(text);
      // Only the effects credit is taken here, leaving the announcer's from the first file.
      ParseSoundCredits(text, false, true, credits);
    }
  }
  return credits;
}

}  // namespace kv
