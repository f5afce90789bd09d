// The key loop of a modal screen (the selector, the history screen, the incremental search):
// it polls until RET, ESC or, where the screen takes it, TAB ends it; the cursor keys move the
// highlight of the screen's cell list; every other key goes to the screen.
#pragma once

#include <cstdint>
#include <functional>

#include "core/program.h"
#include "navigation/cell_list.h"

namespace kavri {

enum class KeyLoopEnd { RET, TAB, ESC };

struct KeyLoop {
  bool tab_ends = false;              // TAB (KeyTable.view) ends the loop
  CellList* cells = nullptr;          // moved by KeyTable.up, down, left and right when given
  std::function<void()> before_poll;  // run before the first poll and after each key
  std::function<void(uint16_t key)> on_key;  // every other key, as it was typed
};

// A double-byte character typed goes nowhere (poll_key takes it whole): none of these screens
// has a use for one.
KeyLoopEnd run_key_loop(Program& p, const KeyLoop& loop);

}  // namespace kavri
