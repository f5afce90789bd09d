// The target directory selector: the subdirectories of one directory in the listing area, RET
// going down into the highlighted one or up to the parent, TAB choosing it. The copy and move
// prompts and the path prompt open it for a typed text ending in ";".
#pragma once

#include <string>

#include "core/program.h"

namespace kavri {

// Runs the selector from start (the start directory as typed, "." when nothing was typed
// before the ";"). 0 with the chosen directory's full path in result (at most 79 characters, no
// closing backslash except for a drive root); -1 when nothing was chosen: after ESC, and after
// RET on "[ Root Dir ]", result holds again what it held on entry; after a refused start
// directory, or a start drive that is not ready, it holds the converted start path.
int select_directory(Program& p, std::string& result, const std::string& start);

}  // namespace kavri
