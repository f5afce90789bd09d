// A small terminal: the cells of an 80 x 25 screen as the bytes a program writes would leave
// them on an xterm-like terminal, enough of ECMA-48 and the xterm private modes for the full-
// screen programs the comparison runs. Rows and columns are 0-based. It answers the queries a
// terminal answers (device attributes, cursor position) through replies().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class ScreenModel {
 public:
  ScreenModel(int columns, int rows);

  void feed(std::string_view bytes);

  // The row as UTF-8, a wide character once, trailing blanks kept.
  std::string row(int r) const;
  // The text from column c to the end of the row, as UTF-8.
  std::string row_from(int r, int column) const;
  bool blank_at(int r, int column) const { return cell(r, column) == U' '; }
  std::string dump() const;

  // What the terminal sends back for the queries seen so far; taking them empties the list.
  std::string take_replies();
  // The cursor keys as the terminal sends them in the mode the program set.
  std::string cursor_down() const { return application_cursor_ ? "\x1bOB" : "\x1b[B"; }

  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  enum class State { GROUND, ESCAPE, ESCAPE_INTERMEDIATE, CSI, STRING, STRING_ESCAPE };

  char32_t cell(int r, int c) const { return cells_[index(r, c)]; }
  char32_t& cell(int r, int c) { return cells_[index(r, c)]; }
  size_t index(int r, int c) const {
    return static_cast<size_t>(line_of_row_[static_cast<size_t>(r)] * columns_ + c);
  }
  void print(char32_t ch);
  void control(unsigned char byte);
  void escape(unsigned char final_byte);
  void csi(unsigned char final_byte);
  int param(size_t i, int fallback) const;
  void line_feed();
  void scroll_up(int top, int bottom, int n);
  void scroll_down(int top, int bottom, int n);
  void erase(int r, int from, int to);
  void set_mode(bool on);
  void clamp_cursor();

  int columns_, rows_;
  std::vector<char32_t> cells_;  // a wide character's right half holds 0
  // Scrolling moves rows, not cells: the line of storage that each screen row shows.
  std::vector<int> line_of_row_;
  int row_ = 0, column_ = 0;
  bool wrap_pending_ = false;
  int top_ = 0, bottom_;  // scrolling region, inclusive
  int saved_row_ = 0, saved_column_ = 0;
  bool application_cursor_ = false;
  char32_t last_printed_ = U' ';

  State state_ = State::GROUND;
  std::string params_;  // the bytes of a control sequence between CSI and its final byte
  uint32_t utf8_code_ = 0;
  int utf8_left_ = 0;
  std::string replies_;
};

}  // namespace bench
