// Renaming a directory in place while keeping its drive's current directory valid: when the
// current directory lies inside the renamed one, it follows it under the new name.
#pragma once

#include <string>

#include "core/program.h"

namespace kavri {

// old_path and new_path are full paths in the same parent directory. 0 on success, -1 on
// failure (a wildcard or blank name, an existing name, a drive or parent out of reach); the
// drive's current directory is put back in either case.
int rename_directory(Program& p, const std::string& old_path, const std::string& new_path);

}  // namespace kavri
