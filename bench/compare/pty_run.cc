// The master side is non-blocking and read in poll(); the slave becomes the child's
// controlling terminal and its standard input, output and error.
#include "compare/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace bench {
namespace {

// The pointers aim into the strings of words, so words must outlive the result and stay unchanged.
// The closing nullptr is the end mark execve expects on both the argument list and the
// environment.
std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> out;
  for (auto& w : words) out.push_back(w.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::unique_ptr<PtyRun> PtyRun::start(const Launch& launch, int columns, int rows,
                                      std::string& error) {
  // run owns the master descriptor from here on, so an early return closes it through the
  // destructor. pid_ is still -1 on those paths, and finish() is not called.
  std::unique_ptr<PtyRun> run(new PtyRun(columns, rows));
  // O_CLOEXEC drops the master in the child at execve; otherwise the program would hold the
  // driver's end of its own terminal.
  run->master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (run->master_ < 0 || grantpt(run->master_) != 0 || unlockpt(run->master_) != 0) {
    error = std::string("posix_openpt: ") + std::strerror(errno);
    return nullptr;
  }
  const char* slave_name = ptsname(run->master_);
  if (slave_name == nullptr) {
    error = std::string("ptsname: ") + std::strerror(errno);
    return nullptr;
  }
  // ptsname may return static storage that a later call overwrites, hence the copy.
  const std::string slave = slave_name;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(run->master_, TIOCSWINSZ, &size);

  std::vector<std::string> argv = launch.argv;
  std::vector<std::string> environment = launch.environment;
  // Both arrays are built before the fork, so the child allocates nothing between fork and execve.
  std::vector<char*> argv_pointers = pointers(argv);
  std::vector<char*> environment_pointers = pointers(environment);

  run->started_ = Clock::now();
  run->pid_ = fork();
  if (run->pid_ < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    return nullptr;
  }
  if (run->pid_ == 0) {
    // The order matters: setsid leaves the child a session leader without a controlling terminal,
    // which TIOCSCTTY requires.
    setsid();
    const int fd = open(slave.c_str(), O_RDWR);
    if (fd < 0) _exit(126);
    ioctl(fd, TIOCSCTTY, 0);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    if (fd > 2) close(fd);
    // Exit status 126 marks a failed setup and 127 a failed execve. _exit skips the exit handlers
    // and stdio buffers copied from the parent.
    if (!launch.directory.empty() && chdir(launch.directory.c_str()) != 0) _exit(126);
    execve(argv_pointers[0], argv_pointers.data(), environment_pointers.data());
    _exit(127);
  }
  // The read loop in pump() relies on EAGAIN to learn that the output is drained; a blocking read
  // would hang there.
  fcntl(run->master_, F_SETFL, fcntl(run->master_, F_GETFL) | O_NONBLOCK);
  return run;
}

PtyRun::~PtyRun() {
  // finish() still reads from master_, so it must run before the close.
  if (pid_ > 0 && !reaped_) finish();
  if (master_ >= 0) close(master_);
}

bool PtyRun::pump(Clock::duration timeout) {
  if (closed_) return false;
  pollfd p{master_, POLLIN, 0};
  // Rounding up turns a remaining 0.4 ms into 1 ms, so callers do not spin on zero waits. A
  // deadline already passed gives a negative value, raised to 0 below because poll takes a
  // negative timeout as endless.
  const int wait_ms =
      static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(timeout).count());
  if (poll(&p, 1, std::max(wait_ms, 0)) <= 0) return true;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      bytes_ += static_cast<uint64_t>(n);
      screen_.feed(std::string_view(buffer, static_cast<size_t>(n)));
      const std::string replies = screen_.take_replies();
      // Replies go out between reads, since the program may be waiting for one before it writes
      // more.
      if (!replies.empty()) type(replies);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // EIO: every descriptor of the slave side is closed.
    closed_ = true;
    return false;
  }
}

std::optional<Clock::duration> PtyRun::wait_for(const std::function<bool(const ScreenModel&)>& done,
                                                Clock::duration limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (done(screen_)) return Clock::now() - started_;
    if (Clock::now() >= deadline) return std::nullopt;
    // The last bytes before the close may have completed the screen, so done is asked once more.
    if (!pump(deadline - Clock::now()))
      return done(screen_) ? std::optional(Clock::now() - started_) : std::nullopt;
  }
}

std::optional<Clock::duration> PtyRun::wait_for_close(Clock::duration limit) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (!pump(deadline - Clock::now())) return Clock::now() - started_;
  }
  return std::nullopt;
}

uint64_t PtyRun::read_until_quiet(Clock::duration quiet, Clock::duration limit) {
  const uint64_t before = bytes_;
  const auto deadline = Clock::now() + limit;
  auto last_change = Clock::now();
  uint64_t seen = bytes_;
  while (Clock::now() < deadline) {
    // Each arrival moves the end: with a quiet time of 50 ms and output at 0 and 30 ms, the loop
    // ends at about 80 ms.
    const auto quiet_end = last_change + quiet;
    if (Clock::now() >= quiet_end) break;
    if (!pump(std::min(quiet_end, deadline) - Clock::now())) break;
    // pump() also returns true on a mere timeout, so only the byte count shows whether something
    // arrived.
    if (bytes_ != seen) {
      seen = bytes_;
      last_change = Clock::now();
    }
  }
  return bytes_ - before;
}

void PtyRun::type(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = write(master_, keys.data(), keys.size());
    if (n > 0) {
      // A write may take only part of the keys; the rest goes round the loop again.
      keys.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{master_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return;
    }
  }
}

rusage PtyRun::finish() {
  // A reaped pid can be reused by the system, so a second call must neither signal nor wait for
  // it.
  if (reaped_) return usage_;
  int status = 0;
  if (wait4(pid_, &status, WNOHANG, &usage_) == pid_) {
    reaped_ = true;
    return usage_;
  }
  kill(pid_, SIGTERM);
  // Keep reading, so that a program writing its goodbye to a full terminal can end.
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  while (Clock::now() < deadline) {
    pump(std::chrono::milliseconds(20));
    if (wait4(pid_, &status, WNOHANG, &usage_) == pid_) {
      reaped_ = true;
      return usage_;
    }
  }
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught or ignored, so this wait may block.
  wait4(pid_, &status, 0, &usage_);
  reaped_ = true;
  return usage_;
}

std::string find_program(const std::string& name) {
  auto executable = [](const std::string& path) {
    struct stat st {};
    // Directories can carry the execute bit too, so access alone would accept them.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return executable(name) ? name : "";
  const char* path = getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry in PATH, as in "/bin::/usr/bin", stands for the current directory.
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (executable(candidate)) return candidate;
  }
  return "";
}

int64_t cpu_time_ns(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  int64_t on_cpu = -1;
  if (in >> on_cpu) return on_cpu;
  return -1;
}

int64_t voluntary_switches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // 24 is the length of the label. Matching only at position 0 keeps out the
    // nonvoluntary_ctxt_switches line, which contains the same text.
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atoll(line.c_str() + 24);
  }
  return -1;
}

}  // namespace bench
