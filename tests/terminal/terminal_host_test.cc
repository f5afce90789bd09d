// TerminalHost on a pseudo-terminal whose other end this test plays: a terminal with the kitty
// keyboard protocol, one without it, and one that answers nothing. The host runs in a child
// process whose controlling terminal is the pty; it reports what it sees through a pipe, while
// the test answers the queries (at once, or only after the first frame), types keys and checks
// the terminal's modes, screen and keyboard-flag stacks at each hand-over.
#include "platform/terminal/terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

enum class Kind { KITTY, PLAIN, SILENT };

// The test's side of the pty: answers queries as the chosen terminal would and keeps the
// state the host's sequences change.
struct FakeTerminal {
  Kind kind = Kind::PLAIN;
  int master = -1;
  std::string output;  // everything the host wrote
  size_t parsed = 0;
  bool alternate = false;
  bool bracketed_paste = false;
  std::vector<int> stacks[2];  // kitty flag stacks: main screen, alternate screen
  int queries = 0;
  bool typed_during_query = false;
  bool hold_replies = false;  // replies to queries wait in held until release_replies
  std::string held;

  void answer(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void reply(const std::string& bytes) {
    if (hold_replies) {
      held += bytes;
    } else {
      answer(bytes);
    }
  }
  void release_replies() {
    hold_replies = false;
    answer(std::exchange(held, ""));
  }

  void act(const std::string& seq) {
    std::vector<int>& stack = stacks[alternate];
    if (seq == "\x1b[?1049h") alternate = true;
    if (seq == "\x1b[?1049l") alternate = false;
    if (seq == "\x1b[?2004h") bracketed_paste = true;
    if (seq == "\x1b[?2004l") bracketed_paste = false;
    if (seq.size() > 3 && seq.compare(0, 3, "\x1b[>") == 0 && seq.back() == 'u') {
      stack.push_back(std::stoi(seq.substr(3)));
    }
    if (seq == "\x1b[<u" && !stack.empty()) stack.pop_back();
    if (seq == "\x1b[?u") {
      ++queries;
      if (!typed_during_query) {
        answer("x");  // a key typed while the host waits for the answers
        typed_during_query = true;
      }
      if (kind == Kind::KITTY)
        reply("\x1b[?" + std::to_string(stack.empty() ? 0 : stack.back()) + "u");
    }
    if (seq == "\x1b[c" && kind != Kind::SILENT) reply("\x1b[?62;22c");
  }

  // Reads what the host wrote until it has been quiet for quiet_ms, acting on complete
  // sequences.
  void service(int quiet_ms) {
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, quiet_ms) > 0) {
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return;
      output.append(buf, static_cast<size_t>(n));
      parse();
    }
  }

  void parse() {
    while (parsed < output.size()) {
      const size_t esc = output.find('\x1b', parsed);
      if (esc == std::string::npos) {
        parsed = output.size();
        return;
      }
      if (esc + 1 >= output.size()) return;
      if (output[esc + 1] != '[') {
        parsed = esc + 1;
        continue;
      }
      size_t end = esc + 2;
      while (end < output.size() && static_cast<unsigned char>(output[end]) < 0x40) ++end;
      if (end >= output.size()) return;
      act(output.substr(esc, end - esc + 1));
      parsed = end + 1;
    }
  }
};

// Child side: lines to the report pipe.
void report(int fd, const std::string& line) {
  const std::string l = line + "\n";
  [[maybe_unused]] ssize_t n = write(fd, l.data(), l.size());
}

std::string describe(const pc98::KeyEvent& e) {
  std::string s = e.kind == pc98::KeyKind::TEXT          ? "TEXT " + e.bytes
                  : e.kind == pc98::KeyKind::UP          ? "UP"
                  : e.kind == pc98::KeyKind::SHIFT_PRESS ? "SHIFT_PRESS"
                                                         : "OTHER";
  return e.shift ? s + "+S" : s;
}

// Waits for the next key events, up to count of them.
std::string read_keys(terminal::TerminalHost& host, size_t count) {
  std::vector<pc98::KeyEvent> keys;
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (keys.size() < count && std::chrono::steady_clock::now() < end) host.read_keys(keys, 100);
  std::string s;
  for (const pc98::KeyEvent& e : keys) s += (s.empty() ? "" : ",") + describe(e);
  return s;
}

