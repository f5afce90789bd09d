// Line input through MS-DOS buffered keyboard input, which echoes and edits at the cursor.
#include "fileops/line_input.h"

#include <cstdint>

#include "platform/dos/dos.h"

namespace kavri {

inline constexpr uint8_t LINE_INPUT_MAX = 127;  // characters including the closing CR

bool read_line(Program& p, std::string& line) {
  uint8_t area[2 + LINE_INPUT_MAX] = {LINE_INPUT_MAX, 0};
  dos::buffered_input(p.dos, area);
  size_t count = area[1] < LINE_INPUT_MAX ? area[1] : LINE_INPUT_MAX - 1;
  line.assign(reinterpret_cast<const char*>(area + 2), count);
  return count == 0;
}

std::string skip_leading_spaces(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace kavri
