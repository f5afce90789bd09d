#include "text/code_points.h"

namespace text {

CodePoints::CodePoints(const char* set) {
  // UCS-4LE is built into the C library's iconv, where UTF-32LE is a module loaded at the
  // start; both are the same code points for every character the sets here have.
  for (const char* unicode : {"UCS-4LE", "UTF-32LE"}) {
    to_unicode_.emplace(unicode, set);
    from_unicode_.emplace(set, unicode);
    if (ok()) return;
  }
}

char32_t CodePoints::decode(std::string_view bytes) {
  std::string out;
  if (!to_unicode_->convert(bytes, out) || out.size() != 4) return 0;
  const auto* u = reinterpret_cast<const unsigned char*>(out.data());
  return static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | u[3] << 24);
}

std::string CodePoints::encode(char32_t code_point) {
  const char in[4] = {static_cast<char>(code_point), static_cast<char>(code_point >> 8),
                      static_cast<char>(code_point >> 16), static_cast<char>(code_point >> 24)};
  std::string out;
  if (!from_unicode_->convert(std::string_view(in, 4), out)) return {};
  return out;
}

}  // namespace text
