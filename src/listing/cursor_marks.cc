// Cursor moves over the paged listing and the marks on files. Entry i is on page
// i / entries_per_page, column (i mod entries_per_page) / 20, row i mod 20. A move within a
// page redraws the two cells concerned; only a change of page draws the page.
#include "listing/cursor_marks.h"

#include <cstring>

#include "listing/entry_names.h"
#include "listing/listing_display.h"
#include "listing/path_scan.h"

namespace kavri {

namespace {

constexpr int COLUMN_ENTRIES = 20;

int page_start(const Program& p) {
  return p.view.current_page * p.view.entries_per_page;
}

// Sets the cursor and its page together so that they agree, and draws nothing: the caller has to
// show the page.
void put_cursor_on(Program& p, int index) {
  p.view.cursor_index = static_cast<int16_t>(index);
  p.view.current_page = static_cast<int16_t>(index / p.view.entries_per_page);
}

bool empty(const Program& p) {
  return p.store.last_index() < 0;
}

// One step up; past entry 0 the cursor wraps to the last entry, or stays on 0 without wrap.
void step_up(Program& p, bool wrap) {
  if (empty(p)) return;
  ListingView& v = p.view;
  // The old cell is redrawn while cursor_index still names it; after the change that position
  // would be lost and the cursor's look would stay behind.
  draw_entry(p, v.cursor_index);
  --v.cursor_index;
  // With 100 entries per page, going up from 100 gives 99, below the page start of 100. page_back
  // then turns to page 0 and sets the cursor to (0 + 1) * 100 - 1 = 99. Index -1 is left to the
  // wrap below.
  if (v.cursor_index >= 0 && v.cursor_index < page_start(p)) {
    page_back(p);  // lands on this entry, the last slot of the previous page
    return;
  }
  if (v.cursor_index < 0) {
    if (wrap) {
      v.cursor_index = p.store.last_index();
      v.current_page = v.last_page;
      draw_page(p);
    } else {
      v.cursor_index = 0;
    }
  }
  draw_cursor_entry(p, v.cursor_index);
}

// One step down; past the last entry the cursor wraps to entry 0, or stays without wrap.
void step_down(Program& p, bool wrap) {
  if (empty(p)) return;
  ListingView& v = p.view;
  draw_entry(p, v.cursor_index);
  ++v.cursor_index;
  // Both tests are needed: when the last entry fills the last slot of its page, the next index
  // starts a page that does not exist, and the wrap below must handle it.
  if (v.cursor_index == page_start(p) + v.entries_per_page &&
      v.cursor_index <= p.store.last_index()) {
    page_forward(p);  // lands on this entry, the first slot of the next page
    return;
  }
  if (v.cursor_index > p.store.last_index()) {
    if (wrap) {
      v.cursor_index = 0;
      v.current_page = 0;
      draw_page(p);
    } else {
      v.cursor_index = p.store.last_index();
    }
  }
  draw_cursor_entry(p, v.cursor_index);
}

}  // namespace

void cursor_up(Program& p) {
  step_up(p, true);
}

void cursor_step_up(Program& p) {
  step_up(p, false);
}

void cursor_down(Program& p) {
  step_down(p, true);
}

void cursor_step_down(Program& p) {
  step_down(p, false);
}

void cursor_left(Program& p) {
  if (empty(p)) return;
  ListingView& v = p.view;
  draw_entry(p, v.cursor_index);
  int index = v.cursor_index;
  // Left of the first column the move stays on the same page; it does not turn to the previous
  // one.
  if (index - COLUMN_ENTRIES < page_start(p)) {
    // From the first column to the same row of the rightmost column that has an entry there.
    index += v.entries_per_page - COLUMN_ENTRIES;
    const int last = p.store.last_index();
    // The division rounds up to the number of whole columns to go back. With 100 entries per page,
    // last entry 49 and the cursor on 15, index is first 95; (95 - 49 + 19) / 20 = 3 columns back
    // gives 35, in the same row.
    if (index > last)
      index -= COLUMN_ENTRIES * ((index - last + COLUMN_ENTRIES - 1) / COLUMN_ENTRIES);
  } else {
    index -= COLUMN_ENTRIES;
  }
  v.cursor_index = static_cast<int16_t>(index);
  draw_cursor_entry(p, v.cursor_index);
}

void cursor_right(Program& p) {
  if (empty(p)) return;
  ListingView& v = p.view;
  draw_entry(p, v.cursor_index);
  const int index = v.cursor_index + COLUMN_ENTRIES;
  // A shorter column to the right counts as no column: with last entry 49, going right from 35
  // would reach 55, so the cursor returns to 15 in the first column.
  if (index < page_start(p) + v.entries_per_page && index <= p.store.last_index()) {
    v.cursor_index = static_cast<int16_t>(index);
  } else {
    // The remainder is the row only while entries_per_page is a multiple of COLUMN_ENTRIES, so
    // that every page starts at row 0.
    v.cursor_index = static_cast<int16_t>(v.cursor_index % COLUMN_ENTRIES + page_start(p));
  }
  draw_cursor_entry(p, v.cursor_index);
}

void page_back(Program& p) {
  if (empty(p)) return;
  ListingView& v = p.view;
  if (v.current_page > 0) {
    --v.current_page;
    draw_page(p);
    // A page that has another after it is full, so its last slot holds an entry and needs no check
    // against last_index.
    v.cursor_index = static_cast<int16_t>((v.current_page + 1) * v.entries_per_page - 1);
  } else {
    // On the first page there is nothing to turn to, so the cursor goes to entry 0 without drawing
    // the page.
    draw_entry(p, v.cursor_index);
    v.cursor_index = 0;
  }
  draw_cursor_entry(p, v.cursor_index);
}

void page_forward(Program& p) {
  if (empty(p)) return;
  ListingView& v = p.view;
  const int last = p.store.last_index();
  // On the last page the cursor goes to the last entry. If it is there already, neither branch
  // runs and its cell is just drawn again.
  if (v.current_page == v.last_page && v.cursor_index != last) {
    draw_entry(p, v.cursor_index);
    v.cursor_index = static_cast<int16_t>(last);
  } else if (v.current_page < v.last_page) {
    ++v.current_page;
    draw_page(p);
    // page_start reads current_page, so this has to follow the increment.
    v.cursor_index = static_cast<int16_t>(page_start(p));
  }
  if (v.cursor_index > last) v.cursor_index = static_cast<int16_t>(last);
  draw_cursor_entry(p, v.cursor_index);
}

void cursor_home(Program& p) {
  if (empty(p)) return;
  draw_entry(p, p.view.cursor_index);
  p.view.current_page = 0;
  draw_page(p);
  p.view.cursor_index = 0;
  draw_cursor_entry(p, 0);
}

void toggle_mark(Program& p) {
  if (empty(p)) return;
  const int i = p.view.cursor_index;
  // Directories and other entries that are not files have states of their own, which the negation
  // below must not touch.
  if (!p.store.is_file(i)) return;
  // Negation switches between ENTRY_MARKED and ENTRY_UNMARKED, which works only as long as the two
  // are opposite, nonzero values.
  p.store.set_state(i, static_cast<int16_t>(-p.store.state(i)));
  // The mark is read after the change, so a file just marked is added and one just unmarked is
  // subtracted. The cell is not redrawn here.
  adjust_marked_sum(p, p.store.size(i), p.store.is_marked(i) ? 1 : -1);
}

void set_all_marks(Program& p, bool mark) {
  if (empty(p)) return;
  p.store.marked_sum = 0;
  const int16_t shown = p.view.current_page;
  const int per_page = p.view.entries_per_page;
  for (int page = 0; page <= p.view.last_page; ++page) {
    // draw_page works on the current page, so current_page is moved through the listing and put
    // back after the loop.
    p.view.current_page = static_cast<int16_t>(page);
    for (int i = page * per_page; i < (page + 1) * per_page && i <= p.store.last_index(); ++i) {
      if (p.store.is_file(i)) p.store.set_state(i, mark ? ENTRY_MARKED : ENTRY_UNMARKED);
    }
    draw_page(p);
  }
  p.view.current_page = shown;
  // The loop leaves the sum alone; it is built once here from the final marks, so files marked
  // before are not counted twice.
  recompute_marked_sum(p);
}

void reverse_marks(Program& p) {
  if (empty(p)) return;
  p.store.marked_sum = 0;
  const int16_t shown = p.view.current_page;
  const int per_page = p.view.entries_per_page;
  for (int page = 0; page <= p.view.last_page; ++page) {
    p.view.current_page = static_cast<int16_t>(page);
    // With several pages each must be on the screen before draw_entry changes its cells one by
    // one. A single page needs no turning.
    if (p.view.last_page > 0) draw_page(p);
    for (int i = page * per_page; i < (page + 1) * per_page && i <= p.store.last_index(); ++i) {
      if (!p.store.is_file(i)) continue;
      p.store.set_state(i, static_cast<int16_t>(-p.store.state(i)));
      draw_entry(p, i);
      // The sum began at 0, so files that become marked are added and those that lose their mark
      // need no subtraction.
      if (p.store.is_marked(i)) adjust_marked_sum(p, p.store.size(i), 1);
    }
  }
  p.view.current_page = shown;
  // The walk ends with the last page on the screen, so the page the user was on is drawn again,
  // then its cursor.
  draw_page(p);
  draw_cursor_entry(p, p.view.cursor_index);
}

bool any_marked(const Program& p) {
  return p.store.any_marked();
}

std::string cursor_entry_name(const Program& p) {
  if (p.store.empty()) return "";
  return std::string(p.store.name(p.view.cursor_index)).substr(0, CURSOR_NAME_BUFFER - 1);
}

void adjust_marked_sum(Program& p, uint32_t size, int sign) {
  // Each file counts in whole 1024-byte units: 0 stays 0, 1 gives 1024 and 1025 gives 2048.
  // Widening to 64 bits first keeps a size near the 32-bit limit from wrapping when 1023 is added.
  const uint64_t rounded = (static_cast<uint64_t>(size) + 1023) / 1024 * 1024;
  if (sign >= 0) {
    p.store.marked_sum += rounded;
  } else {
    // The sum is unsigned, so taking away more than it holds would wrap to a huge number; it stops
    // at 0.
    p.store.marked_sum = p.store.marked_sum > rounded ? p.store.marked_sum - rounded : 0;
  }
}

void recompute_marked_sum(Program& p) {
  p.store.marked_sum = 0;
  for (int i : p.store.marked()) adjust_marked_sum(p, p.store.size(i), 1);
}

// Only the cursor and page are set, nothing is drawn. An empty listing leaves both untouched.
void place_cursor_after_read(Program& p, const CursorHints& hints) {
  const EntryStore& s = p.store;
  if (s.last_index() < 0) return;
  auto name_of = [&](int i) { return s.name(i); };

  const std::string& left_dir = hints.left_dir;
  if (!left_dir.empty()) {
    std::string dir = left_dir;
    // Without this the last component would be empty: "a:\src\lib\" must give "lib".
    if (ends_with_separator(dir)) dir.pop_back();
    const size_t cut = last_separator(dir, true);
    const std::string wanted =
        fold_name_case(p, cut == std::string::npos ? dir : dir.substr(cut + 1));
    for (int i = 0; i <= s.last_index(); ++i) {
      // The state test keeps a file of the same name from being taken for the directory.
      if (s.state(i) == ENTRY_DIR && wanted == name_of(i)) {
        put_cursor_on(p, i);
        // This leaves only the loop: the position stands if cursor_name is empty, otherwise the
        // search below sets it anew.
        break;
      }
    }
  }

  const std::string& cursor_name = hints.cursor_name;
  if (!cursor_name.empty()) {
    // The entry of exactly that name first: a prefix alone could pick "src2" for "src".
    for (int i = 0; i <= s.last_index(); ++i) {
      if (cursor_name == name_of(i)) return put_cursor_on(p, i);
    }
    // The first match in listing order wins when several names begin with cursor_name.
    for (int i = 0; i <= s.last_index(); ++i) {
      if (std::strncmp(name_of(i), cursor_name.c_str(), cursor_name.size()) == 0) {
        return put_cursor_on(p, i);
      }
    }
    const std::string& following = hints.following_entry_name;
    for (int i = 0; i <= s.last_index(); ++i) {
      if (!following.empty() && following == name_of(i)) return put_cursor_on(p, i);
    }
    // Reached when neither name is in the listing, for example after the last entry was deleted
    // and there was no following name.
    put_cursor_on(p, s.last_index());
  }
}

}  // namespace kavri
