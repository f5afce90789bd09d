// Entry 0 is the most recent. Adding shifts the newer entries one place towards the old end,
// over the equal entry when there is one, or over the oldest when the list is full.
#include "navigation/history_entries.h"

#include "console/screen_writer.h"
#include "listing/path_scan.h"
#include "navigation/path_fit.h"
#include "navigation/path_lines.h"

namespace kavri {
namespace {

constexpr int HISTORY_COLUMN_2 = 41;
constexpr int HISTORY_TOP = 3;
constexpr int HISTORY_ROWS = 20;

}  // namespace

bool allocate_history(Program& p) {
  PathHistory& h = p.history;
  for (int i = 0; i < HISTORY_CAPACITY; ++i) {
    h.cell_column[static_cast<size_t>(i)] = Column{i < HISTORY_ROWS ? 0 : HISTORY_COLUMN_2};
    h.cell_row[static_cast<size_t>(i)] = Row{HISTORY_TOP + i % HISTORY_ROWS};
  }
  if (h.take_lines()) return true;
  write_stderr(p, "Momory not enough\n");
  return false;
}

void history_add(Program& p, std::string_view path) {
  PathHistory& h = p.history;
  std::string text = display_form(p, std::string(path));
  // Every closing "/" goes (a drive's root keeps its own), so that a path read back from the
  // file is taken as the very entry that was written.
  while (text.size() > 3 && last_single_byte(text) == '/') text.pop_back();
  if (text.empty() || text.size() > HISTORY_LINE_SIZE - 1) return;

  // The shift fills index `fill`: entries fill - 1 ... 0 move one place down.
  int fill = -1;
  for (int j = h.count() - 1; j >= 0 && fill < 0; --j) {
    if (h.entry(j) == text) fill = j;
  }
  if (fill < 0 && h.count() == HISTORY_CAPACITY) fill = HISTORY_CAPACITY - 1;
  if (fill < 0) {
    fill = h.count();
    h.set_count(fill + 1);
  }
  for (int i = fill; i > 0; --i) h.set_entry(i, h.entry(i - 1));
  h.set_entry(0, text);
}

std::string history_cell_text(std::string_view path) {
  return middle_cut(path, HISTORY_CELL_WIDTH);
}

std::string history_line_text(std::string_view path) {
  return middle_cut(path, HISTORY_LINE_WIDTH);
}

}  // namespace kavri
