// One poll per pass. A lead byte is followed at once by a second poll: a trail byte there
// completes a double-byte character; anything else (a lone code such as DEL's FCh) was a key
// of its own and the byte read after it is kept for the next pass.
#include "navigation/modal_keys.h"

#include <utility>

#include "console/keyboard_input.h"
#include "text/sjis.h"

namespace kavri {

KeyLoopEnd run_key_loop(Program& p, const KeyLoop& loop) {
  uint16_t kept = 0;
  for (;;) {
    if (loop.before_poll) loop.before_poll();
    uint16_t key = kept ? std::exchange(kept, 0) : poll_key(p);
    if (key == 0) continue;
    if (key <= 0xFF && text::is_lead_byte(static_cast<uint8_t>(key))) {
      const uint16_t next = poll_key(p);
      if (next <= 0xFF && text::is_trail_byte(static_cast<uint8_t>(next))) continue;
      kept = next;
    }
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
