// SHIFT+HOME/CLR reverses every mark; "-" unmarks every file, and with SHIFT marks them all.
#include "commands/command_rows.h"
#include "listing/cursor_marks.h"

namespace kavri {
namespace {

Step reverse(Program& p, const KeyPress&) {
  reverse_marks(p);
  return Step::DETAILS;
}

Step clear(Program& p, const KeyPress& press) {
  set_all_marks(p, press.shifted);
  return Step::REDRAW;
}

}  // namespace

const CommandRow REVERSE_MARKS_ROW = {
    "reverse marks", RowKey::CODE, &KeyTable::reverse_marks, true, "", reverse};
const CommandRow CLEAR_MARKS_ROW = {
    "clear marks", RowKey::CODE, &KeyTable::clear_marks, true, "marks every file instead", clear};

}  // namespace kavri
