// The kitty keyboard protocol: asking whether the terminal speaks it, and the flags pushed so
// that it reports SHIFT going down and up. The query is followed by a primary device
// attributes request, which every terminal answers, so the answer is complete once those
// attributes come, and a terminal without the protocol never shows them. The answer arrives
// with the keys and is taken from the decoder, so nobody has to wait for it; only before the
// terminal is handed on is it waited for, so that it never reaches another program.
#pragma once

#include <chrono>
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
// The question: the kitty flags (CSI ? u), then the device attributes (CSI c).
inline constexpr const char* KITTY_QUERY = "\x1b[?u\x1b[c";
// A terminal that has not answered by then is taken not to speak the protocol.
inline constexpr std::chrono::milliseconds QUERY_TIMEOUT{500};

// Clears the decoder's replies and sends KITTY_QUERY; false when the terminal is gone.
bool ask_kitty_flags(Tty& tty, KeyDecoder& decoder);

// Whether the answer to a query sent at asked is complete at now (everything waiting having
// been decoded): the device attributes came, or the time for them is up. The kitty flags are
// then the decoder's, nullopt when the terminal reported none.
bool kitty_answer_complete(const KeyDecoder& decoder, KeyClock::time_point asked,
                           KeyClock::time_point now);

// Waits in poll() until the answer to the query sent at asked is complete; keys typed
// meanwhile are decoded into keys. False when the terminal went away first.
bool wait_for_kitty_answer(Tty& tty, KeyDecoder& decoder, KeyClock::time_point asked,
                           std::vector<pc98::KeyEvent>& keys);

}  // namespace terminal
