// Text-mode reading: bytes come from INT 21h 3Fh in blocks; a CR directly followed by LF is
// dropped, a Ctrl-Z or a failed read ends the file.
#include "core/dos_text_file.h"

#include "platform/dos/dos.h"

namespace kavri {

bool DosTextFile::open(const std::string& path) {
  if (file_.open(path, dos::OPEN_READ) != dos::OK) return false;
  length_ = position_ = 0;
  ended_ = false;
  return true;
}

void DosTextFile::close() {
  file_.close();
}

int DosTextFile::peek_byte() {
  if (ended_ || !file_.is_open()) return -1;
  if (position_ == length_) {
    uint16_t done = 0;
    if (dos::read_file(dos_, file_.handle(), buffer_, sizeof buffer_, done) != dos::OK ||
        done == 0) {
      ended_ = true;
      return -1;
    }
    length_ = done;
    position_ = 0;
  }
  if (buffer_[position_] == 0x1A) {
    ended_ = true;
    return -1;
  }
  return buffer_[position_];
}

int DosTextFile::next_byte() {
  int byte = peek_byte();
  if (byte < 0) return -1;
  ++position_;
  if (byte == '\r' && peek_byte() == '\n') {
    ++position_;
    return '\n';
  }
  return byte;
}

bool DosTextFile::read_line(std::string& line, size_t max_chars) {
  line.clear();
  while (line.size() < max_chars) {
    int byte = next_byte();
    if (byte < 0) break;
    line.push_back(static_cast<char>(byte));
    if (byte == '\n') break;
  }
  return !line.empty();
}

}  // namespace kavri
