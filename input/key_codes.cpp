/*
 * Translates SDL key symbols to scan codes, and answers for a scan code whether key learning skips
 * it and what it is called on screen. The symbol and reserved tables are each built once, on first
 * use, and only read afterwards. Names are looked up in three steps, digits, letter rows and then
 * a fixed list, with the hexadecimal code as the last resort.
 */
#include "input/key_codes.h"

#include <SDL.h>

#include <array>

#include "common/text.h"

namespace kv {
namespace {

using SymbolTable = std::array<unsigned char, kSdlSymbolCount>;

SymbolTable BuildSymbolTable() {
  // Starts as all zeros, so a symbol that gets no entry below translates to 0, which callers take
  // as no key.
  SymbolTable table{};
  // Letters in alphabetical order: their scan codes.
  static constexpr unsigned char kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) table[SDLK_a + i] = kLetters[i];
  // The digit row runs 1 to 9 and then 0, so 1 has code 2, 9 has code 10 and 0 comes last with 11.
  table[SDLK_0] = 11;
  for (int i = 1; i <= 9; ++i) table[SDLK_0 + i] = static_cast<unsigned char>(i + 1);

  struct Entry {
    int symbol;
    unsigned char code;
  };
  static constexpr Entry kEntries[] = {
      {SDLK_BACKSPACE, kKeyBackspace}, {SDLK_TAB, kKeyTab},       {SDLK_RETURN, kKeyReturn},
      {SDLK_ESCAPE, kKeyEscape},       {SDLK_SPACE, kKeySpace},   {SDLK_MINUS, 12},
      {SDLK_DELETE, kKeyDelete},
      // Shifted symbols share their key's code.
      {SDLK_QUOTE, 40},                {SDLK_QUOTEDBL, 40},       {SDLK_LEFTPAREN, 26},
      {SDLK_LEFTBRACKET, 26},          {SDLK_RIGHTPAREN, 27},     {SDLK_RIGHTBRACKET, 27},
      {SDLK_PLUS, 13},                 {SDLK_EQUALS, 13},         {SDLK_COMMA, 51},
      {SDLK_LESS, 51},                 {SDLK_PERIOD, 52},         {SDLK_GREATER, 52},
      {SDLK_SLASH, 53},                {SDLK_QUESTION, 53},       {SDLK_COLON, 39},
      {SDLK_SEMICOLON, 39},            {SDLK_BACKSLASH, 43},
      // Keypad.
      {SDLK_KP0, 82},                  {SDLK_KP1, 79},            {SDLK_KP2, 80},
      {SDLK_KP3, 81},                  {SDLK_KP4, 75},            {SDLK_KP5, 76},
      {SDLK_KP6, 77},                  {SDLK_KP7, 71},            {SDLK_KP8, 72},
      {SDLK_KP9, 73},                  {SDLK_KP_PERIOD, 83},      {SDLK_KP_DIVIDE, 181},
      {SDLK_KP_MULTIPLY, 55},          {SDLK_KP_MINUS, 74},       {SDLK_KP_PLUS, 78},
      {SDLK_KP_ENTER, kKeyKeypadEnter},
      // Cursor block.
      {SDLK_UP, kKeyUp},               {SDLK_DOWN, kKeyDown},     {SDLK_RIGHT, kKeyRight},
      {SDLK_LEFT, kKeyLeft},           {SDLK_INSERT, kKeyInsert}, {SDLK_HOME, kKeyHome},
      {SDLK_END, kKeyEnd},             {SDLK_PAGEUP, kKeyPageUp}, {SDLK_PAGEDOWN, kKeyPageDown},
      {SDLK_F11, kKeyF11},             {SDLK_F12, kKeyF12},
      // Pause is a system binding (the stage's pause toggle); without an entry
      // it could never be pressed on this keyboard.
      {SDLK_PAUSE, kKeyPause},
  };
  for (const Entry& entry : kEntries) table[entry.symbol] = entry.code;
  // F1 to F10 are consecutive both as symbols and as codes (59 to 68). F11 and F12 do not follow
  // on from them (87 and 88), so they have their own entries above.
  for (int i = 0; i < 10; ++i) table[SDLK_F1 + i] = static_cast<unsigned char>(kKeyF1 + i);
  return table;
}

using ReservedTable = std::array<bool, kKeyCodeCount>;

ReservedTable BuildReservedTable() {
  ReservedTable table{};
  for (int code : {42, 54, 56, 58, 69, 70}) table[code] = true;
  for (int code = kKeyF1; code <= kKeyF10; ++code) table[code] = true;
  // Reserves the whole range except keypad Enter (156), which can therefore be learned. F11, F12,
  // Pause (197) and the keypad divide key (181) fall inside it: they still translate and read as
  // down, but LearnKey passes over them.
  for (int code = 87; code <= 197; ++code) table[code] = code != kKeyKeypadEnter;
  for (int code = 219; code <= 255; ++code) table[code] = true;
  return table;
}

// Returns null for a code without a fixed name, which sends KeyName on to its hexadecimal form.
// Digits and letters are absent because KeyName handles them first.
const char* FixedName(int code) {
  switch (code) {
    case 1: return "[esc]";
    case 12: return "-";
    case 13: return "=";
    case 14: return "(back)";
    case 15: return "(tab)";
    case 26: return "[";
    case 27: return "]";
    case 28: return "(ret.)";
    case 39: return ";";
    case 40: return "'";
    case 41: return "`";
    case 43: return "\\";
    case 51: return ",";
    case 52: return ".";
    case 53: return "/";
    case 55: return "(N.*)";
    case 57: return "(space)";
    case 71: return "(N.7)";
    case 72: return "(N.8)";
    case 73: return "(N.9)";
    case 74: return "(N.-)";
    case 75: return "(N.4)";
    case 76: return "(N.5)";
    case 77: return "(N.6)";
    case 78: return "(N.+)";
    case 79: return "(N.1)";
    case 80: return "(N.2)";
    case 81: return "(N.3)";
    case 82: return "(N.0)";
    case 83: return "(N.dec)";
    case 156: return "(N.enter)";
    case 181: return "(N./)";
    case 199: return "(home)";
    case 200: return "(up)";
    case 201: return "(pg.up)";
    case 203: return "(left)";
    case 205: return "(right)";
    case 207: return "(end)";
    case 208: return "(down)";
    case 209: return "(pg.down)";
    case 210: return "(ins)";
    case 211: return "(del)";
    default: return nullptr;
  }
}

// Letters by key row, as the keyboard lays them out.
const char* LetterRow(int code) {
  // Points into the row string at the key's letter, so the result is the rest of the row and not a
  // one-letter string: code 18 gives "ERTYUIOP", of which KeyName takes the first character.
  if (code >= 16 && code <= 25) return "QWERTYUIOP" + (code - 16);
  if (code >= 30 && code <= 38) return "ASDFGHJKL" + (code - 30);
  if (code >= 44 && code <= 50) return "ZXCVBNM" + (code - 44);
  return nullptr;
}

}  // namespace

