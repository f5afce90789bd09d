// The programs the comparison runs and what counts as each one's first complete frame:
//  - Kavri: the page counter on row 1, the cursor entry's details on row 2 and the cell of the
//    first page's last entry drawn; in a directory the store cannot hold, the capacity message
//    with its key prompt on row 24 (the listing follows the key).
//  - nnn: its status line on the bottom row counting the directory ("1/490 ...") with the first
//    name drawn: ncurses sends a whole screen in one update, the status line last.
//  - ls -l: its last line written and the terminal closed (ls stats and sorts every entry
//    before its first line, so its first screenful comes only just before that).
#pragma once

#include <functional>
#include <string>

#include "compare/screen_model.h"

namespace bench {

using FramePredicate = std::function<bool(const ScreenModel&)>;

// The store holds this many entries; a directory with more shows the capacity message first.
constexpr int KAVRI_CAPACITY = 500;

// Entries in Kavri's listing of a subdirectory of that many host entries (".." is one more).
inline int kavri_entries(int host_entries) {
  return host_entries + 1;
}

FramePredicate kavri_listing_shown(int listed_entries);
FramePredicate kavri_capacity_shown();
FramePredicate nnn_shown(int host_entries);

}  // namespace bench
