// CP932 at the terminal's edge, through iconv: a double-byte code to the character it shows,
// and a typed character to the CP932 bytes the machine receives. Lookups are cached, so the
// renderer may ask for every cell of every frame.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

namespace terminal {

class Cp932 {
 public:
  Cp932();
  ~Cp932();
  Cp932(const Cp932&) = delete;
  Cp932& operator=(const Cp932&) = delete;

  // The character a CP932 double-byte code stands for, or 0 when CP932 has none for it.
  char32_t decode(uint8_t lead, uint8_t trail);
  // The CP932 bytes of a character; empty when CP932 cannot hold it.
  std::string encode(char32_t ch);

 private:
  iconv_t to_unicode_;
  iconv_t from_unicode_;
  std::vector<char32_t> decoded_;  // by lead << 8 | trail; NOT_LOOKED_UP until first asked
};

// Appends the UTF-8 form of ch.
void append_utf8(std::string& out, char32_t ch);

}  // namespace terminal
