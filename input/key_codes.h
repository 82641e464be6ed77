#pragma once
// Key codes (PC scan codes, as DirectInput numbers them) and the tables that
// go with them: the SDL key symbol translation, display names and the keys
// that key learning ignores. Every key in the program is one of these codes.
#include <cstddef>
#include <string>

namespace kv {

inline constexpr int kKeyCodeCount = 256;
// SDL 1.2 key symbols are below 512 (SDLK_LAST is 323).
inline constexpr int kSdlSymbolCount = 512;

// Codes the program names (the rest appear only in the tables).
inline constexpr int kKeyEscape = 1;
inline constexpr int kKeyBackspace = 14;
inline constexpr int kKeyTab = 15;
inline constexpr int kKeyReturn = 28;
inline constexpr int kKeySpace = 57;
inline constexpr int kKeyF1 = 59;
inline constexpr int kKeyF10 = 68;
inline constexpr int kKeyF11 = 87;
inline constexpr int kKeyF12 = 88;
inline constexpr int kKeyKeypadEnter = 156;
inline constexpr int kKeyPause = 197;
inline constexpr int kKeyHome = 199;
inline constexpr int kKeyUp = 200;
inline constexpr int kKeyPageUp = 201;
inline constexpr int kKeyLeft = 203;
inline constexpr int kKeyRight = 205;
inline constexpr int kKeyEnd = 207;
inline constexpr int kKeyDown = 208;
inline constexpr int kKeyPageDown = 209;
inline constexpr int kKeyInsert = 210;
inline constexpr int kKeyDelete = 211;

// Key code of an SDL key symbol, or 0 when the symbol has no entry (the
// modifier keys among them): such keys are never reported.
int SdlSymbolToKeyCode(int symbol);

// 1 when key learning must ignore the key (Shift, Alt, lock keys, function
// keys, the Windows keys, ...); 0 otherwise and for codes outside 0..255.
int IsReservedKey(int code);

// Writes the key's display name into name. Returns 1 when the key has a name,
// 0 when the code was written as "(%2x)".
int KeyName(int code, std::string& name);

}  // namespace kv
