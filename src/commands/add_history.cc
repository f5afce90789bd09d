// SHIFT+A puts the listed directory at the front of the path history; A alone does nothing.
#include "commands/command_rows.h"
#include "console/keyboard_input.h"
#include "navigation/history_entries.h"

namespace kavri {
namespace {

Step add_history(Program& p, const KeyPress&) {
  if (shift_held(p)) history_add(p, p.loop.list_dir);
  return Step::DETAILS;
}

}  // namespace

const CommandRow ADD_HISTORY_ROW = {
    "add history", RowKey::CODE, &KeyTable::add_history, true, "nothing happens without SHIFT",
    add_history};

}  // namespace kavri
