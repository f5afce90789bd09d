// The built kavri on a real (tmux) terminal: it takes the screen, costs nothing while idle,
// leaves on ESC with the terminal as it found it, refuses a terminal that is too small
// without touching it, shrugs off garbage typed at it, and ends cleanly when its standard
// output or its terminal goes away.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "support/temp_tree.h"
#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::SessionOptions;
using e2e::TmuxSession;

// What the program's screen shows once it is up: the title and the key guide.
constexpr const char* TITLE = "Kavri/286";
constexpr const char* GUIDE = "ESC:END";

TEST(TerminalEndToEnd, StartsTakesTheScreenAndLeavesOnEscAsFound) {
  TmuxSession s({});
  ASSERT_TRUE(s.wait_for(TITLE)) << s.screen();
  ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
  EXPECT_TRUE(s.alternate_screen());
  EXPECT_FALSE(s.cursor_visible());
  s.send_keys({"Escape"});
  ASSERT_EQ(s.wait_exit(3s), 0) << s.screen();
  EXPECT_FALSE(s.stty_before().empty());
  EXPECT_EQ(s.stty_after(), s.stty_before());
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_FALSE(s.alternate_screen());
  EXPECT_EQ(s.screen().find(TITLE), std::string::npos) << "the shell's screen is back";
}

// A resource check, not a timing test: three seconds of doing nothing must cost well under
// 1 % of a core (the kernel counts CPU time in 10 ms ticks). A sanitizer build of the same
// program runs its polls several times slower, so it gets a larger budget there, still far
// below the 3000 ms a spinning loop would take.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto IDLE_BUDGET = 100ms;
#else
constexpr auto IDLE_BUDGET = 30ms;
#endif

TEST(TerminalEndToEnd, IdleUsesAlmostNoCpu) {
  TmuxSession s({});
  ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
  // The guide line shows before the directory has been read: idle begins with the listing.
  ASSERT_TRUE(s.wait_until([&](const std::string&) { return s.row(3) == ".."; })) << s.screen();
  const pid_t pid = s.program_pid();
  ASSERT_GT(pid, 0);
  const auto before = TmuxSession::cpu_time(pid);
  std::this_thread::sleep_for(3s);
  const auto after = TmuxSession::cpu_time(pid);
  EXPECT_LT(after - before, IDLE_BUDGET) << "idle for 3 s";
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0);
}

TEST(TerminalEndToEnd, TooSmallTerminalIsRefusedUntouched) {
  struct Case {
    int columns, rows;
  };
  for (const Case c : {Case{79, 24}, Case{80, 24}, Case{79, 25}}) {
    SessionOptions options;
    options.columns = c.columns;
    options.rows = c.rows;
    TmuxSession s(options);
    const std::string size = std::to_string(c.columns) + " x " + std::to_string(c.rows);
    ASSERT_EQ(s.wait_exit(), 1) << size << "\n" << s.screen();
    const std::string message = "kavri: the terminal must be at least 80 x 25 (it is " + size + ")";
    EXPECT_TRUE(s.wait_for(message)) << s.screen();
    EXPECT_EQ(s.stty_after(), s.stty_before()) << size;
    EXPECT_TRUE(s.cursor_visible()) << size;
  }
}

// TERM unset or naming a terminal without cursor addressing: one line on standard error and
// status 1, the terminal untouched.
TEST(TerminalEndToEnd, TerminalWithoutCursorAddressingIsRefusedUntouched) {
  struct Case {
    const char* term;  // null: unset
    const char* shown;
  };
  for (const Case c : {Case{"dumb", "dumb"}, Case{nullptr, "not set"}, Case{"", "not set"}}) {
    SessionOptions options;
    if (c.term) {
      options.env = {{"TERM", c.term}};
    } else {
      options.unset_env = {"TERM"};
    }
    TmuxSession s(options);
    ASSERT_EQ(s.wait_exit(), 1) << c.shown << "\n" << s.screen();
    const std::string message =
        std::string("kavri: needs a terminal with cursor addressing, TERM is ") + c.shown;
    EXPECT_EQ(s.row(0), message) << s.screen();
    EXPECT_EQ(s.row(1), "") << "nothing else was written:\n" << s.screen();
    EXPECT_EQ(s.stty_after(), s.stty_before()) << c.shown;
    EXPECT_TRUE(s.cursor_visible()) << c.shown;
    EXPECT_FALSE(s.alternate_screen()) << c.shown;
  }
}

