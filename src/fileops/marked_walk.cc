// Slot s of the current page is entry current_page * entries_per_page + s; the cell tables of
// the view give its column and row.
#include "fileops/marked_walk.h"

#include <cstring>

#include "console/screen_writer.h"
#include "fileops/escape_key.h"
#include "listing/listing_display.h"

namespace kavri {
namespace {

// The second bound is for a last page that is not full: its slots past last_index hold no entry to
// test.
bool page_has_mark(const Program& p, int page) {
  const int first = page * p.view.entries_per_page;
  for (int i = first; i < first + p.view.entries_per_page && i <= p.store.last_index(); ++i) {
    if (p.store.is_marked(i)) return true;
  }
  return false;
}

// The slot of index on the current page, -1 when it is not there.
int slot_on_page(const Program& p, int index) {
  // With 100 entries per page and page 1 current, index 105 gives slot 5, while 99 gives -1 and
  // 200 gives 100, both off the page.
  const int slot = index - p.view.current_page * p.view.entries_per_page;
  return p.store.contains(index) && slot >= 0 && slot < p.view.entries_per_page ? slot : -1;
}

}  // namespace

WalkEnd walk_marked_entries(Program& p, const std::function<EntryStep(int index)>& process) {
  ListingView& v = p.view;
  for (int page = 0; page <= v.last_page; ++page) {
    if (!page_has_mark(p, page)) continue;
    // Set before drawing and before process runs, because slot_on_page counts from current_page
    // when an entry's cell is shown or erased.
    v.current_page = static_cast<int16_t>(page);
    if (v.last_page > 0) draw_page(p);
    const int first = page * v.entries_per_page;
    for (int i = first; i < first + v.entries_per_page; ++i) {
      // The poll comes before the end check, so a short last page is polled once past its last
      // entry. With 3 entries, ESC at index 3 still returns INTERRUPTED, and the cursor is held at
      // index 2.
      if (escape_pressed(p)) {
        v.cursor_index = static_cast<int16_t>(i > p.store.last_index() ? p.store.last_index() : i);
        v.current_page = static_cast<int16_t>(v.cursor_index / v.entries_per_page);
        return WalkEnd::INTERRUPTED;
      }
      if (i > p.store.last_index()) break;
      // Marks are tested as the walk reaches them, so an entry that process unmarks ahead of the
      // walk is passed over.
      if (!p.store.is_marked(i)) continue;
      if (process(i) == EntryStep::STOP) return WalkEnd::STOPPED;
    }
  }
  return WalkEnd::FINISHED;
}

void show_entry_in_progress(Program& p, int index) {
  const int slot = slot_on_page(p, index);
  if (slot < 0) return;
  const std::string text = p.settings.detail_layout
                               ? format_entry_line(p, index)
                               : std::string(p.store.name(index), strnlen(p.store.name(index), 12));
  put_text_at(p, Column{p.view.cell_column[slot]}, Row{p.view.cell_row[slot]}, text,
              ATTR_CYAN_REVERSE_BLINK);
}

void erase_entry_cell(Program& p, int index) {
  const int slot = slot_on_page(p, index);
  if (slot < 0) return;
  locate_cursor(p, Column{p.view.cell_column[slot]}, Row{p.view.cell_row[slot]});
  console_write(p, p.view.blank_cell);
}

int count_marked(const Program& p) {
  int n = 0;
  for ([[maybe_unused]] int i : p.store.marked()) ++n;
  return n;
}

// The last entry gives "", which place_cursor_after_read treats as no name to look for. Call it
// while index still refers to the listing being worked on.
void set_following_entry_name(Program& p, int index) {
  p.loop.following_entry_name = index < p.store.last_index() ? p.store.name(index + 1) : "";
}

}  // namespace kavri
