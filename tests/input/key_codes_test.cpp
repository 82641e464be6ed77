/*
 * Checks four lookups of the keyboard code: SDL symbol to key code, key code to display name, the
 * codes that learning refuses, and the command-line switches to keyboard flags. The tests are
 * mostly tables of inputs and expected results, and they call the functions directly, without the
 * input fixture or a running SDL. Key code 0 means that a symbol has no key, which the letter test
 * relies on.
 */
#include "input/key_codes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "input/keyboard.h"

namespace kv {
namespace {

struct SymbolCase {
  int symbol;
  int code;
};

TEST(SdlTranslation, MapsEachSymbolToItsKeysCode) {
  // Several symbols may share one code: SDLK_LEFTPAREN and SDLK_LEFTBRACKET both give 26, so a
  // code cannot be turned back into a single symbol. The last row probes symbols below zero, at
  // kSdlSymbolCount and far beyond it, which must give 0.
  const SymbolCase cases[] = {
      {SDLK_a, 30}, {SDLK_d, 32}, {SDLK_e, 18}, {SDLK_m, 50}, {SDLK_q, 16}, {SDLK_s, 31},
      {SDLK_w, 17}, {SDLK_z, 44}, {SDLK_p, 25}, {SDLK_l, 38},
      {SDLK_0, 11}, {SDLK_1, 2}, {SDLK_5, 6}, {SDLK_9, 10},
      {SDLK_BACKSPACE, 14}, {SDLK_TAB, 15}, {SDLK_RETURN, 28}, {SDLK_ESCAPE, 1}, {SDLK_SPACE, 57},
      {SDLK_MINUS, 12}, {SDLK_DELETE, 211},
      {SDLK_QUOTE, 40}, {SDLK_QUOTEDBL, 40}, {SDLK_LEFTPAREN, 26}, {SDLK_LEFTBRACKET, 26},
      {SDLK_RIGHTPAREN, 27}, {SDLK_RIGHTBRACKET, 27}, {SDLK_PLUS, 13}, {SDLK_EQUALS, 13},
      {SDLK_COMMA, 51}, {SDLK_LESS, 51}, {SDLK_PERIOD, 52}, {SDLK_GREATER, 52},
      {SDLK_SLASH, 53}, {SDLK_QUESTION, 53}, {SDLK_COLON, 39}, {SDLK_SEMICOLON, 39}, {SDLK_BACKSLASH, 43},
      {SDLK_KP0, 82}, {SDLK_KP1, 79}, {SDLK_KP2, 80}, {SDLK_KP3, 81}, {SDLK_KP4, 75},
      {SDLK_KP5, 76}, {SDLK_KP6, 77}, {SDLK_KP7, 71}, {SDLK_KP8, 72}, {SDLK_KP9, 73},
      {SDLK_KP_PERIOD, 83}, {SDLK_KP_DIVIDE, 181}, {SDLK_KP_MULTIPLY, 55}, {SDLK_KP_MINUS, 74},
      {SDLK_KP_PLUS, 78}, {SDLK_KP_ENTER, 156},
      {SDLK_UP, 200}, {SDLK_DOWN, 208}, {SDLK_RIGHT, 205}, {SDLK_LEFT, 203}, {SDLK_INSERT, 210},
      {SDLK_HOME, 199}, {SDLK_END, 207}, {SDLK_PAGEUP, 201}, {SDLK_PAGEDOWN, 209},
      {SDLK_F1, 59}, {SDLK_F5, 63}, {SDLK_F10, 68}, {SDLK_F11, 87}, {SDLK_F12, 88},
      {SDLK_PAUSE, 197},
      // No entry: never reported.
      {SDLK_LSHIFT, 0}, {SDLK_RSHIFT, 0}, {SDLK_LCTRL, 0}, {SDLK_RALT, 0}, {SDLK_CAPSLOCK, 0},
      {SDLK_NUMLOCK, 0}, {SDLK_BACKQUOTE, 0}, {SDLK_F13, 0}, {SDLK_UNKNOWN, 0},
      {-1, 0}, {kSdlSymbolCount, 0}, {100000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SdlSymbolToKeyCode(c.symbol), c.code) << "symbol " << c.symbol;
}

TEST(SdlTranslation, LettersCoverTheirRowsWithoutCollisions) {
  bool seen[kKeyCodeCount] = {};
  // SDL 1.2 numbers the letter symbols like lower-case ASCII, without gaps, so the loop covers the
  // alphabet and a symbol can be cast to char.
  for (int symbol = SDLK_a; symbol <= SDLK_z; ++symbol) {
    const int code = SdlSymbolToKeyCode(symbol);
    // Stops the test at a letter without an entry, before the code is used as an index into seen.
    ASSERT_GT(code, 0);
    EXPECT_FALSE(seen[code]) << "letter " << char(symbol) << " shares code " << code;
    seen[code] = true;
    std::string name;
    ASSERT_EQ(KeyName(code, name), 1);
    // SDLK_a is 97, so 97 - 97 + 65 gives 'A', which must be the name of code 30.
    EXPECT_EQ(name, std::string(1, char(symbol - 'a' + 'A'))) << "code " << code;
  }
}

TEST(SdlTranslation, KeypadEnterAndReturnAreDistinct) {
  EXPECT_EQ(SdlSymbolToKeyCode(SDLK_RETURN), kKeyReturn);
  EXPECT_EQ(SdlSymbolToKeyCode(SDLK_KP_ENTER), kKeyKeypadEnter);
  EXPECT_NE(kKeyReturn, kKeyKeypadEnter);
}

struct NameCase {
  int code;
  const char* name;
  // Expected return value of KeyName: 1 for a key with a name of its own, 0 when the text is only
  // the code in hex, as 29 gives "(1d)".
  int named;
};

TEST(KeyNameTable, NamesEveryNamedKeyAndHexForTheRest) {
  const NameCase cases[] = {
      {1, "[esc]", 1}, {2, "1", 1}, {10, "9", 1}, {11, "0", 1}, {12, "-", 1}, {13, "=", 1},
      {14, "(back)", 1}, {15, "(tab)", 1}, {16, "Q", 1}, {25, "P", 1}, {26, "[", 1}, {27, "]", 1},
      {28, "(ret.)", 1}, {30, "A", 1}, {38, "L", 1}, {39, ";", 1}, {40, "'", 1}, {41, "`", 1},
      {43, "\\", 1}, {44, "Z", 1}, {50, "M", 1}, {51, ",", 1}, {52, ".", 1}, {53, "/", 1},
      {55, "(N.*)", 1}, {57, "(space)", 1}, {71, "(N.7)", 1}, {72, "(N.8)", 1}, {73, "(N.9)", 1},
      {74, "(N.-)", 1}, {75, "(N.4)", 1}, {76, "(N.5)", 1}, {77, "(N.6)", 1}, {78, "(N.+)", 1},
      {79, "(N.1)", 1}, {80, "(N.2)", 1}, {81, "(N.3)", 1}, {82, "(N.0)", 1}, {83, "(N.dec)", 1},
      {156, "(N.enter)", 1}, {181, "(N./)", 1}, {199, "(home)", 1}, {200, "(up)", 1},
      {201, "(pg.up)", 1}, {203, "(left)", 1}, {205, "(right)", 1}, {207, "(end)", 1},
      {208, "(down)", 1}, {209, "(pg.down)", 1}, {210, "(ins)", 1}, {211, "(del)", 1},
      // Unnamed: "(%2x)", space-padded.
      {0, "( 0)", 0}, {29, "(1d)", 0}, {42, "(2a)", 0}, {54, "(36)", 0}, {56, "(38)", 0},
      {59, "(3b)", 0}, {0x58, "(58)", 0}, {0x57, "(57)", 0}, {197, "(c5)", 0}, {202, "(ca)", 0},
      {255, "(ff)", 0},
  };
  for (const auto& c : cases) {
    // The old text shows that KeyName replaces the string instead of appending to it, for unnamed
    // codes too.
    std::string name = "stale";
    EXPECT_EQ(KeyName(c.code, name), c.named) << "code " << c.code;
    EXPECT_EQ(name, c.name) << "code " << c.code;
  }
  std::string name;
  EXPECT_EQ(KeyName(3, name), 1);
  EXPECT_EQ(name, "2");
}

TEST(ReservedKeys, LearningSkipsModifiersLocksAndFunctionKeys) {
  // Pause (197) and keypad divide (181) have key codes and can be reported, yet learning must
  // still pass over them.
  for (int code : {42, 54, 56, 58, 59, 64, 68, 69, 70, 87, 88, 157, 181, 183, 184, 197, 219, 220, 221, 255}) {
    EXPECT_EQ(IsReservedKey(code), 1) << code;
  }
  // Many of these sit right beside a reserved code, such as 57 before 58, 86 before 87, 198 after
  // 197 and 218 before 219, so a range that is one too wide shows up here.
  for (int code : {0, 1, 2, 15, 28, 30, 57, 71, 83, 86, 156, 198, 199, 200, 211, 218}) {
    EXPECT_EQ(IsReservedKey(code), 0) << code;
  }
  // Codes outside 0 to 255 also answer 0, so a 0 does not prove that a code is valid.
  EXPECT_EQ(IsReservedKey(-1), 0);
  EXPECT_EQ(IsReservedKey(256), 0);
}

struct FlagsCase {
  const char* commandLine;
  int flags;
};

TEST(KeyboardFlags, FromTheKeySwitches) {
  // The rows add up bit by bit: exclusive is 1, nonexclusive 2, fg 4, bg 8 and nowin 16, so
  // nonexclusive with bg and nowin gives 2 + 8 + 16 = 26. Without key switches the result is 22,
  // or 16 + 4 + 2, and win alone takes the 16 away. When nowin and win are both given, the 16
  // stays. Exclusive with bg but no fg gives 0, even when nowin is added.
  const FlagsCase cases[] = {
      {"", 22},
      {"/log", 22},
      {"/key:win", 6},
      {"/key:exclusive", 1},
      {"/key:nonexclusive", 2},
      {"/key:exclusive /key:nonexclusive", 3},
      {"/key:nonexclusive /key:fg", 6},
      {"/key:fg", 4},
      {"/key:nonexclusive /key:bg /key:nowin", 26},
      {"/key:nowin /key:win", 16},
      {"/key:exclusive /key:bg", 0},
      {"/key:exclusive /key:bg /key:nowin", 0},
      {"/key:exclusive /key:bg /key:fg", 13},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyboardCooperativeFlags(c.commandLine), c.flags) << c.commandLine;
}

}  // namespace
}  // namespace kv
