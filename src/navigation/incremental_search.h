// Incremental search: after every key typed, exactly the files whose names begin with the
// pattern are marked, and the cursor goes to the first of them. A pattern that begins with a
// dot matches the extensions instead. RET ends keeping the marks, ESC ends removing them all.
#pragma once

#include <cstddef>

#include "core/program.h"

namespace kavri {

inline constexpr size_t SEARCH_NAME_MAX = 12;  // characters of a name pattern
inline constexpr size_t SEARCH_EXT_MAX = 4;    // the dot and three characters

void incremental_search(Program& p);

}  // namespace kavri
