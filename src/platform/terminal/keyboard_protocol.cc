// The wait polls the terminal until the device-attributes reply is decoded or the time is up;
// either way it returns, so a silent terminal never hangs the program.
#include "platform/terminal/keyboard_protocol.h"

#include <poll.h>

#include <string>

namespace terminal {

bool ask_kitty_flags(Tty& tty, KeyDecoder& decoder) {
  decoder.clear_replies();
  return tty.write_all(KITTY_QUERY);
}

bool kitty_answer_complete(const KeyDecoder& decoder, KeyClock::time_point asked,
                           KeyClock::time_point now) {
  return decoder.device_attribute_replies() > 0 || now >= asked + QUERY_TIMEOUT;
}

bool wait_for_kitty_answer(Tty& tty, KeyDecoder& decoder, KeyClock::time_point asked,
                           std::vector<pc98::KeyEvent>& keys) {
  std::string bytes;
  for (;;) {
    const auto now = KeyClock::now();
    if (kitty_answer_complete(decoder, asked, now)) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(asked + QUERY_TIMEOUT - now);
    pollfd p{tty.fd(), POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()) + 1);
    if (ready <= 0) continue;  // the time is up, or a signal (EINTR): look again
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
    bytes.clear();
    if (!tty.read_available(bytes)) return false;
    decoder.feed(bytes, KeyClock::now(), keys);
  }
}

}  // namespace terminal
