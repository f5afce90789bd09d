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

// What each signal does while the program runs. Every signal whose default action ends the
// process is FATAL: the terminal is given back, then the signal ends the run as it would have.
enum class Action { FATAL, IGNORE, WAKE, STOP };
struct SignalRow {
  int sig;
  Action action;
};
constexpr SignalRow SIGNAL_ROWS[] = {
    {SIGTERM, Action::FATAL},
    {SIGHUP, Action::FATAL},
    {SIGSEGV, Action::FATAL},
    {SIGBUS, Action::FATAL},
    {SIGFPE, Action::FATAL},
    {SIGILL, Action::FATAL},
    {SIGABRT, Action::FATAL},
    {SIGTRAP, Action::FATAL},
    {SIGSYS, Action::FATAL},
    {SIGUSR1, Action::FATAL},
    {SIGUSR2, Action::FATAL},
    {SIGALRM, Action::FATAL},
    {SIGVTALRM, Action::FATAL},
    {SIGPROF, Action::FATAL},
    {SIGXCPU, Action::FATAL},
    {SIGIO, Action::FATAL},  // also SIGPOLL
#ifdef SIGPWR
    {SIGPWR, Action::FATAL},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, Action::FATAL},
#endif
    // SIGPIPE: a write to a pipe nobody reads any more (kavri | head) fails as on a full disk
    // instead of ending the run. SIGXFSZ: a write past the file-size limit fails with EFBIG
    // and is reported like any failed write, instead of ending the run in the middle of a copy.
    {SIGINT, Action::IGNORE},
    {SIGQUIT, Action::IGNORE},
    {SIGPIPE, Action::IGNORE},
    {SIGXFSZ, Action::IGNORE},
    {SIGWINCH, Action::WAKE},
    {SIGCONT, Action::WAKE},
    {SIGTSTP, Action::STOP},
};

// Calls f(sig, action) for every signal the program handles: the table and the real-time
// signals, whose range the C library decides at run time.
template <typename F>
void for_each_signal(F f) {
  for (const SignalRow& row : SIGNAL_ROWS) f(row.sig, row.action);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig, Action::FATAL);
}

// Faults that happen again when the handler returns, so that the old handler sees the real
// fault; every other signal is raised again.
bool refaults(int sig, const siginfo_t* info) {
  return info != nullptr && info->si_code > 0 &&
         (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL);
}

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
  bool stops = false;  // SIGTSTP is handled (not ignored since the start)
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
  again.sa_flags = SA_RESTART;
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
  if (!refaults(sig, info)) raise(sig);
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

  stack_t stack = {};
  if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE)) {
    stack = {};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
  }

  // Each action is set and the one it replaces read in one call; a signal found ignored that
  // is to stay ignored gets its old action back. Meanwhile every signal waits, so none meets a
  // handler it should not have: setting SIG_IGN again drops one that came in between.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &before);
  for_each_signal([](int sig, Action action) {
    struct sigaction sa = {};
    sigemptyset(&sa.sa_mask);
    bool keep_ignored = false;
    switch (action) {
      case Action::FATAL:
        // A signal ignored by whoever started us (nohup) stays ignored.
        keep_ignored = true;
        sa.sa_sigaction = on_fatal;
        sa.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        break;
      case Action::IGNORE:
        sa.sa_handler = SIG_IGN;
        break;
      case Action::WAKE:
        sa.sa_handler = on_wake_signal;
        sa.sa_flags = SA_RESTART;
        break;
      case Action::STOP:
        // A program started with stops ignored (no job control) is never stopped.
        keep_ignored = true;
        sa.sa_handler = on_stop;
        sa.sa_flags = SA_RESTART;
        break;
    }
    sigaction(sig, &sa, &state.old[sig]);
    if (keep_ignored && state.old[sig].sa_handler == SIG_IGN) {
      sigaction(sig, &state.old[sig], nullptr);
    } else if (action == Action::STOP) {
      state.stops = true;
    }
  });
  sigprocmask(SIG_SETMASK, &before, nullptr);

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
  for_each_signal([](int sig, Action) { sigaction(sig, &state.old[sig], nullptr); });
  close(state.pipe_fds[0]);
  close(state.pipe_fds[1]);
  state.pipe_fds[0] = state.pipe_fds[1] = -1;
  state.installed = false;
  state.stops = false;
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

bool stop() {
  if (!state.installed || !state.stops) return false;
  // The whole process group, as the terminal's own suspend character would stop it.
  kill(0, SIGTSTP);
  return true;
}

void restore_now() {
  restore_if_owned();
}

}  // namespace terminal::signals
