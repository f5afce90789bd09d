// Shift-JIS and JIS X 0208 codes, and the text a VRAM row shows. Leads F0h-FCh lie past JIS
// row 7Eh: the 16-bit conversion wraps them to rows 00h-18h (and F0h to 7Fh), which keeps them
// apart from every JIS row, so jis_to_sjis can undo it.
#include "platform/pc98/vram_text.h"

namespace pc98 {

namespace {

bool is_one_cell_jis(uint16_t jis) {
  return jis >= 0x2921 && jis <= 0x2B7E;
}

}  // namespace

uint16_t sjis_to_jis(uint8_t lead, uint8_t trail) {
  int j1 = (2 * lead) & 0xFF;
  int j2 = trail - 0x1F;
  if (trail < 0x9F) {
    int step = 0xDE + (trail - 0x1F < 0x61 ? 1 : 0);
    j2 = (j2 + step) & 0xFF;
  }
  int value = (j1 * 256 + j2 + 0x1FA1) & 0xFFFF;
  return static_cast<uint16_t>(value & 0x7F7F);
}

uint16_t jis_to_sjis(uint16_t jis) {
  int j1 = jis >> 8;
  int j2 = jis & 0xFF;
  if (j1 < 0x21) j1 += 0x80;
  int lead = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  int trail = j2 + ((j1 & 1) ? (j2 < 0x60 ? 0x1F : 0x20) : 0x7E);
  return static_cast<uint16_t>(((lead & 0xFF) << 8) | (trail & 0xFF));
}

bool is_left_half(uint16_t word) {
  const uint8_t first = first_byte(word);
  return !(first & 0x80) || (first >= 0xE0 && first <= 0xF8);
}

uint16_t sjis_of_left_half(uint16_t word) {
  return jis_to_sjis(
      static_cast<uint16_t>(((first_byte(word) + 0x20) & 0xFF) << 8 | second_byte(word)));
}

int double_byte_cells(uint8_t lead, uint8_t trail, uint16_t& left, uint16_t& right) {
  uint16_t jis = sjis_to_jis(lead, trail);
  uint8_t first = static_cast<uint8_t>((jis >> 8) - 0x20);
  left = code_word(first, jis & 0xFF);
  right = code_word(first | 0x80, jis & 0xFF);
  return is_one_cell_jis(jis) ? 1 : 2;
}

std::string row_text(const TextVram& vram, int row) {
  std::string text;
  if (row < 0 || row >= TEXT_ROWS) return text;
  const int start = row * TEXT_COLUMNS;
  for (int column = 0; column < TEXT_COLUMNS; ++column) {
    uint16_t word = vram.code[start + column];
    uint8_t low = first_byte(word), trail = second_byte(word);
    if (trail == 0) {
      text.push_back(static_cast<char>(low));
      continue;
    }
    if (!is_left_half(word)) {
      text.push_back(' ');  // a right half whose left half was overwritten
      continue;
    }
    uint16_t jis = static_cast<uint16_t>((((low + 0x20) & 0xFF) << 8) | trail);
    bool one_cell = is_one_cell_jis(jis);
    // The right half follows in the next cell of VRAM, also when that is the next row's first.
    int next = start + column + 1;
    bool whole = one_cell || (next < TEXT_CELLS && vram.code[next] == code_word(low | 0x80, trail));
    if (!whole) {
      text.push_back(' ');  // a left half whose right half was overwritten
      continue;
    }
    uint16_t sjis = sjis_of_left_half(word);
    text.push_back(static_cast<char>(sjis >> 8));
    text.push_back(static_cast<char>(sjis & 0xFF));
    if (!one_cell) ++column;
  }
  return text;
}

}  // namespace pc98
