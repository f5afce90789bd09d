// The pattern holds printable ASCII only (a blank too in extension mode), in display case, so
// it compares byte for byte with the stored names: the plain name in name mode, the three
// extension columns of the 12-column name in extension mode. Directories never take part.
#include "navigation/incremental_search.h"

#include <string>
#include <string_view>

#include "console/frame.h"
#include "console/screen_writer.h"
#include "listing/cursor_marks.h"
#include "listing/entry_names.h"
#include "listing/listing_display.h"
#include "navigation/modal_keys.h"

namespace kavri {
namespace {

constexpr const char* SEARCH_PROMPT = " i-search mode. : ";
constexpr int PATTERN_COLUMN = 18;
constexpr uint16_t KEY_BS = 0x08;
constexpr size_t EXTENSION_COLUMN = 9, EXTENSION_WIDTH = 3;

struct Pattern {
  std::string text;
  bool extension = false;
};

// The three extension columns of a stored file name, blanks where it is shorter.
std::string extension_columns(std::string_view stored) {
  std::string columns(EXTENSION_WIDTH, ' ');
  for (size_t i = 0; i < EXTENSION_WIDTH && EXTENSION_COLUMN + i < stored.size(); ++i) {
    columns[i] = stored[EXTENSION_COLUMN + i];
  }
  return columns;
}

bool matches(const Pattern& pattern, std::string_view stored) {
  if (!pattern.extension) {
    return !pattern.text.empty() && entry_plain_name(stored).starts_with(pattern.text);
  }
  const std::string_view wanted = std::string_view(pattern.text).substr(1);
  return !wanted.empty() && extension_columns(stored).starts_with(wanted);
}

// Marks exactly the matching files and puts the cursor on the first of them.
void mark_matches(Program& p, const Pattern& pattern) {
  EntryStore& store = p.store;
  int first = -1;
  for (int i = 0; i <= store.last_index(); ++i) {
    if (!store.is_file(i)) continue;
    const bool match = matches(pattern, store.name(i));
    store.set_state(i, match ? ENTRY_MARKED : ENTRY_UNMARKED);
    if (match && first < 0) first = i;
  }
  if (first >= 0) {
    p.view.cursor_index = static_cast<int16_t>(first);
    p.view.current_page = static_cast<int16_t>(first / p.view.entries_per_page);
  }
  draw_page(p);
  recompute_marked_sum(p);
  draw_marked_sum(p);
}

// Applies one key to the pattern; false when the key is not taken.
bool edit_pattern(Pattern& pattern, uint16_t key) {
  if (pattern.text.empty() && key == '.') pattern.extension = true;
  if (key == KEY_BS) {
    if (!pattern.text.empty()) pattern.text.pop_back();
    if (pattern.text.empty()) pattern.extension = false;
    return true;
  }
  const uint16_t lowest = pattern.extension ? 0x20 : 0x21;
  const size_t room = pattern.extension ? SEARCH_EXT_MAX : SEARCH_NAME_MAX;
  if (key < lowest || key > 0x7E || pattern.text.size() >= room) return false;
  pattern.text += static_cast<char>(key);
  return true;
}

}  // namespace

void incremental_search(Program& p) {
  open_message_line(p);
  console_write(p, "\x1b[43m");
  console_write(p, SEARCH_PROMPT);
  reset_attributes(p);
  show_cursor(p, true);

  Pattern pattern;
  KeyLoop loop;
  loop.on_key = [&](uint16_t key) {
    if (!edit_pattern(pattern, key)) return;
    locate_cursor(p, Column{PATTERN_COLUMN}, Row{24});
    console_write(p, "\x1b[0K");
    console_write(p, pattern.text);
    pattern.text = fold_name_case(p, pattern.text);
    mark_matches(p, pattern);
  };
  if (run_key_loop(p, loop) == KeyLoopEnd::ESC) {
    for (int i : p.store.marked()) p.store.set_state(i, ENTRY_UNMARKED);
    draw_page(p);
    recompute_marked_sum(p);
    draw_marked_sum(p);
  }
  show_cursor(p, false);
  draw_page(p);
  draw_cursor_entry(p, p.view.cursor_index);
  draw_entry_details(p, p.view.cursor_index);
  draw_guide_line(p);
}

}  // namespace kavri
