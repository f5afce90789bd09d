// The keyboard: key events through the key table, the two SHIFT models, and polls that wait
// (until input comes) only when the program is idle.
#include "platform/pc98/keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "fake_host.h"
#include "platform/pc98/console_driver.h"

namespace {

using namespace pc98;
using pc98_testing::FakeHost;
using pc98_testing::kind_key;
using pc98_testing::text_key;

std::string drain(Machine& m) {
  std::string bytes(m.input.begin(), m.input.end());
  m.input.clear();
  return bytes;
}

TEST(Keyboard, KeysSendWhatTheirSlotsHold) {
  FunctionKeyTable table = default_function_keys();
  std::memcpy(&table[function_key_offset(2)], "f3", 2);
  std::memcpy(&table[function_key_offset(12)],
              "\xfe"
              "LABEL"
              "sf3",
              9);
  std::memcpy(&table[function_key_offset(9)], "EXIT", 4);
  table[edit_key_offset(EditKey::ROLL_UP)] = 0x12;
  table[edit_key_offset(EditKey::HELP)] = 0x0A;
  const struct {
    KeyEvent event;
    const char* bytes;
  } cases[] = {
      {text_key("a"), "a"},
      {text_key("\x82\xA0"), "\x82\xA0"},
      {text_key("\x03"), "\x03"},
      {kind_key(KeyKind::INS), "\x1bP"},
      {kind_key(KeyKind::DEL),
       "\x1b"
       "D"},
      {kind_key(KeyKind::UP), "\x0b"},
      {kind_key(KeyKind::LEFT), "\x08"},
      {kind_key(KeyKind::RIGHT), "\x0c"},
      {kind_key(KeyKind::DOWN), "\x0a"},
      {kind_key(KeyKind::DOWN, true), "\x0a"},  // shifted editing keys send their own slot
      {kind_key(KeyKind::HOME_CLR), "\x1a"},
      {kind_key(KeyKind::HOME_CLR, true), "\x1e"},
      {kind_key(KeyKind::ROLL_UP), "\x12"},
      {kind_key(KeyKind::ROLL_DOWN), ""},  // empty slot: nothing
      {kind_key(KeyKind::HELP), "\x0a"},
      {kind_key(KeyKind::FUNCTION, false, 3), "f3"},
      {kind_key(KeyKind::FUNCTION, true, 3), "sf3"},
      {kind_key(KeyKind::FUNCTION, false, 10), "EXIT"},
      {kind_key(KeyKind::FUNCTION, false, 1), ""},
      {kind_key(KeyKind::FUNCTION, false, 11), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    Machine m;
    set_function_keys(m, table);
    feed_key(m, c.event);
    EXPECT_EQ(drain(m), c.bytes);
  }
}

// Polls in the order of a key loop that waits on SHIFT: what each poll answers and whether
// SHIFT shows. -1 is no key.
struct Poll {
  int byte;
  bool shift;
};

void expect_polls(Machine& m, const std::vector<Poll>& polls) {
  int n = 0;
  for (const Poll& want : polls) {
    SCOPED_TRACE(n++);
    EXPECT_EQ(poll_console_byte(m), want.byte);
    EXPECT_EQ(shift_status(m) & 1, want.shift ? 1 : 0);
    EXPECT_EQ(m.bios.b053a & 1, want.shift ? 1 : 0);
  }
}

TEST(Keyboard, InferredShiftIsDownBeforeTheKeyAndUpAtTheNextEmptyPoll) {
  const struct {
    const char* name;
    std::vector<std::vector<KeyEvent>> batches;
    std::vector<Poll> polls;
  } cases[] = {
      {"one shifted key",
       {{text_key("A", true)}},
       {{-1, true}, {'A', true}, {-1, false}, {-1, false}}},
      {"shifted then plain in one read",
       {{text_key("A", true), text_key("b")}},
       {{-1, true}, {'A', true}, {'b', false}, {-1, false}}},
      {"two shifted keys in one read",
       {{text_key("A", true), text_key("B", true)}},
       {{-1, true}, {'A', true}, {-1, true}, {'B', true}, {-1, false}}},
      {"shifted multi-byte key",
       {{kind_key(KeyKind::INS, true)}},
       {{-1, true}, {0x1B, true}, {'P', true}, {-1, false}}},
      {"shifted key with an empty slot",
       {{kind_key(KeyKind::ROLL_UP, true), text_key("x")}},
       {{-1, true}, {'x', false}}},
      {"plain keys answer at once",
       {{text_key("a"), text_key("b")}},
       {{'a', false}, {'b', false}, {-1, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    Machine m;
    m.host = &host;
    for (const auto& batch : c.batches) host.batches.push_back(batch);
    expect_polls(m, c.polls);
  }
}

TEST(Keyboard, ReportedShiftFollowsPressAndRelease) {
  FakeHost host;
  host.shift_reported = true;
  Machine m;
  m.host = &host;
  host.batches.push_back({kind_key(KeyKind::SHIFT_PRESS), text_key("A", true),
                          kind_key(KeyKind::SHIFT_RELEASE), text_key("b")});
  expect_polls(m, {{-1, true}, {'A', true}, {'b', false}, {-1, false}});

  // SHIFT alone stays down across empty polls until it is released.
  host.batches.push_back({kind_key(KeyKind::SHIFT_PRESS)});
  host.batches.push_back({});
  host.batches.push_back({text_key("C", true)});  // arrives after an empty poll: at once
  host.batches.push_back({text_key("D", true)});  // right after a key: one empty poll first
  host.batches.push_back({kind_key(KeyKind::SHIFT_RELEASE)});
  expect_polls(m, {{-1, true}, {-1, true}, {'C', true}, {-1, true}, {'D', true}, {-1, false}});
}

TEST(Keyboard, EmptyPollsWaitOnlyWhenIdle) {
  FakeHost host;
  Machine m;
  m.host = &host;
  auto last_wait = [&] { return host.read_timeouts.back(); };
  auto age_idle = [&] { m.idle_since -= std::chrono::milliseconds(10); };

  EXPECT_EQ(poll_console_byte(m), -1);
  EXPECT_EQ(last_wait(), 0);
  EXPECT_EQ(poll_console_byte(m), -1);
  EXPECT_EQ(last_wait(), 0);  // idle, but not yet for long
  age_idle();
  EXPECT_EQ(poll_console_byte(m), -1);
  EXPECT_EQ(last_wait(), WAIT_UNTIL_INPUT);

  m.last_present = std::chrono::steady_clock::now() + std::chrono::hours(1);  // just shown
  note_activity(m);
  EXPECT_EQ(poll_console_byte(m), -1);
  EXPECT_EQ(last_wait(), 0);
  age_idle();
  console_output(m, "x");  // the screen changed
  EXPECT_EQ(poll_console_byte(m), -1);
  EXPECT_EQ(last_wait(), 0);
  age_idle();
  console_output(m, "\x1b[3;3H");  // so did the cursor
  EXPECT_EQ(poll_console_byte(m), -1);
  EXPECT_EQ(last_wait(), 0);

  age_idle();
  EXPECT_EQ(poll_console_byte(m), -1);
  EXPECT_EQ(last_wait(), WAIT_UNTIL_INPUT);
  host.batches.push_back({text_key("k")});
  EXPECT_EQ(poll_console_byte(m), 'k');
  EXPECT_EQ(poll_console_byte(m), -1);
  EXPECT_EQ(last_wait(), 0);  // a key ends the idle time
  EXPECT_EQ(host.presents, static_cast<int>(host.read_timeouts.size()));
}

// A program busy without polling has its screen shown again once the last showing is a few
// tens of milliseconds old, and not on every call.
TEST(Keyboard, BusyProgramIsShownEveryFewTensOfMilliseconds) {
  FakeHost host;
  Machine m;
  m.host = &host;
  EXPECT_EQ(poll_console_byte(m), -1);
  ASSERT_EQ(host.presents, 1);
  m.last_present = std::chrono::steady_clock::now() + std::chrono::hours(1);
  for (int i = 0; i < 100; ++i) note_activity(m);
  EXPECT_EQ(host.presents, 1);
  m.last_present -= std::chrono::hours(1) + std::chrono::milliseconds(100);
  note_activity(m);
  EXPECT_EQ(host.presents, 2);
  note_activity(m);
  EXPECT_EQ(host.presents, 2) << "just shown";
  EXPECT_EQ(host.read_timeouts.size(), 1u) << "showing the screen reads no keys";
}

TEST(Keyboard, WaitSleepsInTheHostAndKeepsOrder) {
  FakeHost host;
  Machine m;
  m.host = &host;
  host.batches = {{}, {}, {text_key("A", true)}, {}, {text_key("z")}};
  console_output(m, "\x1b[6n");  // a report already waiting comes first
  std::string got;
  for (int i = 0; i < 10; ++i) got.push_back(static_cast<char>(wait_console_byte(m)));
  EXPECT_EQ(got, "\x1b[01;01RAz");
  for (int timeout : host.read_timeouts) EXPECT_EQ(timeout, WAIT_UNTIL_INPUT);
  EXPECT_FALSE(m.shift);
}

// A paste reaches the line editor's wait whole; a poll or a byte read drops it with one beep
// and goes on with the keys after it. SHIFT held for the paste (SHIFT+Insert) changes nothing.
TEST(Keyboard, PasteGoesOnlyToTheLineEditor) {
  const KeyEvent paste = {KeyKind::PASTE, "hello kls world", 0, false};
  FakeHost host;
  host.shift_reported = true;
  Machine m;
  m.host = &host;
  host.batches = {{paste, text_key("x")}, {kind_key(KeyKind::SHIFT_PRESS), paste, text_key("y")}};
  EXPECT_EQ(poll_console_byte(m), 'x');
  EXPECT_EQ(m.console.bells, 1u);
  EXPECT_EQ(host.bells, 1);
  EXPECT_EQ(poll_console_byte(m), -1);  // SHIFT goes down
  EXPECT_EQ(wait_console_byte(m), 'y');
  EXPECT_EQ(m.console.bells, 2u);

  host.batches = {{text_key("a"), paste, text_key("b")}};
  std::string got;
  EXPECT_EQ(wait_line_input(m, got), 'a');
  EXPECT_EQ(wait_line_input(m, got), -1);
  EXPECT_EQ(got, "hello kls world");
  EXPECT_EQ(wait_line_input(m, got), 'b');
  EXPECT_EQ(m.console.bells, 2u);
}

// CTRL+Z typed suspends through the host, in a key poll and in the line editor's wait alike,
// and never reaches the program; the HOME/CLR key, whose slot sends the same 1Ah, is a key as
// ever. With suspend_key off, CTRL+Z is the program's.
TEST(Keyboard, CtrlZSuspendsUnlessTheProgramTakesIt) {
  FakeHost host;
  Machine m;
  m.host = &host;
  host.batches = {{text_key("\x1a"), text_key("a")},
                  {kind_key(KeyKind::HOME_CLR)},
                  {text_key("\x1a"), text_key("b")}};
  EXPECT_EQ(poll_console_byte(m), 'a');
  EXPECT_EQ(host.suspends, 1);
  EXPECT_EQ(poll_console_byte(m), 0x1A);  // HOME/CLR through the key table
  EXPECT_EQ(host.suspends, 1);
  std::string paste;
  EXPECT_EQ(wait_line_input(m, paste), 'b');
  EXPECT_EQ(host.suspends, 2);

  m.suspend_key = false;
  host.batches = {{text_key("\x1a")}};
  EXPECT_EQ(poll_console_byte(m), 0x1A);
  EXPECT_EQ(host.suspends, 2);
}

TEST(Keyboard, WorksWithoutAHost) {
  Machine m;
  EXPECT_EQ(poll_console_byte(m), -1);
  feed_key(m, text_key("q"));
  EXPECT_TRUE(console_input_waiting(m));
  EXPECT_EQ(wait_console_byte(m), 'q');
  EXPECT_FALSE(console_input_waiting(m));
  EXPECT_EQ(wait_console_byte(m), 0x1B);  // nothing can come: the wait ends with ESC
  pump_host_keys(m);
  EXPECT_EQ(poll_console_byte(m), -1);
}

}  // namespace
