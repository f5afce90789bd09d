// Shifted keys from the terminal's bytes to what the program polls: each form a terminal sends
// goes through the key decoder and the PC-98 keyboard, and the test records the byte the
// program receives and whether SHIFT shows when it does. SHIFT+- types the character SHIFT
// gives ("_" on a US layout), delivered with SHIFT held (kitty, modifyOtherKeys) or inferred
// (a plain "_").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc98/fake_host.h"
#include "platform/pc98/keyboard.h"
#include "platform/terminal/key_decoder.h"

namespace {

using pc98::KeyEvent;

struct Received {
  int byte = -1;
  bool shift = false;
};

// Decodes the bytes, hands the keys to the machine as one read of a host that reports SHIFT
// or not, and polls until the first byte arrives.
Received receive(const std::string& bytes, bool host_reports_shift) {
  terminal::Cp932 cp932;
  terminal::TerminalCharset utf8(cp932);
  terminal::KeyDecoder decoder(utf8);
  std::vector<KeyEvent> keys;
  decoder.feed(bytes, terminal::KeyClock::now(), keys);
  pc98_testing::FakeHost host;
  host.shift_reported = host_reports_shift;
  host.batches.push_back(keys);
  pc98::Machine m;
  m.host = &host;
  for (int poll = 0; poll < 5; ++poll) {
    const int byte = pc98::poll_console_byte(m);
    if (byte >= 0) return {byte, (pc98::shift_status(m) & 1) != 0};
  }
  return {};
}

TEST(ShiftedKeys, ShiftMinusInEveryForm) {
  const std::string CSI = "\x1b[";
  const std::string SHIFT_DOWN = CSI + "57441;2u", SHIFT_UP = CSI + "57441;1:3u";
  const struct {
    const char* form;
    std::string bytes;
    bool kitty;
    Received want;
  } cases[] = {
      {"kitty, key 45 with SHIFT and the text _",
       SHIFT_DOWN + CSI + "45;2;95u" + SHIFT_UP,
       true,
       {'_', true}},
      {"kitty, the shifted key as an alternate",
       SHIFT_DOWN + CSI + "45:95;2u" + SHIFT_UP,
       true,
       {'_', true}},
      // Without text or alternate the character SHIFT gives is unknown: the key itself, shifted.
      {"kitty, key 45 with SHIFT and no text",
       SHIFT_DOWN + CSI + "45;2u" + SHIFT_UP,
       true,
       {'-', true}},
      {"xterm modifyOtherKeys", CSI + "27;2;95~", false, {'_', true}},
      {"plain _ (xterm, tmux)", "_", false, {'_', true}},
      {"plain - stays unshifted", "-", false, {'-', false}},
      {"kitty keypad minus with SHIFT",
       SHIFT_DOWN + CSI + "57412;2;45u" + SHIFT_UP,
       true,
       {'-', true}},
      {"kitty keypad minus with SHIFT, no text",
       SHIFT_DOWN + CSI + "57412;2u" + SHIFT_UP,
       true,
       {'-', true}},
      {"kitty keypad minus alone", CSI + "57412;;45u", true, {'-', false}},
  };
  for (const auto& c : cases) {
    const Received got = receive(c.bytes, c.kitty);
    EXPECT_EQ(got.byte, c.want.byte) << c.form;
    EXPECT_EQ(got.shift, c.want.shift) << c.form;
  }
}

}  // namespace