// The SGR parameters of every CSI ... m in bytes.
std::vector<int> sgr_parameters(const std::string& bytes) {
  std::vector<int> params;
  for (size_t i = bytes.find("\x1b["); i != std::string::npos; i = bytes.find("\x1b[", i + 1)) {
    size_t end = i + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';'))
      ++end;
    if (end >= bytes.size() || bytes[end] != 'm') continue;
    std::stringstream fields(bytes.substr(i + 2, end - i - 2));
    for (std::string field; std::getline(fields, field, ';');)
      params.push_back(field.empty() ? 0 : std::stoi(field));
  }
  return params;
}

// NO_COLOR: not one colour sequence reaches the terminal, and still a file, a mark, the cursor
// and the cursor on a mark each look different.
TEST(TerminalEndToEnd, NoColorSendsNoColoursAndKeepsMarksApart) {
  const testing_support::TempTree temp;
  const std::filesystem::path tree = temp.root();
  for (const char* name : {"one.txt", "six.txt", "two.txt"}) std::ofstream(tree / name) << name;
  {
    SessionOptions options;
    options.directory = tree.string();
    options.env = {{"NO_COLOR", "1"}};
    options.log_output = true;
    TmuxSession s(options);
    ASSERT_TRUE(s.wait_for("4 Files")) << s.screen();
    // Rows 4 to 6 hold one, six and two; ".." on row 3 has the cursor first.
    s.send_keys({"Down", "Space"});  // one marked, the cursor on six
    ASSERT_TRUE(s.wait_for("Sum       1,024")) << s.screen();
    const std::string mark = s.row_with_attributes(4), cursor = s.row_with_attributes(5);
    s.send_keys({"Up"});  // the cursor on the mark
    ASSERT_TRUE(s.wait_until([&](const std::string&) { return s.row_with_attributes(4) != mark; }));
    const std::string marked_cursor = s.row_with_attributes(4), file = s.row_with_attributes(5);
    const std::string rows[] = {file, mark, cursor, marked_cursor};
    for (size_t i = 0; i < std::size(rows); ++i) {
      for (size_t j = i + 1; j < std::size(rows); ++j) {
        EXPECT_NE(rows[i], rows[j]) << "rows " << i << " and " << j << " look the same";
      }
    }
    s.send_keys({"Escape"});
    ASSERT_TRUE(s.wait_for("esc(yes)")) << s.screen();
    s.send_keys({"Escape"});
    EXPECT_EQ(s.wait_exit(), 0) << s.screen();
    const std::vector<int> params = sgr_parameters(s.output());
    EXPECT_FALSE(params.empty());
    const int colours = static_cast<int>(
        std::count_if(params.begin(), params.end(), [](int p) { return p >= 30 && p <= 49; }));
    EXPECT_EQ(colours, 0) << "colour parameters among " << params.size();
  }
}

