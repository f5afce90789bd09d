// The selector walks full paths: the directory shown is always a converted full path, and RET
// or TAB converts it again with the highlighted name appended, which resolves "." and "..". A
// name whose path would pass the 79 characters of a full path is refused with the selector's
// message and the walk stays where it is, so no cut path is ever shown or returned.
#include "navigation/directory_selector.h"

#include <cstring>

#include "console/frame.h"
#include "console/screen_writer.h"
#include "fileops/drive_state.h"
#include "listing/directory_reader.h"
#include "listing/entry_names.h"
#include "listing/listing_display.h"
#include "listing/path_scan.h"
#include "listing/sort_orders.h"
#include "navigation/modal_keys.h"
#include "navigation/path_fit.h"
#include "navigation/path_lines.h"
#include "platform/dos/dos.h"

namespace kavri {
namespace {

// "目的のﾃﾞｨﾚｸﾄﾘを選択してください。[TAB] "
constexpr const char* SELECTOR_PROMPT =
    "\x96\xda\x93\x49\x82\xcc\xc3\xde\xa8\xda\xb8\xc4\xd8\x82\xf0\x91\x49\x91\xf0\x82\xb5\x82\xc4"
    "\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42[TAB] ";
// "\a指定 dir が存在しないか path が長すぎです [%s]"
constexpr const char* DIRECTORY_REFUSED =
    "\a\x8e\x77\x92\xe8 dir \x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xc8\x82\xa2\x82\xa9 path "
    "\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xc5\x82\xb7 [%s]";
// "\a選択できる最大数 100 を越えています。"
constexpr const char* TOO_MANY_DIRECTORIES =
    "\a\x91\x49\x91\xf0\x82\xc5\x82\xab\x82\xe9\x8d\xc5\x91\xe5\x90\x94 100 "
    "\x82\xf0\x89\x7a\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42";
constexpr size_t REFUSED_TAIL = 12;  // characters of the path in the message's brackets
constexpr int CHOICE_COLUMN = 9;
constexpr size_t CHOICE_WIDTH = 71;
constexpr size_t NAME_WIDTH = 12;
constexpr int LIST_TOP = 3;
constexpr int SHORT_COLUMN_STEP = 17;  // the short layout's five columns

void put_name(Program& p, const SelectorList& list, int i, std::string_view look) {
  // The long layout has slots for 40 names only; a longer list takes the five short columns.
  Column column{p.view.cell_column[static_cast<size_t>(i)]};
  Row row{p.view.cell_row[static_cast<size_t>(i)]};
  if (p.settings.detail_layout && list.last() >= LONG_MODE_ENTRIES) {
    column = Column{i / CELL_ROWS * SHORT_COLUMN_STEP};
    row = Row{LIST_TOP + i % CELL_ROWS};
  }
  locate_cursor(p, column, row);
  console_write(p, look);
  std::string name = list.name(i);
  name.resize(NAME_WIDTH, ' ');
  write_stderr(p, name);
  reset_attributes(p);
}

void write_prompt(Program& p) {
  open_message_line(p);
  console_write(p, SELECTOR_PROMPT);
}

// The index of the directory just left (left_dir, ending with a separator) in the list, 0 when
// it is not there.
int left_directory_index(Program& p, const SelectorList& list, std::string left_dir) {
  if (left_dir.empty()) return 0;
  left_dir.pop_back();
  const size_t cut = last_separator(left_dir);
  if (cut == std::string::npos) return 0;
  const std::string name = fold_name_case(p, left_dir.substr(cut + 1));
  for (int i = 0; i <= list.last(); ++i) {
    if (!list.is_root_entry(i) && list.name(i) == name) return i;
  }
  return 0;
}

// The full path that RET or TAB reaches from the directory shown through the highlighted
// name; false, with the refusal shown, when it would be too long.
bool path_through(Program& p, const SelectorList& list, const std::string& shown,
                  std::string& out) {
  std::string path = with_separator(shown);
  if (!list.is_root_entry(list.highlighted())) path += list.name(list.highlighted());
  if (full_path(p, path, out)) return true;
  show_message(p, DIRECTORY_REFUSED, path, REFUSED_TAIL);
  write_prompt(p);
  return false;
}

void redraw_main_screen(Program& p) {
  clear_list_area(p);
  draw_title_line(p);
  draw_guide_line(p);
  draw_page(p);
  draw_status_fields(p, p.loop.list_dir);
  draw_marked_sum(p);
}

// Refuses a start that names no directory; true when the walk may begin at result.
bool accept_start(Program& p, const std::string& start, std::string& result) {
  if (!full_path(p, start, result)) {
    // A drive that cannot be read fails the conversion: say that, not that the path is bad.
    const char letter = start.size() >= 2 && start[1] == ':'
                            ? start[0]
                            : static_cast<char>('A' + dos::get_current_drive(p.dos));
    if (probe_drive(p, letter, DRIVE_READY) == DriveProbe::NOT_READY) {
      check_drive(p, letter, DRIVE_READY);
    } else {
      show_message(p, DIRECTORY_REFUSED, start, REFUSED_TAIL);
    }
    return false;
  }
  if (!is_root_path(result) && !is_directory_path(p, result)) {
    show_message(p, DIRECTORY_REFUSED, result, REFUSED_TAIL);
    return false;
  }
  // A network name has no drive letter to check.
  if (!is_path_separator(result[0]) &&
      check_drive(p, result[0], DRIVE_READY) == DriveCheck::NOT_READY) {
    return false;
  }
  return true;
}

// The path area of row 2 left blank for the caller.
int finish(Program& p, int status) {
  locate_cursor(p, Column{CHOICE_COLUMN}, Row{2});
  console_write(p, "\x1b[4m");
  write_stderr(p, std::string(CHOICE_WIDTH, ' '));
  reset_attributes(p);
  return status;
}

}  // namespace

void SelectorList::draw_cell(int index, bool highlighted) {
  if (highlighted) {
    draw_selector_cursor(p_, *this, index);
  } else {
    draw_selector_name(p_, *this, index);
  }
}

bool is_root_path(std::string_view path) {
  if (path.size() == 1) return is_path_separator(path[0]);
  return path.size() == 3 && path[1] == ':' && is_path_separator(path[2]) &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool is_directory_path(Program& p, const std::string& path) {
  uint16_t attr = 0;
  return dos::get_attributes(p.dos, path, attr) == dos::OK && (attr & dos::ATTR_DIRECTORY);
}

int load_selector_list(Program& p, SelectorList& list, const std::string& path) {
  std::vector<std::string>& names = list.names_;
  names.clear();
  list.root_entry_ = false;
  list.cut_ = false;

  std::string true_name;
  if (dos::get_true_name(p.dos, path, true_name) != dos::OK) true_name.clear();
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  const bool elsewhere =
      !true_name.empty() && !path.empty() && upper(true_name[0]) != upper(path[0]);

  std::vector<FindRecord> records;
  list_directory(p, path, is_directory_record,
                 p.settings.sort_order != SORT_NONE ? compare_record_names : nullptr, "*.*",
                 records);
  auto name_of = [](const FindRecord& r) {
    const char* name = dos::record_name(r.data());
    return std::string(name, strnlen(name, 13));
  };
  bool has_parent = false;
  for (const FindRecord& r : records) has_parent = has_parent || name_of(r) == "..";

  if (!has_parent) {
    // A drive's own root stands for itself; any other directory without a ".." of its own (the
    // root of a substituted, joined or network drive, or a directory that could not be
    // listed) gets "." and "..", so that the user can still go up.
    if (elsewhere || !is_root_path(path)) {
      names = {".", ".."};
    } else {
      names.emplace_back(ROOT_ENTRY_TEXT);
      list.root_entry_ = true;
    }
  }
  for (const FindRecord& r : records) {
    if (names.size() == SELECTOR_CAPACITY) {
      list.cut_ = true;
      break;
    }
    names.push_back(fold_name_case(p, name_of(r)));
  }
  if (names.size() >= 2 && names[0] == "." && names[1] == "..") std::swap(names[0], names[1]);
  list.reset(static_cast<int>(names.size()) - 1);
  return list.last();
}

void draw_selector_choice(Program& p, const SelectorList& list, const std::string& base) {
  std::string path = base;
  if (!list.is_root_entry(list.highlighted())) path += list.name(list.highlighted());
  std::string full;
  // A path too long to convert is shown as it stands; RET and TAB refuse it.
  if (!full_path(p, path, full)) full = path;
  full = display_form(p, full);
  if (full.size() > CHOICE_WIDTH) full = middle_cut(full, CHOICE_WIDTH);
  full.resize(CHOICE_WIDTH, ' ');
  console_write(p, "\x1b[4;42m");
  locate_cursor(p, Column{CHOICE_COLUMN}, Row{2});
  write_stderr(p, full);
  reset_attributes(p);
}

void draw_selector_name(Program& p, const SelectorList& list, int i) {
  put_name(p, list, i, "\x1b[4m");
}

void draw_selector_cursor(Program& p, const SelectorList& list, int i) {
  // Each attribute sequence starts again from the plain attribute, so the highlight's green
  // reverse and the underline go in one sequence.
  put_name(p, list, i, "\x1b[4;42m");
}

int select_directory(Program& p, std::string& result, const std::string& start_text) {
  const std::string saved = result;
  const std::string start = start_text;  // result may be the very buffer start came in
  if (!accept_start(p, start, result)) return finish(p, -1);

  write_prompt(p);
  std::string shown = result;
  std::string left_dir;
  SelectorList list(p);
  for (;;) {
    load_selector_list(p, list, shown);
    list.reset(list.last(), left_directory_index(p, list, left_dir));
    clear_list_area(p);
    list.draw_all();
    if (list.cut()) {
      show_message(p, TOO_MANY_DIRECTORIES, "", 0);
      write_prompt(p);
    }
    const std::string base = with_separator(shown);

    KeyLoop loop;
    loop.tab_ends = true;
    loop.cells = &list;
    loop.before_poll = [&] { draw_selector_choice(p, list, base); };
    loop.on_key = [&](uint16_t key) {
      if (is_key_code(key, p.keys.top)) list.highlight(0);
    };
    for (;;) {
      const KeyLoopEnd end = run_key_loop(p, loop);
      if (end == KeyLoopEnd::ESC) {
        result = saved;
        return finish(p, -1);
      }
      if (end == KeyLoopEnd::RET && list.is_root_entry(list.highlighted())) {
        result = saved;
        return finish(p, -1);
      }
      std::string next;
      if (!path_through(p, list, shown, next)) continue;
      if (end == KeyLoopEnd::TAB) {
        result = next;
        redraw_main_screen(p);
        return finish(p, 0);
      }
      left_dir = list.name(list.highlighted()) == ".." ? base : std::string();
      shown = next;
      break;
    }
  }
}

}  // namespace kavri