[[noreturn]] void run_host(int report_fd) {
  // The fake terminal speaks the xterm sequences, whatever the test itself runs under.
  setenv("TERM", "xterm-256color", 1);
  unsetenv("NO_COLOR");
  std::string error;
  std::unique_ptr<terminal::TerminalHost> host = terminal::TerminalHost::open(error);
  if (!host) {
    report(report_fd, "error " + error);
    _exit(1);
  }
  pc98::Machine m;
  pc98::write_cell(m.vram, 0, pc98::code_word('K', 0), 0xE1);
  m.console.cursor_visible = false;
  host->present(m);
  report(report_fd, "open");
  report(report_fd, "keys " + read_keys(*host, 3));
  char go;
  [[maybe_unused]] ssize_t n = read(report_fd + 1, &go, 1);  // wait for the test
  host->release_terminal();
  // Every answer is in once the terminal is handed on.
  report(report_fd, std::string("released ") + (host->reports_shift() ? "shift" : "noshift"));
  n = read(report_fd + 1, &go, 1);
  host->reclaim_terminal();
  pc98::write_cell(m.vram, 1, pc98::code_word('Q', 0), 0xE1);
  host->present(m);
  report(report_fd, "reclaimed");
  report(report_fd, "keys " + read_keys(*host, 1));
  host->present(m);
  report(report_fd, "repainted");
  n = read(report_fd + 1, &go, 1);
  host.reset();
  report(report_fd, "closed");
  _exit(0);
}

// Child side of the wait test: each read waits without a limit and reports what ended it.
[[noreturn]] void run_waiting_host(int report_fd) {
  setenv("TERM", "xterm-256color", 1);
  std::string error;
  std::unique_ptr<terminal::TerminalHost> host = terminal::TerminalHost::open(error);
  if (!host) {
    report(report_fd, "error " + error);
    _exit(1);
  }
  report(report_fd, "open");
  for (int i = 0; i < 3; ++i) {
    std::vector<pc98::KeyEvent> keys;
    host->read_keys(keys, pc98::WAIT_UNTIL_INPUT);
    std::string s;
    for (const pc98::KeyEvent& e : keys) s += (s.empty() ? "" : ",") + describe(e);
    report(report_fd, "woke " + s);
  }
  host.reset();
  _exit(0);
}

// Child side of the busy-program test: an ESC typed while the program was busy (before the
// go-ahead) is read by one poll that does not wait.
[[noreturn]] void run_busy_host(int report_fd) {
  setenv("TERM", "xterm-256color", 1);
  std::string error;
  std::unique_ptr<terminal::TerminalHost> host = terminal::TerminalHost::open(error);
  if (!host) {
    report(report_fd, "error " + error);
    _exit(1);
  }
  report(report_fd, "open");
  // A first key, read once the terminal's answers to the start-up queries are in.
  std::vector<pc98::KeyEvent> first;
  while (first.empty()) host->read_keys(first, pc98::WAIT_UNTIL_INPUT);
  report(report_fd, "ready");
  char go;
  [[maybe_unused]] ssize_t n = read(report_fd + 1, &go, 1);
  pollfd typed = {STDIN_FILENO, POLLIN, 0};  // the terminal, where the ESC waits by now
  poll(&typed, 1, 5000);
  std::vector<pc98::KeyEvent> keys;
  host->read_keys(keys, 0);
  std::string s;
  for (const pc98::KeyEvent& e : keys) s += (s.empty() ? "" : ",") + describe(e);
  report(report_fd, "polled " + s);
  host.reset();
  _exit(0);
}

