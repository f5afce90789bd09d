// P: a typed path or pattern becomes the next listing; with SHIFT the path history opens
// instead of the prompt.
#include <optional>
#include <string>

#include "commands/command_rows.h"
#include "console/keyboard_input.h"
#include "listing/listing_display.h"
#include "navigation/history_screen.h"
#include "navigation/path_lines.h"

namespace kavri {
namespace {

Step path(Program& p, const KeyPress&) {
  LoopState& s = p.loop;
  if (!p.store.empty()) draw_entry(p, p.view.cursor_index);
  if (shift_held(p)) {
    // A path taken from the history is not added to it again.
    std::optional<std::string> chosen = choose_from_history(p);
    if (!chosen) return Step::REDRAW;
    s.goto_path = *chosen;
    s.cursor_name.clear();
    return Step::RESOLVE;
  }
  if (prompt_for_path(p, s.work_path, s.goto_path) == 0) {
    s.cursor_name.clear();
    return Step::RESOLVE;
  }
  return Step::REDRAW;
}

}  // namespace

const CommandRow PATH_ROW = {
    "path", RowKey::CODE, &KeyTable::path, false, "the path history instead of the prompt", path};

}  // namespace kavri
