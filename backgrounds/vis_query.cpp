/*
 * Answers the questions a plug-in asks the game through its query object. The object holds just a
 * pointer to one constant table, whose functions drop the object argument and forward to
 * VisQueryInt, VisQueryString and VisFreeString. Answers are fixed: 1 for known integer keys and
 * one constant text for known string keys.
 */
#include "backgrounds/vis_query.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/log.h"


namespace kv {
namespace {

// Folds case on both sides, since the known keys contain capitals: "DIFFTIME" matches "diffTime".
// key must not be null; callers check that first.
bool SameKey(const char* key, std::string_view known) {
  const std::string_view k(key);
  if (k.size() != known.size()) return false;
  for (std::size_t i = 0; i < k.size(); ++i) {
    const auto a = static_cast<unsigned char>(k[i]);
    const auto b = static_cast<unsigned char>(known[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 6> kIntKeys = {"currentsonglength", "currentsongposition",
                                                      "scheme_visual_left", "scheme_visual_right",
                                                      "scheme_visual_blend", "diffTime"};
constexpr std::array<std::string_view, 5> kStringKeys = {"currentSkinName", "currentSongFilename", "currentSongTitle",
                                                         "currentSongAuthor", "currentSongDisplayString"};
constexpr const char* kAnswer = "Kelvara";

std::uint8_t TableQueryInt(KvVisQuery*, const char* key, std::int32_t* value) { return VisQueryInt(key, value); }
char* TableQueryString(KvVisQuery*, const char* key) { return VisQueryString(key); }
void TableFreeString(KvVisQuery*, char* text) { VisFreeString(text); }

// Filled by position, so the order must follow KvVisQueryTable. Static storage keeps the pointer
// in each query object valid.
constexpr KvVisQueryTable kTable = {TableQueryInt, TableQueryString, TableFreeString};

}  // namespace

VisQueryObject MakeVisQueryObject() { return VisQueryObject{KvVisQuery{&kTable}}; }

std::uint8_t VisQueryInt(const char* key, std::int32_t* value) {
  const char* shown = key ? key : "";
  // Logs the value as the plug-in passed it, before any answer is stored.
  LogPrintf("QI:QueryInt(%s,%d)\n", shown, value ? *value : 0);
  if (key == nullptr || value == nullptr) return 1;
  for (std::string_view known : kIntKeys) {
    if (SameKey(key, known)) *value = 1;
  }
  return 1;
}

char* VisQueryString(const char* key) {
  LogPrintf("QI:QueryString(%s)\n", key ? key : "");
  if (key == nullptr) return nullptr;
  for (std::string_view known : kStringKeys) {
    if (!SameKey(key, known)) continue;
    // A copy of its own: the plug-in hands every answer to FreeString.
    char* copy = static_cast<char*>(std::malloc(std::strlen(kAnswer) + 1));
    // If malloc fails, the plug-in gets null, the same as for an unknown key.
    if (copy != nullptr) std::strcpy(copy, kAnswer);
    return copy;
  }
  return nullptr;
}

// Pairs with the malloc in VisQueryString; null is accepted, as free ignores it.
void VisFreeString(char* text) {
  LogWrite("QI:FreeString()\n");
  std::free(text);
}

}  // namespace kv
