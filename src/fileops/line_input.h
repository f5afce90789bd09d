// The single-line keyboard input every prompt uses, and the removal of leading blanks.
#pragma once

#include <string>

#include "core/program.h"

namespace kavri {

// Reads one line at the cursor with INT 21h 0Ah (maximum 127 including CR) into line;
// returns true when nothing was typed.
bool read_line(Program& p, std::string& line);
std::string skip_leading_spaces(const std::string& text);

}  // namespace kavri
