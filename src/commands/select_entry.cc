// RET on a directory enters it (".." comes back with the cursor on the directory left); RET
// or space on a file marks or unmarks it, and the cursor moves down, up with SHIFT.
#include "commands/command_rows.h"
#include "console/frame.h"
#include "console/keyboard_input.h"
#include "fileops/drive_state.h"
#include "listing/cursor_marks.h"
#include "listing/path_scan.h"
#include "navigation/path_lines.h"

namespace kavri {
namespace {

// The full path is at most 79 characters; a directory that cannot be written within that
// leaves the listing as it is, with the message of a failed change.
Step enter_directory(Program& p) {
  LoopState& s = p.loop;
  const std::string name = p.store.name(p.view.cursor_index);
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

Step select_entry(Program& p, const KeyPress& press) {
  const int cursor = p.view.cursor_index;
  if (press.key == KEY_RET && p.store.is_directory(cursor)) return enter_directory(p);
  if (!p.store.is_directory(cursor)) toggle_mark(p);
  if (shift_held(p)) {
    cursor_step_up(p);
  } else {
    cursor_step_down(p);
  }
  return Step::DETAILS;
}

}  // namespace

const CommandRow SELECT_ROW = {
    "select",    RowKey::RET_OR_SPACE, nullptr, true, "the cursor moves up instead of down",
    select_entry};

}  // namespace kavri
