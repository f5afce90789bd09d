// A small terminal for tests: an 80 x 25 grid that takes the bytes the renderer sends (UTF-8
// text, CUP, CHA, SGR, ED 2, cursor show/hide) and keeps what a real terminal would show.
// Anything else it is sent counts as an error, so the renderer must stay within this set.
// Two-cell characters of disputed width can be drawn narrow or wide, as terminals differ.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ModelSgr {
  int foreground = -1, background = -1;  // ANSI 0-7, -1 default
  bool underline = false, blink = false, reverse = false, bold = false;
  bool operator==(const ModelSgr&) const = default;
};

struct ModelCell {
  std::string text = " ";  // UTF-8 of the glyph; empty in the right cell of a wide glyph
  ModelSgr sgr;
  bool operator==(const ModelCell&) const = default;
};

class ScreenModel {
 public:
  static constexpr int COLUMNS = 80, ROWS = 25;
  explicit ScreenModel(bool disputed_wide = false) : disputed_wide_(disputed_wide) {
    cells_.assign(COLUMNS * ROWS, ModelCell{});
  }

  void feed(const std::string& bytes);

  const ModelCell& cell(int row, int column) const { return cells_[row * COLUMNS + column]; }
  ModelCell& cell(int row, int column) { return cells_[row * COLUMNS + column]; }
  int row = 0, column = 0;
  bool cursor_visible = true;
  ModelSgr sgr;
  std::vector<std::string> errors;
  int colour_codes = 0;  // SGR colour parameters received (30-39, 40-49)

 private:
  int width_of(char32_t ch) const;
  void put(char32_t ch);
  void control(char final_byte, const std::string& params);
  void blank(int r, int c);

  bool disputed_wide_;
  bool pending_wrap_ = false;
  std::vector<ModelCell> cells_;
};

}  // namespace testing_support