// The ja_JP locale in EUC-JP and Shift_JIS, compiled into a directory of its own (for
// LOCPATH) once per run and removed at its end; dir is empty when it cannot be made here.
struct JapaneseLocales {
  std::string dir;
  JapaneseLocales() {
    char pattern[] = "/tmp/kavri-e2e-locales-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir = pattern;
    for (const char* charmap : {"EUC-JP", "SHIFT_JIS"}) {
      const std::string name =
          dir + "/ja_JP." + (std::string(charmap) == "EUC-JP" ? "eucJP" : "SJIS");
      e2e::run_command({"localedef", "--no-warnings=ascii", "-i", "ja_JP", "-f", charmap, name});
      if (!std::filesystem::exists(name + "/LC_CTYPE")) {
        std::filesystem::remove_all(dir);
        dir.clear();
        return;
      }
    }
  }
  ~JapaneseLocales() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

// The terminal's character set is the locale's: a Japanese name is shown, and a Japanese
// character typed at a prompt is read and echoed, in EUC-JP and Shift-JIS bytes; LC_ALL wins
// over LANG; the C locale keeps UTF-8.
TEST(TerminalEndToEnd, LocaleCharacterSetOnBothSides) {
  static const JapaneseLocales compiled;
  const std::string& locales = compiled.dir;
  if (locales.empty())
    GTEST_SKIP() << "the ja_JP locale cannot be compiled here (localedef or its ja_JP source "
                    "and EUC-JP, SHIFT_JIS charmaps are missing)";
  const testing_support::TempTree temp;
  const std::filesystem::path tree = temp.root();
  std::ofstream(tree / "日本.txt") << "x";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> env;
    std::string name, typed;  // 日本 and あ in the locale's bytes
  };
  const Case cases[] = {
      {"LANG EUC-JP", {{"LANG", "ja_JP.eucJP"}}, "\xc6\xfc\xcb\xdc", "\xa4\xa2"},
      {"LC_ALL Shift_JIS over LANG",
       {{"LANG", "C.UTF-8"}, {"LC_ALL", "ja_JP.SJIS"}},
       "\x93\xfa\x96\x7b",
       "\x82\xa0"},
      {"the C locale", {{"LANG", "C"}}, "日本", "あ"},
  };
  std::vector<std::unique_ptr<TmuxSession>> sessions;
  for (const Case& c : cases) {
    SessionOptions options;
    options.directory = tree.string();
    options.env = c.env;
    options.env.emplace_back("LOCPATH", locales);
    options.unset_env = {"LC_ALL", "LC_CTYPE"};
    options.log_output = true;
    sessions.push_back(std::make_unique<TmuxSession>(options));
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    TmuxSession& s = *sessions[i];
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(s.wait_output([&](const std::string& out) {
      return out.find(c.name) != std::string::npos;
    })) << s.screen();
    ASSERT_TRUE(s.wait_for("2 Files")) << s.screen();
    s.send_keys({"p"});  // the path prompt
    ASSERT_TRUE(s.wait_until([](const std::string& screen) {
      return screen.find("ESC:END") == std::string::npos;
    })) << s.screen();
    s.send_bytes(c.typed);
    EXPECT_TRUE(s.wait_output([&](const std::string& out) {
      return out.find(c.typed) != std::string::npos;
    })) << "the typed character is echoed in the locale's bytes";
    // tmux shows EUC-JP and Shift-JIS as garbage, so the run ends by a signal, not by keys
    // read back from its screen.
    kill(s.program_pid(), SIGTERM);
    EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(s.stty_after(), s.stty_before());
  }
}

