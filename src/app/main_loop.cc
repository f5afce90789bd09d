// The main loop: resolve, read, sort and draw the listing, then poll one key at a time and run
// the first dispatch row whose key matches; each row names the step at which the loop goes on
// (from RESOLVE down to DETAILS). Keys are folded to upper case and compared with the KeyTable
// codes as signed bytes, so a code of 80h or above never matches.
#include "app/main_loop.h"

#include <string>

#include "app/run_sequences.h"
#include "console/frame.h"
#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "fileops/drive_state.h"
#include "listing/cursor_marks.h"
#include "listing/directory_reader.h"
#include "listing/entry_names.h"
#include "listing/listing_display.h"
#include "listing/path_scan.h"
#include "listing/sort_orders.h"
#include "navigation/path_lines.h"

namespace kavri {
namespace {

enum class Step { RESOLVE, READ, SORT, HEADER, REDRAW, PAGE, STATUS, CURSOR, POLL, DETAILS, END };

bool has_entries(const Program& p) {
  return !p.store.empty();
}

bool is_directory(const Program& p, int index) {
  return p.store.is_directory(index);
}

// The stored name of the cursor entry, or "" for an empty listing.
std::string cursor_entry_name(const Program& p) {
  if (!has_entries(p)) return "";
  std::string name = p.store.name(p.view.cursor_index);
  return name.substr(0, CURSOR_NAME_BUFFER - 1);
}

// A KeyTable code compared as a signed byte widened to 16 bits.
bool matches(uint16_t key, uint8_t code) {
  return static_cast<int16_t>(static_cast<int8_t>(code)) == static_cast<int16_t>(key);
}

void resolve(Program& p) {
  show_cursor(p, false);
  resolve_goto_path(p);
}

void read(Program& p) {
  LoopState& s = p.loop;
  if (ends_with_separator(s.list_spec)) s.list_spec += s.list_mask;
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
  if (read_directory(p, s.list_dir, s.list_spec) < 0) show_not_found(p);
  p.view.last_page = static_cast<int16_t>(p.store.last_index() / p.view.entries_per_page);
}

void sort(Program& p) {
  sort_entries(p);
  if (has_entries(p)) {
    const LoopState& s = p.loop;
    place_cursor_after_read(p, {s.left_dir, s.cursor_name, s.following_entry_name});
  }
}

// Row 12 on a directory. The full path is at most 79 characters; a directory that cannot
// be written within that leaves the listing as it is, with the message of a failed change.
Step enter_directory(Program& p) {
  LoopState& s = p.loop;
  std::string name = p.store.name(p.view.cursor_index);
  std::string full;
  if (!full_path(p, s.list_dir + name, full)) {
    show_message(p, CHANGE_DIRECTORY_FAILED, "", 0);
    return Step::STATUS;
  }
  s.left_dir = name == ".." ? s.list_dir.substr(0, LEFT_DIR_BUFFER - 1) : std::string();
  s.cursor_name.clear();
  s.work_path = s.list_dir + name;
  if (!ends_with_separator(full)) full += '\\';
  s.list_spec = full + s.list_mask;
  return Step::READ;
}

Step toggle_layout(Program& p) {
  p.settings.detail_layout = !p.settings.detail_layout;
  set_listing_mode(p);  // entries_per_page, the blank cell and the cell layout
  p.view.last_page = static_cast<int16_t>(p.store.last_index() / p.view.entries_per_page);
  p.view.current_page = static_cast<int16_t>(p.view.cursor_index / p.view.entries_per_page);
  clear_list_area(p);
  draw_page(p);
  return Step::CURSOR;
}

// The rows that are tried whether or not the listing has entries (1-3 and 5-9); END when
// the key matched none of them.
Step dispatch_always(Program& p, uint16_t key, bool shifted) {
  const KeyTable& k = p.keys;
  LoopState& s = p.loop;
  if (matches(key, k.refresh)) {
    clear_screen(p);
    s.cursor_name = cursor_entry_name(p);
    return Step::READ;
  }
  if (matches(key, k.path)) {
    if (has_entries(p)) draw_entry(p, p.view.cursor_index);
    if (shift_held(p)) {
      // The path history joins here: a path chosen by choose_from_history goes to goto_path,
      // cursor_name is cleared and the loop goes on at RESOLVE; nothing chosen, at REDRAW.
      return Step::REDRAW;
    }
    if (prompt_for_path(p, s.work_path, s.goto_path) == 0) {
      s.cursor_name.clear();
      return Step::RESOLVE;
    }
    return Step::REDRAW;
  }
  if (matches(key, k.change_dir)) {
    s.goto_path = s.list_dir;
    if (change_to_listing_directory(p, s.list_dir) == 0) {
      s.cursor_name = cursor_entry_name(p);
      return Step::RESOLVE;
    }
    show_message(p, CHANGE_DIRECTORY_FAILED, "", 0);
    return Step::STATUS;
  }
  if (has_entries(p) && matches(key, k.kilobytes)) {
    p.settings.kilobyte_sizes = !p.settings.kilobyte_sizes;
    return p.settings.detail_layout ? Step::PAGE : Step::STATUS;
  }
  if (matches(key, k.layout)) return toggle_layout(p);
  if (matches(key, k.sort)) {
    p.settings.sort_order = (p.settings.sort_order + (shifted ? 4 : 1)) % 5;
    s.cursor_name = cursor_entry_name(p);
    return Step::SORT;
  }
  if (matches(key, k.execute)) {
    // The command execution joins here: execute_command(pause_each = SHIFT held), then
    // clear_screen, draw_title_line, draw_guide_line and on at REDRAW. Until then the key
    // changes nothing.
    return Step::POLL;
  }
  if (matches(key, k.verify)) {
    p.settings.verify_copies = !p.settings.verify_copies;
    put_text_at(p, Column{75}, Row{0}, "nb/tk",
                p.settings.verify_copies ? ATTR_WHITE_REVERSE : ATTR_WHITE_UNDERLINE);
    return Step::POLL;
  }
  if (matches(key, k.shell)) {
    // The command interpreter joins here: run_shell(list_mask), then on at REDRAW.
    return Step::POLL;
  }
  return Step::END;
}

// Rows 10-28, tried only when the listing has entries.
Step dispatch_entries(Program& p, uint16_t key, bool shifted) {
  const KeyTable& k = p.keys;
  int cursor = p.view.cursor_index;
  if (matches(key, k.reverse_marks)) {
    reverse_marks(p);
    return Step::DETAILS;
  }
  if (matches(key, k.clear_marks)) {
    set_all_marks(p, shifted);
    return Step::REDRAW;
  }
  if (key == KEY_RET || key == KEY_SPACE) {
    if (key == KEY_RET && is_directory(p, cursor)) return enter_directory(p);
    if (!is_directory(p, cursor)) toggle_mark(p);
    if (shift_held(p)) {
      cursor_step_up(p);
    } else {
      cursor_step_down(p);
    }
    return Step::DETAILS;
  }
  struct Move {
    uint8_t code;
    void (*move)(Program&);
  };
  const Move moves[] = {{k.down, cursor_down}, {k.left, cursor_left},  {k.right, cursor_right},
                        {k.up, cursor_up},     {k.page_up, page_back}, {k.page_down, page_forward},
                        {k.top, cursor_home}};
  for (const Move& m : moves) {
    if (matches(key, m.code)) {
      m.move(p);
      return Step::DETAILS;
    }
  }
  // view: a file goes to the pager (view_file, then clear_screen, draw_title_line,
  // draw_guide_line, on at REDRAW); a directory does nothing.
  // erase: draw_entry, cursor_name, delete_marked_command; non-zero on at READ, else STATUS.
  // copy: draw_entry, copy_command, recompute_marked_sum, on at STATUS.
  // move: draw_entry, cursor_name, move_command; -1 on at STATUS, else READ.
  // rename: rename_command(cursor), on at STATUS.
  // remove_dir: a file does nothing (STATUS); a directory goes to remove_directory_command,
  // then left_dir and cursor_name are cleared and the loop goes on at READ.
  // search: incremental_search, on at DETAILS.
  // add_history: with SHIFT held, history_add(list_dir).
  // These commands join the rows here; until they do, their keys change nothing, like any
  // other key.
  return Step::DETAILS;
}

Step read_and_dispatch(Program& p) {
  for (;;) {
    uint16_t key = poll_key(p);
    if (key == KEY_ESC) return Step::END;
    draw_marked_sum(p);
    bool shifted = false;
    if (shift_held(p)) {
      draw_alt_guide_line(p);
      while (shift_held(p)) {
        key = poll_key(p);
        if (key) break;
      }
      draw_guide_line(p);
      shifted = true;
    }
    if (key >= 'a' && key <= 'z') key = static_cast<uint16_t>(key - 'a' + 'A');
    if (key == KEY_ESC) return Step::END;
    if (key == 0) continue;
    Step next = dispatch_always(p, key, shifted);
    if (next != Step::END) return next;
    if (!has_entries(p)) continue;
    return dispatch_entries(p, key, shifted);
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
        resolve(p);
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
        if (has_entries(p)) {
          draw_cursor_entry(p, p.view.cursor_index);
          draw_entry_details(p, p.view.cursor_index);
        }
        draw_guide_line(p);
        [[fallthrough]];
      case Step::POLL:
        step = read_and_dispatch(p);
        if (step == Step::END) {
          if (quit_sequence(p)) return 0;
          step = Step::STATUS;
        }
        break;
      case Step::DETAILS:
        if (has_entries(p)) draw_entry_details(p, p.view.cursor_index);
        step = Step::POLL;
        break;
      case Step::END:
        return 0;
    }
  }
}

}  // namespace kavri
