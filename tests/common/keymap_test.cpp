/*
 * Checks the stored form of key bindings and the default key tables. One test fills a single
 * binding with telling values, encodes the map, compares the bytes by position and decodes them
 * again. The others read the defaults by player and control, or by system index, and expect the
 * second key, joystick and button to be unset.
 */
#include "common/keymap.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(KeyMapRecord, BindingFieldsAtTheirOffsets) {
  KeyMap map;
  KeyBinding& b = map.bindings[3];
  b.source = 1;
  b.unused1[0] = 0x11;
  b.unused1[2] = 0x13;
  b.key1 = 0x0A0B0C0D;
  b.key2 = -2;
  b.joystick = 0x01020304;
  b.button = -1;
  b.latch = 1;
  b.unused2[1] = 0x22;
  const auto bytes = EncodeKeyMap(map);
  ASSERT_EQ(bytes.size(), 320u);
  // A binding takes 20 bytes, so binding 3 starts at byte 60, and the 320-byte image holds 16 of
  // them.
  const std::size_t at = 3 * 20;
  // Integers are stored low byte first: 0x0A0B0C0D becomes 0D 0C 0B 0A and -2 becomes FE FF FF FF.
  // The button takes one byte, so -1 is a single FF.
  const std::uint8_t expected[20] = {1, 0x11, 0, 0x13, 0x0D, 0x0C, 0x0B, 0x0A, 0xFE, 0xFF,
                                     0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xFF, 1, 0, 0x22};
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(bytes[at + i], expected[i]) << "byte " << i;
  const KeyMap back = DecodeKeyMap(bytes);
  EXPECT_EQ(back.bindings[3].key2, -2);
  EXPECT_EQ(back.bindings[3].button, -1);
  EXPECT_EQ(back.bindings[3].joystick, 0x01020304);
  // Comparing whole images also proves that the unused bytes 0x11, 0x13 and 0x22 survive decoding.
  EXPECT_EQ(EncodeKeyMap(back), bytes);
}

TEST(KeyMapRecord, DefaultKeysInControlOrder) {
  const KeyMap map = DefaultKeyMap();
  const int p1[] = {17, 31, 30, 32, 16, 18, 15, 57};
  const int p2[] = {200, 208, 203, 205, 199, 201, 210, 28};
  for (int c = 0; c < kControlsPerPlayer; ++c) {
    for (int player = 0; player < 2; ++player) {
      const KeyBinding& b = map.For(player, static_cast<Control>(c));
      EXPECT_EQ(b.key1, player == 0 ? p1[c] : p2[c]) << "player " << player << " control " << c;
      EXPECT_LT(b.key2, 1);
      EXPECT_LT(b.joystick, 0);
      EXPECT_LT(b.button, 0);
    }
  }
  // Player 2's Up is binding 8 of the stored image.
  const auto bytes = EncodeKeyMap(map);
  // Binding 8 starts at byte 160; byte 164 is the low byte of its first key and byte 176 its
  // button, where -1 reads as 0xFF.
  EXPECT_EQ(bytes[8 * 20 + 4], 200);
  EXPECT_EQ(bytes[8 * 20 + 16], 0xFF);
}

TEST(KeyMapRecord, SystemBindings) {
  const auto sys = DefaultSystemBindings();
  const int keys[] = {1, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88, 197};
  ASSERT_EQ(sys.size(), 14u);
  for (std::size_t i = 0; i < sys.size(); ++i) {
    EXPECT_EQ(sys[i].key1, keys[i]) << i;
    EXPECT_LT(sys[i].key2, 1);
    EXPECT_LT(sys[i].joystick, 0);
    EXPECT_LT(sys[i].button, 0);
  }
  EXPECT_EQ(sys[kSysEscape].key1, 1);
  EXPECT_EQ(sys[kSysF12].key1, 88);
  EXPECT_EQ(sys[kSysPause].key1, 197);
}

}  // namespace
}  // namespace kv
