// Host programs through fork and exec. The parent ignores SIGINT and SIGQUIT while it
// waits, as a shell does; the child gets the default actions back and an empty signal
// mask. A failed exec reports its errno through a close-on-exec pipe, so that "could not
// be started" (-1) is told apart from a program that ran and failed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/process_runner.h"

namespace dos {
namespace {

class HostProcessRunner : public ProcessRunner {
 public:
  int run(const std::vector<std::string>& argv, const std::string& cwd) override {
    return spawn(argv, cwd, false);
  }
  int run_on_terminal(const std::vector<std::string>& argv, const std::string& cwd) override {
    return spawn(argv, cwd, true);
  }

 private:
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

    pid_t pid = fork();
    if (pid == 0) {
      for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGTSTP, SIGTTIN, SIGTTOU})
        signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      if (terminal) {
        int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
        if (tty >= 0) {
          if (!isatty(0)) dup2(tty, 0);
          if (!isatty(1)) dup2(tty, 1);
          if (tty > 2) close(tty);
        }
      }
      int error = 0;
      if (!cwd.empty() && chdir(cwd.c_str()) != 0) error = errno;
      if (!error) {
        execvp(argv[0], argv.data());
        error = errno;
      }
      ssize_t ignored = write(report[1], &error, sizeof error);
      (void)ignored;
      _exit(127);
    }
    close(report[1]);
    int result = -1;
    if (pid > 0) {
      int error = 0;
      ssize_t n;
      do {
        n = read(report[0], &error, sizeof error);
      } while (n < 0 && errno == EINTR);
      int status = 0;
      pid_t waited;
      do {
        waited = waitpid(pid, &status, 0);
      } while (waited < 0 && errno == EINTR);
      if (n <= 0 && waited == pid) {
        result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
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
