// The history screen: the entries in two columns of 20 in the listing area, the highlighted
// one also whole on row 2; RET takes it, ESC takes nothing, SHIFT+W saves the history.
#pragma once

#include <optional>
#include <string>

#include "core/program.h"

namespace kavri {

// The chosen entry, or nothing (also at once, without a screen, when the history is empty).
// The listing area is left blank; the caller redraws the rest.
std::optional<std::string> choose_from_history(Program& p);

}  // namespace kavri
