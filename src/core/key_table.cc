// The key table record as it stands in the program file: opening text, the 26 codes, closing
// text and NUL, in one run of bytes. It is volatile, so every read goes to the stored bytes and
// a patched executable answers its new codes.
#include "core/key_table.h"

#include <cstddef>
#include <cstring>

namespace kavri {
namespace {

constexpr size_t KEY_TABLE_OPENING = 29;  // 27 ASCII bytes and the Shift-JIS arrow 81A8h

[[gnu::used]] const volatile unsigned char key_table_record[] =
    "nb/tk:Key table start here \x81\xa8"
    "\x05\x18\x13\x04\x0b\x1c\x09\x0a\x12\x03"
    "-.!GECMSRDPKLIVA"
    "\x81\xa9"
    "end of key table.";

static_assert(sizeof(key_table_record) == KEY_TABLE_OPENING + sizeof(KeyTable) + 19 + 1);

}  // namespace

KeyTable key_table() {
  unsigned char codes[sizeof(KeyTable)];
  for (size_t i = 0; i < sizeof(KeyTable); ++i) codes[i] = key_table_record[KEY_TABLE_OPENING + i];
  KeyTable table;
  std::memcpy(&table, codes, sizeof table);
  return table;
}

}  // namespace kavri
