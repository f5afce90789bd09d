// Host programs through fork and exec. The parent ignores SIGINT and SIGQUIT while it
// waits, as a shell does; the child gets the default actions back and an empty signal
// mask. A failed exec reports its errno through a close-on-exec pipe, so that "could not
// be started" (-1) is told apart from a program that ran and failed.
//
// When this process is in the terminal's foreground process group, the child gets a process
// group of its own and the terminal's foreground for as long as it runs, so that CTRL+C and
// CTRL+Z typed in it reach the child alone. A child stopped from its terminal stops this
// process too (the shell that started it then has the terminal); continued, the child gets the
// foreground back and goes on.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/process_runner.h"

namespace dos {
namespace {

// The controlling terminal, when this process's group has its foreground; closed at the end.
class ForegroundTerminal {
 public:
  ForegroundTerminal() {
    fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ >= 0 && tcgetpgrp(fd_) != getpgrp()) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~ForegroundTerminal() {
    if (fd_ >= 0) close(fd_);
  }
  ForegroundTerminal(const ForegroundTerminal&) = delete;
  ForegroundTerminal& operator=(const ForegroundTerminal&) = delete;

  bool owned() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Makes group the terminal's foreground. SIGTTOU is blocked meanwhile, since a process in a
  // background group that changes the foreground would otherwise be stopped for it.
  void give_to(pid_t group) const {
    if (fd_ < 0) return;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    while (tcsetpgrp(fd_, group) != 0 && errno == EINTR) {
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }

 private:
  int fd_ = -1;
};

class HostProcessRunner : public ProcessRunner {
 public:
  int run(const std::vector<std::string>& argv, const std::string& cwd) override {
    return spawn(argv, cwd, false);
  }
  int run_on_terminal(const std::vector<std::string>& argv, const std::string& cwd) override {
    return spawn(argv, cwd, true);
  }

 private:
  // In the child, before exec: its own process group at the head of the terminal, then the
  // signal state a freshly started program expects.
  [[noreturn]] static void start_child(char* const* argv, const std::string& cwd, bool terminal,
                                       const ForegroundTerminal& tty, int report) {
    if (tty.owned()) {
      setpgid(0, 0);
      sigset_t ttou;
      sigemptyset(&ttou);
      sigaddset(&ttou, SIGTTOU);
      sigprocmask(SIG_BLOCK, &ttou, nullptr);
      tcsetpgrp(tty.fd(), getpid());
    }
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGTSTP, SIGTTIN, SIGTTOU})
      signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (terminal) {
      int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
      if (fd >= 0) {
        if (!isatty(0)) dup2(fd, 0);
        if (!isatty(1)) dup2(fd, 1);
        if (!isatty(2)) dup2(fd, 2);
        if (fd > 2) close(fd);
      }
    }
    int error = 0;
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) error = errno;
    if (!error) {
      execvp(argv[0], argv);
      error = errno;
    }
    ssize_t ignored = write(report, &error, sizeof error);
    (void)ignored;
    _exit(127);
  }

  // Waits for the child to end; a stop passes on to this process (see the top of the file).
  static int wait_for(pid_t pid, const ForegroundTerminal& tty) {
    const int options = tty.owned() ? WUNTRACED : 0;
    for (;;) {
      int status = 0;
      pid_t waited = waitpid(pid, &status, options);
      if (waited < 0 && errno == EINTR) continue;
      if (waited != pid) return -1;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      if (WIFSTOPPED(status)) {
        tty.give_to(getpgrp());
        // Stops here until continued; where no shell could continue it (an orphaned group)
        // the stop is discarded and the child goes on at once.
        raise(SIGTSTP);
        tty.give_to(pid);
        kill(-pid, SIGCONT);
      }
    }
  }

  static int spawn(const std::vector<std::string>& args, const std::string& cwd, bool terminal) {
    if (args.empty()) return -1;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;

    struct sigaction ignore {
    }, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    const ForegroundTerminal tty;
    pid_t pid = fork();
    if (pid == 0) start_child(argv.data(), cwd, terminal, tty, report[1]);
    close(report[1]);
    int result = -1;
    if (pid > 0) {
      if (tty.owned()) {
        // The same steps as the child's, so that neither order of the two can race.
        setpgid(pid, pid);
        tty.give_to(pid);
      }
      int error = 0;
      ssize_t n;
      do {
        n = read(report[0], &error, sizeof error);
      } while (n < 0 && errno == EINTR);
      const int status = wait_for(pid, tty);
      tty.give_to(getpgrp());
      if (n <= 0) result = status;
    }
    close(report[0]);
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
  }
};

}  // namespace

ProcessRunner& host_process_runner() {
  static HostProcessRunner runner;
  return runner;
}

}  // namespace dos
