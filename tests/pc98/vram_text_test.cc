// Shift-JIS / JIS conversion and reading rows back out of VRAM.
#include "platform/pc98/vram_text.h"

#include <gtest/gtest.h>

namespace {

using namespace pc98;

TEST(SjisToJis, KnownCodes) {
  struct Case {
    uint8_t lead, trail;
    uint16_t jis;
  } cases[] = {
      {0x82, 0xA0, 0x2422},                        // hiragana a
      {0x88, 0x9F, 0x3021}, {0x81, 0x40, 0x2121},  // ideographic space
      {0x81, 0x80, 0x2160},                        // trail 80h, odd row
      {0x85, 0x40, 0x2921},                        // PC-98 one-cell block
      {0x86, 0x9E, 0x2B7E}, {0xE0, 0x40, 0x5F21},
      {0xEF, 0xFC, 0x7E7E}, {0xFA, 0x40, 0x1321},  // past row 7Eh: the 16-bit arithmetic wraps
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.lead) << int(c.trail));
    EXPECT_EQ(sjis_to_jis(c.lead, c.trail), c.jis);
  }
}

// Every lead the console accepts with every valid trail comes back unchanged, the wrapped
// rows of leads F0h-FCh included.
TEST(SjisToJis, RoundTripsEveryValidPair) {
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      uint16_t jis = sjis_to_jis(lead, trail);
      ASSERT_EQ(jis_to_sjis(jis), (lead << 8) | trail) << std::hex << lead << " " << trail;
    }
  }
}

TEST(DoubleByteCells, WidthAndHalves) {
  struct Case {
    uint8_t lead, trail;
    int cells;
    uint16_t left, right;
  } cases[] = {
      {0x82, 0xA0, 2, 0x2204, 0x2284},
      {0x85, 0x40, 1, 0x2109, 0x2189},
      {0x86, 0x9E, 1, 0x7E0B, 0x7E8B},
      {0x86, 0x9F, 2, 0x210C, 0x218C},  // first code after the one-cell block
  };
  for (const auto& c : cases) {
    uint16_t left = 0, right = 0;
    EXPECT_EQ(double_byte_cells(c.lead, c.trail, left, right), c.cells);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
  }
}

TEST(RowText, ReadsEveryKindOfCell) {
  TextVram vram;
  int column = 0;
  auto put = [&](uint16_t word) { write_cell(vram, 80 + column++, word, 0xE1); };
  auto put_pair = [&](uint8_t lead, uint8_t trail) {
    uint16_t left, right;
    int cells = double_byte_cells(lead, trail, left, right);
    put(left);
    if (cells == 2) put(right);
  };
  put(code_word('A', 0));
  put_pair(0x82, 0xA0);
  put_pair(0x85, 0x40);
  put(code_word(0xB1, 0));     // half-width katakana
  put_pair(0xFA, 0x40);        // wrapped row: its left half carries bit 7
  put_pair(0xF0, 0x9F);        // the wrapped row 00h
  put(code_word(0x84, 0x22));  // a right half without its left half
  put(code_word(0x04, 0x22));  // a left half without its right half
  put(code_word('z', 0));
  std::string row = row_text(vram, 1);
  EXPECT_EQ(row.substr(0, 13), "A\x82\xA0\x85\x40\xB1\xFA\x40\xF0\x9F  z");
  EXPECT_EQ(row.size(), 80u + 1u);  // the one-cell character gives two bytes for one cell

  column = 79;  // a character over the end of row 1
  put_pair(0x88, 0x9F);
  EXPECT_EQ(row_text(vram, 1).substr(80), "\x88\x9F");
  EXPECT_EQ(row_text(vram, 2)[0], ' ');
  EXPECT_EQ(row_text(vram, 25), "");
}

}  // namespace
