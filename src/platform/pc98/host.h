// The seam between the emulated PC-98 and the machine it runs on: a screen to present and a
// source of key events. The real terminal and the headless test back end implement it.
#pragma once

#include <vector>

#include "platform/pc98/key_event.h"

namespace pc98 {

struct Machine;

// A read_keys timeout that waits until a key, a resize or a signal comes, however long that is.
inline constexpr int WAIT_UNTIL_INPUT = -1;

class Host {
 public:
  virtual ~Host() = default;

  // Shows the machine's VRAM and cursor; sends only what changed since the last call.
  virtual void present(const Machine& machine) = 0;

  // Appends the key events that are waiting. When none is waiting, waits up to timeout_ms
  // (0: not at all, WAIT_UNTIL_INPUT: without a limit) for one; returns early on a key, a
  // resize or a signal.
  virtual void read_keys(std::vector<KeyEvent>& out, int timeout_ms) = 0;

  // True when the host reports SHIFT presses and releases itself (SHIFT_PRESS/RELEASE);
  // otherwise the machine infers SHIFT from keys that arrive shifted.
  virtual bool reports_shift() const = 0;

  virtual void bell() = 0;

  // Gives the real terminal to a child program (cooked mode, cursor shown, keyboard
  // protocol popped, bracketed paste off) and takes it back afterwards; the next present
  // repaints everything.
  virtual void release_terminal() = 0;
  virtual void reclaim_terminal() = 0;

  // Suspends the program as the user's CTRL+Z asks: the terminal is given back as for a child,
  // the program stops (job control), and once it is continued the terminal is taken again and
  // the next present repaints everything. Returns when the program runs again.
  virtual void suspend() = 0;
};

}  // namespace pc98
