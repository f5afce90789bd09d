// Where the program directory lies in DOS terms: the host directory that holds kavkey.def and
// kavpath.def, reached through one of the mounted drives.
#pragma once

#include <string>

#include "platform/dos/dos_state.h"

namespace kavri {

// The DOS path ("X:\DIR\SUB\", closing backslash included) through which a mounted drive
// reaches the host directory host_dir (absolute, in its real form), each component under the
// DOS name the listing shows; "" when no drive reaches it or the path would be longer than
// max_length.
std::string dos_directory_of(dos::Dos& dos, const std::string& host_dir, size_t max_length);

}  // namespace kavri
