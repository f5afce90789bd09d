// The walk of the copy, move and delete commands over the marked entries: page by page in
// listing order, each page that holds a mark shown before its entries are processed, and ESC
// polled before every index of such a page. Also the cell changes the walk makes as it goes.
#pragma once

#include <functional>

#include "core/program.h"

namespace kavri {

enum class WalkEnd {
  FINISHED,     // every page was walked
  INTERRUPTED,  // ESC: the cursor stands on the index at hand, its page current
  STOPPED,      // the entry's processing ended the walk
};
enum class EntryStep { NEXT, STOP };

// Calls process for each marked entry; process may unmark the entry it is given.
WalkEnd walk_marked_entries(Program& p, const std::function<EntryStep(int index)>& process);

// The entry's cell on the current page in blinking cyan: what is being copied or moved now.
void show_entry_in_progress(Program& p, int index);
// The blank cell text over the entry's cell, at the cursor: the entry is gone from the screen.
void erase_entry_cell(Program& p, int index);
// How many entries are marked.
int count_marked(const Program& p);
// following_entry_name: the stored name of the entry after index, "" after the last one.
void set_following_entry_name(Program& p, int index);

}  // namespace kavri
