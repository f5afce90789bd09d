// The entries are cells of a CellList, so the cursor keys move the highlight as in the
// selector; with at most 40 entries, left and right swap between the two columns.
#include "navigation/history_screen.h"

#include "console/frame.h"
#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "navigation/cell_list.h"
#include "navigation/history_entries.h"
#include "navigation/history_file.h"
#include "navigation/modal_keys.h"

namespace kavri {
namespace {

constexpr std::string_view HISTORY_GUIDE =
    "[Path-History]   'RET' : Select  'ESC' : Cancel  'SHIFT'+'W' : Save Path-History";
constexpr int LINE_TEXT_COLUMN = 9;

// Holds no text of its own: each draw reads the entry from the program's history, so the cell
// indexes must stay in step with the history's count.
class HistoryCells : public CellList {
 public:
  explicit HistoryCells(Program& p) : p_(p) {}

  // Starting at column 9, the 71 columns of fitted text end at column 79.
  void draw_line_text() {
    put_text_at(p_, Column{LINE_TEXT_COLUMN}, Row{2},
                history_line_text(p_.history.entry(highlighted())), ATTR_WHITE_UNDERLINE);
  }

 protected:
  // The positions come from allocate_history: index 25 lands in column 41, row 3 + 25 % 20 = 8.
  void draw_cell(int index, bool highlighted) override {
    const PathHistory& h = p_.history;
    put_text_at(p_, h.cell_column[static_cast<size_t>(index)],
                h.cell_row[static_cast<size_t>(index)], history_cell_text(h.entry(index)),
                highlighted ? ATTR_CYAN_REVERSE : ATTR_WHITE);
  }

 private:
  Program& p_;
};

}  // namespace

std::optional<std::string> choose_from_history(Program& p) {
  // Leaving here keeps the screen untouched and guarantees that entry 0 exists for the drawing and
  // the final lookup.
  if (p.history.count() < 1) return std::nullopt;
  clear_list_area(p);
  HistoryCells cells(p);
  // reset takes the last index, not the count, and puts the highlight on entry 0, the most recent
  // path.
  cells.reset(p.history.count() - 1);
  cells.draw_all();
  put_text_at(p, Column{0}, Row{24}, HISTORY_GUIDE, ATTR_WHITE);

  KeyLoop loop;
  loop.cells = &cells;
  loop.before_poll = [&] {
    cells.redraw_highlight();
    cells.draw_line_text();
  };
  loop.on_key = [&](uint16_t key) {
    // Both cases are accepted because with Caps Lock on, SHIFT+W can arrive as a small w.
    if ((key != 'w' && key != 'W') || !shift_held(p)) return;
    open_message_line(p);
    put_text_at(p, Column{0}, Row{24}, "Saving...", ATTR_WHITE);
    save_history(p);  // a failed save is not reported
    put_text_at(p, Column{0}, Row{24}, HISTORY_GUIDE, ATTR_WHITE);
  };
  const KeyLoopEnd end = run_key_loop(p, loop);
  clear_list_area(p);
  if (end != KeyLoopEnd::RET) return std::nullopt;
  // The result is a copy, so a later history_add, which shifts the entries, cannot change it.
  return std::string(p.history.entry(cells.highlighted()));
}

}  // namespace kavri
