// One poll per pass; the screen's own drawing runs only when something may have changed it.
#include "navigation/modal_keys.h"

#include "console/keyboard_input.h"

namespace kavri {

KeyLoopEnd run_key_loop(Program& p, const KeyLoop& loop) {
  bool keyed = true;  // a key came since before_poll last ran
  for (;;) {
    if (keyed && loop.before_poll) loop.before_poll();
    keyed = false;
    const uint16_t key = poll_key(p);
    if (key == 0) continue;
    keyed = true;
    if (key == KEY_ESC) return KeyLoopEnd::ESC;
    if (key == KEY_RET) return KeyLoopEnd::RET;
    if (loop.tab_ends && is_key_code(key, p.keys.view)) return KeyLoopEnd::TAB;
    if (loop.cells) {
      if (auto move = highlight_move_of(p.keys, key)) {
        loop.cells->move(*move);
        continue;
      }
    }
    if (loop.on_key) loop.on_key(key);
  }
}

}  // namespace kavri
