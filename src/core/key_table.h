// The 26 command key codes. They are stored in the executable between two marker texts, so
// that changing those bytes in the built file changes the keys; key_table() reads them at run
// time through a path the compiler cannot fold into constants.
#pragma once

#include <cstdint>

namespace kavri {

struct KeyTable {
  uint8_t up, down, left, right, reverse_marks, change_dir, view, refresh, page_up, page_down,
      clear_marks, top, shell, execute, erase, copy, move, sort, rename, remove_dir, path,
      kilobytes, layout, search, verify, add_history;
};
static_assert(sizeof(KeyTable) == 26);

// The codes as they stand in the program file.
KeyTable key_table();

}  // namespace kavri
