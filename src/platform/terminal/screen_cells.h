// What each VRAM cell looks like on a Unicode terminal: its glyph, how the glyph sits in the
// cell grid, and its colours and effects as SGR state. The renderer compares these, not VRAM,
// so that a change VRAM makes but the terminal cannot show costs nothing.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc98/text_vram.h"
#include "platform/terminal/cp932.h"

namespace terminal {

// The terminal's graphic rendition as far as the renderer uses it. Colours are ANSI numbers
// 0-7, or DEFAULT_COLOUR for the terminal's own.
inline constexpr int8_t DEFAULT_COLOUR = -1;
struct Sgr {
  int8_t foreground = DEFAULT_COLOUR;
  int8_t background = DEFAULT_COLOUR;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const Sgr&) const = default;
};

// Whether the terminal is sent colours, or (NO_COLOR) effects alone.
enum class ColourMode { COLOUR, NO_COLOUR };

// The SGR state a PC-98 attribute shows as. In colour: the colour as foreground, or with
// reverse as the background behind black text; white takes the terminal's default colours,
// and white reverse the terminal's own reverse video, so both stay readable and stand out on
// light and dark terminals alike (a light grey bar would vanish on a white background).
// Without colour: every reverse colour is reverse video, yellow, red and magenta reverse bold
// as well, cyan, green and blue reverse underlined as well (so the cursor, a mark and a mark
// under the cursor differ); other colours than white and black are bold. Underline and blink
// are kept in both. A hidden cell shows as plain blank.
Sgr sgr_of(pc98::TextAttr attr, ColourMode mode = ColourMode::COLOUR);

enum class CellKind : uint8_t {
  NARROW,     // one glyph in one cell
  WIDE_LEFT,  // a glyph every terminal draws two cells wide; the right cell is WIDE_RIGHT
  WIDE_RIGHT,
  PAIR_LEFT,   // a glyph of a two-cell character whose width terminals disagree on: drawn
  PAIR_RIGHT,  // over a blank right cell, so that it looks right whether narrow or wide
};

struct DisplayCell {
  char32_t glyph = U' ';  // 0 in the right cell of a pair
  CellKind kind = CellKind::NARROW;
  Sgr sgr;
  bool operator==(const DisplayCell&) const = default;
};

using DisplayRow = std::array<DisplayCell, pc98::TEXT_COLUMNS>;

// The cells of one VRAM row as the terminal should show them. A double-byte character is
// one glyph over its two cells when both halves are in place in the row; a half whose
// partner is missing (overwritten, or split over two rows) shows as a blank cell.
void display_row(const pc98::TextVram& vram, int row, Cp932& cp932, DisplayRow& out,
                 ColourMode mode = ColourMode::COLOUR);

// The glyph of a single-byte code, as the PC-98 character generator draws it.
char32_t single_byte_glyph(uint8_t code);

// True for characters that terminals agree to draw two cells wide.
bool always_wide(char32_t ch);

}  // namespace terminal
