// The positions follow Kavri's short layout: entries in five columns of 17 cells from row 3,
// twenty rows a column, filled column by column; the details field from column 34 of row 2.
#include "compare/contenders.h"

#include <algorithm>

namespace bench {
namespace {

constexpr int LIST_TOP = 3;
constexpr int LIST_ROWS = 20;
constexpr int CELL_WIDTH = 17;
constexpr int ENTRIES_PER_PAGE = 100;
constexpr int DETAILS_COLUMN = 34;

}  // namespace

FramePredicate kavri_listing_shown(int listed_entries) {
  const std::string counter = std::to_string(listed_entries) + " Files Page  1/";
  const int last = std::min(listed_entries, ENTRIES_PER_PAGE) - 1;
  const int last_row = LIST_TOP + last % LIST_ROWS;
  const int last_column = CELL_WIDTH * (last / LIST_ROWS);
  return [=](const ScreenModel& s) {
    return s.row(1).find(counter) != std::string::npos && !s.blank_at(2, DETAILS_COLUMN) &&
           !s.blank_at(last_row, last_column);
  };
}

FramePredicate kavri_capacity_shown() {
  return [](const ScreenModel& s) {
    const std::string bottom = s.row(24);
    return bottom.find("選択できる最大数") != std::string::npos &&
           bottom.find("何かキーを押して下さい") != std::string::npos;
  };
}

FramePredicate nnn_shown(int host_entries) {
  const std::string status = "1/" + std::to_string(host_entries) + " ";
  return [=](const ScreenModel& s) {
    return s.row(s.rows() - 1).rfind(status, 0) == 0 && !s.blank_at(2, 1);
  };
}

}  // namespace bench
