// The path argument as the DOS program takes it: a host path (relative to the working directory
// or absolute) becomes the DOS path that reaches it, so that long and Japanese host names are
// found; a DOS path or a pattern only changes into CP932.
#pragma once

#include <string>

#include "app/host_mounts.h"

namespace kavri {

// A word that names an existing host file or directory, or whose directory part does before a
// pattern (`src/*.c`), becomes the DOS path of that entry; a closing "/" stays a closing
// backslash. A directory that no drive reaches within a DOS path is mounted on a free letter
// first (mount_on_free_letter), so that `kavri ~/some/deep/tree` lists that tree. Any other
// word only changes into CP932. "" with a message in error when a needed mount fails.
std::string dos_argument(DosMachine& m, const std::string& word, std::string& error);

}  // namespace kavri
