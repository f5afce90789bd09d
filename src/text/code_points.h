// Conversions between one character set and Unicode code points, a character at a time, through
// a pair of iconv descriptors. The code points travel as four bytes, low byte first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/iconv_converter.h"

namespace text {

class CodePoints {
 public:
  // set: a name iconv knows, such as "CP932" or "EUC-JP".
  explicit CodePoints(const char* set);

  // False when iconv cannot convert between the set and Unicode.
  bool ok() const { return to_unicode_->ok() && from_unicode_->ok(); }

  // The code point of the one character bytes hold; 0 when they hold no character, part of
  // one, or more than one.
  char32_t decode(std::string_view bytes);
  // The set's bytes for a code point; empty when the set cannot hold it.
  std::string encode(char32_t code_point);

 private:
  std::optional<IconvConverter> to_unicode_;  // always made by the constructor
  std::optional<IconvConverter> from_unicode_;
};

}  // namespace text
