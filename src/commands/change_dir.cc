// CLR: the listed directory and its drive become the current ones.
#include "commands/command_rows.h"
#include "console/frame.h"
#include "fileops/drive_state.h"
#include "listing/cursor_marks.h"

namespace kavri {
namespace {

Step change_dir(Program& p, const KeyPress&) {
  LoopState& s = p.loop;
  s.goto_path = s.list_dir;
  if (change_to_listing_directory(p, s.list_dir) == 0) {
    s.cursor_name = cursor_entry_name(p);
    return Step::RESOLVE;
  }
  show_message(p, CHANGE_DIRECTORY_FAILED, "", 0);
  return Step::STATUS;
}

}  // namespace

const CommandRow CHANGE_DIR_ROW = {
    "change directory", RowKey::CODE, &KeyTable::change_dir, false, "", change_dir};

}  // namespace kavri
