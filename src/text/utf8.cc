// UTF-8 encoding and decoding; the whole-text decoder runs the byte decoder.
#include "text/utf8.h"

namespace text {

// Each branch takes the shortest form that holds ch: 3042h falls in the third and becomes E3h 81h
// 82h. ch itself is not checked, so callers pass a valid code point.
void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ch >> 18);
    out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

Utf8Stream::Result Utf8Stream::feed(uint8_t byte) {
  const bool continuation = (byte & 0xC0) == 0x80;
  if (left_ > 0) {
    if (!continuation) {
      left_ = 0;
      // The byte is not consumed, because it may begin the next character. With left_ cleared,
      // feeding it again takes the first-byte path below.
      return Result::RESTART;
    }
    // The first continuation byte decides overlong forms, surrogates and the upper limit.
    bool allowed = true;
    if (lead_ == 0xE0) allowed = byte >= 0xA0;
    if (lead_ == 0xED) allowed = byte <= 0x9F;
    if (lead_ == 0xF0) allowed = byte >= 0x90;
    if (lead_ == 0xF4) allowed = byte <= 0x8F;
    // Only the first continuation byte has a narrowed range; clearing lead_ lets the later ones be
    // anything from 80h to BFh.
    lead_ = 0;
    if (!allowed) {
      left_ = 0;
      return Result::INVALID;
    }
    value_ = value_ << 6 | (byte & 0x3F);
    return --left_ == 0 ? Result::CHAR : Result::PENDING;
  }
  if (byte < 0x80) {
    value_ = byte;
    return Result::CHAR;
  }
  if (byte >= 0xC2 && byte <= 0xF4) {
    lead_ = byte;
    left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    // The mask strips the length bits of the lead byte. For E3h 81h 82h, value_ goes 3h, C1h,
    // 3042h while left_ goes 2, 1, 0.
    value_ = byte & (byte >= 0xF0 ? 0x07 : byte >= 0xE0 ? 0x0F : 0x1F);
    return Result::PENDING;
  }
  return Result::INVALID;  // a continuation byte alone, C0h, C1h or F5h-FFh
}

// INVALID, RESTART and a text that ends inside a character all return 0, and code is written only
// on success.
size_t decode_utf8(std::string_view s, size_t i, char32_t& code) {
  Utf8Stream stream;
  for (size_t k = i; k < s.size(); ++k) {
    switch (stream.feed(static_cast<uint8_t>(s[k]))) {
      case Utf8Stream::Result::PENDING:
        continue;
      case Utf8Stream::Result::CHAR:
        code = stream.value();
        return k + 1 - i;
      default:
        return 0;
    }
  }
  return 0;
}

}  // namespace text
