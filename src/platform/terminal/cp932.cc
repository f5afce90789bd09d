// CP932 conversions through iconv. Decoding goes to four-byte code points, low byte first, one
// code at a time; the answers are kept, because a screen asks for the same few hundred codes
// again and again.
#include "platform/terminal/cp932.h"

namespace terminal {
namespace {

constexpr char32_t NOT_LOOKED_UP = 0xFFFFFFFF;

}  // namespace

Cp932::Cp932() {
  // UCS-4LE is built into the C library's iconv, where UTF-32LE is a module loaded at the
  // start; both are the same code points for every character CP932 has.
  for (const char* unicode : {"UCS-4LE", "UTF-32LE"}) {
    to_unicode_.emplace(unicode, "CP932");
    from_unicode_.emplace("CP932", unicode);
    if (ok()) return;
  }
}

char32_t Cp932::decode(uint8_t lead, uint8_t trail) {
  std::unique_ptr<DecodedRow>& row = decoded_[lead];
  if (!row) {
    row = std::make_unique<DecodedRow>();
    row->fill(NOT_LOOKED_UP);
  }
  char32_t& slot = (*row)[trail];
  if (slot != NOT_LOOKED_UP) return slot;
  const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  std::string out;
  // Exactly one character from both bytes, or nothing.
  if (!to_unicode_->convert(std::string_view(in, 2), out) || out.size() != 4) {
    slot = 0;
  } else {
    const auto* u = reinterpret_cast<const unsigned char*>(out.data());
    slot = static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | u[3] << 24);
  }
  return slot;
}

std::string Cp932::encode(char32_t ch) {
  const char in[4] = {static_cast<char>(ch), static_cast<char>(ch >> 8),
                      static_cast<char>(ch >> 16), static_cast<char>(ch >> 24)};
  std::string out;
  if (!from_unicode_->convert(std::string_view(in, 4), out)) return {};
  return out;
}

}  // namespace terminal
