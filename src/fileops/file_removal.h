// Deleting files as the delete, move and tree-removal commands do: a file that refuses to go
// is tried once more without its read-only and hidden attributes, when force_read_only is on.
#pragma once

#include <string>

#include "core/program.h"

namespace kavri {

// 0 when the file is gone, -1 otherwise.
int delete_file_forced(Program& p, const std::string& path);
// Clears the read-only (bit 0) and hidden (bit 1) attributes. A link is left alone: changing
// it would change what it leads to.
void clear_protection_attributes(Program& p, const std::string& path);

}  // namespace kavri