// Garbage typed into a text prompt: the prompt shows exactly the text typed around it.
TEST(TerminalEndToEnd, GarbageInputShowsNoStrayCharacters) {
  TmuxSession s({});
  ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
  s.send_keys({"p"});  // the path prompt, a line input on the message row
  s.send_text("ab");
  ASSERT_TRUE(s.wait_for("ab")) << s.screen();
  const std::string garbage[] = {
      "\x1b[1;2;3$x",    "\x1b[?1049h",      "\x1b]0;title\x07", "\x1bP1$rstuff\x1b\\",
      "\x1b[12\x1b[99;", "\xff\xfe\xc0\x80", "\xed\xa0\x80",     "\xf8\x88\x80\x80\x80",
      "\x1b[24;80R",     "\x1b[>0;95;0c",    "\x1b[1;3C",        "\x1b[57442;5u",
      "\xe3\x81",  // a character cut short by the next key
  };
  for (const std::string& g : garbage) s.send_bytes(g);
  s.send_text("cd");
  ASSERT_TRUE(s.wait_for("abcd")) << s.screen();
  const std::string screen = s.screen();
  std::string prompt_row;
  for (int r = 0; r < 25 && prompt_row.empty(); ++r) {
    if (s.row(r).find("abcd") != std::string::npos) prompt_row = s.row(r);
  }
  EXPECT_EQ(prompt_row.substr(prompt_row.size() - 5), ":abcd") << screen;
  for (const char* stray : {"title", "stuff", "95;", "24;80", "\xef\xbf\xbd"}) {
    EXPECT_EQ(screen.find(stray), std::string::npos) << "stray '" << stray << "':\n" << screen;
  }
  // ESC empties the line (sent apart from the next key, or the two read as Alt+RET); an empty
  // line changes nothing.
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_until([](const std::string& screen) {
    return screen.find("abcd") == std::string::npos;
  })) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0) << s.screen();
  EXPECT_EQ(s.stty_after(), s.stty_before());
}

// A burst of keys that ends just after an ESC, with the rest of its sequence in the next read:
// the 1,000 keys before it keep the program busy past the ESC timeout, and still the ESC is
// part of End (HELP, which repaints), not a key of its own that would quit. A sanitizer build
// under load takes seconds over the burst, hence the long deadline.
TEST(TerminalEndToEnd, BurstEndingInEscapeKeepsTheSequence) {
  TmuxSession s({});
  ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
  s.paste(std::string(1000, 'k') + "\x1b");
  s.paste("[F");
  s.send_keys({"l"});  // the detail layout shows ".." with its date
  ASSERT_TRUE(s.wait_until(
      [&](const std::string&) { return s.exited() || s.row(3).find('/') != std::string::npos; },
      60s))
      << s.screen();
  EXPECT_FALSE(s.exited()) << s.screen();
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(s.stty_after(), s.stty_before());
}

// Pasted text is no keys: in the listing it runs no command (the screen stays as it was) and
// rings the bell; at a prompt it is typed into the line.
TEST(TerminalEndToEnd, PasteIsDroppedInTheListingAndTypedAtAPrompt) {
  const testing_support::TempTree temp;
  const std::filesystem::path tree = temp.root();
  for (const char* name : {"one.txt", "two.txt"}) std::ofstream(tree / name) << name;
  {
    SessionOptions options;
    options.directory = tree.string();
    TmuxSession s(options);
    ASSERT_TRUE(s.wait_for("3 Files")) << s.screen();
    const std::string before = s.screen();
    ASSERT_FALSE(s.bell_rung());
    s.paste("hello kls world", true);
    ASSERT_TRUE(s.wait_until([&](const std::string&) { return s.bell_rung(); })) << s.screen();
    EXPECT_EQ(s.screen(), before);

    s.send_keys({"p"});  // the path prompt
    ASSERT_TRUE(s.wait_until([&](const std::string& screen) { return screen != before; }));
    s.paste("hello kls world 日本\n", true);
    ASSERT_TRUE(s.wait_for(":hello kls world 日本")) << s.screen();
    s.send_keys({"Escape"});  // empties the line; an empty line changes nothing
    ASSERT_TRUE(s.wait_until([](const std::string& screen) {
      return screen.find("hello") == std::string::npos;
    })) << s.screen();
    s.send_keys({"Enter"});
    ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
    s.send_keys({"Escape"});
    EXPECT_EQ(s.wait_exit(), 0) << s.screen();
    EXPECT_EQ(s.stty_after(), s.stty_before());
  }
}

