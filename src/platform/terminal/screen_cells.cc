// VRAM cells to terminal cells. Code words: (byte, 0) single-byte; (J1 - 20h, J2) the left
// half of a double-byte character, the right half with bit 7 of the first byte set; JIS rows
// 29h-2Bh take one cell. Codes CP932 cannot show go through tables of our own.
#include "platform/terminal/screen_cells.h"

#include "platform/pc98/vram_text.h"
#include "text/sjis.h"

namespace terminal {
namespace {

// GRB colour bits (attribute bits 7-5) to the ANSI colour number.
constexpr int8_t GRB_TO_ANSI[8] = {0, 4, 1, 5, 2, 6, 3, 7};
constexpr int8_t ANSI_RED = 1, ANSI_GREEN = 2, ANSI_YELLOW = 3, ANSI_BLUE = 4, ANSI_MAGENTA = 5,
                 ANSI_CYAN = 6, ANSI_WHITE = 7;

// The substitute for a double-byte character nothing can show (PC-98 box drawing, codes
// CP932 leaves empty, user-defined characters): the geta mark, two cells wide.
constexpr char32_t UNDISPLAYABLE = U'\u3013';

// The PC-98 single-byte character set, with Unicode stand-ins for its graphic characters.
// 5Ch shows as the backslash a host keyboard types (the PC-98 draws a yen sign there), and
// the date and time kanji F1h-F7h, which are two cells wide in every Unicode font, as the
// one-cell letters a user reads the same way.
constexpr std::array<char32_t, 256> make_single_byte_glyphs() {
  std::array<char32_t, 256> g{};
  for (int c = 0; c < 256; ++c) g[c] = U' ';
  for (int c = 0x01; c <= 0x1B; ++c) g[c] = 0x2400 + c;  // control pictures
  g[0x1C] = U'→';
  g[0x1D] = U'←';
  g[0x1E] = U'↑';
  g[0x1F] = U'↓';
  for (int c = 0x20; c <= 0x7E; ++c) g[c] = c;
  for (int c = 0x80; c <= 0x87; ++c) g[c] = 0x2581 + (c - 0x80);  // lower 1/8 .. full block
  for (int c = 0x88; c <= 0x8E; ++c) g[c] = 0x258F - (c - 0x88);  // left 1/8 .. 7/8 block
  const char32_t graphics_8f[] = {U'┼', U'┴', U'┬', U'┤', U'├', U'▔', U'─', U'│', U'▕',
                                  U'┌', U'┐', U'└', U'┘', U'╭', U'╮', U'╰', U'╯'};
  for (int i = 0; i < 17; ++i) g[0x8F + i] = graphics_8f[i];
  for (int c = 0xA1; c <= 0xDF; ++c) g[c] = 0xFF61 + (c - 0xA1);  // half-width katakana
  const char32_t graphics_e0[] = {U'═', U'╞', U'╪', U'╡', U'◢', U'◣', U'◥', U'◤',
                                  U'♠', U'♥', U'♦', U'♣', U'●', U'○', U'╱', U'╲',
                                  U'╳', U'¥', U'y', U'm', U'd', U'h', U'm', U's'};
  for (int i = 0; i < 24; ++i) g[0xE0 + i] = graphics_e0[i];
  g[0xFC] = U'\\';
  return g;
}
constexpr std::array<char32_t, 256> SINGLE_BYTE_GLYPHS = make_single_byte_glyphs();

// The one-cell double-byte characters of JIS rows 9-11 (Shift-JIS 8540h-869Eh): row 9 as the
// ASCII character of the same cell, rows 10 and 11 as the single-byte character J2 + 80h
// (half-width katakana, then graphics), the closest one-cell forms a terminal has.
char32_t one_cell_glyph(uint8_t j1, uint8_t j2) {
  if (j2 < 0x21 || j2 > 0x7E) return U' ';
  if (j1 == 0x29) return j2;
  return SINGLE_BYTE_GLYPHS[j2 | 0x80];
}

// The glyph of the two-cell character whose left half is word, the IBM extensions of leads
// FAh-FCh (whose JIS rows wrap) included.
char32_t double_byte_glyph(uint16_t word, Cp932& cp932) {
  const uint8_t j2 = pc98::second_byte(word);
  const uint16_t sjis = pc98::sjis_of_left_half(word);
  if (j2 < 0x21 || j2 > 0x7E || !text::is_lead_byte(static_cast<uint8_t>(sjis >> 8)))
    return UNDISPLAYABLE;
  char32_t ch = cp932.decode(sjis >> 8, sjis & 0xFF);
  if (ch == 0 || (ch >= 0xE000 && ch <= 0xF8FF)) return UNDISPLAYABLE;
  return ch;
}

constexpr Sgr compute_sgr(pc98::TextAttr attr, ColourMode mode) {
  Sgr sgr;
  if (!(attr & pc98::ATTR_VISIBLE)) return sgr;
  const int8_t colour = GRB_TO_ANSI[attr >> 5];
  sgr.underline = attr & pc98::ATTR_UNDERLINE;
  sgr.blink = attr & pc98::ATTR_BLINK;
  if (mode == ColourMode::NO_COLOUR) {
    const bool reverse = attr & pc98::ATTR_REVERSE;
    const bool warm = colour == ANSI_RED || colour == ANSI_MAGENTA || colour == ANSI_YELLOW;
    const bool cool = colour == ANSI_GREEN || colour == ANSI_CYAN || colour == ANSI_BLUE;
    sgr.reverse = reverse;
    sgr.bold = warm || (!reverse && cool);
    sgr.underline = sgr.underline || (reverse && cool);
    return sgr;
  }
  if (attr & pc98::ATTR_REVERSE) {
    if (colour == ANSI_WHITE) {
      sgr.reverse = true;
    } else {
      sgr.foreground = 0;
      sgr.background = colour;
    }
  } else if (colour != ANSI_WHITE) {
    sgr.foreground = colour;
  }
  return sgr;
}

// Every attribute's SGR state in both modes, worked out once: a frame asks for each cell's.
constexpr std::array<Sgr, 256> sgr_table(ColourMode mode) {
  std::array<Sgr, 256> table{};
  for (int attr = 0; attr < 256; ++attr)
    table[attr] = compute_sgr(static_cast<pc98::TextAttr>(attr), mode);
  return table;
}
constexpr std::array<Sgr, 256> SGR_COLOUR = sgr_table(ColourMode::COLOUR);
constexpr std::array<Sgr, 256> SGR_NO_COLOUR = sgr_table(ColourMode::NO_COLOUR);

}  // namespace

Sgr sgr_of(pc98::TextAttr attr, ColourMode mode) {
  return (mode == ColourMode::NO_COLOUR ? SGR_NO_COLOUR : SGR_COLOUR)[attr];
}

char32_t single_byte_glyph(uint8_t code) {
  return SINGLE_BYTE_GLYPHS[code];
}

bool always_wide(char32_t ch) {
  return (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0x303E) ||
         (ch >= 0x3041 && ch <= 0x33FF) || (ch >= 0x3400 && ch <= 0x4DBF) ||
         (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0xA000 && ch <= 0xA4CF) ||
         (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) ||
         (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60) ||
         (ch >= 0xFFE0 && ch <= 0xFFE6) || (ch >= 0x20000 && ch <= 0x3FFFD);
}

void display_row(const pc98::TextVram& vram, int row, Cp932& cp932, DisplayRow& out,
                 ColourMode mode) {
  const int base = row * pc98::TEXT_COLUMNS;
  for (int col = 0; col < pc98::TEXT_COLUMNS; ++col) {
    const uint16_t word = vram.code[base + col];
    const pc98::TextAttr attr = vram.attr[base + col];
    const uint8_t first = pc98::first_byte(word), second = pc98::second_byte(word);
    const bool visible = attr & pc98::ATTR_VISIBLE;
    DisplayCell& cell = out[col];
    cell = DisplayCell{U' ', CellKind::NARROW, sgr_of(attr, mode)};
    if (second == 0) {
      if (visible) cell.glyph = single_byte_glyph(first);
      continue;
    }
    if (!pc98::is_left_half(word)) continue;  // a right half without its left half
    const uint8_t j1 = static_cast<uint8_t>(first + 0x20);
    if (j1 >= 0x29 && j1 <= 0x2B) {
      if (visible) cell.glyph = one_cell_glyph(j1, second);
      continue;
    }
    const bool paired = col + 1 < pc98::TEXT_COLUMNS && vram.code[base + col + 1] == (word | 0x80);
    if (!paired) continue;  // a left half whose right half is gone
    DisplayCell& right = out[col + 1];
    right = DisplayCell{U' ', CellKind::NARROW, cell.sgr};
    ++col;
    if (!visible) continue;  // hidden: two blank cells
    cell.glyph = double_byte_glyph(word, cp932);
    const bool wide = always_wide(cell.glyph);
    cell.kind = wide ? CellKind::WIDE_LEFT : CellKind::PAIR_LEFT;
    right.glyph = 0;
    right.kind = wide ? CellKind::WIDE_RIGHT : CellKind::PAIR_RIGHT;
  }
}

}  // namespace terminal
