#pragma once
// The sound sets (folders under Sounds) and their credits. Two sets are in
// use at once: the announcer set (voice lines) and the sound-effect set
// (menu effects, crowd, clap); the Default set fills in missing effects.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr std::size_t kMaxSoundSets = 64;
inline constexpr std::size_t kMaxCreditLength = 255;
inline constexpr const char* kUnknownCredit = "(Unknown)";
inline constexpr const char* kSoundConfigFile = "kvr2-sound.cfg";

struct SoundCredits {
  std::string announcer = kUnknownCredit;
  std::string soundEffects = kUnknownCredit;
};

// Applies the lines of one kvr2-sound.cfg to the credits: nothing counts
// before a line holding "[CREDITS]"; after it "Announcer=" (when
// readAnnouncer) and "SoundFX=" (when readEffects) set the credit to the rest
// of the line.
void ParseSoundCredits(std::string_view text, bool readAnnouncer, bool readEffects, SoundCredits& credits);

// Reads the credits of both chosen sets in the sets' folder (each line of
// the files is logged). Missing files leave "(Unknown)".
SoundCredits ReadSoundCredits(std::string_view folder, std::string_view announcerSet, std::string_view effectSet);

}  // namespace kv
