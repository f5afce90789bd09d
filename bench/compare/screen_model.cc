// Bytes are decoded as UTF-8 in the ground state; East Asian wide characters take two cells.
// Control sequences that only change colours, modes or the window are read and dropped; the
// ones that move the cursor, write, erase, insert, delete or scroll act on the cells.
#include "compare/screen_model.h"

#include <algorithm>
#include <cstdlib>

namespace bench {
namespace {

// Wide as xterm draws it: the CJK blocks, Hangul, the full-width forms (half-width kana are not).
bool is_wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
         (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The lead byte tells the length and each later byte carries six bits: U+3042 becomes E3 81 82.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

ScreenModel::ScreenModel(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<size_t>(columns * rows), U' '),
      line_of_row_(static_cast<size_t>(rows)),
      bottom_(rows - 1) {
  // Each screen row starts on the storage line of the same number. Scrolling only permutes this
  // table, so every line of storage stays in use exactly once.
  for (int r = 0; r < rows; ++r) line_of_row_[static_cast<size_t>(r)] = r;
}

std::string ScreenModel::row_from(int r, int column) const {
  std::string out;
  for (int c = column; c < columns_; ++c) {
    // The 0 in a wide character's right half is skipped, so the character appears once. Starting
    // on a right half leaves that character out.
    if (cell(r, c) != 0) append_utf8(out, cell(r, c));
  }
  return out;
}

std::string ScreenModel::row(int r) const {
  return row_from(r, 0);
}

std::string ScreenModel::dump() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) out += row(r) + "\n";
  return out;
}

std::string ScreenModel::take_replies() {
  std::string out;
  out.swap(replies_);
  return out;
}

// The parser state, parameters and partial UTF-8 code live in members, so a sequence or character
// may be split between two calls at any byte.
void ScreenModel::feed(std::string_view bytes) {
  for (unsigned char b : bytes) {
    switch (state_) {
      case State::GROUND:
        if (utf8_left_ > 0) {
          if ((b & 0xC0) == 0x80) {
            // Each continuation byte shifts in six bits: E3 81 82 goes from 3 to 0xC1 to 0x3042,
            // and the character is printed when the count reaches 0.
            utf8_code_ = (utf8_code_ << 6) | (b & 0x3F);
            if (--utf8_left_ == 0) print(utf8_code_);
            continue;
          }
          // A character cut short shows as U+FFFD, and the byte that broke it is then handled as a
          // fresh one.
          utf8_left_ = 0;
          print(0xFFFD);
        }
        if (b == 0x1B) {
          state_ = State::ESCAPE;
        } else if (b < 0x20 || b == 0x7F) {
          control(b);
        } else if (b < 0x80) {
          print(b);
        } else if ((b & 0xE0) == 0xC0) {
          utf8_code_ = b & 0x1F;
          utf8_left_ = 1;
        } else if ((b & 0xF0) == 0xE0) {
          utf8_code_ = b & 0x0F;
          utf8_left_ = 2;
        } else if ((b & 0xF8) == 0xF0) {
          utf8_code_ = b & 0x07;
          utf8_left_ = 3;
        } else {
          print(0xFFFD);
        }
        break;
      case State::ESCAPE:
        if (b == '[') {
          params_.clear();
          state_ = State::CSI;
        } else if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
          // These bytes open strings such as window titles, whose content is swallowed up to the
          // terminator.
          state_ = State::STRING;
        } else if (b >= 0x20 && b <= 0x2F) {
          state_ = State::ESCAPE_INTERMEDIATE;
        } else {
          state_ = State::GROUND;
          escape(b);
        }
        break;
      case State::ESCAPE_INTERMEDIATE:
        // Character-set designations and the like: one more byte ends them.
        if (b >= 0x30) state_ = State::GROUND;
        break;
      case State::CSI:
        if (b >= 0x40 && b <= 0x7E) {
          state_ = State::GROUND;
          csi(b);
        } else if (b == 0x1B) {
          // An ESC inside a control sequence abandons it and begins a new one.
          state_ = State::ESCAPE;
        } else if (b < 0x20) {
          // Control characters act at once, and the sequence around them carries on.
          control(b);
        } else {
          params_ += static_cast<char>(b);
        }
        break;
      case State::STRING:
        // OSC, DCS and their kin end with BEL or ST (ESC \).
        if (b == 0x07) state_ = State::GROUND;
        if (b == 0x1B) state_ = State::STRING_ESCAPE;
        break;
      case State::STRING_ESCAPE:
        state_ = b == '\\' ? State::GROUND : State::STRING;
        break;
    }
  }
}

