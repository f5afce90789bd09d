// UTF-8, the host's text: characters appended as bytes, and decoded whole or a byte at a time
// (the terminal's input arrives in pieces). Only well-formed UTF-8 decodes: no overlong forms,
// no surrogates, nothing above 10FFFFh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Appends the UTF-8 form of ch.
void append_utf8(std::string& out, char32_t ch);

// The length of the well-formed UTF-8 character at s[i], with its value in code; 0 when the
// bytes there are not one.
size_t decode_utf8(std::string_view s, size_t i, char32_t& code);

// A UTF-8 decoder fed one byte at a time.
class Utf8Stream {
 public:
  enum class Result {
    PENDING,  // more bytes of this character are due
    CHAR,     // a character is complete: see value()
    INVALID,  // the bytes so far form no character and are dropped
    RESTART,  // as INVALID, and this byte starts over: feed it again
  };
  Result feed(uint8_t byte);
  char32_t value() const { return value_; }
  bool pending() const { return left_ > 0; }
  void reset() { left_ = 0; }

 private:
  char32_t value_ = 0;
  int left_ = 0;
  uint8_t lead_ = 0;  // the lead byte while its first continuation byte is awaited
};

}  // namespace text
