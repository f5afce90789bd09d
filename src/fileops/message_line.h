// The progress texts of the file commands on row 24 ("COPY to ...", "DELETE : ..."): written at
// the cursor after the message line is opened, and never longer than the row, since a text
// that ran past column 79 would scroll the whole screen up.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace kavri {

inline constexpr size_t MESSAGE_LINE_COLUMNS = 80;

// prefix followed by as much of the end of text as fits the row (whole characters only).
std::string fit_message_line(std::string_view prefix, std::string_view text);
// open_message_line, then the fitted text through console_write.
void write_message_line(Program& p, std::string_view prefix, std::string_view text);

}  // namespace kavri
