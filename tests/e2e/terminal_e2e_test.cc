// The built kavri on a real (tmux) terminal: it takes the screen, costs nothing while idle,
// leaves on ESC with the terminal as it found it, refuses a terminal that is too small
// without touching it, shrugs off garbage typed at it, and ends cleanly when its standard
// output or its terminal goes away.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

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

// Kill signals, hang-ups and crashes also leave the terminal as it was found; SIGINT and SIGQUIT
// do not end the program.
TEST(TerminalEndToEnd, SignalsRestoreTheTerminal) {
  for (const int sig : {SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
    TmuxSession s({});
    ASSERT_TRUE(s.wait_for(GUIDE)) << s.screen();
    const pid_t pid = s.program_pid();
    ASSERT_GT(pid, 0);
    kill(pid, SIGINT);
    kill(pid, SIGQUIT);
    kill(pid, sig);
    const std::optional<int> status = s.wait_exit();
    ASSERT_TRUE(status.has_value()) << "signal " << sig;
    if (sig == SIGTERM || sig == SIGHUP) {
      EXPECT_EQ(*status, 128 + sig) << "dies of the signal, not of SIGINT or SIGQUIT";
    } else {
      EXPECT_NE(*status, 0) << "signal " << sig;  // a sanitizer may report the crash itself
    }
    EXPECT_EQ(s.stty_after(), s.stty_before()) << "signal " << sig;
    EXPECT_TRUE(s.cursor_visible()) << "signal " << sig;
    EXPECT_FALSE(s.alternate_screen()) << "signal " << sig;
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
