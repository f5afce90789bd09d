// Key input as the program reads it: polls that never wait for a key, the flush, control keys
// in raw mode, SHIFT as the main loop sees it, the console mode and the interrupt vectors.
#include "console/keyboard_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "support/program_fixture.h"

namespace {

using testing_support::ProgramFixture;

TEST(KeyboardInput, PollOnAnEmptyKeyboardAnswersZero) {
  ProgramFixture f;
  kavri::Program& p = f.start();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kavri::poll_key(p), 0);
  f.host.type("k");
  EXPECT_EQ(kavri::poll_key(p), 'k');
  EXPECT_EQ(kavri::poll_key(p), 0);
}

TEST(KeyboardInput, FlushDiscardsEveryKeyTypedBefore) {
  ProgramFixture f;
  kavri::Program& p = f.start();
  f.host.set_type_ahead(true);
  f.host.type("ab");
  f.host.shifted("C");  // waits a poll for SHIFT to show, and is flushed all the same
  f.host.key(pc98::KeyKind::INS);
  p.machine.input.push_back('q');
  kavri::flush_keys(p);
  f.host.type("z");
  EXPECT_EQ(kavri::wait_key(p), 'z');
  EXPECT_FALSE(kavri::shift_held(p));
}

TEST(KeyboardInput, ControlKeysArriveAsTheirCodesInRawMode) {
  ProgramFixture f;
  kavri::Program& p = f.start();
  kavri::set_console_mode(p, 0, true);
  f.host.type("\x03\x13\x10");
  EXPECT_EQ(kavri::wait_key(p), 0x03);
  EXPECT_EQ(kavri::wait_key(p), 0x13);
  EXPECT_EQ(kavri::wait_key(p), 0x10);
}

// One pass of the main loop's key read: a poll, then, while SHIFT is held, polls until a key
// comes; the key and whether SHIFT was seen.
std::pair<uint16_t, bool> read_like_the_main_loop(kavri::Program& p) {
  uint16_t key = kavri::poll_key(p);
  bool shifted = false;
  if (kavri::shift_held(p)) {
    while (kavri::shift_held(p)) {
      key = kavri::poll_key(p);
      if (key) break;
    }
    shifted = true;
  }
  return {key, shifted};
}

TEST(KeyboardInput, ShiftIsSeenBeforeAShiftedKeyAndWhileItsCommandRuns) {
  using Script = std::function<void(headless::HeadlessHost&)>;
  const struct {
    const char* name;
    bool reports_shift;
    Script script;
    std::vector<std::pair<uint16_t, bool>> keys;
  } cases[] = {
      {"inferred, then a plain key",
       false,
       [](auto& h) {
         h.shifted("S");
         h.type("s");
       },
       {{'S', true}, {'s', false}}},
      {"inferred, two shifted keys",
       false,
       [](auto& h) { h.shifted("AB"); },
       {{'A', true}, {'B', true}}},
      {"inferred, shifted editing key",
       false,
       [](auto& h) { h.key(pc98::KeyKind::HOME_CLR, true); },
       {{0x1E, true}}},
      {"reported, then a plain key",
       true,
       [](auto& h) {
         h.shift_down();
         h.shifted("S");
         h.shift_up();
         h.type("s");
       },
       {{'S', true}, {'s', false}}},
      {"reported, two keys under one press",
       true,
       [](auto& h) {
         h.shift_down();
         h.shifted("AB");
         h.shift_up();
       },
       {{'A', true}, {'B', true}}},
      {"plain keys", false, [](auto& h) { h.type("ab"); }, {{'a', false}, {'b', false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    kavri::Program& p = f.start();
    f.host.set_reports_shift(c.reports_shift);
    c.script(f.host);
    for (const auto& want : c.keys) {
      std::pair<uint16_t, bool> got{0, false};
      for (int pass = 0; pass < 10 && got.first == 0; ++pass) got = read_like_the_main_loop(p);
      EXPECT_EQ(got, want);
      EXPECT_EQ(kavri::shift_held(p), want.second);  // as the command runs
    }
    // Inferred SHIFT goes at the next empty poll; a reported release is the host's next key.
    EXPECT_EQ(kavri::poll_key(p), 0);
    EXPECT_EQ(kavri::poll_key(p), 0);
    EXPECT_FALSE(kavri::shift_held(p));
  }
}

TEST(KeyboardInput, ShiftHeldLooksAtBitZeroOnly) {
  ProgramFixture f;
  kavri::Program& p = f.start();
  p.machine.bios.b053a = 0x1E;  // CAPS, KANA, GRPH and CTRL
  EXPECT_FALSE(kavri::shift_held(p));
  f.host.shift_down();
  EXPECT_EQ(kavri::poll_key(p), 0);
  EXPECT_TRUE(kavri::shift_held(p));
  EXPECT_EQ(p.machine.bios.b053a, 0x1F);
}

TEST(KeyboardInput, ConsoleModeSetsRawBitAndBreakChecking) {
  ProgramFixture f;
  kavri::Program& p = f.start();
  uint16_t info = 0;
  ASSERT_EQ(dos::get_device_info(p.dos, 0, info), 0);
  ASSERT_TRUE(info & 0x80);
  for (bool raw : {true, false, true}) {
    kavri::set_console_mode(p, 0, raw);
    ASSERT_EQ(dos::get_device_info(p.dos, 0, info), 0);
    EXPECT_EQ((info & 0x20) != 0, raw);
    EXPECT_TRUE(info & 0x80);
    EXPECT_EQ(p.machine.break_checking, raw);
  }

  uint16_t handle = 0, before = 0, after = 0;
  ASSERT_EQ(dos::create_file(p.dos, "A:\\PLAIN.TXT", 0, handle), 0);
  ASSERT_EQ(dos::get_device_info(p.dos, handle, before), 0);
  kavri::set_console_mode(p, handle, false);  // a file: only break checking changes
  ASSERT_EQ(dos::get_device_info(p.dos, handle, after), 0);
  EXPECT_EQ(after, before);
  EXPECT_FALSE(p.machine.break_checking);
  dos::close_file(p.dos, handle);
}

TEST(KeyboardInput, HandlersReplaceTheThreeVectors) {
  ProgramFixture f;
  kavri::Program& p = f.start();
  kavri::ignore_interrupt(p, 0x06);
  kavri::ignore_interrupt(p, 0x23);
  kavri::install_critical_error_handler(p);
  EXPECT_EQ(dos::get_vector(p.dos, 0x06), kavri::IRET_HANDLER);
  EXPECT_EQ(dos::get_vector(p.dos, 0x23), kavri::IRET_HANDLER);
  EXPECT_EQ(dos::get_vector(p.dos, 0x24), kavri::CRITICAL_ERROR_HANDLER);
  EXPECT_NE(kavri::IRET_HANDLER, kavri::CRITICAL_ERROR_HANDLER);
}

}  // namespace
