// S: the next sort order (none, name, extension, time, size), the previous one with SHIFT.
#include "commands/command_rows.h"
#include "listing/cursor_marks.h"

namespace kavri {
namespace {

Step sort(Program& p, const KeyPress& press) {
  p.settings.sort_order = (p.settings.sort_order + (press.shifted ? 4 : 1)) % 5;
  p.loop.cursor_name = cursor_entry_name(p);
  return Step::SORT;
}

}  // namespace

const CommandRow SORT_ROW = {
    "sort", RowKey::CODE, &KeyTable::sort, false, "the previous order instead of the next", sort};

}  // namespace kavri
