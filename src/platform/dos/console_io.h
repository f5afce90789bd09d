// The console as DOS input: the line editor of buffered input (0Ah), shared with cooked
// reads of console handles.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos_impl.h"

namespace dos {

// Reads one line of at most max_chars bytes, echoing and editing it; RET ends it (not stored).
std::string edit_console_line(Dos& dos, size_t max_chars);

// Reads from the console for a handle: cooked, a whole line with CR LF, given out in parts;
// raw, what is waiting (at least one byte).
size_t read_console(Dos& dos, uint8_t* buffer, size_t count);

}  // namespace dos
