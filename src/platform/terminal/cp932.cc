// CP932 conversions, one code at a time; the decoded answers are kept, because a screen asks for
// the same few hundred codes again and again.
#include "platform/terminal/cp932.h"

namespace terminal {
namespace {

constexpr char32_t NOT_LOOKED_UP = 0xFFFFFFFF;

}  // namespace

char32_t Cp932::decode(uint8_t lead, uint8_t trail) {
  std::unique_ptr<DecodedRow>& row = decoded_[lead];
  if (!row) {
    row = std::make_unique<DecodedRow>();
    row->fill(NOT_LOOKED_UP);
  }
  char32_t& slot = (*row)[trail];
  if (slot != NOT_LOOKED_UP) return slot;
  const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  slot = code_points_.decode(std::string_view(in, 2));
  return slot;
}

std::string Cp932::encode(char32_t ch) {
  return code_points_.encode(ch);
}

}  // namespace terminal