// Child side of the late-answer tests. Drawn: the first frame before anything is read, then two
// keys, then the terminal handed on. Gone: the host closed before it read anything.
[[noreturn]] void run_late_answer_host(int report_fd, bool gone_at_once) {
  setenv("TERM", "xterm-256color", 1);
  std::string error;
  std::unique_ptr<terminal::TerminalHost> host = terminal::TerminalHost::open(error);
  if (!host) {
    report(report_fd, "error " + error);
    _exit(1);
  }
  if (gone_at_once) {
    report(report_fd, "open");
    host.reset();
    report(report_fd, "closed");
    _exit(0);
  }
  pc98::Machine m;
  pc98::write_cell(m.vram, 0, pc98::code_word('K', 0), 0xE1);
  host->present(m);
  report(report_fd, "drawn");
  report(report_fd, "keys " + read_keys(*host, 2));
  char go;
  [[maybe_unused]] ssize_t n = read(report_fd + 1, &go, 1);
  host->release_terminal();
  report(report_fd, std::string("released ") + (host->reports_shift() ? "shift" : "noshift"));
  host.reset();
  _exit(0);
}

struct Session {
  FakeTerminal terminal{};
  int reports = -1;  // the child's report pipe, read end
  int go = -1;       // a byte here lets the child go on after "keys", "released" and "repainted"
  std::string pending;

  // Services the terminal until the child reports a line starting with prefix.
  std::string wait_report(const std::string& prefix) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{reports, POLLIN, 0};
      if (poll(&p, 1, 5) > 0) {
        char buf[512];
        const ssize_t n = read(reports, buf, sizeof buf);
        if (n > 0) pending.append(buf, static_cast<size_t>(n));
      }
      // The child writes to the terminal before it reports, so once a report is read, what
      // came before it on the terminal is read too.
      terminal.service(5);
      size_t nl;
      while ((nl = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        if (line.rfind(prefix, 0) == 0) return line;
      }
    }
    return "timeout waiting for " + prefix;
  }
};

