// L: 100 names a page or 40 lines with size and date; the cursor keeps its entry.
#include "commands/command_rows.h"
#include "console/frame.h"
#include "listing/listing_display.h"

namespace kavri {
namespace {

Step layout(Program& p, const KeyPress&) {
  p.settings.detail_layout = !p.settings.detail_layout;
  set_listing_mode(p);  // entries_per_page, the blank cell and the cell layout
  p.view.last_page = static_cast<int16_t>(p.store.last_index() / p.view.entries_per_page);
  p.view.current_page = static_cast<int16_t>(p.view.cursor_index / p.view.entries_per_page);
  clear_list_area(p);
  draw_page(p);
  return Step::CURSOR;
}

}  // namespace

const CommandRow LAYOUT_ROW = {"layout", RowKey::CODE, &KeyTable::layout, false, "", layout};

}  // namespace kavri
