// Line input through MS-DOS buffered keyboard input, which echoes and edits at the cursor. A
// line longer than the rest of its row makes the echo scroll the screen up; the rows above
// the prompt's are kept before the input and put back after it, so every prompt leaves the
// frame and the listing as they were.
#include "fileops/line_input.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/pc98/text_vram.h"

namespace kavri {
namespace {

inline constexpr uint8_t LINE_INPUT_MAX = 127;              // characters including the closing CR
inline constexpr int KEPT_CELLS = 24 * pc98::TEXT_COLUMNS;  // rows 0 to 23

struct KeptRows {
  std::array<uint16_t, KEPT_CELLS> code;
  std::array<pc98::TextAttr, KEPT_CELLS> attr;
};

KeptRows keep_rows(const pc98::TextVram& vram) {
  KeptRows kept;
  std::copy(vram.code.begin(), vram.code.begin() + KEPT_CELLS, kept.code.begin());
  std::copy(vram.attr.begin(), vram.attr.begin() + KEPT_CELLS, kept.attr.begin());
  return kept;
}

void put_back_rows(pc98::TextVram& vram, const KeptRows& kept) {
  for (int i = 0; i < KEPT_CELLS; ++i) pc98::write_cell(vram, i, kept.code[i], kept.attr[i]);
}

}  // namespace

bool read_line(Program& p, std::string& line) {
  const KeptRows kept = keep_rows(p.machine.vram);
  const uint64_t generation = p.machine.vram.generation;
  uint8_t area[2 + LINE_INPUT_MAX] = {LINE_INPUT_MAX, 0};
  dos::buffered_input(p.dos, area);
  // Only the echo wrote to the screen meanwhile; rows that changed were scrolled.
  if (p.machine.vram.generation != generation) put_back_rows(p.machine.vram, kept);
  size_t count = area[1] < LINE_INPUT_MAX ? area[1] : LINE_INPUT_MAX - 1;
  line.assign(reinterpret_cast<const char*>(area + 2), count);
  return count == 0;
}

std::string skip_leading_spaces(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace kavri
