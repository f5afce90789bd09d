// CP932 conversions through glibc's iconv. Decoding goes to UTF-32LE one code at a time;
// the answers are kept, because a screen asks for the same few hundred codes again and again.
#include "platform/terminal/cp932.h"

#include <cerrno>
#include <stdexcept>

namespace terminal {
namespace {

constexpr char32_t NOT_LOOKED_UP = 0xFFFFFFFF;

iconv_t open_or_throw(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  return cd;
}

}  // namespace

Cp932::Cp932()
    : to_unicode_(open_or_throw("UTF-32LE", "CP932")),
      from_unicode_(open_or_throw("CP932", "UTF-32LE")),
      decoded_(0x10000, NOT_LOOKED_UP) {}

Cp932::~Cp932() {
  iconv_close(to_unicode_);
  iconv_close(from_unicode_);
}

char32_t Cp932::decode(uint8_t lead, uint8_t trail) {
  char32_t& slot = decoded_[lead << 8 | trail];
  if (slot != NOT_LOOKED_UP) return slot;
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[8] = {};
  char* in_ptr = in;
  char* out_ptr = reinterpret_cast<char*>(out);
  size_t in_left = sizeof in, out_left = sizeof out;
  iconv(to_unicode_, nullptr, nullptr, nullptr, nullptr);
  size_t done = iconv(to_unicode_, &in_ptr, &in_left, &out_ptr, &out_left);
  // Exactly one character from both bytes, or nothing.
  if (done == static_cast<size_t>(-1) || in_left != 0 || sizeof out - out_left != 4) {
    slot = 0;
  } else {
    slot = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  }
  return slot;
}

std::string Cp932::encode(char32_t ch) {
  unsigned char in[4] = {static_cast<unsigned char>(ch), static_cast<unsigned char>(ch >> 8),
                         static_cast<unsigned char>(ch >> 16),
                         static_cast<unsigned char>(ch >> 24)};
  char out[8];
  char* in_ptr = reinterpret_cast<char*>(in);
  char* out_ptr = out;
  size_t in_left = sizeof in, out_left = sizeof out;
  iconv(from_unicode_, nullptr, nullptr, nullptr, nullptr);
  size_t done = iconv(from_unicode_, &in_ptr, &in_left, &out_ptr, &out_left);
  if (done == static_cast<size_t>(-1) || in_left != 0) return {};
  return std::string(out, sizeof out - out_left);
}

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

}  // namespace terminal
