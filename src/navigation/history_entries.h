// The path history's list: its line buffers, paths put at the front in display form, and the
// two fitted forms in which the history screen shows an entry.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace kavri {

inline constexpr size_t HISTORY_CELL_WIDTH = 39;
inline constexpr size_t HISTORY_LINE_WIDTH = 71;

// Sets up the cell positions and takes the 40 line buffers. When one cannot be had it writes
// "Momory not enough\n" to standard error and returns false: the program then ends with status
// 1 through its exit sequence.
bool allocate_history(Program& p);
// Puts path, in display form and without a closing "/" (except after a drive's colon), at the
// front; an equal entry moves there instead, and the 41st distinct path drops the oldest. A
// path longer than a line buffer holds (79 bytes) is not taken: cut, it would name another
// place.
void history_add(Program& p, std::string_view path);
// 39 and 71 columns: the path padded, or from its length on its start, dots and its end.
std::string history_cell_text(std::string_view path);
std::string history_line_text(std::string_view path);

}  // namespace kavri
