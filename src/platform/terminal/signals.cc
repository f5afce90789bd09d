// The handlers share one static record, because a signal handler can reach nothing else. The
// restore bytes live in two buffers: the host fills the idle one and then flips the index, so
// a handler always reads a complete string. Handlers use only write, tcsetattr, sigaction and
// raise, which are async-signal-safe.
#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace terminal::signals {
namespace {

constexpr int FATAL_SIGNALS[] = {SIGTERM, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// SIGPIPE too: a write to a pipe nobody reads any more (kavri | head) fails as on a full disk
// instead of ending the run with the terminal still raw.
constexpr int IGNORED_SIGNALS[] = {SIGINT, SIGQUIT, SIGPIPE};
constexpr int WAKE_SIGNALS[] = {SIGWINCH, SIGCONT};
constexpr int ALL_SIGNALS[] = {SIGTERM, SIGHUP,  SIGSEGV, SIGBUS,   SIGFPE,  SIGILL, SIGABRT,
                               SIGINT,  SIGQUIT, SIGPIPE, SIGWINCH, SIGCONT, SIGTSTP};
constexpr size_t RESTORE_MAX = 64;
// The fatal handlers run here, so that a stack overflow still restores the terminal.
constexpr size_t ALTERNATE_STACK_SIZE = 64 * 1024;
alignas(16) char alternate_stack[ALTERNATE_STACK_SIZE];

struct State {
  bool installed = false;
  int tty_fd = -1;
  termios saved{};
  std::atomic<bool> owned{false};
  char restore[2][RESTORE_MAX] = {};
  size_t restore_len[2] = {0, 0};
  std::atomic<int> current{0};
  int pipe_fds[2] = {-1, -1};
  std::atomic<bool> resized{false}, continued{false}, stopped_by_us{false};
  struct sigaction old[NSIG] = {};
  bool atexit_registered = false;
};
State state;

void write_restore() {
  const int i = state.current.load();
  const char* p = state.restore[i];
  size_t left = state.restore_len[i];
  while (left > 0) {
    ssize_t n = write(state.tty_fd, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      break;
    }
  }
}

void restore_if_owned() {
  if (!state.installed || !state.owned.exchange(false)) return;
  write_restore();
  tcsetattr(state.tty_fd, TCSAFLUSH, &state.saved);
}

void wake() {
  const char byte = 0;
  [[maybe_unused]] ssize_t n = write(state.pipe_fds[1], &byte, 1);
}

void on_wake_signal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGWINCH) state.resized = true;
  if (sig == SIGCONT) state.continued = true;
  wake();
  errno = saved_errno;
}

void on_stop(int) {
  const int saved_errno = errno;
  const bool was_owned = state.owned.load();
  restore_if_owned();
  state.stopped_by_us = was_owned;
  // Stop for real; execution goes on here after SIGCONT.
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  struct sigaction again = {};
  again.sa_handler = on_stop;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
  // Continued, or never stopped (an orphaned process group ignores the stop): either way the
  // host takes the terminal again.
  state.continued = true;
  wake();
  errno = saved_errno;
}

void on_fatal(int sig, siginfo_t* info, void*) {
  restore_if_owned();
  // Hand the signal to whoever had it before (the default action: die of it).
  sigaction(sig, &state.old[sig], nullptr);
  const bool from_fault =
      info != nullptr && info->si_code > 0 && sig != SIGTERM && sig != SIGHUP && sig != SIGABRT;
  // A fault happens again when the handler returns; a sent signal must be raised again.
  if (!from_fault) raise(sig);
}

void at_exit() {
  restore_if_owned();
}

}  // namespace

bool install(int tty_fd, const termios& saved) {
  if (state.installed) return true;
  if (pipe2(state.pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  state.tty_fd = tty_fd;
  state.saved = saved;
  for (int sig : ALL_SIGNALS) sigaction(sig, nullptr, &state.old[sig]);

  stack_t stack = {};
  if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE)) {
    stack = {};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
  }

  struct sigaction sa = {};
  sigemptyset(&sa.sa_mask);
  sa.sa_sigaction = on_fatal;
  sa.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  for (int sig : FATAL_SIGNALS) {
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (state.old[sig].sa_handler != SIG_IGN) sigaction(sig, &sa, nullptr);
  }

  sa = {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = SIG_IGN;
  for (int sig : IGNORED_SIGNALS) sigaction(sig, &sa, nullptr);

  sa.sa_handler = on_wake_signal;
  sa.sa_flags = SA_RESTART;
  for (int sig : WAKE_SIGNALS) sigaction(sig, &sa, nullptr);

  sa.sa_handler = on_stop;
  sigaction(SIGTSTP, &sa, nullptr);

  if (!state.atexit_registered) {
    std::atexit(at_exit);
    state.atexit_registered = true;
  }
  state.installed = true;
  return true;
}

void uninstall() {
  if (!state.installed) return;
  state.owned = false;
  for (int sig : ALL_SIGNALS) sigaction(sig, &state.old[sig], nullptr);
  close(state.pipe_fds[0]);
  close(state.pipe_fds[1]);
  state.pipe_fds[0] = state.pipe_fds[1] = -1;
  state.installed = false;
}

void set_restore_bytes(std::string_view bytes) {
  const int next = 1 - state.current.load();
  const size_t n = std::min(bytes.size(), RESTORE_MAX);
  std::memcpy(state.restore[next], bytes.data(), n);
  state.restore_len[next] = n;
  state.current = next;
}

void set_owned(bool owned) {
  state.owned = owned;
}

int wake_fd() {
  return state.pipe_fds[0];
}

void drain_wake() {
  char buf[64];
  while (read(state.pipe_fds[0], buf, sizeof buf) > 0) {
  }
}

// A flag is read before the pipe is drained, so that an idle wait costs no extra system
// call; a signal that slips in between is seen at the next call.
bool take_resized() {
  if (!state.resized.exchange(false)) return false;
  drain_wake();
  return true;
}

bool take_continued(bool& stopped_by_us) {
  if (!state.continued.exchange(false)) return false;
  drain_wake();
  stopped_by_us = state.stopped_by_us.exchange(false);
  return true;
}

void restore_now() {
  restore_if_owned();
}

}  // namespace terminal::signals