int SdlSymbolToKeyCode(int symbol) {
  // Built on the first call; InitKeyboard makes that call early with symbol 0 so that no key press
  // has to wait for it.
  static const SymbolTable table = BuildSymbolTable();
  // Symbols index the table directly, so anything outside its 512 entries has to be turned away
  // here.
  if (symbol < 0 || symbol >= kSdlSymbolCount) return 0;
  return table[symbol];
}

int IsReservedKey(int code) {
  static const ReservedTable table = BuildReservedTable();
  if (code < 0 || code >= kKeyCodeCount) return 0;
  return table[code] ? 1 : 0;
}

int KeyName(int code, std::string& name) {
  if (code >= 2 && code <= 11) {
    // The remainder turns code 11 into 0, while codes 2 to 10 give 1 to 9.
    name = Format("%d", (code - 1) % 10);
    return 1;
  }
  if (const char* letter = LetterRow(code)) {
    name.assign(1, *letter);
    return 1;
  }
  if (const char* fixed = FixedName(code)) {
    name = fixed;
    return 1;
  }
  // The name is filled in even on failure, so the caller can show it either way: F1, code 59,
  // becomes "(3b)". A code below 16 is padded with a space, as in "( 0)" for 0.
  name = Format("(%2x)", static_cast<unsigned>(code));
  return 0;
}

}  // namespace kv
