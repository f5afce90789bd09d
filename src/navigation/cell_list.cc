// The highlight moves of a list in columns of 20. The list holds at most five columns (100
// cells), which the left move's arithmetic relies on.
#include "navigation/cell_list.h"

namespace kavri {

int moved_highlight(int h, int last, HighlightMove move) {
  if (last < 0) return 0;
  switch (move) {
    case HighlightMove::UP:
      return h > 0 ? h - 1 : last;
    case HighlightMove::DOWN:
      return h < last ? h + 1 : 0;
    case HighlightMove::LEFT: {
      if (h >= CELL_ROWS) return h - CELL_ROWS;
      const int b = h + 4 * CELL_ROWS;
      // The same row in the rightmost column that reaches it.
      return b > last ? b - CELL_ROWS * ((h - last + 99) / CELL_ROWS) : b;
    }
    case HighlightMove::RIGHT:
      return h + CELL_ROWS <= last ? h + CELL_ROWS : h % CELL_ROWS;
  }
  return h;
}

bool is_key_code(uint16_t key, uint8_t code) {
  if (code >= 0x80) return false;
  if (key >= 'a' && key <= 'z') key = static_cast<uint16_t>(key - 'a' + 'A');
  return key == code;
}

std::optional<HighlightMove> highlight_move_of(const KeyTable& keys, uint16_t key) {
  if (is_key_code(key, keys.up)) return HighlightMove::UP;
  if (is_key_code(key, keys.down)) return HighlightMove::DOWN;
  if (is_key_code(key, keys.left)) return HighlightMove::LEFT;
  if (is_key_code(key, keys.right)) return HighlightMove::RIGHT;
  return std::nullopt;
}

void CellList::reset(int last, int highlighted) {
  last_ = last;
  highlighted_ = highlighted >= 0 && highlighted <= last ? highlighted : 0;
}

void CellList::draw_all() {
  for (int i = 0; i <= last_; ++i) draw_cell(i, false);
  if (last_ >= 0) draw_cell(highlighted_, true);
}

void CellList::highlight(int index) {
  if (last_ < 0 || index < 0 || index > last_) return;
  draw_cell(highlighted_, false);
  highlighted_ = index;
  draw_cell(highlighted_, true);
}

}  // namespace kavri
