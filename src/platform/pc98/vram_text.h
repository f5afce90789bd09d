// Reading text back out of VRAM, for tests and tools: the Shift-JIS bytes a row shows.
#pragma once

#include <string>

#include "platform/pc98/text_vram.h"

namespace pc98 {

// The Shift-JIS bytes of a row: single-byte cells as their byte, a double-byte character as
// its two Shift-JIS bytes (taken from the left half; the right half adds nothing).
std::string row_text(const TextVram& vram, int row);

// JIS X 0208 code (J1 << 8 | J2) to Shift-JIS (lead << 8 | trail), and back.
uint16_t jis_to_sjis(uint16_t jis);
uint16_t sjis_to_jis(uint8_t lead, uint8_t trail);

}  // namespace pc98