void ScreenModel::print(char32_t ch) {
  const int width = is_wide(ch) ? 2 : 1;
  // A character in the last column leaves the cursor there and only notes the wrap. Filling the
  // last cell of the bottom row therefore does not scroll until another character follows.
  if (wrap_pending_) {
    wrap_pending_ = false;
    column_ = 0;
    line_feed();
  }
  // A wide character does not fit in the last column: at column 79 of 80, 79 + 2 exceeds 80, so it
  // goes to the next line whole.
  if (column_ + width > columns_) {
    column_ = 0;
    line_feed();
  }
  // Overwriting half of a wide character leaves the other half blank.
  if (cell(row_, column_) == 0 && column_ > 0) cell(row_, column_ - 1) = U' ';
  // With a wide character in columns 4 and 5, a narrow one printed at 4 leaves the 0 in column 5
  // without its left half, so it becomes a blank.
  if (column_ + width < columns_ && cell(row_, column_ + width) == 0) {
    cell(row_, column_ + width) = U' ';
  }
  cell(row_, column_) = ch;
  if (width == 2) cell(row_, column_ + 1) = 0;
  last_printed_ = ch;
  column_ += width;
  if (column_ >= columns_) {
    column_ = columns_ - 1;
    wrap_pending_ = true;
  }
}

void ScreenModel::control(unsigned char byte) {
  switch (byte) {
    case '\r':
      column_ = 0;
      wrap_pending_ = false;
      break;
    case '\n':
    case '\v':
    case '\f':
      line_feed();
      wrap_pending_ = false;
      break;
    case '\b':
      if (column_ > 0) --column_;
      wrap_pending_ = false;
      break;
    case '\t':
      // Tab stops lie every 8 columns: column 3 goes to 8, column 8 to 16, and 76 would reach 80
      // but stops at 79.
      column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
      break;
    default:
      break;
  }
}

