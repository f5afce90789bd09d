// A path fitted to a field of fixed width on the screen: padded with blanks, or its start and
// its end with dots between them, so that both ends of a long path stay readable.
#pragma once

#include <string>
#include <string_view>

namespace kavri {

// Exactly width bytes (width of at least 7): text padded with blanks when it is shorter than
// width; otherwise its first (width - 5) / 2 bytes, dots, and its last bytes, five dots for
// text of single-byte characters. A cut never splits a double-byte character: the dots take
// the byte it would have left.
std::string middle_cut(std::string_view text, size_t width);

}  // namespace kavri
