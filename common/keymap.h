#pragma once
// Key and button assignments. A KeyBinding names up to two keyboard keys
// (DirectInput key codes) and one joystick button; the KeyMap holds the
// sixteen bindings of the two players and is stored whole in kvr2.inp
// (320 bytes). Encoded and decoded field by field (keymap.cpp).
#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

inline constexpr std::size_t kKeyBindingSize = 20;
inline constexpr std::size_t kKeyMapBindings = 16;
inline constexpr std::size_t kKeyMapSize = kKeyBindingSize * kKeyMapBindings;
inline constexpr std::size_t kSystemBindings = 14;

struct KeyBinding {
  std::uint8_t source = 0;        // 0 keyboard, 1 joystick (last press)
  std::int32_t key1 = 0;          // below 1 = none
  std::int32_t key2 = 0;          // counts only above 0
  std::int32_t joystick = -1;     // below 0 = none
  std::int8_t button = -1;        // negative = none
  std::uint8_t latch = 0;         // 1 while a press reported by Controls::Pressed is held
  std::uint8_t unused1[3] = {0, 0, 0};  // bytes 1..3, kept as read
  std::uint8_t unused2[2] = {0, 0};     // bytes 18..19, kept as read
};

// Order of the eight controls of one player.
enum Control : int { kUp = 0, kDown, kLeft, kRight, kUpLeft, kUpRight, kSelect, kStart, kControlsPerPlayer };

struct KeyMap {
  // 0..7 player 1, 8..15 player 2, each in Control order.
  std::array<KeyBinding, kKeyMapBindings> bindings{};
  KeyBinding& For(int player, Control control) { return bindings[player * kControlsPerPlayer + control]; }
  const KeyBinding& For(int player, Control control) const { return bindings[player * kControlsPerPlayer + control]; }
};

// System bindings: 0 Escape, 1..12 F1..F12, 13 Pause. Never saved.
enum SystemKey : int { kSysEscape = 0, kSysF1 = 1, kSysF12 = 12, kSysPause = 13 };

std::array<std::uint8_t, kKeyMapSize> EncodeKeyMap(const KeyMap& map);
KeyMap DecodeKeyMap(const std::array<std::uint8_t, kKeyMapSize>& bytes);
KeyMap DefaultKeyMap();
using SystemBindings = std::array<KeyBinding, kSystemBindings>;
SystemBindings DefaultSystemBindings();

}  // namespace kv