void ScreenModel::line_feed() {
  // Only the bottom row of the scrolling region scrolls. Below the region the cursor moves down to
  // the last row and stays there.
  if (row_ == bottom_) {
    scroll_up(top_, bottom_, 1);
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

void ScreenModel::scroll_up(int top, int bottom, int n) {
  // n is capped at the height of the region, so the rotation stays inside it.
  n = std::min(n, bottom - top + 1);
  auto first = line_of_row_.begin() + top;
  std::rotate(first, first + n, line_of_row_.begin() + bottom + 1);
  for (int r = bottom - n + 1; r <= bottom; ++r) erase(r, 0, columns_);
}

void ScreenModel::scroll_down(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  auto first = line_of_row_.begin() + top;
  auto last = line_of_row_.begin() + bottom + 1;
  // The mirror case: 0 1 2 3 becomes 3 0 1 2, and the recycled top row is erased.
  std::rotate(first, last - n, last);
  for (int r = top; r < top + n; ++r) erase(r, 0, columns_);
}

// The span includes from and excludes to. It is clipped to the row, so callers may pass an end
// past the edge, as CSI X does.
void ScreenModel::erase(int r, int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, columns_);
  if (from >= to) return;
  // A wide character cut by the erased span goes whole.
  if (from > 0 && cell(r, from) == 0) cell(r, from - 1) = U' ';
  if (to < columns_ && cell(r, to) == 0) cell(r, to) = U' ';
  for (int c = from; c < to; ++c) cell(r, c) = U' ';
}

void ScreenModel::escape(unsigned char final_byte) {
  switch (final_byte) {
    case '7':
      // CSI s and mode 1049 save into these same fields, so the latest save wins, whichever
      // sequence made it.
      saved_row_ = row_;
      saved_column_ = column_;
      break;
    case '8':
      row_ = saved_row_;
      column_ = saved_column_;
      wrap_pending_ = false;
      break;
    case 'D':
      line_feed();
      break;
    case 'E':
      column_ = 0;
      line_feed();
      break;
    case 'M':
      // At the top of the region a step up scrolls the region down instead, opening a blank row
      // under the cursor.
      if (row_ == top_) {
        scroll_down(top_, bottom_, 1);
      } else if (row_ > 0) {
        --row_;
      }
      break;
    case 'c':
      *this = ScreenModel(columns_, rows_);
      break;
    default:
      break;
  }
}

// Reads the i-th number straight from the raw text. Missing, empty and zero values give the
// fallback: in "5;;7", param(1, 1) is 1 and param(2, 1) is 7.
int ScreenModel::param(size_t i, int fallback) const {
  size_t start = 0;
  // Skips a private mark such as the '?' of "?1049", but stops at ';' so that an empty first
  // parameter still counts as one.
  while (start < params_.size() && (params_[start] < '0' || params_[start] > '9') &&
         params_[start] != ';') {
    ++start;
  }
  for (size_t n = 0; n < i; ++n) {
    start = params_.find(';', start);
    if (start == std::string::npos) return fallback;
    ++start;
  }
  if (start >= params_.size() || params_[start] < '0' || params_[start] > '9') return fallback;
  const int value = std::atoi(params_.c_str() + start);
  return value == 0 ? fallback : value;
}

void ScreenModel::clamp_cursor() {
  row_ = std::clamp(row_, 0, rows_ - 1);
  column_ = std::clamp(column_, 0, columns_ - 1);
  // Moving the cursor cancels a pending wrap, so the next character lands where the cursor was
  // put.
  wrap_pending_ = false;
}

void ScreenModel::set_mode(bool on) {
  if (params_.empty() || params_[0] != '?') return;
  for (size_t i = 0;; ++i) {
    // The fallback of -1 marks the end of the list, so "?1;1049" handles both modes and then
    // stops.
    const int mode = param(i, -1);
    if (mode < 0) break;
    if (mode == 1) application_cursor_ = on;
    if (mode == 47 || mode == 1047 || mode == 1049) {
      // One set of cells serves the main and alternate screens, and a switch in either direction
      // blanks it. Every cell is filled, so the order in line_of_row_ can stay as it is.
      std::fill(cells_.begin(), cells_.end(), U' ');
      if (mode == 1049 && on) {
        saved_row_ = row_;
        saved_column_ = column_;
      }
    }
  }
}

void ScreenModel::csi(unsigned char final_byte) {
  const char lead = params_.empty() ? 0 : params_[0];
  // With a private mark, the same final byte means another command, so the cases below that test
  // this leave the screen and cursor alone.
  const bool private_sequence = lead == '?' || lead == '>' || lead == '=' || lead == '<';
  const int n = param(0, 1);
  switch (final_byte) {
    case 'A':
      row_ -= n;
      clamp_cursor();
      break;
    case 'B':
    case 'e':
      row_ += n;
      clamp_cursor();
      break;
    case 'C':
    case 'a':
      column_ += n;
      clamp_cursor();
      break;
    case 'D':
      column_ -= n;
      clamp_cursor();
      break;
    case 'E':
      row_ += n;
      column_ = 0;
      clamp_cursor();
      break;
    case 'F':
      row_ -= n;
      column_ = 0;
      clamp_cursor();
      break;
    case 'G':
    case '`':
      // Positions arrive 1-based and are stored 0-based.
      column_ = n - 1;
      clamp_cursor();
      break;
    case 'd':
      row_ = n - 1;
      clamp_cursor();
      break;
    case 'H':
    case 'f':
      row_ = param(0, 1) - 1;
      column_ = param(1, 1) - 1;
      clamp_cursor();
      break;
    case 'J': {
      const int how = param(0, 0);
      if (how == 0) {
        erase(row_, column_, columns_);
        for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, columns_);
      } else if (how == 1) {
        for (int r = 0; r < row_; ++r) erase(r, 0, columns_);
        // The end is exclusive, so + 1 includes the cursor's own cell.
        erase(row_, 0, column_ + 1);
      } else {
        for (int r = 0; r < rows_; ++r) erase(r, 0, columns_);
      }
      break;
    }
    case 'K': {
      const int how = param(0, 0);
      if (how == 0) erase(row_, column_, columns_);
      if (how == 1) erase(row_, 0, column_ + 1);
      if (how == 2) erase(row_, 0, columns_);
      break;
    }
    case 'X':
      erase(row_, column_, column_ + n);
      break;
    case '@':
      // Runs from the right so that each cell is read before it is overwritten. With 10 columns,
      // the cursor at 4 and n = 2, cell 9 takes 7, cell 6 takes 4, and cells 5 and 4 become blank.
      for (int c = columns_ - 1; c >= column_; --c) {
        cell(row_, c) = c - n >= column_ ? cell(row_, c - n) : U' ';
      }
      break;
    case 'P':
      // Runs from the left for the same reason: in that example cell 4 takes 6, cell 7 takes 9,
      // and cells 8 and 9 become blank.
      for (int c = column_; c < columns_; ++c) {
        cell(row_, c) = c + n < columns_ ? cell(row_, c + n) : U' ';
      }
      break;
    case 'L':
      // The cursor's row acts as the top of the region, so rows above it stay put. Outside the
      // scrolling region the command does nothing.
      if (row_ >= top_ && row_ <= bottom_) scroll_down(row_, bottom_, n);
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) scroll_up(row_, bottom_, n);
      break;
    case 'S':
      if (!private_sequence) scroll_up(top_, bottom_, n);
      break;
    case 'T':
      if (!private_sequence) scroll_down(top_, bottom_, n);
      break;
    case 'b':
      // Repeats go through print(), so they wrap and scroll like typed text.
      for (int i = 0; i < n; ++i) print(last_printed_);
      break;
    case 'r':
      if (!private_sequence) {
        // top_ is set first because it is the lower bound for bottom_. "5;20" gives rows 4 to 19,
        // and no parameters give the whole screen.
        top_ = std::clamp(param(0, 1) - 1, 0, rows_ - 1);
        bottom_ = std::clamp(param(1, rows_) - 1, top_, rows_ - 1);
        row_ = 0;
        column_ = 0;
        wrap_pending_ = false;
      }
      break;
    case 's':
      if (!private_sequence) {
        saved_row_ = row_;
        saved_column_ = column_;
      }
      break;
    case 'u':
      // CSI u restores the cursor; CSI ? u is a keyboard-protocol query, which an xterm leaves
      // unanswered.
      if (!private_sequence) {
        row_ = saved_row_;
        column_ = saved_column_;
        wrap_pending_ = false;
      }
      break;
    case 'h':
      set_mode(true);
      break;
    case 'l':
      set_mode(false);
      break;
    case 'c':
      // Replies only collect here; they leave when the owner calls take_replies().
      if (lead == 0 || params_ == "0") replies_ += "\x1b[?62;22c";
      if (lead == '>') replies_ += "\x1b[>41;370;0c";
      break;
    case 'n':
      if (param(0, 0) == 6) {
        // The report is 1-based: a cursor at row 0, column 4 answers with 1;5.
        replies_ += "\x1b[" + std::to_string(row_ + 1) + ";" + std::to_string(column_ + 1) + "R";
      }
      if (param(0, 0) == 5) replies_ += "\x1b[0n";
      break;
    default:
      break;
  }
}

}  // namespace bench