termios modes_of(int master) {
  termios t{};
  tcgetattr(master, &t);
  return t;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct Case {
  const char* name;
  Kind kind;
  const char* typed;  // keys the terminal sends after the start
  const char* keys_report;
  const char* released_report;
};

const Case CASES[] = {
    {"kitty", Kind::KITTY, "\x1b[57441;2u\x1b[97;2;65u", "keys TEXT x,SHIFT_PRESS,TEXT A+S",
     "released shift"},
    {"plain", Kind::PLAIN, "\x1b[AA", "keys TEXT x,UP,TEXT A+S", "released noshift"},
    {"silent", Kind::SILENT, "\x1b[AA", "keys TEXT x,UP,TEXT A+S", "released noshift"},
};

TEST(TerminalHost, OnAPseudoTerminal) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    int report_pipe[2], go_pipe[2];
    ASSERT_EQ(pipe(report_pipe), 0);
    ASSERT_EQ(pipe(go_pipe), 0);
    // The child reports to fd 100 and reads its go-ahead from fd 101.
    int master = -1;
    winsize ws{25, 80, 0, 0};
    // The modes the terminal starts in, fixed before the child can change them: those of a
    // fresh pseudo-terminal.
    termios original{};
    {
      int m = -1, sl = -1;
      ASSERT_EQ(openpty(&m, &sl, nullptr, nullptr, &ws), 0);
      tcgetattr(sl, &original);
      close(m);
      close(sl);
    }
    const pid_t child = forkpty(&master, nullptr, &original, &ws);
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(report_pipe[1], 100);
      dup2(go_pipe[0], 101);
      run_host(100);
    }
    close(report_pipe[1]);
    close(go_pipe[0]);
    Session s;
    s.terminal.kind = c.kind;
    s.terminal.master = master;
    s.reports = report_pipe[0];
    s.go = go_pipe[1];

    EXPECT_EQ(s.wait_report("open"), "open");
    EXPECT_TRUE(s.terminal.alternate);
    EXPECT_TRUE(s.terminal.bracketed_paste);
    EXPECT_FALSE(modes_of(master).c_lflag & (ICANON | ECHO | ISIG));
    s.terminal.answer(c.typed);
    EXPECT_EQ(s.wait_report("keys"), c.keys_report);
    // The answer came with the keys: the flags are pushed, and what was kept is asked.
    EXPECT_EQ(s.terminal.stacks[1].size(), c.kind == Kind::KITTY ? 1u : 0u);
    EXPECT_EQ(s.terminal.queries, c.kind == Kind::KITTY ? 2 : 1);
    ASSERT_EQ(write(s.go, "g", 1), 1);

    // Handed to a child: cooked modes, main screen, flags popped, cursor shown.
    EXPECT_EQ(s.wait_report("released"), c.released_report);
    s.terminal.service(50);
    EXPECT_TRUE(same_modes(modes_of(master), original));
    EXPECT_FALSE(s.terminal.alternate);
    EXPECT_FALSE(s.terminal.bracketed_paste);
    EXPECT_TRUE(s.terminal.stacks[0].empty() && s.terminal.stacks[1].empty());
    EXPECT_NE(s.terminal.output.rfind("\x1b[?25h"), std::string::npos);
    s.terminal.output.clear();
    s.terminal.parsed = 0;
    ASSERT_EQ(write(s.go, "g", 1), 1);

    // Taken back: raw again; the small change is drawn over the child's screen.
    EXPECT_EQ(s.wait_report("reclaimed"), "reclaimed");
    s.terminal.service(50);
    EXPECT_FALSE(s.terminal.alternate);
    EXPECT_TRUE(s.terminal.bracketed_paste);
    EXPECT_EQ(s.terminal.stacks[0].size(), c.kind == Kind::KITTY ? 1u : 0u);
    EXPECT_EQ(s.terminal.output.find("\x1b[2J"), std::string::npos) << "no repaint yet";
    EXPECT_NE(s.terminal.output.find("Q"), std::string::npos);
    s.terminal.answer(c.kind == Kind::KITTY ? "\x1b[122u" : "z");
    EXPECT_EQ(s.wait_report("keys"), "keys TEXT z");
    // The key ends the view of the child's output: the alternate screen, repainted.
    EXPECT_EQ(s.wait_report("repainted"), "repainted");
    s.terminal.service(50);
    EXPECT_TRUE(s.terminal.alternate);
    EXPECT_TRUE(s.terminal.stacks[0].empty());
    EXPECT_EQ(s.terminal.stacks[1].size(), c.kind == Kind::KITTY ? 1u : 0u);
    EXPECT_NE(s.terminal.output.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(s.terminal.output.find("KQ"), std::string::npos);
    ASSERT_EQ(write(s.go, "g", 1), 1);

    // Closed: everything as found.
    EXPECT_EQ(s.wait_report("closed"), "closed");
    s.terminal.service(50);
    EXPECT_FALSE(s.terminal.alternate);
    EXPECT_FALSE(s.terminal.bracketed_paste);
    EXPECT_TRUE(s.terminal.stacks[0].empty() && s.terminal.stacks[1].empty());
    EXPECT_TRUE(same_modes(modes_of(master), original));
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(master);
    close(s.reports);
    close(s.go);
  }
}

// A read that waits without a limit ends with a key, with a lone ESC once its pause is over
// (nothing else comes), and with a resize that brings no key at all.
TEST(TerminalHost, WaitWithoutLimitEndsOnInput) {
  int report_pipe[2];
  ASSERT_EQ(pipe(report_pipe), 0);
  int master = -1;
  winsize ws{25, 80, 0, 0};
  const pid_t child = forkpty(&master, nullptr, nullptr, &ws);
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(report_pipe[1], 100);
    run_waiting_host(100);
  }
  close(report_pipe[1]);
  Session s;
  s.terminal.master = master;
  s.terminal.typed_during_query = true;  // nothing but the keys below
  s.reports = report_pipe[0];
  EXPECT_EQ(s.wait_report("open"), "open");
  s.terminal.answer("a");
  EXPECT_EQ(s.wait_report("woke"), "woke TEXT a");
  s.terminal.answer("\x1b");
  EXPECT_EQ(s.wait_report("woke"), "woke TEXT \x1b");
  winsize bigger{30, 100, 0, 0};
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &bigger), 0);
  EXPECT_EQ(s.wait_report("woke"), "woke ");
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(master);
  close(s.reports);
}

