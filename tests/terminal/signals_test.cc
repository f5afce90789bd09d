// The signal set-up as a child process sees it: handlers where the run needs them, what was
// ignored at start left ignored, the signal mask as it was, and everything put back at the end.
// Signals belong to the whole process, so each case runs in a forked child of its own.
#include "platform/terminal/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

bool handler_is(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sigaction(sig, nullptr, &sa);
  return !(sa.sa_flags & SA_SIGINFO) && sa.sa_handler == handler;
}

bool caught(int sig) {
  struct sigaction sa {};
  sigaction(sig, nullptr, &sa);
  return (sa.sa_flags & SA_SIGINFO) ? sa.sa_sigaction != nullptr
                                    : sa.sa_handler != SIG_DFL && sa.sa_handler != SIG_IGN;
}

// Runs body in a child; its failures are the lines it writes, read back here.
std::string in_child(void (*body)(std::string&)) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string failures;
    body(failures);
    [[maybe_unused]] ssize_t n = write(fds[1], failures.data(), failures.size());
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "the child did not end normally\n";
  return out;
}

TEST(Signals, IgnoredAtStartStayIgnoredAndAllIsPutBack) {
  const std::string failures = in_child([](std::string& fail) {
    auto expect = [&fail](bool ok, const char* what) {
      if (!ok) fail += std::string(what) + "\n";
    };
    signal(SIGHUP, SIG_IGN);   // nohup
    signal(SIGTSTP, SIG_IGN);  // no job control
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    sigset_t mask, before, after;
    sigemptyset(&mask);
    sigaddset(&mask, SIGUSR2);  // a mask of the caller's own
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    sigprocmask(SIG_SETMASK, nullptr, &before);
    termios modes{};
    expect(terminal::signals::install(STDERR_FILENO, modes), "install");
    sigprocmask(SIG_SETMASK, nullptr, &after);
    bool same = true;
    for (int sig = 1; sig < NSIG; ++sig)
      same = same && sigismember(&before, sig) == sigismember(&after, sig);
    expect(same, "the mask changed");
    expect(handler_is(SIGHUP, SIG_IGN), "SIGHUP no longer ignored");
    expect(handler_is(SIGTSTP, SIG_IGN), "SIGTSTP no longer ignored");
    expect(!terminal::signals::stop(), "stopped although stops were ignored");
    expect(caught(SIGTERM), "SIGTERM not caught");
    expect(caught(SIGUSR1) && caught(SIGRTMIN), "a fatal signal not caught");
    expect(caught(SIGWINCH), "SIGWINCH not caught");
    expect(handler_is(SIGINT, SIG_IGN) && handler_is(SIGPIPE, SIG_IGN), "SIGINT, SIGPIPE");
    terminal::signals::uninstall();
    expect(handler_is(SIGTERM, SIG_DFL) && handler_is(SIGINT, SIG_DFL), "not put back");
    expect(handler_is(SIGHUP, SIG_IGN) && handler_is(SIGTSTP, SIG_IGN), "ignored not put back");
  });
  EXPECT_EQ(failures, "");
}

}  // namespace
