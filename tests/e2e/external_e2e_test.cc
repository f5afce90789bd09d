// The built kavri in tmux with real child programs: a command line on two marked files, the
// pager, the shell and back, a break and a stop typed in the child, and a child that dies with
// the terminal raw; Kavri goes on each time and leaves the terminal as it found it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::SessionOptions;
using e2e::TmuxSession;

const std::string PRESS_ANY_KEY = "何かキーを押して下さい。";
const std::string PAUSE_PROMPT = "'ESC'で処理を中断します。,'RET'で次へ...";

// A directory of its own with a.txt (6 bytes) and b.txt (12 bytes), removed at the end.
class Tree {
 public:
  Tree() {
    char pattern[] = "/tmp/kavri-ext-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::ofstream(dir_ / "a.txt") << "hello\n";
    std::ofstream(dir_ / "b.txt") << "hello world\n";
  }
  ~Tree() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const std::string& name = "") const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

SessionOptions in(const Tree& tree, std::vector<std::pair<std::string, std::string>> env = {}) {
  SessionOptions options;
  options.directory = tree.path();
  options.env = std::move(env);
  options.env.push_back({"SHELL", "/bin/sh"});
  return options;
}

bool has(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

// The listing is shown (after start-up or again after a child).
bool listing(const std::string& screen) {
  return has(screen, "Kavri/286") && has(screen, "ESC:END") && has(screen, "b       .txt");
}

// The terminal's main screen, which keeps what children wrote while Kavri is on the alternate
// screen.
std::string main_screen(const TmuxSession& s) {
  return s.tmux({"capture-pane", "-p", "-a", "-t", "main"});
}

void quit(const TmuxSession& s) {
  s.send_keys({"Escape"});
  // Files may be marked: the question takes ESC as yes. It discards what was typed before it
  // asks, so the answer is given again until the run ends.
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (!s.exited() && std::chrono::steady_clock::now() < end) {
    if (has(s.screen(), "esc(yes)")) s.send_keys({"Escape"});
    s.wait_exit(300ms);
  }
  EXPECT_EQ(s.wait_exit(), 0) << s.screen();
  EXPECT_EQ(s.stty_after(), s.stty_before());
}

// G (a capital letter: SHIFT) with wc -c @ on the two marked files: each count stands on the
// screen with the pause prompt under it; the listing comes back after the last.
TEST(ExternalEndToEnd, CommandOnTwoMarkedFiles) {
  Tree tree;
  TmuxSession s(in(tree));
  ASSERT_TRUE(s.wait_until(listing)) << s.screen();
  s.send_keys({"Space", "Space", "Space"});  // off "..", then both files marked
  ASSERT_TRUE(s.wait_for("2,048")) << s.screen();
  s.send_keys({"G"});
  ASSERT_TRUE(s.wait_for("'.'==")) << s.screen();
  s.send_text("wc -c @");
  s.send_keys({"Enter"});
  // Each file's count with the pause prompt; the second is looked for by its own count, since
  // the terminal shows the first one's screen again for a moment when the second run starts.
  const std::string a = "6 " + tree.path("a.txt"), b = "12 " + tree.path("b.txt");
  std::string first;
  ASSERT_TRUE(s.wait_until([&](const std::string& screen) {
    first = has(screen, a) ? a : has(screen, b) ? b : "";
    return has(screen, PAUSE_PROMPT) && !first.empty();
  })) << s.screen();
  EXPECT_TRUE(has(s.screen(), "% wc -c a:/")) << s.screen();
  s.send_keys({"Enter"});
  const std::string second = first == a ? b : a;
  ASSERT_TRUE(s.wait_until([&](const std::string& screen) {
    return has(screen, PAUSE_PROMPT) && has(screen, second);
  })) << s.screen();
  s.send_keys({"Enter"});
  EXPECT_TRUE(s.wait_until(listing)) << s.screen();
  EXPECT_TRUE(has(s.row(0), "2,048")) << "the marks stay";
  quit(s);
}

// A line run once: its output stays readable with the key wait under it.
TEST(ExternalEndToEnd, ALineRunOnceStaysReadable) {
  Tree tree;
  TmuxSession s(in(tree));
  ASSERT_TRUE(s.wait_until(listing)) << s.screen();
  s.send_keys({"g"});
  ASSERT_TRUE(s.wait_for("'.'==")) << s.screen();
  s.send_text("echo first; echo second");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_until([](const std::string& screen) {
    return has(screen, "first\nsecond") && has(screen, PRESS_ANY_KEY);
  })) << s.screen();
  s.send_keys({"x"});
  EXPECT_TRUE(s.wait_until(listing)) << s.screen();
  quit(s);
}

// TAB with PAGER=cat: cat shows the file on the terminal, and the listing comes back.
// SHIFT+TAB takes PAGER2.
TEST(ExternalEndToEnd, PagerShowsTheFile) {
  Tree tree;
  TmuxSession s(in(tree, {{"PAGER", "cat"}, {"PAGER2", "wc -c"}}));
  ASSERT_TRUE(s.wait_until(listing)) << s.screen();
  s.send_keys({"Down", "Tab"});
  EXPECT_TRUE(s.wait_until([&](const std::string& screen) {
    const std::string shown = main_screen(s);
    return listing(screen) && has(shown, "% cat a:/") && has(shown, "hello");
  })) << main_screen(s);
  s.send_keys({"BTab"});
  EXPECT_TRUE(s.wait_until([&](const std::string& screen) {
    const std::string shown = main_screen(s);
    return listing(screen) && has(shown, "% wc -c a:/") && has(shown, " " + tree.path());
  })) << main_screen(s);
  quit(s);
}

