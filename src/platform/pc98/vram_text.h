// Reading text back out of VRAM, for tests and tools: the Shift-JIS bytes a row shows; and the
// Shift-JIS / JIS conversions that the VRAM code words rest on.
#pragma once

#include <string>

#include "platform/pc98/text_vram.h"

namespace pc98 {

// The Shift-JIS bytes of a row: single-byte cells as their byte, a double-byte character as
// its two Shift-JIS bytes (taken from the left half; the right half adds nothing). A half
// without its other half reads as a blank, so two-cell characters keep byte offset = column. A
// character whose right half runs on into the next row counts in the row of its left half.
std::string row_text(const TextVram& vram, int row);

// JIS X 0208 code (J1 << 8 | J2) to Shift-JIS (lead << 8 | trail), and back.
uint16_t jis_to_sjis(uint16_t jis);
// sjis_to_jis is the 16-bit arithmetic of the VRAM writer: the standard conversion for every
// valid pair; leads F0h-FCh wrap to rows 7Fh and 01h-18h, which jis_to_sjis maps back.
uint16_t sjis_to_jis(uint8_t lead, uint8_t trail);

// Whether a double-byte code word (second byte non-zero) is a character's left half: bit 7 of
// the first byte clear, or a first byte of E0h-F8h, where the rows of leads F0h-FCh wrap (their
// right half is then the same word). Other words with bit 7 set are right halves.
bool is_left_half(uint16_t word);
// The Shift-JIS code (lead << 8 | trail) of the character whose left half is word.
uint16_t sjis_of_left_half(uint16_t word);

// The code words of the double-byte character lead, trail: its left and right halves.
// Returns 1 when it takes one cell (JIS 2921h-2B7Eh, only left is used), else 2.
int double_byte_cells(uint8_t lead, uint8_t trail, uint16_t& left, uint16_t& right);

}  // namespace pc98
