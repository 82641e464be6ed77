/*
 * Turns key bindings into fixed 20-byte records and back, and builds the default assignments.
 * EncodeKeyMap and DecodeKeyMap place record i at i * 20, so player 2 starts at byte 160, and
 * leave the fields to EncodeBinding and DecodeBinding, which must keep the same field order. The
 * defaults are built through KeyOnly and do not depend on the stored form.
 */
#include "common/keymap.h"

#include <span>

#include "common/bytes.h"

namespace kv {
namespace {

// Layout from base: source 0, unused1 1..3, key1 4..7, key2 8..11, joystick 12..15, button 16,
// latch 17, unused2 18..19. A changed width shifts whatever follows it, and saved files then
// decode wrongly.
void EncodeBinding(ByteWriter& w, std::size_t base, const KeyBinding& b) {
  w.At(base);
  w.U8(b.source);
  for (std::uint8_t u : b.unused1) w.U8(u);
  w.I32(b.key1);
  w.I32(b.key2);
  w.I32(b.joystick);
  w.U8(static_cast<std::uint8_t>(b.button));
  w.U8(b.latch);
  for (std::uint8_t u : b.unused2) w.U8(u);
}

KeyBinding DecodeBinding(ByteReader& r, std::size_t base) {
  KeyBinding b;
  r.At(base);
  b.source = r.U8();
  for (std::uint8_t& u : b.unused1) u = r.U8();
  b.key1 = r.I32();
  b.key2 = r.I32();
  b.joystick = r.I32();
  // Through int8_t the stored byte 0xFF becomes -1 again, meaning no button.
  b.button = static_cast<std::int8_t>(r.U8());
  b.latch = r.U8();
  for (std::uint8_t& u : b.unused2) u = r.U8();
  return b;
}

// The other fields keep their initial values, so key2, joystick and button stay unassigned.
KeyBinding KeyOnly(std::int32_t key) {
  KeyBinding b;
  b.key1 = key;
  return b;
}

// DirectInput key codes of the default keys.
constexpr std::int32_t kPlayer1Keys[kControlsPerPlayer] = {17 /*W*/, 31 /*S*/, 30 /*A*/, 32 /*D*/,
                                                           16 /*Q*/, 18 /*E*/, 15 /*Tab*/, 57 /*Space*/};
// Indexed by Control, like the table above: entry 7, kStart, is Return.
constexpr std::int32_t kPlayer2Keys[kControlsPerPlayer] = {200 /*Up*/,   208 /*Down*/,   203 /*Left*/,
                                                           205 /*Right*/, 199 /*Home*/,  201 /*Page Up*/,
                                                           210 /*Insert*/, 28 /*Return*/};
// Escape, F1..F10, F11, F12, Pause.
constexpr std::int32_t kSystemKeys[kSystemBindings] = {1, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88, 197};

}  // namespace

std::array<std::uint8_t, kKeyMapSize> EncodeKeyMap(const KeyMap& map) {
  std::array<std::uint8_t, kKeyMapSize> bytes{};
  ByteWriter w{std::span<std::uint8_t>(bytes)};
  for (std::size_t i = 0; i < kKeyMapBindings; ++i) EncodeBinding(w, i * kKeyBindingSize, map.bindings[i]);
  return bytes;
}

KeyMap DecodeKeyMap(const std::array<std::uint8_t, kKeyMapSize>& bytes) {
  KeyMap map;
  ByteReader r{std::span<const std::uint8_t>(bytes)};
  for (std::size_t i = 0; i < kKeyMapBindings; ++i) map.bindings[i] = DecodeBinding(r, i * kKeyBindingSize);
  return map;
}

KeyMap DefaultKeyMap() {
  KeyMap map;
  for (int c = 0; c < kControlsPerPlayer; ++c) {
    map.For(0, static_cast<Control>(c)) = KeyOnly(kPlayer1Keys[c]);
    map.For(1, static_cast<Control>(c)) = KeyOnly(kPlayer2Keys[c]);
  }
  return map;
}

SystemBindings DefaultSystemBindings() {
  SystemBindings bindings{};
  for (std::size_t i = 0; i < kSystemBindings; ++i) bindings[i] = KeyOnly(kSystemKeys[i]);
  return bindings;
}

}  // namespace kv
