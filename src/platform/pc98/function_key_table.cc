// The key-definition table: what each function and editing key sends. A slot's last byte is
// its terminator on the PC-98, so a function key sends at most 15 bytes and an editing key 5.
#include "platform/pc98/function_key_table.h"

#include <cstring>

namespace pc98 {

namespace {

constexpr uint8_t LABEL_MARK = 0xFE;
constexpr int LABEL_LENGTH = 5;

// The bound is tested before the byte is read, so a slot filled to length needs no NUL. Callers
// must keep offset + length inside the table, as indexing is unchecked.
std::string slot_bytes(const FunctionKeyTable& table, int offset, int length) {
  std::string bytes;
  for (int i = 0; i < length && table[offset + i] != 0; ++i) bytes.push_back(table[offset + i]);
  return bytes;
}

// Copies no NUL: the zero-filled table supplies the terminator, so bytes may be at most 5 long.
void put_edit_key(FunctionKeyTable& table, EditKey key, const char* bytes) {
  std::memcpy(&table[edit_key_offset(key)], bytes, std::strlen(bytes));
}

}  // namespace

FunctionKeyTable default_function_keys() {
  FunctionKeyTable table{};
  put_edit_key(table, EditKey::INS,
               "\x1b"
               "P");
  // The literal is split because D is a hex digit and would otherwise be taken into the \x escape.
  put_edit_key(table, EditKey::DEL,
               "\x1b"
               "D");
  put_edit_key(table, EditKey::UP, "\x0b");
  put_edit_key(table, EditKey::LEFT, "\x08");
  put_edit_key(table, EditKey::RIGHT, "\x0c");
  put_edit_key(table, EditKey::DOWN, "\x0a");
  put_edit_key(table, EditKey::HOME_CLR, "\x1a");
  put_edit_key(table, EditKey::SHIFT_HOME_CLR, "\x1e");
  return table;
}

std::string function_key_bytes(const FunctionKeyTable& table, int slot) {
  if (slot < 0 || slot >= FUNCTION_KEY_SLOTS) return {};
  int offset = function_key_offset(slot);
  int length = FUNCTION_KEY_SLOT_SIZE - 1;
  // For slot 2, offset 32 holds the mark and 33-37 the label; sending starts at 38 with length 15
  // - 6 = 9, ending at 46.
  if (table[offset] == LABEL_MARK) {
    offset += 1 + LABEL_LENGTH;
    length -= 1 + LABEL_LENGTH;
  }
  return slot_bytes(table, offset, length);
}

std::string edit_key_bytes(const FunctionKeyTable& table, EditKey key) {
  int index = static_cast<int>(key);
  // A cast can give an EditKey any int, so the range is checked before an offset is formed.
  if (index < 0 || index >= EDIT_KEY_SLOTS) return {};
  return slot_bytes(table, edit_key_offset(key), EDIT_KEY_SLOT_SIZE - 1);
}

std::string function_key_label(const FunctionKeyTable& table, int slot) {
  if (slot < 0 || slot >= FUNCTION_KEY_SLOTS) return {};
  int offset = function_key_offset(slot);
  // The mark itself is skipped, so it never shows in the label.
  if (table[offset] == LABEL_MARK) return slot_bytes(table, offset + 1, LABEL_LENGTH);
  return slot_bytes(table, offset, FUNCTION_KEY_LABEL_WIDTH);
}

}  // namespace pc98
