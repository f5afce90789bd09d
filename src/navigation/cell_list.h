// A list of cells on the screen laid out in columns of 20 (cell i in column i / 20, row i % 20),
// one of them highlighted. The selector and the history screen are such lists; each draws its
// cells in its own way and the highlight moves by the same rules in both.
#pragma once

#include <cstdint>
#include <optional>

#include "core/key_table.h"

namespace kavri {

inline constexpr int CELL_ROWS = 20;

enum class HighlightMove { UP, DOWN, LEFT, RIGHT };

// The index the highlight goes to from highlighted in a list whose last index is last: up and
// down step and wrap at the ends; left goes to the same row of the column before, from the
// first column to the rightmost column that has a cell in that row; right goes to the same row
// of the next column, or back to the first column when the next has no cell in that row.
int moved_highlight(int highlighted, int last, HighlightMove move);

// The move a key asks for by the KeyTable's up, down, left and right codes (ASCII letters
// compared in upper case; a code of 80h or above never matches).
std::optional<HighlightMove> highlight_move_of(const KeyTable& keys, uint16_t key);

// Whether key is the KeyTable code, compared as highlight_move_of compares.
bool is_key_code(uint16_t key, uint8_t code);

class CellList {
 public:
  virtual ~CellList() = default;

  int last() const { return last_; }
  int highlighted() const { return highlighted_; }
  // A new length and highlight, without drawing (a highlight outside the list becomes 0).
  void reset(int last, int highlighted = 0);
  // Every cell in its normal look, then the highlighted one highlighted.
  void draw_all();
  // The highlighted cell drawn again, highlighted.
  void redraw_highlight() {
    if (last_ >= 0) draw_cell(highlighted_, true);
  }
  // The highlighted cell drawn normal, index drawn highlighted.
  void highlight(int index);
  void move(HighlightMove move) { highlight(moved_highlight(highlighted_, last_, move)); }

 protected:
  virtual void draw_cell(int index, bool highlighted) = 0;

 private:
  int last_ = -1;
  int highlighted_ = 0;
};

}  // namespace kavri
