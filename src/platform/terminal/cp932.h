// CP932 at the terminal's edge, through iconv: a double-byte code to the character it shows,
// and a typed character to the CP932 bytes the machine receives. Lookups are cached, so the
// renderer may ask for every cell of every frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "text/code_points.h"

namespace terminal {

class Cp932 {
 public:
  // False when the host's iconv has no CP932: nothing could be shown or typed in Japanese.
  bool ok() const { return code_points_.ok(); }

  // The character a CP932 double-byte code stands for, or 0 when CP932 has none for it.
  char32_t decode(uint8_t lead, uint8_t trail);
  // The CP932 bytes of a character; empty when CP932 cannot hold it.
  std::string encode(char32_t ch);

 private:
  text::CodePoints code_points_{"CP932"};
  // By lead byte, then trail byte; NOT_LOOKED_UP until first asked. A lead byte's row is made
  // when one of its codes is first asked for, so a start touches only the rows it shows.
  using DecodedRow = std::array<char32_t, 256>;
  std::array<std::unique_ptr<DecodedRow>, 256> decoded_;
};

}  // namespace terminal
