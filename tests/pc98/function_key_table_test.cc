// The key-definition table: defaults, what a slot sends and what the key line shows.
#include "platform/pc98/function_key_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace pc98;

TEST(FunctionKeyTable, DefaultsEditKeysOnly) {
  FunctionKeyTable table = default_function_keys();
  struct Case {
    EditKey key;
    const char* bytes;
  } cases[] = {
      {EditKey::ROLL_UP, ""},
      {EditKey::ROLL_DOWN, ""},
      {EditKey::INS, "\x1bP"},
      {EditKey::DEL,
       "\x1b"
       "D"},
      {EditKey::UP, "\x0b"},
      {EditKey::LEFT, "\x08"},
      {EditKey::RIGHT, "\x0c"},
      {EditKey::DOWN, "\x0a"},
      {EditKey::HOME_CLR, "\x1a"},
      {EditKey::HELP, ""},
      {EditKey::SHIFT_HOME_CLR, "\x1e"},
  };
  for (const auto& c : cases) EXPECT_EQ(edit_key_bytes(table, c.key), c.bytes);
  // All bytes before the editing keys are zero, so function keys send nothing until a program
  // defines them. The assertion stops at the first byte that differs.
  for (int i = 0; i < EDIT_KEY_OFFSET; ++i) ASSERT_EQ(table[i], 0) << i;
}

TEST(FunctionKeyTable, SlotBytesAndLabels) {
  // The zero fill ends the short entries below and leaves the slots not filled, such as 4, empty.
  FunctionKeyTable table{};
  auto fill = [&](int offset, const char* bytes, size_t length) {
    std::memcpy(&table[offset], bytes, length);
  };
  fill(function_key_offset(0), "\xfe C1  \x1bS", 8);     // labelled slot
  fill(function_key_offset(1), "dir a:\r", 7);           // label = first 6 bytes
  // All 16 bytes are filled, but at most 15 are sent, so the F is dropped.
  fill(function_key_offset(2), "0123456789ABCDEF", 16);  // no terminator in the slot
  // FEh and the label use 6 of the 15 usable bytes, which leaves 9 to send: 0 to 8, without the 9.
  fill(function_key_offset(3),
       "\xfe"
       "ABCDE0123456789",
       16);  // labelled and full
  fill(function_key_offset(19), "last", 4);
  fill(edit_key_offset(EditKey::HELP), "123456", 6);
  struct Case {
    // The slots run from 0 to 19; a number outside them, such as 20 or -1, gives empty bytes and
    // an empty label.
    int slot;
    const char* bytes;
    const char* label;
  } cases[] = {
      {0, "\x1bS", " C1  "},
      {1, "dir a:\r", "dir a:"},
      {2, "0123456789ABCDE", "012345"},
      {3, "012345678", "ABCDE"},
      {4, "", ""},
      {19, "last", "last"},
      {20, "", ""},
      {-1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(function_key_bytes(table, c.slot), c.bytes);
    EXPECT_EQ(function_key_label(table, c.slot), c.label);
  }
  // An editing key sends at most 5 bytes, so the 6 is dropped.
  EXPECT_EQ(edit_key_bytes(table, EditKey::HELP), "12345");
  EXPECT_EQ(edit_key_bytes(table, EditKey::INS), "");
}

}  // namespace
