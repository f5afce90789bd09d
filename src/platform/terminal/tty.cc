// /dev/tty in raw mode. The descriptor is non-blocking (our own open, shared with nobody), so a
// read never waits, even in the modes found at start; the caller waits in poll() instead. A
// write that finds the terminal full waits for it in poll(), which paces output to what the
// terminal takes.
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace terminal {

Tty::~Tty() {
  if (fd_ >= 0) ::close(fd_);
}

bool Tty::open(std::string& error) {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    error = std::string("kavri: no terminal to run on (/dev/tty: ") + std::strerror(errno) + ")";
    return false;
  }
  if (tcgetattr(fd_, &saved_) != 0) {
    error = std::string("kavri: /dev/tty is not a terminal (") + std::strerror(errno) + ")";
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

TerminalSize Tty::size() const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_col, ws.ws_row};
}

bool Tty::enter_raw() {
  termios raw = saved_;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return tcsetattr(fd_, TCSADRAIN, &raw) == 0;
}

void Tty::restore() {
  // TCSAFLUSH drops unread input, so that no key report meant for this program reaches the shell.
  tcsetattr(fd_, TCSAFLUSH, &saved_);
}

bool Tty::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

bool Tty::read_available(std::string& out) {
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
      if (static_cast<size_t>(n) < sizeof buf) return true;
    } else if (n == 0) {
      return true;
    } else if (errno == EINTR) {
      continue;
    } else {
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
  }
}

}  // namespace terminal
