// Renaming on the host without ever replacing an entry that is already there.
#pragma once

#include <string>

namespace dos {

// 0 or an errno; EEXIST when the target exists.
int rename_no_replace(const std::string& from, const std::string& to);

}  // namespace dos
