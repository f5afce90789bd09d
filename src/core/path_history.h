// The path history: up to HISTORY_CAPACITY paths, entry 0 the most recent, each in a line
// buffer of HISTORY_LINE_SIZE bytes from the program's small heap, taken once at start-up and
// given back when the record goes. The screen positions of its cells live here too.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/dos_resources.h"
#include "core/screen_position.h"

namespace kavri {

inline constexpr int HISTORY_CAPACITY = 40;
inline constexpr size_t HISTORY_LINE_SIZE = 80;  // bytes including the NUL

class PathHistory {
 public:
  explicit PathHistory(dos::Dos& dos) : dos_(dos) {}
  PathHistory(const PathHistory&) = delete;
  PathHistory& operator=(const PathHistory&) = delete;

  // Takes the line buffers not taken yet; false when the heap had no room for one of them.
  bool take_lines();
  bool has_lines() const { return lines_.size() == HISTORY_CAPACITY; }

  int count() const { return count_; }
  // 0 to HISTORY_CAPACITY, never more than the buffers taken.
  void set_count(int count);
  // Entry i (below count), up to its NUL.
  std::string_view entry(int i) const;
  // Writes text (cut to HISTORY_LINE_SIZE - 1 bytes) into line buffer i.
  void set_entry(int i, std::string_view text);

  std::array<Column, HISTORY_CAPACITY> cell_column;
  std::array<Row, HISTORY_CAPACITY> cell_row;

 private:
  dos::Dos& dos_;
  std::vector<HeapBlock> lines_;
  int count_ = 0;
};

}  // namespace kavri
