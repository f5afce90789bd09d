// CP932 conversions through iconv, one character at a time, with the results of each
// character remembered: a directory of many Japanese names costs a few iconv calls per
// distinct character, not per name.
#include "platform/dos/cp932.h"

#include <unordered_map>

#include "text/iconv_converter.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace dos {
namespace {

// The converters are opened once; each conversion is one complete character, so nothing
// carries over from one to the next.
text::IconvConverter& to_cp932() {
  static text::IconvConverter c("CP932", "UTF-8");
  return c;
}
text::IconvConverter& from_cp932() {
  static text::IconvConverter c("UTF-8", "CP932");
  return c;
}

// One whole character converted, with something to show for it.
bool convert_char(text::IconvConverter& converter, std::string_view in, std::string& out) {
  return converter.convert(in, out) && !out.empty();
}

// CP932 bytes of one Unicode character that converts both ways unchanged, "" when none.
const std::string& exact_cp932(uint32_t code, std::string_view utf8) {
  static std::unordered_map<uint32_t, std::string> known;
  auto it = known.find(code);
  if (it != known.end()) return it->second;
  std::string sjis, back;
  if (!convert_char(to_cp932(), utf8, sjis) || !convert_char(from_cp932(), sjis, back) ||
      back != utf8)
    sjis.clear();
  return known.emplace(code, sjis).first->second;
}

// UTF-8 of one CP932 character (one byte or a pair), "" when it has none.
const std::string& cp932_char_to_utf8(uint16_t code, std::string_view sjis) {
  static std::unordered_map<uint16_t, std::string> known;
  auto it = known.find(code);
  if (it != known.end()) return it->second;
  std::string utf8;
  if (!convert_char(from_cp932(), sjis, utf8)) utf8.clear();
  return known.emplace(code, utf8).first->second;
}

}  // namespace

Cp932Name host_to_cp932(std::string_view utf8) {
  Cp932Name out;
  out.bytes.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t code = 0;
    size_t n = text::decode_utf8(utf8, i, code);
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
    if (text::is_lead_byte(b)) {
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
  if (convert_char(from_cp932(), std::string_view(pair, 2), utf8) &&
      convert_char(to_cp932(), utf8, back) && back.size() == 2)
    result =
        static_cast<uint16_t>(static_cast<uint8_t>(back[0]) << 8 | static_cast<uint8_t>(back[1]));
  known.emplace(code, result);
  return result;
}

std::string dos_key(std::string_view cp932) {
  std::string out(cp932);
  for (size_t i = 0; i < out.size();) {
    size_t n = text::char_length(out, i);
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
