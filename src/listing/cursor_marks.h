// Cursor movement over the paged listing and the marks on files.
#pragma once

#include <cstdint>
#include <string>

#include "core/program.h"

namespace kavri {

void cursor_up(Program& p);
void cursor_step_up(Program& p);
void cursor_down(Program& p);
void cursor_step_down(Program& p);
void cursor_left(Program& p);
void cursor_right(Program& p);
void page_back(Program& p);
void page_forward(Program& p);
void cursor_home(Program& p);
void toggle_mark(Program& p);
void set_all_marks(Program& p, bool mark);
void reverse_marks(Program& p);
bool any_marked(const Program& p);
// The stored name of the cursor entry (at most 19 bytes, as cursor_name holds), "" for an empty
// listing.
std::string cursor_entry_name(const Program& p);
void adjust_marked_sum(Program& p, uint32_t size, int sign);
void recompute_marked_sum(Program& p);
// Where the cursor goes after a reading: the directory just left (left_dir, by its last
// component), else the entry named cursor_name (exactly, then by prefix), else the entry named
// following_entry_name, else the last entry; without a cursor_name it stays where it is.
struct CursorHints {
  const std::string& left_dir;
  const std::string& cursor_name;
  const std::string& following_entry_name;
};
void place_cursor_after_read(Program& p, const CursorHints& hints);

}  // namespace kavri
