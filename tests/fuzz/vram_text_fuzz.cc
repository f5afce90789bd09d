// Shift-JIS to JIS and the text VRAM shows. The input is laid into VRAM cell after cell from
// the top left: a lead and trail byte as the halves of their character (which may run on into
// the next row), any other byte as a single-byte cell (but for a lone lead byte, which a row's
// text cannot tell from the start of a pair); later cells overwrite halves, so rows hold
// orphaned halves too. Every valid pair must come back from JIS; and each row's text must
// be faithful: written back from the bottom row up into a blank VRAM it gives the same text
// and the same cells, except that halves without their partner have become blanks.
#include <string>

#include "fuzz_support.h"
#include "platform/pc98/text_vram.h"
#include "platform/pc98/vram_text.h"
#include "text/sjis.h"

namespace {

using namespace pc98;

constexpr uint16_t BLANK = code_word(0x20, 0);

// Writes text's characters from cell index on as the VRAM holds them; returns the cell after.
int write_text(TextVram& vram, int index, std::string_view text) {
  for (size_t i = 0; i < text.size() && index < TEXT_CELLS;) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (text::is_lead_byte(b) && i + 1 < text.size() &&
        text::is_trail_byte(static_cast<uint8_t>(text[i + 1]))) {
      uint16_t left, right;
      const int cells = double_byte_cells(b, static_cast<uint8_t>(text[i + 1]), left, right);
      write_cell(vram, index++, left, 0xE1);
      if (cells == 2) write_cell(vram, index++, right, 0xE1);
      i += 2;
    } else {
      write_cell(vram, index++, code_word(b, 0), 0xE1);
      ++i;
    }
  }
  return index;
}

}  // namespace

FUZZ_ENTRY {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  TextVram vram;
  vram.code.fill(BLANK);
  vram.attr.fill(0xE1);
  int index = 0;
  for (size_t i = 0; i < input.size();) {
    const uint8_t lead = static_cast<uint8_t>(input[i]);
    const uint8_t trail = i + 1 < input.size() ? static_cast<uint8_t>(input[i + 1]) : 0;
    const bool pair = text::is_lead_byte(lead) && text::is_trail_byte(trail);
    if (pair) {
      const uint16_t sjis = static_cast<uint16_t>(lead << 8 | trail);
      FUZZ_CHECK(jis_to_sjis(sjis_to_jis(lead, trail)) == sjis,
                 "Shift-JIS comes back from JIS: " + fuzz_support::printable(input.substr(i, 2)));
      uint16_t left, right;
      double_byte_cells(lead, trail, left, right);
      FUZZ_CHECK(is_left_half(left) && sjis_of_left_half(left) == sjis,
                 "a character's left half names it");
    }
    const size_t length = pair ? 2 : 1;
    if (pair || !text::is_lead_byte(lead))
      index = write_text(vram, index, input.substr(i, length)) % TEXT_CELLS;
    i += length;
  }

  TextVram rebuilt;
  rebuilt.code.fill(BLANK);
  rebuilt.attr.fill(0xE1);
  std::string texts[TEXT_ROWS];
  for (int row = TEXT_ROWS - 1; row >= 0; --row) {
    texts[row] = row_text(vram, row);
    FUZZ_CHECK(texts[row].size() <= 2 * TEXT_COLUMNS, "a row's text is at most two bytes a cell");
    write_text(rebuilt, row * TEXT_COLUMNS, texts[row]);
  }
  for (int row = 0; row < TEXT_ROWS; ++row)
    FUZZ_CHECK(row_text(rebuilt, row) == texts[row], "a row's text reads back the same (row " +
                                                         std::to_string(row) + ": " +
                                                         fuzz_support::printable(texts[row]) + ")");
  for (int i = 0; i < TEXT_CELLS; ++i) {
    const bool same = rebuilt.code[i] == vram.code[i];
    const bool half_blanked = rebuilt.code[i] == BLANK && second_byte(vram.code[i]) != 0;
    FUZZ_CHECK(same || half_blanked,
               "a row's text holds what its cells hold (cell " + std::to_string(i) + ")");
  }
  return 0;
}
