// Whole runs around a child program: the shell, a command line and the pager each hand the
// console to the user while the child runs (the user's keys, line mode, function-key line, a
// visible cursor, cooked input) and take it back afterwards, also when the child's run ends in
// an exception; the function keys type the strings of kavkey.def at the execute prompt.
#include <gtest/gtest.h>

#include "commands/command_rows.h"
#include "commands/external_fixture.h"
#include "platform/pc98/console_driver.h"

namespace {

using namespace testing_support;

// A console as a user's session may leave it: 20 lines, the function-key line shown, f·1 and
// f·10 defined.
void user_console(pc98::Machine& m) {
  pc98::FunctionKeyTable keys = pc98::default_function_keys();
  std::copy_n("dir\r", 4, keys.begin() + pc98::function_key_offset(0));
  std::copy_n("ver", 3, keys.begin() + pc98::function_key_offset(9));
  pc98::set_function_keys(m, keys);
  pc98::console_output(m, "\x1b[>3h\x1b[>1l");
}

struct Console {
  pc98::FunctionKeyTable keys;
  bool lines25, key_line, cursor, raw, break_checking;
  static Console of(const pc98::Machine& m) {
    return {m.keys,        m.console.lines25, m.console.function_key_line, m.console.cursor_visible,
            m.console_raw, m.break_checking};
  }
};

struct WholeRun : external_test::ExternalFixture {
  WholeRun() {
    user_console(machine);
    respond([this] { return shows(24, 0, QUIT_QUESTION); }, "y");
  }
  // The listing is back: the guide line on row 24, with runs children run so far.
  void quit_when_back(size_t runs) {
    respond([this, runs] { return runner.runs.size() == runs && shows(24, 0, GUIDE); }, "\x1b");
  }
  int run_in(const std::string& dir) {
    try {
      return run({dir});
    } catch (const std::exception& e) {
      std::string screen;
      for (int r = 0; r < 25; ++r) screen += row(r) + "\n";
      ADD_FAILURE() << e.what() << "\n" << screen;
      return -1;
    }
  }
};

TEST(ChildConsole, HandedOverAndTakenBack) {
  struct Case {
    const char* what;
    std::function<void(WholeRun&)> start;  // the keys that start the child
    bool exit_key;                         // f·10 types EXIT while the child runs
  };
  const Case cases[] = {
      {"! (the shell)", [](WholeRun& f) { f.host.type("!"); }, true},
      {"G with a line run once", [](WholeRun& f) { f.host.type("gecho\r"); }, false},
      {"G with a line run per file",
       [](WholeRun& f) { f.host.type("  gecho @\r"); },  // off "..", then mark x.c
       false},
      {"TAB", [](WholeRun& f) { f.host.type(" \t"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WholeRun f;
    std::optional<Console> during;
    f.runner.during = [&] {
      during = Console::of(f.machine);
      EXPECT_EQ(f.host.releases, f.host.reclaims + 1) << "the terminal is the child's";
    };
    std::optional<Console> after;
    f.watch([&] {
      if (f.runner.runs.size() == 1 && !after && f.shows(24, 0, GUIDE))
        after = Console::of(f.machine);
    });
    f.quit_when_back(1);
    c.start(f);
    EXPECT_EQ(f.run_in("A:\\SRC\\*.C"), 0);
    ASSERT_EQ(f.runner.runs.size(), 1u);
    ASSERT_TRUE(during && after);
    pc98::FunctionKeyTable user = f.program->user_keys;
    if (c.exit_key) {
      std::fill_n(user.begin() + pc98::function_key_offset(9), 16, 0);
      std::copy_n("EXIT", 4, user.begin() + pc98::function_key_offset(9));
    }
    EXPECT_EQ(during->keys, user);
    EXPECT_FALSE(during->lines25);
    EXPECT_TRUE(during->key_line);
    EXPECT_TRUE(during->cursor);
    EXPECT_FALSE(during->raw);
    EXPECT_FALSE(during->break_checking);
    EXPECT_EQ(after->keys, f.program->browse_keys);
    EXPECT_TRUE(after->lines25);
    EXPECT_FALSE(after->key_line);
    EXPECT_FALSE(after->cursor);
    EXPECT_TRUE(after->raw);
    EXPECT_TRUE(after->break_checking);
    EXPECT_EQ(f.host.releases, f.host.reclaims);
  }
}

// Whatever ends the child's run (here an exception from the host), the console is the
// program's again when it leaves the command.
TEST(ChildConsole, TakenBackOnEveryWayOut) {
  for (const char* keys : {"!", "gecho\r", " \t"}) {
    SCOPED_TRACE(keys);
    WholeRun f;
    f.runner.during = [] { throw std::runtime_error("the host failed"); };
    f.host.type(keys);
    EXPECT_THROW(f.run({"A:\\SRC\\*.C"}), std::runtime_error);
    const Console now = Console::of(f.machine);
    EXPECT_EQ(now.keys, f.program->browse_keys);
    EXPECT_TRUE(now.lines25);
    EXPECT_FALSE(now.key_line);
    EXPECT_FALSE(now.cursor);
    EXPECT_TRUE(now.raw);
    EXPECT_EQ(f.host.releases, f.host.reclaims) << "and the terminal is the program's";
  }
}

// The shell: "Type key EXIT to return." above the interpreter, and afterwards the same listing.
TEST(ChildConsole, TheShellComesBackToTheListing) {
  WholeRun f;
  f.tree.file("SRC/Z.C");
  bool told = false;
  f.runner.during = [&] { told = f.shows(0, 0, "Type key EXIT to return."); };
  std::string before;
  f.watch([&] {
    if (f.runner.runs.empty() && f.shows(24, 0, GUIDE)) before = f.row(3) + f.row(2);
  });
  bool same = false;
  f.watch([&] {
    if (f.runner.runs.size() == 1 && f.shows(24, 0, GUIDE)) same = f.row(3) + f.row(2) == before;
  });
  f.quit_when_back(1);
  f.host.type("!");
  EXPECT_EQ(f.run_in("A:\\SRC\\"), 0);
  ASSERT_EQ(f.runner.runs.size(), 1u);
  EXPECT_EQ(f.runner.runs[0].argv, std::vector<std::string>{"/bin/sh"});
  EXPECT_EQ(f.runner.runs[0].cwd, f.root);
  EXPECT_TRUE(told);
  EXPECT_FALSE(before.empty());
  EXPECT_TRUE(same) << "the listing and the Target line as before";
}

// At the execute prompt the function keys type the strings of kavkey.def; the LF that "\r"
// adds after the CR does not answer the key wait after the command.
TEST(ChildConsole, FunctionKeysTypeTheirDefinitionsAtThePrompt) {
  WholeRun f;
  f.mount_config();
  f.config.file("kavkey.def", "# keys\nF1=echo fkey\\r\nF2=wc -c\n");
  int waits = 0;
  f.respond(
      [&] {
        const bool waiting = f.shows(23, 55, PRESS_ANY_KEY);
        waits += waiting;
        return waiting;
      },
      "k");
  f.quit_when_back(1);
  f.host.type("g");
  pc98::KeyEvent f1;
  f1.kind = pc98::KeyKind::FUNCTION;
  f1.number = 1;
  f.host.key(f1);
  EXPECT_EQ(f.run_in("A:\\SRC\\"), 0);
  EXPECT_EQ(f.runner.lines(), std::vector<std::string>{"echo fkey"});
  EXPECT_EQ(waits, 1) << "the key wait waited for a key of the user's";
}

}  // namespace
