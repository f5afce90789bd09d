// The name and path pieces of renaming: a typed name cut to the 8.3 form, the last component
// of a path, paths compared without regard to case or separator, and the current directory of
// a drive as a full path.
#pragma once

#include <string>
#include <string_view>

#include "core/program.h"

namespace kavri {

// Byte-based, so a double-byte character may be cut: no dot, the first 8 bytes; else the
// bytes before the first dot (at most 8), the dot, and at most 3 bytes after it.
void normalize_short_name(std::string& name);
// What follows the last "/", "\" or ":" outside double-byte characters (all of path when none).
std::string_view last_path_component(std::string_view path);
// Single-byte letters in upper case, "/" as "\", double-byte characters unchanged.
void upper_case_path(std::string& path);
// "X:\DIR" (or "\DIR" for letter '\0', the default drive) from INT 21h 47h: 0, or -1 when
// MS-DOS reports an error.
int get_drive_directory(Program& p, char letter, std::string& out);

}  // namespace kavri
