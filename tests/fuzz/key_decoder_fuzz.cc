// The key decoder under reads and pauses that the input drives. Byte 0 picks the terminal's
// character set (UTF-8, Shift_JIS, EUC-JP); then each op byte is a read of terminal bytes
// (optionally after a stall: time the program spent busy while the bytes may already have been
// waiting) or an empty poll after some idle time (or up to the pending deadline). The same
// input is decoded again as a reference with every stall removed and every read split into
// single bytes: the keys must come out the same, because only idle time may resolve a lone
// ESC or end a paste, and read boundaries mean nothing. Each key is well formed on its own.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/terminal/cp932.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_charset.h"
#include "text/sjis.h"

namespace {

using fuzz_support::InputReader;
using pc98::KeyEvent;
using pc98::KeyKind;
using std::chrono::milliseconds;
using terminal::KeyClock;
using terminal::KeyDecoder;

enum class OpKind { READ, STALLED_READ, IDLE, TO_DEADLINE };

struct Op {
  OpKind kind = OpKind::READ;
  std::string bytes;         // READ
  milliseconds duration{0};  // STALLED_READ: the stall; IDLE: the pause
  bool empty_read = false;   // IDLE: an empty read instead of a tick
  bool just_before = false;  // TO_DEADLINE: one millisecond short of it
};

std::vector<Op> parse_ops(InputReader& in) {
  std::vector<Op> ops;
  while (!in.empty()) {
    const uint8_t b = in.byte();
    Op op;
    op.kind = static_cast<OpKind>(b >> 6);
    const int low = b & 0x3F;
    switch (op.kind) {
      case OpKind::STALLED_READ:
        op.duration = milliseconds(in.byte());
        [[fallthrough]];
      case OpKind::READ:
        op.bytes = std::string(in.bytes(static_cast<size_t>(low) + 1));
        if (op.bytes.empty()) return ops;  // the input ended: no read (an empty one is a poll)
        break;
      case OpKind::IDLE:
        op.duration = milliseconds((low >> 1) * 8 + 1);  // 1 to 249 ms
        op.empty_read = low & 1;
        break;
      case OpKind::TO_DEADLINE:
        op.just_before = low & 1;
        break;
    }
    ops.push_back(std::move(op));
  }
  return ops;
}

struct Run {
  std::vector<KeyEvent> events;
  std::vector<bool> pending_after_op;  // a deadline after each op
  std::optional<int> kitty_flags;
  int device_attribute_replies = 0;
};

std::string describe(const KeyEvent& e) {
  return std::to_string(static_cast<int>(e.kind)) + "/" + std::to_string(e.number) +
         (e.shift ? "/S/" : "//") + fuzz_support::printable(e.bytes);
}

std::string describe(const std::vector<KeyEvent>& events) {
  std::string out;
  for (const KeyEvent& e : events) out += describe(e) + " ";
  return out;
}

std::vector<KeyEvent> tail(const std::vector<KeyEvent>& events, size_t from) {
  return {events.begin() + static_cast<std::ptrdiff_t>(from),
          events.begin() + static_cast<std::ptrdiff_t>(std::min(events.size(), from + 8))};
}

// Whole CP932 characters, none a control byte.
bool plain_cp932(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (text::is_lead_byte(b)) {
      if (i + 1 >= bytes.size() || !text::is_trail_byte(static_cast<uint8_t>(bytes[++i])))
        return false;
    } else if (b < 0x20 || b == 0x7F) {
      return false;
    }
  }
  return true;
}

