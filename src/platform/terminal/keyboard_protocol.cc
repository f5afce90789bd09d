// The query waits in poll() on the terminal until the device-attributes reply is decoded or the
// time is up; either way it returns, so a silent terminal never hangs the start.
#include "platform/terminal/keyboard_protocol.h"

#include <poll.h>

namespace terminal {

std::optional<int> query_kitty_flags(Tty& tty, KeyDecoder& decoder,
                                     std::vector<pc98::KeyEvent>& keys) {
  decoder.clear_replies();
  if (!tty.write_all("\x1b[?u\x1b[c")) return std::nullopt;
  const auto deadline = KeyClock::now() + QUERY_TIMEOUT;
  std::string bytes;
  while (decoder.device_attribute_replies() == 0) {
    const auto now = KeyClock::now();
    if (now >= deadline) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    pollfd p{tty.fd(), POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0) continue;  // EINTR: a signal, go on waiting
    if (ready == 0) continue;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) break;
    bytes.clear();
    if (!tty.read_available(bytes)) break;
    decoder.feed(bytes, KeyClock::now(), keys);
  }
  return decoder.kitty_flags();
}

}  // namespace terminal