// ! then exit: the same listing, cursor and marks as before.
TEST(ExternalEndToEnd, ShellThenExitComesBackToTheListing) {
  Tree tree;
  TmuxSession s(in(tree));
  ASSERT_TRUE(s.wait_until(listing)) << s.screen();
  s.send_keys({"Space", "Space"});
  ASSERT_TRUE(s.wait_for("1,024")) << s.screen();
  const std::string before = s.screen();
  s.send_keys({"!"});
  ASSERT_TRUE(s.wait_for("Type key EXIT to return.")) << s.screen();
  s.send_text("echo in-the-shell");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for("\nin-the-shell\n")) << s.screen();
  s.send_text("exit");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_until(listing)) << s.screen();
  // Row 0 holds the free space, which other programs may change meanwhile.
  auto below_title = [](const std::string& screen) { return screen.substr(screen.find('\n')); };
  EXPECT_TRUE(s.wait_until([&](const std::string& now) {
    return below_title(now) == below_title(before);
  })) << s.screen();
  quit(s);
}

// CTRL+Z and CTRL+C typed while a command runs reach the command, not Kavri: the command is
// continued after the stop and ended by the break, and Kavri shows its key wait and goes on.
// CTRL+C in the pager and in the shell leave Kavri running too.
TEST(ExternalEndToEnd, BreaksInTheChildLeaveKavriRunning) {
  Tree tree;
  TmuxSession s(in(tree, {{"PAGER", "less"}, {"LESS", ""}}));
  ASSERT_TRUE(s.wait_until(listing)) << s.screen();
  const pid_t kavri = s.program_pid();
  ASSERT_GT(kavri, 0);

  s.send_keys({"g"});
  ASSERT_TRUE(s.wait_for("'.'==")) << s.screen();
  s.send_text("exec sleep 30");
  s.send_keys({"Enter"});
  // The command's process group has the terminal's foreground.
  ASSERT_TRUE(s.wait_until([&](const std::string&) {
    return s.display("#{pane_current_command}") == "sleep";
  })) << s.display("#{pane_current_command}");
  s.send_keys({"C-z"});
  s.send_keys({"C-c"});
  ASSERT_TRUE(s.wait_for(PRESS_ANY_KEY, 5s)) << s.screen();
  EXPECT_EQ(kill(kavri, 0), 0);
  s.send_keys({"x"});
  ASSERT_TRUE(s.wait_until(listing)) << s.screen();

  s.send_keys({"Down", "Tab"});
  ASSERT_TRUE(s.wait_until([](const std::string& screen) { return has(screen, "hello"); }))
      << s.screen();
  s.send_keys({"C-c"});
  // The pager may drop what is typed while it takes the break: q again while it still runs
  // (a q that reaches the listing is no command there).
  int polls = 0;
  ASSERT_TRUE(s.wait_until([&](const std::string& screen) {
    if (listing(screen)) return true;
    if (polls++ % 30 == 0 && s.display("#{pane_current_command}") == "less") s.send_keys({"q"});
    return false;
  })) << s.screen();

  s.send_keys({"!"});
  ASSERT_TRUE(s.wait_for("Type key EXIT to return.")) << s.screen();
  s.send_text("sleep 30");
  s.send_keys({"Enter"});
  // A break that reaches the shell before it has started the sleep is the shell's own.
  ASSERT_TRUE(s.wait_until([&](const std::string&) {
    return s.display("#{pane_current_command}") == "sleep";
  })) << s.display("#{pane_current_command}");
  s.send_keys({"C-c"});
  s.send_text("echo still-in-the-shell");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for("\nstill-in-the-shell\n")) << s.screen();
  s.send_text("exit");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_until(listing)) << s.screen();
  EXPECT_EQ(s.program_pid(), kavri);
  quit(s);
}

// A child that leaves the terminal raw and dies: the next child still gets the terminal in the
// user's modes, and so does the user's shell after Kavri.
TEST(ExternalEndToEnd, AChildThatDiesRawLeavesNoTrace) {
  Tree tree;
  TmuxSession s(in(tree));
  ASSERT_TRUE(s.wait_until(listing)) << s.screen();
  s.send_keys({"g"});
  ASSERT_TRUE(s.wait_for("'.'==")) << s.screen();
  s.send_text("stty raw -echo; kill -KILL $$");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for(PRESS_ANY_KEY)) << s.screen();
  s.send_keys({"x"});
  ASSERT_TRUE(s.wait_until(listing)) << s.screen();
  s.send_keys({"g"});
  ASSERT_TRUE(s.wait_for("'.'==")) << s.screen();
  s.send_text("stty -g > modes.txt");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_until([&](const std::string& screen) {
    return has(screen, PRESS_ANY_KEY) && has(e2e::read_text_file(tree.path("modes.txt")), "\n");
  })) << s.screen();
  EXPECT_EQ(e2e::read_text_file(tree.path("modes.txt")), s.stty_before());
  s.send_keys({"x"});
  ASSERT_TRUE(s.wait_until(listing)) << s.screen();
  quit(s);
}

}  // namespace
