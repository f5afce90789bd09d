// The main loop: resolve, read, sort and draw the listing, then poll one key at a time and run
// the first row of the dispatch table that answers it; each row's handler names the step at
// which the loop goes on (from RESOLVE down to DETAILS).
#include "app/main_loop.h"

#include <optional>
#include <string>

#include "app/run_sequences.h"
#include "commands/command_table.h"
#include "console/frame.h"
#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "listing/cursor_marks.h"
#include "listing/directory_reader.h"
#include "listing/listing_display.h"
#include "listing/path_scan.h"
#include "listing/sort_orders.h"
#include "navigation/path_lines.h"

namespace kavri {
namespace {

void read(Program& p) {
  LoopState& s = p.loop;
  // A reading leaves list_spec cut to its directory part; the mask in force goes back on,
  // also after a directory part that ends in a colon (a pattern such as "ab:cd").
  if (ends_with_separator(s.list_spec) || last_single_byte(s.list_spec) == ':') {
    s.list_spec += s.list_mask;
  }
  p.view.cursor_index = 0;
  p.view.current_page = 0;
  p.store.marked_sum = 0;
  release_entries(p);
  draw_title_line(p);
  draw_guide_line(p);
  clear_list_area(p);
  std::string split = s.list_spec;
  s.list_mask = split_path_pattern(split);
  s.list_dir = split;
  draw_path_lines(p, s.list_dir, s.list_mask);
  if (!read_directory(p, s.list_dir, s.list_spec).found) {
    show_not_found(p);
    s.message_on_guide_row = true;
  }
  p.view.last_page = static_cast<int16_t>(p.store.last_index() / p.view.entries_per_page);
}

void sort(Program& p) {
  sort_entries(p);
  if (p.store.empty()) return;
  const LoopState& s = p.loop;
  place_cursor_after_read(p, {s.left_dir, s.cursor_name, s.following_entry_name});
}

// L9: polls until a key reaches a row of the dispatch table; nullopt for ESC (the quit).
std::optional<Step> read_and_dispatch(Program& p) {
  for (;;) {
    uint16_t key = poll_key(p);
    if (key == KEY_ESC) {
      p.loop.message_on_guide_row = false;  // the quit question takes the row
      return std::nullopt;
    }
    draw_marked_sum(p);
    bool shifted = false;
    if (shift_held(p)) {
      // While SHIFT is held the second guide line shows; each poll of this loop replaces the
      // key, so a key read before survives only when SHIFT is gone by the first poll.
      draw_alt_guide_line(p);
      while (shift_held(p)) {
        key = poll_key(p);
        if (key) break;
      }
      draw_guide_line(p);
      shifted = true;
    }
    if (key >= 'a' && key <= 'z') key = static_cast<uint16_t>(key - 'a' + 'A');
    if (key != 0 && p.loop.message_on_guide_row) {
      p.loop.message_on_guide_row = false;
      draw_guide_line(p);
    }
    if (key == KEY_ESC) return std::nullopt;
    if (key == 0) continue;
    const KeyPress press{key, shifted};
    if (const CommandRow* row = find_command(p, press)) return row->run(p, press);
  }
}

}  // namespace

void resolve_goto_path(Program& p) {
  LoopState& s = p.loop;
  if (ends_with_separator(s.goto_path)) s.goto_path += "*.*";
  resolve_listing_path(p, s.goto_path, s.list_spec);
}

int run_program(Program& p, int argc, char** argv) {
  if (int status = start_up(p, argc, argv); status != KEEP_RUNNING) return status;
  Step step = Step::RESOLVE;
  for (;;) {
    switch (step) {
      case Step::RESOLVE:
        show_cursor(p, false);
        resolve_goto_path(p);
        [[fallthrough]];
      case Step::READ:
        read(p);
        [[fallthrough]];
      case Step::SORT:
        sort(p);
        [[fallthrough]];
      case Step::HEADER:
        draw_page_counter(p);
        [[fallthrough]];
      case Step::REDRAW:
        show_cursor(p, false);
        [[fallthrough]];
      case Step::PAGE:
        draw_page(p);
        [[fallthrough]];
      case Step::STATUS:
        draw_path_lines(p, p.loop.list_dir, p.loop.list_mask);
        draw_status_fields(p, p.loop.list_dir);
        [[fallthrough]];
      case Step::CURSOR:
        if (!p.store.empty()) {
          draw_cursor_entry(p, p.view.cursor_index);
          draw_entry_details(p, p.view.cursor_index);
        }
        if (!p.loop.message_on_guide_row) draw_guide_line(p);
        [[fallthrough]];
      case Step::POLL:
        if (std::optional<Step> next = read_and_dispatch(p)) {
          step = *next;
        } else if (std::optional<int> status = quit_sequence(p)) {
          return *status;
        } else {
          step = Step::STATUS;
        }
        break;
      case Step::DETAILS:
        if (!p.store.empty()) draw_entry_details(p, p.view.cursor_index);
        step = Step::POLL;
        break;
    }
  }
}

}  // namespace kavri
