// The test terminal: xterm's rules where the renderer relies on them. Writing into either half
// of a wide glyph blanks the other half; the cursor waits at the last column instead of
// wrapping; a write while it waits there is reported, because the renderer never needs it.
#include "screen_model.h"

#include <sstream>

namespace testing_support {
namespace {

// Splits at semicolons, with an empty part read as 0: ";5" gives {0, 5}. A part that does not
// start with a number makes std::stoi throw.
std::vector<int> split_params(const std::string& s) {
  std::vector<int> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ';')) out.push_back(part.empty() ? 0 : std::stoi(part));
  // The empty string yields no parts, so this 0 keeps p[0] valid for callers and makes a bare "CSI
  // m" a reset.
  if (out.empty()) out.push_back(0);
  return out;
}

}  // namespace

int ScreenModel::width_of(char32_t ch) const {
  if ((ch >= 0x3000 && ch <= 0x30FF) || (ch >= 0x4E00 && ch <= 0x9FFF) ||
      (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFF01 && ch <= 0xFF60)) {
    return 2;
  }
  // Greek, Cyrillic, Roman numerals, circled numbers, geometric shapes: East Asian
  // "ambiguous" width.
  const bool disputed = (ch >= 0x0391 && ch <= 0x0451) || (ch >= 0x2160 && ch <= 0x217F) ||
                        (ch >= 0x2460 && ch <= 0x24FF) || (ch >= 0x25A0 && ch <= 0x25FF) ||
                        ch == 0x2015;
  // The wide ranges have already returned, so the constructor's flag affects only the disputed
  // characters.
  return disputed && disputed_wide_ ? 2 : 1;
}

// The blank takes the current rendition, not the cell's old one. Its text is a space because empty
// text marks the right half of a wide glyph.
void ScreenModel::blank(int r, int c) {
  cell(r, c) = ModelCell{" ", sgr};
}

void ScreenModel::put(char32_t ch) {
  // BEL passes silently; neither it nor a rejected control byte moves the cursor.
  if (ch < 0x20) {
    if (ch != 0x07) errors.push_back("control byte " + std::to_string(ch));
    return;
  }
  if (pending_wrap_) {
    errors.push_back("text written at the right margin");
    return;
  }
  const int width = width_of(ch);
  if (column + width > COLUMNS) {
    errors.push_back("wide glyph at the last column");
    return;
  }
  // This must run before the new glyph is stored, while empty text still marks old right halves.
  // With a wide glyph in columns 10 and 11, a narrow write at 11 blanks 10, and one at 10 blanks
  // 11.
  for (int i = 0; i < width; ++i) {
    // Halves of wide glyphs under this write lose their partner.
    if (cell(row, column + i).text.empty() && column + i > 0) blank(row, column + i - 1);
    // The bound matters because the cell after column 79 in the flat array is the first of the
    // next row.
    if (column + i + 1 < COLUMNS && cell(row, column + i + 1).text.empty()) {
      blank(row, column + i + 1);
    }
  }
  std::string utf8;
  if (ch < 0x80) {
    utf8 += static_cast<char>(ch);
  } else if (ch < 0x800) {
    utf8 += static_cast<char>(0xC0 | ch >> 6);
    utf8 += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    // For example, U+3042 becomes E3 81 82.
    utf8 += static_cast<char>(0xE0 | ch >> 12);
    utf8 += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    utf8 += static_cast<char>(0x80 | (ch & 0x3F));
  }
  cell(row, column) = ModelCell{utf8, sgr};
  if (width == 2) cell(row, column + 1) = ModelCell{"", sgr};
  column += width;
  // A narrow glyph at column 79 moves column to 80, which is pulled back to 79. Only CUP and CHA
  // clear the flag.
  if (column >= COLUMNS) {
    column = COLUMNS - 1;
    pending_wrap_ = true;
  }
}

void ScreenModel::control(char final_byte, const std::string& params) {
  if (!params.empty() && params[0] == '?') {
    if (params == "?25" && final_byte == 'h') return void(cursor_visible = true);
    if (params == "?25" && final_byte == 'l') return void(cursor_visible = false);
    errors.push_back("private mode " + params + final_byte);
    return;
  }
  const std::vector<int> p = split_params(params);
  switch (final_byte) {
    case 'H':
      // Positions arrive counted from 1, and 0 or a missing one means 1: "5;10" gives row 4,
      // column 9.
      row = std::max(p[0], 1) - 1;
      column = (p.size() > 1 ? std::max(p[1], 1) : 1) - 1;
      pending_wrap_ = false;
      if (row >= ROWS || column >= COLUMNS) errors.push_back("CUP outside the screen");
      return;
    case 'G':
      column = std::max(p[0], 1) - 1;
      pending_wrap_ = false;
      if (column >= COLUMNS) errors.push_back("CHA outside the screen");
      return;
    case 'J':
      // Any other ED is reported but still clears the whole grid. The cursor stays put.
      if (p[0] != 2) errors.push_back("ED " + params);
      for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c) blank(r, c);
      }
      return;
    case 'm':
      // Parameters apply left to right, so "0;31" resets and then sets foreground 1. The comma
      // expressions count a colour code only once its range test has passed.
      for (int v : p) {
        if (v == 0)
          sgr = ModelSgr{};
        else if (v == 1)
          sgr.bold = true;
        else if (v == 22)
          sgr.bold = false;
        else if (v == 4)
          sgr.underline = true;
        else if (v == 24)
          sgr.underline = false;
        else if (v == 5)
          sgr.blink = true;
        else if (v == 25)
          sgr.blink = false;
        else if (v == 7)
          sgr.reverse = true;
        else if (v == 27)
          sgr.reverse = false;
        else if (v >= 30 && v <= 37 && (++colour_codes, true))
          sgr.foreground = v - 30;
        else if (v == 39 && (++colour_codes, true))
          sgr.foreground = -1;
        else if (v >= 40 && v <= 47 && (++colour_codes, true))
          sgr.background = v - 40;
        else if (v == 49 && (++colour_codes, true))
          sgr.background = -1;
        else
          errors.push_back("SGR " + std::to_string(v));
      }
      return;
    default:
      errors.push_back(std::string("CSI ") + params + final_byte);
  }
}

// Nothing is carried over between calls, so each call needs whole sequences and characters. A
// broken escape sequence drops the rest of the bytes.
void ScreenModel::feed(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
        errors.push_back("ESC without [");
        return;
      }
      // Parameters run up to the first byte from 0x40 on: in "ESC[5;10H" j stops at H, leaving
      // "5;10".
      size_t j = i + 2;
      while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) < 0x40) ++j;
      if (j >= bytes.size()) {
        errors.push_back("unfinished CSI");
        return;
      }
      control(bytes[j], bytes.substr(i + 2, j - i - 2));
      i = j + 1;
      continue;
    }
    int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    // The mask strips the length bits from the lead byte: E3 & 0F is 3, and the bytes 81 82 then
    // extend it to 3042h.
    char32_t ch = length == 1 ? b : b & (0xFF >> (length + 1));
    for (int k = 1; k < length && i + k < bytes.size(); ++k) {
      ch = ch << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    }
    put(ch);
    i += length;
  }
}

}  // namespace testing_support
