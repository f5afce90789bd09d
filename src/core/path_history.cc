// Line buffers as NUL-terminated bytes in heap blocks: an entry never holds more than 79 bytes.
#include "core/path_history.h"

#include <algorithm>
#include <cstring>

namespace kavri {

bool PathHistory::take_lines() {
  lines_.reserve(HISTORY_CAPACITY);
  while (lines_.size() < HISTORY_CAPACITY) {
    HeapBlock block(dos_, HISTORY_LINE_SIZE);
    // Buffers taken before a failure stay in lines_, so a later call goes on from there.
    if (!block) return false;
    // Lets a line that is counted before it is written read as empty.
    block.as<char>()[0] = '\0';
    lines_.push_back(std::move(block));
  }
  return true;
}

void PathHistory::set_count(int count) {
  count_ = std::clamp(count, 0, static_cast<int>(lines_.size()));
}

// The view points into the line buffer itself, so a later set_entry on i changes the bytes under
// it.
std::string_view PathHistory::entry(int i) const {
  if (i < 0 || i >= count_) return {};
  const char* line = lines_[static_cast<size_t>(i)].as<char>();
  return std::string_view(line, strnlen(line, HISTORY_LINE_SIZE));
}

void PathHistory::set_entry(int i, std::string_view text) {
  // Tested against the buffers, not count_, so a line can be filled before set_count takes it in.
  if (i < 0 || static_cast<size_t>(i) >= lines_.size()) return;
  char* line = lines_[static_cast<size_t>(i)].as<char>();
  const size_t n = std::min(text.size(), HISTORY_LINE_SIZE - 1);
  std::memcpy(line, text.data(), n);
  line[n] = '\0';
}

}  // namespace kavri
