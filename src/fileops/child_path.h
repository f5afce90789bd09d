// The paths tree removal builds for the entries below a directory: at most CHILD_PATH_MAX
// characters, so that each fits an 80-byte buffer with its NUL.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavri {

inline constexpr size_t CHILD_PATH_MAX = 79;

// parent, "\", name into buffer: 0, or -4 when the path would be longer than CHILD_PATH_MAX
// (the buffer then holds as much as fitted).
int join_child_path(std::string& buffer, std::string_view parent, std::string_view name);

}  // namespace kavri
