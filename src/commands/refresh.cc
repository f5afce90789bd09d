// HELP: the screen is cleared and the directory read again, the cursor kept on its entry.
#include "commands/command_rows.h"
#include "console/screen_writer.h"
#include "listing/cursor_marks.h"

namespace kavri {
namespace {

Step refresh(Program& p, const KeyPress&) {
  clear_screen(p);
  p.loop.cursor_name = cursor_entry_name(p);
  return Step::READ;
}

}  // namespace

const CommandRow REFRESH_ROW = {"refresh", RowKey::CODE, &KeyTable::refresh, false, "", refresh};

}  // namespace kavri