// An ESC that waited in the terminal while the program was busy is a key for the first poll
// that finds it, even a poll that does not wait: a walk that checks for ESC between two files
// stops before the next one.
TEST(TerminalHost, AnEscapeTypedWhileBusyReachesTheNextPoll) {
  int report_pipe[2], go_pipe[2];
  ASSERT_EQ(pipe(report_pipe), 0);
  ASSERT_EQ(pipe(go_pipe), 0);
  int master = -1;
  winsize ws{25, 80, 0, 0};
  const pid_t child = forkpty(&master, nullptr, nullptr, &ws);
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(report_pipe[1], 100);
    dup2(go_pipe[0], 101);
    run_busy_host(100);
  }
  close(report_pipe[1]);
  close(go_pipe[0]);
  Session s;
  s.terminal.master = master;
  s.terminal.typed_during_query = true;
  s.reports = report_pipe[0];
  EXPECT_EQ(s.wait_report("open"), "open");
  s.terminal.answer("a");
  EXPECT_EQ(s.wait_report("ready"), "ready");
  s.terminal.answer("\x1b");
  ASSERT_EQ(write(go_pipe[1], "g", 1), 1);
  EXPECT_EQ(s.wait_report("polled"), "polled TEXT \x1b");
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(master);
  close(go_pipe[1]);
  close(s.reports);
}

// A terminal whose answer to the keyboard query comes only after the first frame: the frame
// does not wait for it, a key typed before it stays a key, the answer is read among the keys
// (none of it a key) and acted on. A host closed before it read anything waits for the
// answer, so that none of it is left for the shell.
TEST(TerminalHost, KeyboardAnswerAfterTheFirstFrame) {
  for (const bool gone_at_once : {false, true}) {
    SCOPED_TRACE(gone_at_once ? "closed at once" : "drawn first");
    int report_pipe[2], go_pipe[2];
    ASSERT_EQ(pipe(report_pipe), 0);
    ASSERT_EQ(pipe(go_pipe), 0);
    int master = -1;
    winsize ws{25, 80, 0, 0};
    const pid_t child = forkpty(&master, nullptr, nullptr, &ws);
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(report_pipe[1], 100);
      dup2(go_pipe[0], 101);
      run_late_answer_host(100, gone_at_once);
    }
    close(report_pipe[1]);
    close(go_pipe[0]);
    // The test's own hold on the terminal: what the host leaves unread stays readable here.
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(slave, 0);
    Session s;
    s.terminal.kind = Kind::KITTY;
    s.terminal.master = master;
    s.terminal.typed_during_query = true;
    s.terminal.hold_replies = true;
    s.reports = report_pipe[0];
    s.go = go_pipe[1];

    if (gone_at_once) {
      EXPECT_EQ(s.wait_report("open"), "open");
      s.terminal.release_replies();
      EXPECT_EQ(s.wait_report("closed"), "closed");
      s.terminal.service(50);
      EXPECT_EQ(s.terminal.queries, 2) << "the answer was read before the end";
      EXPECT_TRUE(s.terminal.stacks[0].empty() && s.terminal.stacks[1].empty());
    } else {
      EXPECT_EQ(s.wait_report("drawn"), "drawn");
      EXPECT_NE(s.terminal.output.find("K"), std::string::npos);
      EXPECT_EQ(s.terminal.queries, 1);
      EXPECT_TRUE(s.terminal.stacks[1].empty()) << "no flags before the answer";
      s.terminal.answer("a");  // typed before the answer, in the legacy form
      s.terminal.release_replies();
      s.terminal.answer("\x1b[98u");  // after it, as the protocol sends it
      EXPECT_EQ(s.wait_report("keys"), "keys TEXT a,TEXT b");
      EXPECT_EQ(s.terminal.stacks[1], std::vector<int>{27});
      EXPECT_EQ(s.terminal.queries, 2);
      ASSERT_EQ(write(s.go, "g", 1), 1);
      EXPECT_EQ(s.wait_report("released"), "released shift");
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    s.terminal.service(50);
    char left[64];
    EXPECT_EQ(read(slave, left, sizeof left), -1) << "nothing of the answer is left unread";
    close(slave);
    close(master);
    close(s.reports);
    close(s.go);
  }
}

}  // namespace
