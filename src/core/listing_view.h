// The paged view of the entry store: cursor, pages and the cell tables of the layout.
#pragma once

#include <array>
#include <cstdint>

namespace kavri {

inline constexpr int SHORT_MODE_ENTRIES = 100;
inline constexpr int LONG_MODE_ENTRIES = 40;

struct ListingView {
  int16_t cursor_index = 0;
  int16_t current_page = 0;
  int16_t last_page = 0;
  int16_t entries_per_page = SHORT_MODE_ENTRIES;
  std::array<int16_t, 100> cell_column{};
  std::array<int16_t, 100> cell_row{};
  const char* blank_cell = "            ";  // 12 blanks, or 39 in the long layout
};

}  // namespace kavri
