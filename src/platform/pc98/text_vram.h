// The PC-98 text VRAM: 80 x 25 cells, each a code word and an attribute byte.
// Cell (column, row) is index 80 * row + column, both 0-based. A code word holds the first
// byte in its low half: a single-byte character is (byte, 0); a double-byte character's left
// half is (JIS1 - 20h, JIS2) and its right half the same word with bit 7 of the first byte set.
#pragma once

#include <array>
#include <cstdint>

namespace pc98 {

inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_ROWS = 25;
inline constexpr int TEXT_CELLS = TEXT_COLUMNS * TEXT_ROWS;

// PC-98 attribute byte: bit 0 visible, 1 blink, 2 reverse, 3 underline, 4 vertical line,
// bits 5-7 the colour as blue, red, green.
using TextAttr = uint8_t;
inline constexpr TextAttr ATTR_VISIBLE = 0x01;
inline constexpr TextAttr ATTR_BLINK = 0x02;
inline constexpr TextAttr ATTR_REVERSE = 0x04;
inline constexpr TextAttr ATTR_UNDERLINE = 0x08;
inline constexpr TextAttr ATTR_VLINE = 0x10;

inline constexpr uint16_t code_word(uint8_t first, uint8_t second) {
  return static_cast<uint16_t>(first | (second << 8));
}
inline constexpr uint8_t first_byte(uint16_t word) {
  return word & 0xFF;
}
inline constexpr uint8_t second_byte(uint16_t word) {
  return word >> 8;
}

struct TextVram {
  std::array<uint16_t, TEXT_CELLS> code{};  // code plane (segment A000h)
  std::array<TextAttr, TEXT_CELLS> attr{};  // attribute plane (segment A200h)
  // Bumped by every write that changes a cell, so a renderer can tell an unchanged screen
  // without comparing it.
  uint64_t generation = 0;
};

// Writes one cell; counts a change only when the cell really changes.
inline void write_cell(TextVram& vram, int index, uint16_t code, TextAttr attr) {
  if (index < 0 || index >= TEXT_CELLS) return;
  if (vram.code[index] != code || vram.attr[index] != attr) {
    vram.code[index] = code;
    vram.attr[index] = attr;
    ++vram.generation;
  }
}

}  // namespace pc98