// A resize repaints; while the terminal is too small, a notice stands in place of the screen.
TEST(TerminalEndToEnd, ResizeShowsANoticeWhileTooSmall) {
  TmuxSession s({});
  ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
  s.tmux({"resize-window", "-t", "main", "-x", "70", "-y", "20"});
  ASSERT_TRUE(s.wait_for("kavri: the terminal must be at least 80 x 25 (it is 70 x 20)"))
      << s.screen();
  EXPECT_EQ(s.screen().find(GUIDE), std::string::npos) << s.screen();
  s.tmux({"resize-window", "-t", "main", "-x", "90", "-y", "30"});
  ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
  EXPECT_NE(s.row(0).find(TITLE), std::string::npos) << s.screen();
  EXPECT_EQ(s.screen().find("at least"), std::string::npos) << s.screen();
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(s.stty_after(), s.stty_before());
}

// Every signal whose default action ends a process leaves the terminal as it was found and
// then ends the run as that signal (the shell sees 128 + its number); the ones the program
// ignores leave it running. The sessions run side by side, so the table costs one start.
TEST(TerminalEndToEnd, SignalsRestoreTheTerminal) {
  enum class Outcome { DIES_OF_IT, CRASHES, IGNORED };
  struct Case {
    int sig;
    Outcome outcome;
  };
  std::vector<Case> cases = {
      {SIGTERM, Outcome::DIES_OF_IT},
      {SIGHUP, Outcome::DIES_OF_IT},
      {SIGUSR1, Outcome::DIES_OF_IT},
      {SIGUSR2, Outcome::DIES_OF_IT},
      {SIGALRM, Outcome::DIES_OF_IT},
      {SIGVTALRM, Outcome::DIES_OF_IT},
      {SIGPROF, Outcome::DIES_OF_IT},
      {SIGXCPU, Outcome::DIES_OF_IT},
      {SIGIO, Outcome::DIES_OF_IT},
      {SIGPWR, Outcome::DIES_OF_IT},
      {SIGSYS, Outcome::DIES_OF_IT},
      {SIGTRAP, Outcome::DIES_OF_IT},
      {SIGSTKFLT, Outcome::DIES_OF_IT},
      {SIGRTMIN, Outcome::DIES_OF_IT},
      {SIGRTMIN + 5, Outcome::DIES_OF_IT},
      {SIGRTMAX, Outcome::DIES_OF_IT},
      // A sanitizer build may report these itself, with a status of its own.
      {SIGSEGV, Outcome::CRASHES},
      {SIGABRT, Outcome::CRASHES},
      {SIGINT, Outcome::IGNORED},
      {SIGQUIT, Outcome::IGNORED},
      {SIGPIPE, Outcome::IGNORED},
      {SIGXFSZ, Outcome::IGNORED},
  };
  std::vector<std::unique_ptr<TmuxSession>> sessions;
  for (size_t i = 0; i < cases.size(); ++i)
    sessions.push_back(std::make_unique<TmuxSession>(SessionOptions{}));
  for (size_t i = 0; i < cases.size(); ++i) {
    TmuxSession& s = *sessions[i];
    const int sig = cases[i].sig;
    SCOPED_TRACE("signal " + std::to_string(sig) + " (" + strsignal(sig) + ")");
    ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
    const pid_t pid = s.program_pid();
    ASSERT_GT(pid, 0);
    kill(pid, sig);
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    TmuxSession& s = *sessions[i];
    const int sig = cases[i].sig;
    SCOPED_TRACE("signal " + std::to_string(sig) + " (" + strsignal(sig) + ")");
    if (cases[i].outcome == Outcome::IGNORED) {
      s.send_keys({"l"});  // still running: the detail layout shows ".." with its date
      ASSERT_TRUE(s.wait_until([&](const std::string&) {
        return s.row(3).find('/') != std::string::npos;
      })) << s.screen();
      s.send_keys({"Escape"});
      EXPECT_EQ(s.wait_exit(), 0) << s.screen();
    } else {
      const std::optional<int> status = s.wait_exit();
      ASSERT_TRUE(status.has_value());
      if (cases[i].outcome == Outcome::DIES_OF_IT) {
        EXPECT_EQ(*status, 128 + sig);
      } else {
        EXPECT_NE(*status, 0);
      }
    }
    EXPECT_EQ(s.stty_after(), s.stty_before());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_FALSE(s.alternate_screen());
  }
}

