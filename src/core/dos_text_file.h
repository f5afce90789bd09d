// A file read through MS-DOS handles in text mode, as the C library of the original reads
// "rt" files: CR LF comes back as one LF, a Ctrl-Z (1Ah) ends the file.
#pragma once

#include <cstdint>
#include <string>

#include "core/dos_resources.h"

namespace kavri {

class DosTextFile {
 public:
  explicit DosTextFile(dos::Dos& dos) : file_(dos), dos_(dos) {}

  bool open(const std::string& path);
  void close();
  // Reads the next line with its LF, but at most max_chars characters (the rest of a longer
  // line comes with the next call); false at the end of the file.
  bool read_line(std::string& line, size_t max_chars);

 private:
  int next_byte();  // -1 at the end
  int peek_byte();

  DosFile file_;
  dos::Dos& dos_;
  uint8_t buffer_[512];
  uint16_t length_ = 0, position_ = 0;
  bool ended_ = false;
};

}  // namespace kavri
