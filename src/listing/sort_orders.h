// The five orders of the listing: directories first and by name, ".." kept first.
#pragma once

#include "core/program.h"

namespace kavri {

enum SortMode { SORT_NONE = 0, SORT_NAME = 1, SORT_EXT = 2, SORT_TIME = 3, SORT_SIZE = 4 };

void sort_entries(Program& p);

}  // namespace kavri
