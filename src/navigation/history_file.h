// "kavpath.def" in the program directory: the path history as text lines, the oldest first, so
// that loading puts the last line at the front and a save followed by a load gives the same
// list.
#pragma once

#include "core/program.h"

namespace kavri {

inline constexpr const char* HISTORY_FILE_NAME = "kavpath.def";

// Empties the history and adds the file's lines: 0, or -1 when it cannot be opened. A line is
// taken from its first character after blanks and TABs; a line that is empty after them or
// begins with "#" is skipped; at most 40 lines are taken, a longer line as several pieces of
// 79 characters. Lines end with CR LF or LF; Ctrl-Z ends the file.
int load_history(Program& p);
// Writes the history, oldest first, one entry and CR LF a line: 0, or -1 when the file cannot
// be written. The lines are first written to a scratch file beside it, which proves that the
// disk takes them, so a disk too full for the list leaves the file as it was.
int save_history(Program& p);

}  // namespace kavri
