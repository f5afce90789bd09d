// The execute command: typed lines and marks against the host command lines that reach EXEC's
// host edge (a recording runner), the pause after each file with SHIFT, ESC between the runs,
// the refusal of lines that grow too long, and the key wait after a command run once.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "commands/command_rows.h"
#include "commands/external_fixture.h"
#include "console/screen_writer.h"

namespace {

using Lines = std::vector<std::string>;

// " コマンドラインが長くなりすぎます。"
const std::string TOO_LONG =
    "\x83R\x83}\x83\x93\x83h\x83\x89\x83"
    "C\x83\x93\x82\xaa\x92\xb7\x82\xad\x82\xc8\x82\xe8\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81"
    "B";
// " 'ESC'で処理を中断します。,'RET'で次へ... "
const std::string PAUSE_PROMPT = " 'ESC'\x82\xc5\x8f\x88\x97\x9d";
// "強制中断されました。"
const std::string INTERRUPTED =
    "\x8b\xad\x90\xa7\x92\x86\x92"
    "f\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81"
    "B";

struct ExecuteFixture : external_test::ExternalFixture {
  // G with typed (and RET) at the prompt; SHIFT held for a pause after each file.
  kavri::Step execute(const std::string& typed, bool shift = false) {
    host.type(typed + "\r");
    return run_row(kavri::EXECUTE_ROW, 'G', shift);
  }
};

TEST(Execute, TypedLinesAndMarksGiveTheseHostCommandLines) {
  struct Case {
    const char* what;
    std::string typed;
    std::vector<std::string> marked;
    std::function<Lines(const ExecuteFixture&)> expected;
    std::map<std::string, std::string> env = {};
  };
  const Case cases[] = {
      {"a line without placeholders runs once",
       "echo hi | wc -c",
       {"x.c"},
       [](auto&) { return Lines{"echo hi | wc -c"}; }},
      {"'.' at first use runs less on every marked file",
       ".",
       {"x.c", "y.c"},
       [](auto& f) {
         return Lines{"less " + f.q("SRC/X.C"), "less " + f.q("SRC/Y.C")};
       }},
      {"',' without KAVRI runs less @",
       ", whatever follows",
       {"y.c"},
       [](auto& f) { return Lines{"less " + f.q("SRC/Y.C")}; }},
      {"',' runs KAVRI",
       ",",
       {"x.c", "y.c"},
       [](auto& f) { return Lines{"wc -c " + f.q("SRC/X.C") + " " + f.q("SRC/Y.C")}; },
       {{"KAVRI", "wc -c *@"}}},
      {"*@ puts the full paths of all marked files in its place",
       "copy *@ a:",
       {"x.c", "y.c"},
       [](auto& f) {
         return Lines{"copy " + f.q("SRC/X.C") + " " + f.q("SRC/Y.C") + " '" + f.root + "'"};
       }},
      {"*? puts the names; they reach no entry of the current directory and stay literal",
       "echo *?;",
       {"x.c", "y.c"},
       [](auto&) { return Lines{"echo 'x.c' 'y.c';"}; }},
      {"*@ without marks: the head and the tail",
       "ls *@ -l",
       {},
       [](auto&) { return Lines{"ls  -l"}; }},
      {"*? without marks", "echo *?", {}, [](auto&) { return Lines{"echo"}; }},
      {"@ without marks runs nothing", "cat @", {}, [](auto&) { return Lines{}; }},
      {"? runs once per file with its name",
       "wc -c ?",
       {"x.c", "y.c"},
       [](auto&) {
         return Lines{"wc -c 'x.c'", "wc -c 'y.c'"};
       }},
      {"the first '*' of x*y @ is followed by neither: once, unchanged",
       "x*y @",
       {"x.c"},
       [](auto&) { return Lines{"x*y @"}; }},
      {"a name with '@' is inserted whole by *@",
       "echo *@",
       {"a@b.c", "x.c"},
       [](auto& f) { return Lines{"echo " + f.q("SRC/a@b.c") + " " + f.q("SRC/X.C")}; }},
      {"a name with '@' is replaced once by @",
       "echo @",
       {"a@b.c"},
       [](auto& f) { return Lines{"echo " + f.q("SRC/a@b.c")}; }},
      {"a name inside a longer word stays one name",
       "cp @ @.bak",
       {"x.c"},
       [](auto& f) { return Lines{"cp " + f.q("SRC/X.C") + " " + f.q("SRC/X.C") + ".bak"}; }},
      {"*@ at 127 characters runs",
       "echo *@ " + std::string(111, 'x'),
       {"x.c"},
       [](auto& f) { return Lines{"echo " + f.q("SRC/X.C") + " " + std::string(111, 'x')}; }},
      {"*@ past 127 characters is refused",
       "echo *@ " + std::string(112, 'x'),
       {"x.c"},
       [](auto&) { return Lines{}; }},
      {"@ past 127 characters is refused and ends the series",
       "echo @ " + std::string(112, 'x'),
       {"x.c", "y.c"},
       [](auto&) { return Lines{}; }},
      {"a KAVRI line past 127 characters is refused",
       ",",
       {},
       [](auto&) { return Lines{}; },
       {{"KAVRI", "echo " + std::string(123, 'y')}}},
      {"a KAVRI of blanks runs an empty command, not the interpreter for the user",
       ",",
       {},
       [](auto&) { return Lines{""}; },
       {{"KAVRI", "   "}}},
      {"COMSPEC naming a host program gets the switch, C and the words",
       "echo hi",
       {},
       [](auto& f) { return Lines{f.root + "/BIN/SH.EXE /C echo hi"}; },
       {{"COMSPEC", "A:\\BIN\\SH.EXE"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExecuteFixture f;
    f.tree.file("BIN/SH.EXE", "#!/bin/sh\n");
    chmod(f.tree.path("BIN/SH.EXE").c_str(), 0755);
    for (const auto& [name, value] : c.env) f.options.environment[name] = value;
    f.list(c.marked);
    EXPECT_EQ(f.execute(c.typed), kavri::Step::REDRAW);
    EXPECT_EQ(f.runner.lines(), c.expected(f));
  }
}

// The line typed is stored whole (also beyond 52 characters) and "." runs it again; "," and "."
// themselves are not stored.
TEST(Execute, TheStoredLine) {
  ExecuteFixture f;
  f.list({"x.c"});
  const std::string long_line = "echo @ " + std::string(80, 'z');
  f.execute(long_line);
  f.execute(",");
  f.execute(".");
  ASSERT_EQ(f.runner.lines().size(), 3u);
  EXPECT_EQ(f.runner.lines()[2], f.runner.lines()[0]);
  EXPECT_EQ(f.p().loop.last_command, long_line);
  // The prompt shows the first 16 characters of it.
  bool prompted = false;
  f.watch([&] {
    prompted |= f.shows(23, 0,
                        " \x8e\xc0\x8ds\x82\xb7\x82\xe9\xba\xcf\xdd\xc4\xde\x82\xcd \x81H "
                        "'.'=='echo @ zzzzzzzzz' ");
  });
  f.execute("");
  EXPECT_TRUE(prompted);
  EXPECT_EQ(f.runner.runs.size(), 3u) << "an empty line runs nothing";
}

// A line run once leaves its output on the screen with the key wait under it; the cursor and
// page come back afterwards.
TEST(Execute, ALineRunOnceWaitsForAKey) {
  ExecuteFixture f;
  f.list({});
  f.p().view.cursor_index = static_cast<int16_t>(f.index_of("y.c"));
  bool waited = false;
  f.watch([&] {
    waited |= f.runner.runs.size() == 1 && f.shows(23, 55, testing_support::PRESS_ANY_KEY) &&
              f.shows(1, 0, "% echo hi");
  });
  f.execute("echo hi");
  EXPECT_TRUE(waited) << "the command's echo and the key wait";
  EXPECT_EQ(f.p().view.cursor_index, f.index_of("y.c"));
}

// With SHIFT, every file's run ends in the pause prompt, the last one's too; RET goes on, other
// keys are ignored, ESC stops and leaves the cursor on the file just run.
TEST(Execute, ShiftPausesAfterEachFile) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "ESC at the first pause" : "RET at each pause");
    ExecuteFixture f;
    f.list({"x.c", "y.c"});
    std::set<size_t> paused_after;
    f.watch([&] {
      if (f.shows(24, 0, PAUSE_PROMPT) && f.attr(1, 24) == kavri::ATTR_YELLOW_REVERSE)
        paused_after.insert(f.runner.runs.size());
    });
    // Keys that mean nothing there first.
    f.respond([&] { return f.shows(24, 0, PAUSE_PROMPT); }, escape ? "q \x1b" : "q \r");
    f.execute("echo @", true);
    const std::set<size_t> expected = escape ? std::set<size_t>{1} : std::set<size_t>{1, 2};
    EXPECT_EQ(paused_after, expected);
    EXPECT_EQ(f.runner.runs.size(), escape ? 1u : 2u);
    EXPECT_EQ(f.p().view.cursor_index, escape ? f.index_of("x.c") : 0);
  }
}

// ESC before the next file stops the series with the interruption message.
TEST(Execute, EscapeBetweenRunsStopsTheSeries) {
  ExecuteFixture f;
  f.list({"x.c", "y.c"});
  bool shown = false;
  f.watch([&] { shown |= f.row(24).find(INTERRUPTED) != std::string::npos; });
  f.runner.during = [&] {
    if (f.runner.runs.size() == 1) f.host.type("\x1b");
  };
  f.respond([&] { return f.row(24).find(INTERRUPTED) != std::string::npos; }, "k");
  f.execute("echo @");
  EXPECT_TRUE(shown);
  EXPECT_EQ(f.runner.runs.size(), 1u);
}

// A line that would grow past 127 characters runs nothing; the message stands on the bottom
// line in the highlight, with the key wait.
TEST(Execute, TooLongIsShownAndAwaitsAKey) {
  for (const std::string& typed :
       {"echo *@ " + std::string(112, 'x'), "echo @ " + std::string(112, 'x')}) {
    SCOPED_TRACE(typed.substr(0, 8));
    ExecuteFixture f;
    f.list({"x.c", "y.c"});
    bool shown = false;
    f.watch([&] {
      shown |= f.shows(24, 1, TOO_LONG) && f.attr(1, 24) == kavri::ATTR_YELLOW_REVERSE &&
               f.shows(23, 55, testing_support::PRESS_ANY_KEY);
    });
    f.execute(typed);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(f.runner.runs.empty());
  }
}

}  // namespace