// SIGTSTP gives the terminal back before stopping and takes it again afterwards. In tmux the
// program's process group is orphaned, so the stop itself is ignored: the program must take the
// terminal back at once instead of running on in cooked mode.
TEST(TerminalEndToEnd, StopSignalDoesNotLoseTheTerminal) {
  TmuxSession s({});
  ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
  const std::string raw_modes = s.stty_now();
  EXPECT_NE(raw_modes, s.stty_before());
  const pid_t pid = s.program_pid();
  ASSERT_GT(pid, 0);
  for (const int sig : {SIGTSTP, SIGCONT}) {
    kill(pid, sig);
    ASSERT_TRUE(s.wait_until([&](const std::string& screen) {
      return screen.find(GUIDE) != std::string::npos && s.alternate_screen() &&
             s.stty_now() == raw_modes;
    })) << "after signal "
        << sig << "\n"
        << s.screen();
  }
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0);
  EXPECT_EQ(s.stty_after(), s.stty_before());
}

// CTRL+Z under a shell with job control, in the listing and at a prompt: the job stops with
// the terminal as the user had it (modes, main screen, cursor), and fg brings back the very
// screen it left, in the modes it runs in.
TEST(TerminalEndToEnd, CtrlZSuspendsAndFgRestores) {
  SessionOptions options;
  options.binary = "/bin/dash";  // job control, and no line editing that changes the modes
  options.args = {"-i"};
  options.env = {{"PS1", "$ "}};
  options.unset_env = {"ENV"};
  TmuxSession s(options);
  ASSERT_TRUE(s.wait_for("$")) << s.screen();
  s.send_text(e2e::shell_quote(KAVRI_BINARY));
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
  const std::string raw_modes = s.stty_now();
  ASSERT_NE(raw_modes, s.stty_before());

  const auto suspend_and_resume = [&](const std::string& where) {
    SCOPED_TRACE(where);
    const std::string screen = s.screen();
    s.send_keys({"C-z"});
    ASSERT_TRUE(s.wait_for("Stopped")) << s.screen();
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.stty_now(), s.stty_before()) << "the user's modes while stopped";
    s.send_text("jobs");
    s.send_keys({"Enter"});
    ASSERT_TRUE(s.wait_until([](const std::string& shown) {
      return shown.find("Stopped") != shown.rfind("Stopped");  // the notice and the job list
    })) << s.screen();
    s.send_text("fg");
    s.send_keys({"Enter"});
    ASSERT_TRUE(s.wait_until([&](const std::string& shown) { return shown == screen; }))
        << "the same screen again:\n"
        << s.screen();
    EXPECT_TRUE(s.alternate_screen());
    EXPECT_EQ(s.stty_now(), raw_modes);
  };
  suspend_and_resume("in the listing");
  s.send_keys({"p"});  // the path prompt, with text typed
  s.send_text("ab");
  ASSERT_TRUE(s.wait_for(":ab")) << s.screen();
  suspend_and_resume("at the path prompt");
  s.send_text("c");  // the line goes on where it was
  ASSERT_TRUE(s.wait_for(":abc")) << s.screen();
  s.send_keys({"BSpace", "BSpace", "BSpace"});
  ASSERT_TRUE(s.wait_until([](const std::string& shown) {
    return shown.find(":a") == std::string::npos;
  })) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
  s.send_keys({"Escape"});
  ASSERT_TRUE(s.wait_until([&](const std::string&) { return !s.alternate_screen(); }));
  s.send_text("exit");
  s.send_keys({"Enter"});
  EXPECT_EQ(s.wait_exit(), 0) << s.screen();
  EXPECT_EQ(s.stty_after(), s.stty_before());
}

