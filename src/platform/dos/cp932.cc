// CP932 conversions through iconv, one character at a time, with the results of each
// character remembered: a directory of many Japanese names costs a few iconv calls per
// distinct character, not per name.
#include "platform/dos/cp932.h"

#include <iconv.h>

#include <unordered_map>

namespace dos {
namespace {

// The converters are opened once; they carry no state from one character to the next
// because each conversion is one complete character.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts one whole character; false when iconv cannot.
  bool convert(std::string_view in, std::string& out) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* in_ptr = const_cast<char*>(in.data());
    size_t in_left = in.size();
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1)) return false;
    if (in_left != 0) return false;
    if (iconv(cd_, nullptr, nullptr, &out_ptr, &out_left) == static_cast<size_t>(-1)) return false;
    out.assign(buffer, static_cast<size_t>(out_ptr - buffer));
    return !out.empty();
  }

 private:
  iconv_t cd_;
};

Converter& to_cp932() {
  static Converter c("CP932", "UTF-8");
  return c;
}
Converter& from_cp932() {
  static Converter c("UTF-8", "CP932");
  return c;
}

// Length of the valid UTF-8 sequence at s[i], 0 when it is not one.
size_t utf8_sequence(std::string_view s, size_t i, uint32_t& code) {
  uint8_t b = static_cast<uint8_t>(s[i]);
  size_t n;
  uint32_t min;
  if (b < 0x80) {
    code = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    n = 2, code = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, code = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, code = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    uint8_t c = static_cast<uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    code = code << 6 | (c & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

// CP932 bytes of one Unicode character that converts both ways unchanged, "" when none.
const std::string& exact_cp932(uint32_t code, std::string_view utf8) {
  static std::unordered_map<uint32_t, std::string> known;
  auto it = known.find(code);
  if (it != known.end()) return it->second;
  std::string sjis, back;
  if (!to_cp932().convert(utf8, sjis) || !from_cp932().convert(sjis, back) || back != utf8)
    sjis.clear();
  return known.emplace(code, sjis).first->second;
}

// UTF-8 of one CP932 character (one byte or a pair), "" when it has none.
const std::string& cp932_char_to_utf8(uint16_t code, std::string_view sjis) {
  static std::unordered_map<uint16_t, std::string> known;
  auto it = known.find(code);
  if (it != known.end()) return it->second;
  std::string utf8;
  if (!from_cp932().convert(sjis, utf8)) utf8.clear();
  return known.emplace(code, utf8).first->second;
}

}  // namespace

Cp932Name host_to_cp932(std::string_view utf8) {
  Cp932Name out;
  out.bytes.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t code = 0;
    size_t n = utf8_sequence(utf8, i, code);
    if (n == 0) {
      out.bytes += '_';
      out.exact = false;
      ++i;
      continue;
    }
    if (n == 1) {
      out.bytes += utf8[i];
    } else {
      const std::string& sjis = exact_cp932(code, utf8.substr(i, n));
      if (sjis.empty()) {
        out.bytes += '_';
        out.exact = false;
      } else {
        out.bytes += sjis;
      }
    }
    i += n;
  }
  return out;
}

bool cp932_to_host(std::string_view cp932, std::string& utf8) {
  utf8.clear();
  for (size_t i = 0; i < cp932.size();) {
    uint8_t b = static_cast<uint8_t>(cp932[i]);
    if (b < 0x80) {
      utf8 += static_cast<char>(b);
      ++i;
      continue;
    }
    size_t n = 1;
    uint16_t code = b;
    if (is_lead_byte(b)) {
      if (i + 1 >= cp932.size()) return false;
      n = 2;
      code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(cp932[i + 1]));
    }
    const std::string& u = cp932_char_to_utf8(code, cp932.substr(i, n));
    if (u.empty()) return false;
    utf8 += u;
    i += n;
  }
  return true;
}

uint16_t canonical_dbcs(uint8_t lead, uint8_t trail) {
  static std::unordered_map<uint16_t, uint16_t> known;
  uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
  auto it = known.find(code);
  if (it != known.end()) return it->second;
  uint16_t result = code;
  char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  std::string utf8, back;
  if (from_cp932().convert(std::string_view(pair, 2), utf8) && to_cp932().convert(utf8, back) &&
      back.size() == 2)
    result =
        static_cast<uint16_t>(static_cast<uint8_t>(back[0]) << 8 | static_cast<uint8_t>(back[1]));
  known.emplace(code, result);
  return result;
}

std::string sjis_upper(std::string_view cp932) {
  std::string out(cp932);
  for (size_t i = 0; i < out.size();) {
    size_t n = sjis_char_length(out, i);
    if (n == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    i += n;
  }
  return out;
}

std::string dos_key(std::string_view cp932) {
  std::string out(cp932);
  for (size_t i = 0; i < out.size();) {
    size_t n = sjis_char_length(out, i);
    if (n == 1) {
      if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    } else {
      uint16_t c = canonical_dbcs(static_cast<uint8_t>(out[i]), static_cast<uint8_t>(out[i + 1]));
      out[i] = static_cast<char>(c >> 8);
      out[i + 1] = static_cast<char>(c & 0xFF);
    }
    i += n;
  }
  return out;
}

}  // namespace dos