// Rules every decoded key keeps on its own.
void check_event(const KeyEvent& e, bool& shift_down) {
  if (e.kind == KeyKind::TEXT) {
    FUZZ_CHECK(e.bytes.size() == 1 || e.bytes.size() == 2, "a key is one CP932 character");
    if (e.bytes.size() == 2)
      FUZZ_CHECK(
          text::is_lead_byte(e.bytes[0]) && text::is_trail_byte(static_cast<uint8_t>(e.bytes[1])),
          "a two-byte key is a lead and a trail byte: " + describe(e));
    else
      FUZZ_CHECK(!text::is_lead_byte(e.bytes[0]), "a lead byte never comes alone");
  }
  if (e.kind == KeyKind::PASTE) {
    FUZZ_CHECK(e.bytes.size() <= pc98::PASTE_MAX, "a paste holds at most PASTE_MAX bytes");
    FUZZ_CHECK(plain_cp932(e.bytes),
               "a paste is whole CP932 characters without controls: " + describe(e));
  }
  if (e.kind == KeyKind::FUNCTION)
    FUZZ_CHECK(e.number >= 1 && e.number <= 10, "function keys are f.1 to f.10");
  if (e.kind == KeyKind::SHIFT_PRESS || e.kind == KeyKind::SHIFT_RELEASE) {
    FUZZ_CHECK(shift_down == (e.kind == KeyKind::SHIFT_RELEASE),
               "SHIFT presses and releases alternate");
    shift_down = e.kind == KeyKind::SHIFT_PRESS;
  }
}

Run decode(terminal::TerminalCharset& charset, const std::vector<Op>& ops, bool reference) {
  KeyDecoder decoder(charset);
  Run run;
  KeyClock::time_point now = KeyClock::time_point{} + std::chrono::hours(1);
  bool shift_down = false;
  for (const Op& op : ops) {
    const size_t before = run.events.size();
    switch (op.kind) {
      case OpKind::STALLED_READ:
        if (!reference) now += op.duration;
        [[fallthrough]];
      case OpKind::READ:
        if (reference) {
          for (char c : op.bytes) decoder.feed(std::string_view(&c, 1), now, run.events);
        } else {
          decoder.feed(op.bytes, now, run.events);
        }
        break;
      case OpKind::IDLE:
        now += op.duration;
        if (op.empty_read)
          decoder.feed("", now, run.events);
        else
          decoder.tick(now, run.events);
        break;
      case OpKind::TO_DEADLINE:
        if (std::optional<KeyClock::time_point> deadline = decoder.deadline()) {
          now = *deadline - (op.just_before ? milliseconds(1) : milliseconds(0));
          decoder.tick(now, run.events);
          if (!op.just_before)
            FUZZ_CHECK(!decoder.deadline(), "a tick at the deadline resolves what was pending");
        }
        break;
    }
    for (size_t i = before; i < run.events.size(); ++i) check_event(run.events[i], shift_down);
    const std::optional<KeyClock::time_point> deadline = decoder.deadline();
    FUZZ_CHECK(!deadline || *deadline > now, "what is pending has its deadline ahead");
    run.pending_after_op.push_back(deadline.has_value());
  }
  run.kitty_flags = decoder.kitty_flags();
  run.device_attribute_replies = decoder.device_attribute_replies();
  return run;
}

}  // namespace

FUZZ_ENTRY {
  static terminal::Cp932 cp932;
  static terminal::TerminalCharset charsets[] = {
      terminal::TerminalCharset(cp932, "UTF-8"),
      terminal::TerminalCharset(cp932, "SHIFT_JIS"),
      terminal::TerminalCharset(cp932, "EUC-JP"),
  };
  InputReader in(data, size);
  terminal::TerminalCharset& charset = charsets[in.byte() % std::size(charsets)];
  const std::vector<Op> ops = parse_ops(in);
  charset.reset();
  const Run real = decode(charset, ops, false);
  charset.reset();
  const Run reference = decode(charset, ops, true);
  size_t same = 0;
  while (same < real.events.size() && same < reference.events.size() &&
         describe(real.events[same]) == describe(reference.events[same]))
    ++same;
  FUZZ_CHECK(same == real.events.size() && same == reference.events.size(),
             "keys depend on when the bytes were read: from key " + std::to_string(same) + " on " +
                 describe(tail(real.events, same)) + "instead of " +
                 describe(tail(reference.events, same)));
  FUZZ_CHECK(real.pending_after_op == reference.pending_after_op,
             "a sequence is pending after a read only as it is in one piece");
  FUZZ_CHECK(real.kitty_flags == reference.kitty_flags &&
                 real.device_attribute_replies == reference.device_attribute_replies,
             "replies to queries do not depend on the reads");
  return 0;
}
