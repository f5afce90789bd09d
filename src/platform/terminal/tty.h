// The controlling terminal, /dev/tty: opened apart from standard input and output (so both can
// be redirected), its size, its modes as found and the raw mode used while the program runs.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace terminal {

struct TerminalSize {
  int columns = 0, rows = 0;  // 0 when the terminal does not say
};

class Tty {
 public:
  Tty() = default;
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  // Opens /dev/tty and records its modes; changes nothing. False with error set on failure.
  bool open(std::string& error);
  int fd() const { return fd_; }
  TerminalSize size() const;

  // Raw input (no echo, no line editing, no signals from keys) and untranslated output; restore
  // puts back the modes found at open.
  bool enter_raw();
  void restore();
  const termios& saved_modes() const { return saved_; }

  // Writes all of bytes, waiting while the terminal cannot take more. False when the
  // terminal is gone.
  bool write_all(std::string_view bytes);
  // Reads what is waiting, without waiting; false when the terminal is gone.
  bool read_available(std::string& out);

 private:
  int fd_ = -1;
  termios saved_{};
};

}  // namespace terminal