// Where the program's key table gives 1Ah to a command, CTRL+Z is that command: here the
// layout key, patched into a copy of the program file.
TEST(TerminalEndToEnd, CtrlZIsACommandWhereTheKeyTableSaysSo) {
  const std::string opening = "nb/tk:Key table start here \x81\xa8";
  const std::string codes = "\x05\x18\x13\x04\x0b\x1c\x09\x0a\x12\x03-.!GECMSRDPKLIVA";
  std::string program = e2e::read_text_file(KAVRI_BINARY);
  const size_t at = program.find(opening);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(program.substr(at + opening.size(), codes.size()), codes);
  program[at + opening.size() + codes.find('L')] = '\x1a';
  const testing_support::TempTree temp;
  const std::filesystem::path dir = temp.root();
  std::ofstream(dir / "kavri", std::ios::binary) << program;
  chmod((dir / "kavri").c_str(), 0755);
  {
    SessionOptions options;
    options.binary = (dir / "kavri").string();
    TmuxSession s(options);
    ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
    ASSERT_EQ(s.row(3).find('/'), std::string::npos) << s.screen();
    s.send_keys({"C-z"});  // the detail layout shows ".." with its date
    ASSERT_TRUE(s.wait_until([&](const std::string&) {
      return s.row(3).find('/') != std::string::npos;
    })) << s.screen();
    s.send_keys({"Escape"});
    EXPECT_EQ(s.wait_exit(), 0) << s.screen();
  }
}

// Standard output into a pipe whose reader has already gone (kavri | true): writing the marked
// names fails, and the run still ends through the exit sequence, terminal restored.
TEST(TerminalEndToEnd, ClosedOutputPipeStillRestoresTheTerminal) {
  char pattern[] = "/tmp/kavri-e2e-tree-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path tree = pattern;
  std::ofstream(tree / "marked.txt") << "x";
  {
    SessionOptions options;
    options.binary = "/bin/bash";
    options.args = {"-c", "set -o pipefail; \"$0\" | true", KAVRI_BINARY};
    options.directory = tree.string();
    TmuxSession s(options);
    ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
    s.send_keys({"Down", "Space"});
    ASSERT_TRUE(s.wait_for("Sum       1,024")) << s.screen();
    s.send_keys({"Escape"});
    ASSERT_TRUE(s.wait_for("esc(yes)")) << s.screen();
    s.send_keys({"Escape"});
    EXPECT_EQ(s.wait_exit(), 0) << s.screen();
    EXPECT_EQ(s.stty_after(), s.stty_before());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_FALSE(s.alternate_screen());
  }
  std::filesystem::remove_all(tree);
}

// A hang-up ends the run even where SIGHUP is ignored (nohup): with its terminal gone the
// program has nothing left to do, and must not spin on a dead descriptor.
TEST(TerminalEndToEnd, HangUpEndsTheRunWhereSighupIsIgnored) {
  SessionOptions options;
  options.binary = "/bin/sh";
  options.args = {"-c", "trap '' HUP; exec \"$0\"", KAVRI_BINARY};
  std::optional<TmuxSession> s(std::in_place, options);
  ASSERT_TRUE(s->wait_for(GUIDE)) << s->screen();
  const pid_t pid = s->program_pid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGHUP);
  s->send_keys({"l"});  // still running: the detail layout shows ".." with its date
  ASSERT_TRUE(s->wait_until([&](const std::string&) {
    return s->row(3).find('/') != std::string::npos;
  })) << s->screen();
  s.reset();  // the tmux server and with it the terminal go away
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  const auto alive = [&] {
    const std::string stat = e2e::read_text_file(proc / "stat");
    const size_t close = stat.rfind(") ");
    return close != std::string::npos && stat[close + 2] != 'Z';
  };
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (alive() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(alive()) << "still running after its terminal went away";
  if (alive()) kill(pid, SIGKILL);
}

}  // namespace
