// The host runner on a pseudo-terminal: the child runs in a process group of its own that has
// the terminal's foreground, so that CTRL+C reaches it alone; a child that stops itself does
// not leave the runner waiting for ever; afterwards the terminal's foreground is the caller's
// again. The runner runs in a forked child whose controlling terminal is the pty.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos/process_runner.h"
#include "support/temp_tree.h"

namespace {

using namespace std::chrono_literals;

struct Outcome {
  int status = -1;  // what the runner returned
  bool foreground_back = false;
  bool interrupted = false;  // SIGINT reached the caller
  pid_t caller_group = 0;
};

volatile sig_atomic_t caller_interrupted = 0;

// Runs argv through the host runner on a fresh pty; typed is written to the terminal once the
// child has written "ready" to it.
Outcome run_on_pty(const std::vector<std::string>& argv, const std::string& cwd,
                   const std::string& typed = "") {
  int results[2];
  if (pipe(results) != 0) return {};
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    close(results[0]);
    struct sigaction sa = {};
    sa.sa_handler = [](int) { caller_interrupted = 1; };
    sigaction(SIGINT, &sa, nullptr);
    Outcome out;
    out.status = dos::host_process_runner().run(argv, cwd);
    out.foreground_back = tcgetpgrp(0) == getpgrp();
    out.interrupted = caller_interrupted != 0;
    out.caller_group = getpgrp();
    [[maybe_unused]] ssize_t n = write(results[1], &out, sizeof out);
    _exit(0);
  }
  close(results[1]);
  std::string screen;
  bool typed_yet = typed.empty();
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  Outcome out;
  for (;;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {results[0], POLLIN, 0}};
    if (poll(fds, 2, 100) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      char buf[256];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) screen.append(buf, static_cast<size_t>(n));
    }
    if (!typed_yet && screen.find("ready") != std::string::npos) {
      [[maybe_unused]] ssize_t n = write(master, typed.data(), typed.size());
      typed_yet = true;
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      if (read(results[0], &out, sizeof out) != sizeof out) out = {};
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << "the runner did not come back; the terminal showed: " << screen;
      break;
    }
  }
  waitpid(pid, nullptr, 0);
  close(results[0]);
  close(master);
  return out;
}

TEST(HostRunner, TheChildHasTheTerminalsForegroundInAGroupOfItsOwn) {
  testing_support::TempTree tree;
  // Fields 5 and 8 of /proc/self/stat: the process group and the terminal's foreground group.
  const Outcome out = run_on_pty(
      {"/bin/sh", "-c", "awk '{print $5, $8}' /proc/self/stat > groups; exit 3"}, tree.root());
  EXPECT_EQ(out.status, 3);
  EXPECT_TRUE(out.foreground_back);
  std::ifstream in(tree.path("groups"));
  pid_t group = 0, foreground = 0;
  in >> group >> foreground;
  EXPECT_NE(group, 0);
  EXPECT_EQ(group, foreground) << "the child's group has the terminal";
  EXPECT_NE(group, out.caller_group);
}

// The break reaches the child's shell, whose trap ends it (a trap, since a break that falls
// between two of its commands would otherwise be lost to the shell).
TEST(HostRunner, BreakReachesTheChildAlone) {
  testing_support::TempTree tree;
  const Outcome out =
      run_on_pty({"/bin/sh", "-c", "trap 'exit 9' INT; echo ready; while :; do sleep 1; done"},
                 tree.root(), "\x03");
  EXPECT_EQ(out.status, 9);
  EXPECT_FALSE(out.interrupted);
  EXPECT_TRUE(out.foreground_back);
}

// A child stopped by CTRL+Z stops the caller too; here the caller's group is orphaned, so its
// own stop is discarded and the child is continued at once and can finish.
TEST(HostRunner, AStoppedChildIsContinued) {
  testing_support::TempTree tree;
  const Outcome out = run_on_pty({"/bin/sh", "-c", "kill -TSTP $$; exit 5"}, tree.root());
  EXPECT_EQ(out.status, 5);
  EXPECT_TRUE(out.foreground_back);
}

}  // namespace
