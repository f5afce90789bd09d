// The headless host's script: one key at a time with an empty poll between keys (or type-ahead
// on request); checks wait until the machine has taken every earlier key; a program that keeps
// asking after the script ends makes the host throw instead of hanging the test.
#include "platform/headless/headless_host.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using pc98::KeyEvent;
using pc98::KeyKind;

// One event the script should hand out. The loop compares all three fields, so a key such as UP
// must arrive with no bytes and a plain character with shift off.
struct Expected {
  KeyKind kind;
  std::string bytes;
  bool shift;
};

TEST(HeadlessHost, HandsOutOneScriptedKeyPerCall) {
  headless::HeadlessHost host;
  pc98::Machine machine;
  // Without type-ahead an empty poll would follow each key, and the second pass of the loop below
  // would find no event.
  host.set_type_ahead(true);
  // The Z is not a hex digit, so it ends the \xa0 escape. The string gives four events: "a", the
  // pair 82 A0, "Z" and the unpaired 82.
  host.type("a\x82\xa0Z\x82");  // ASCII, a double-byte character, a lone lead byte at the end
  host.shifted("c");
  host.key(KeyKind::UP, true);
  host.key(KeyKind::FUNCTION, false);
  host.shift_down();
  host.shift_up();
  // A paste arrives as one event holding the whole text, not as a key per character.
  host.paste("hello kls world");
  const Expected expected[] = {
      {KeyKind::TEXT, "a", false},         {KeyKind::TEXT, "\x82\xa0", false},
      {KeyKind::TEXT, "Z", false},         {KeyKind::TEXT, "\x82", false},
      {KeyKind::TEXT, "c", true},          {KeyKind::UP, "", true},
      {KeyKind::FUNCTION, "", false},      {KeyKind::SHIFT_PRESS, "", false},
      {KeyKind::SHIFT_RELEASE, "", false}, {KeyKind::PASTE, "hello kls world", false},
  };
  // read_keys takes no machine, so present is where the host meets the one its checks look at. It
  // must come before the first poll.
  host.present(machine);
  for (const Expected& e : expected) {
    std::vector<KeyEvent> keys;
    host.read_keys(keys, 20);
    // This is an ASSERT because keys[0] below would be out of bounds on an empty vector.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, e.kind);
    EXPECT_EQ(keys[0].bytes, e.bytes);
    EXPECT_EQ(keys[0].shift, e.shift);
  }
  EXPECT_TRUE(host.script_done());
  EXPECT_EQ(host.presents, 1u);
}

TEST(HeadlessHost, WaitsForAnEmptyPollBetweenKeys) {
  headless::HeadlessHost host;
  pc98::Machine machine;
  host.type("ab");
  host.present(machine);
  std::string got;
  // The four polls give a, nothing, b, nothing; "-" records an empty one.
  for (int call = 0; call < 4; ++call) {
    std::vector<KeyEvent> keys;
    host.read_keys(keys, 0);
    got += keys.empty() ? "-" : keys[0].bytes;
  }
  EXPECT_EQ(got, "a-b-") << "a flush after a key finds nothing, the next key comes after it";
}

TEST(HeadlessHost, CheckRunsOnceEarlierKeysAreTaken) {
  headless::HeadlessHost host;
  pc98::Machine machine;
  int runs = 0;
  host.type("x");
  host.then([&](const pc98::Machine& m) {
    EXPECT_EQ(&m, &machine);
    ++runs;
  });
  host.type("y");
  host.present(machine);
  std::vector<KeyEvent> keys;
  host.read_keys(keys, 0);
  ASSERT_EQ(keys.size(), 1u);
  // Stands in for a program that has not yet read its key. While machine.input is not empty the
  // check is held back, and the "y" behind it too.
  machine.input.push_back('x');  // the key waits in the console input
  keys.clear();
  host.read_keys(keys, 0);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(keys.empty()) << "no key passes a waiting check";
  machine.input.clear();  // the program took it
  EXPECT_EQ(runs, 0) << "the check runs only when the program asks again";
  // The input is empty now, so this poll runs the check. The poll is used up by that, and "y"
  // needs another one.
  host.read_keys(keys, 0);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(keys.empty()) << "the key after a check waits for the next poll";
  host.read_keys(keys, 0);
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].bytes, "y");
}

TEST(HeadlessHost, WaitHoldsKeysUntilTheScreenIsReady) {
  headless::HeadlessHost host;
  pc98::Machine machine;
  host.when([](const pc98::Machine& m) { return m.vram.code[0] == 'Q'; });
  host.type("y");
  host.present(machine);
  std::string got;
  for (int call = 0; call < 5; ++call) {
    // Polls 0 and 1 find the screen not ready, poll 2 sees the Q but returns nothing, poll 3 gives
    // "y" and poll 4 is the empty one after a key.
    if (call == 2) machine.vram.code[0] = 'Q';  // the question appears
    std::vector<KeyEvent> keys;
    host.read_keys(keys, 0);
    got += keys.empty() ? "-" : keys[0].bytes;
  }
  EXPECT_EQ(got, "---y-") << "the key comes at the ask after the one that found the screen ready";
}

TEST(HeadlessHost, ThrowsWhenPatienceRunsOut) {
  struct Case {
    const char* name;
    bool stuck_check;
  };
  for (const Case c : {Case{"script ran out", false}, Case{"check never reached", true}}) {
    headless::HeadlessHost host;
    pc98::Machine machine;
    host.set_patience(3);
    if (c.stuck_check) host.then([](const pc98::Machine&) {});
    // In the stuck case this unread key holds the check back for good; in the other case the
    // script is empty from the start. Both must end in the same exception.
    machine.input.push_back('q');  // never taken
    host.present(machine);
    std::vector<KeyEvent> keys;
    // A patience of 3 allows three fruitless polls; the fourth throws.
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(host.read_keys(keys, 10)) << c.name;
    EXPECT_THROW(host.read_keys(keys, 10), std::runtime_error) << c.name;
    EXPECT_TRUE(keys.empty()) << c.name;
  }
}

}  // namespace
