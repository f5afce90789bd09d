// The kitty keyboard protocol: asking whether the terminal speaks it, and the flags pushed so
// that it reports SHIFT going down and up. The query is followed by a primary device
// attributes request, which every terminal answers, so a terminal without the protocol costs
// one round trip and its answer never reaches the screen.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "platform/pc98/key_event.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/tty.h"

namespace terminal {

// Disambiguate (1), event types (2), all keys as escape codes (8), associated text (16): SHIFT
// presses and releases are reported, and typed text still comes with each key.
inline constexpr int KITTY_FLAGS = 1 | 2 | 8 | 16;
inline constexpr const char* KITTY_PUSH = "\x1b[>27u";
inline constexpr const char* KITTY_POP = "\x1b[<u";
// A terminal that has not answered by then is taken not to speak the protocol.
inline constexpr std::chrono::milliseconds QUERY_TIMEOUT{500};

// Sends CSI ? u and CSI c and waits for the device attributes. Returns the kitty flags when the
// terminal reported them. Keys typed meanwhile are decoded into keys.
std::optional<int> query_kitty_flags(Tty& tty, KeyDecoder& decoder,
                                     std::vector<pc98::KeyEvent>& keys);

}  // namespace terminal
