// The console's effects on VRAM and the cursor. Erasing and scrolling use the erase attribute
// (E1h) and a blank, never the current attribute. The key line shows ten labels of six cells
// in reverse, grouped five and five, and the kanji/graph indicator at column 1.
#include "platform/pc98/console_screen.h"

#include <algorithm>
#include <string>

#include "platform/pc98/vram_text.h"
#include "text/sjis.h"

namespace pc98 {

namespace {

constexpr uint16_t BLANK = code_word(0x20, 0);
constexpr TextAttr KEY_LABEL_ATTR = 0xE5;  // white, reverse
constexpr int KEY_INDICATOR_COLUMN = 1;

int cell_index(int column, int row) {
  return row * TEXT_COLUMNS + column;
}

void erase_cells(Machine& machine, int first, int last) {
  for (int i = std::max(first, 0); i <= std::min(last, TEXT_CELLS - 1); ++i)
    write_cell(machine.vram, i, BLANK, ERASE_ATTR);
}

void erase_rows(Machine& machine, int first_row, int last_row) {
  erase_cells(machine, cell_index(0, first_row), cell_index(TEXT_COLUMNS - 1, last_row));
}

void copy_row(Machine& machine, int from, int to) {
  for (int column = 0; column < TEXT_COLUMNS; ++column) {
    int source = cell_index(column, from);
    write_cell(machine.vram, cell_index(column, to), machine.vram.code[source],
               machine.vram.attr[source]);
  }
}

// Moves rows top..bottom up by count (down when count is negative), blanking what is uncovered.
void scroll_rows(Machine& machine, int top, int bottom, int count) {
  if (top > bottom || count == 0) return;
  int height = bottom - top + 1;
  if (count >= height || -count >= height) {
    erase_rows(machine, top, bottom);
    return;
  }
  if (count > 0) {
    for (int row = top; row + count <= bottom; ++row) copy_row(machine, row + count, row);
    erase_rows(machine, bottom - count + 1, bottom);
  } else {
    int down = -count;
    for (int row = bottom; row - down >= top; --row) copy_row(machine, row - down, row);
    erase_rows(machine, top, top + down - 1);
  }
}

void down_or_scroll(Machine& machine) {
  ConsoleState& c = machine.console;
  int bottom = scroll_bottom(c);
  if (c.cursor_row >= bottom) {
    c.cursor_row = bottom;
    scroll_rows(machine, 0, bottom, 1);
  } else {
    ++c.cursor_row;
  }
}

void wrap(Machine& machine) {
  machine.console.wrap_pending = false;
  machine.console.cursor_column = 0;
  down_or_scroll(machine);
}

// Writes one cell at the cursor and moves on; from column 79 the move waits for the next cell.
void put_cell(Machine& machine, uint16_t word) {
  ConsoleState& c = machine.console;
  if (c.wrap_pending) wrap(machine);
  write_cell(machine.vram, cell_index(c.cursor_column, c.cursor_row), word, c.attr);
  if (c.cursor_column >= TEXT_COLUMNS - 1)
    c.wrap_pending = true;
  else
    ++c.cursor_column;
}

void sync_bios(Machine& machine) {
  machine.bios.b0712 = static_cast<uint8_t>(scroll_bottom(machine.console));
  if (machine.console.lines25)
    machine.bios.b0713 |= 0x01;
  else
    machine.bios.b0713 &= ~0x01;
}

void clamp_cursor(Machine& machine) {
  move_cursor(machine, machine.console.cursor_column, machine.console.cursor_row);
}

// Writes a label's Shift-JIS text into width cells from index on; what does not fit, and
// control bytes, stay blank.
void write_label(Machine& machine, int index, int width, const std::string& text, TextAttr attr) {
  for (int i = 0; i < width; ++i) write_cell(machine.vram, index + i, BLANK, attr);
  int cell = 0;
  for (size_t i = 0; i < text.size() && cell < width; ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (text::is_lead_byte(b) && machine.console.kanji_mode && i + 1 < text.size()) {
      uint16_t left, right;
      int cells = double_byte_cells(b, static_cast<uint8_t>(text[++i]), left, right);
      if (cell + cells > width) break;
      write_cell(machine.vram, index + cell, left, attr);
      if (cells == 2) write_cell(machine.vram, index + cell + 1, right, attr);
      cell += cells;
      continue;
    }
    if (b >= 0x20) write_cell(machine.vram, index + cell, code_word(b, 0), attr);
    ++cell;
  }
}

}  // namespace

int screen_last_row(const ConsoleState& console) {
  return console.lines25 ? 24 : 19;
}

int scroll_bottom(const ConsoleState& console) {
  return screen_last_row(console) - (console.function_key_line ? 1 : 0);
}

void put_single_byte(Machine& machine, uint8_t byte) {
  put_cell(machine, code_word(byte, 0));
}

void put_double_byte(Machine& machine, uint8_t lead, uint8_t trail) {
  uint16_t left, right;
  int cells = double_byte_cells(lead, trail, left, right);
  const ConsoleState& c = machine.console;
  if (cells == 2 && !c.wrap_pending && c.cursor_column == TEXT_COLUMNS - 1)
    put_single_byte(machine, 0x20);
  put_cell(machine, left);
  if (cells == 2) put_cell(machine, right);
}

void carriage_return(Machine& machine) {
  machine.console.wrap_pending = false;
  machine.console.cursor_column = 0;
}

void line_feed(Machine& machine) {
  machine.console.wrap_pending = false;
  down_or_scroll(machine);
}

void reverse_line_feed(Machine& machine) {
  ConsoleState& c = machine.console;
  c.wrap_pending = false;
  if (c.cursor_row <= 0)
    scroll_rows(machine, 0, scroll_bottom(c), -1);
  else
    --c.cursor_row;
}

// With the wrap pending, the cursor is still on the last cell written: BS stays on it, so that
// "\b \b" erases a character in column 79 as it does anywhere else.
void backspace(Machine& machine) {
  ConsoleState& c = machine.console;
  if (c.wrap_pending) {
    c.wrap_pending = false;
  } else if (c.cursor_column > 0) {
    --c.cursor_column;
  } else if (c.cursor_row > 0) {
    c.cursor_column = TEXT_COLUMNS - 1;
    --c.cursor_row;
  }
}

void tab(Machine& machine) {
  ConsoleState& c = machine.console;
  int stop = c.wrap_pending ? TEXT_COLUMNS : (c.cursor_column / 8 + 1) * 8;
  if (stop >= TEXT_COLUMNS)
    wrap(machine);
  else
    c.cursor_column = stop;
}

void cursor_right(Machine& machine) {
  ConsoleState& c = machine.console;
  if (c.wrap_pending || c.cursor_column >= TEXT_COLUMNS - 1)
    wrap(machine);
  else
    ++c.cursor_column;
}

void cursor_up(Machine& machine) {
  machine.console.wrap_pending = false;
  if (machine.console.cursor_row > 0) --machine.console.cursor_row;
}

void move_cursor(Machine& machine, int column, int row) {
  machine.console.wrap_pending = false;
  machine.console.cursor_column = std::clamp(column, 0, TEXT_COLUMNS - 1);
  machine.console.cursor_row = std::clamp(row, 0, scroll_bottom(machine.console));
}

void erase_in_line(Machine& machine, int mode) {
  const ConsoleState& c = machine.console;
  int start = cell_index(0, c.cursor_row), here = cell_index(c.cursor_column, c.cursor_row);
  int end = cell_index(TEXT_COLUMNS - 1, c.cursor_row);
  if (mode == 0) erase_cells(machine, here, end);
  if (mode == 1) erase_cells(machine, start, here);
  if (mode == 2) erase_cells(machine, start, end);
}

void erase_in_display(Machine& machine, int mode) {
  const ConsoleState& c = machine.console;
  int here = cell_index(c.cursor_column, c.cursor_row);
  int end = cell_index(TEXT_COLUMNS - 1, scroll_bottom(c));
  if (mode == 0) erase_cells(machine, here, end);
  if (mode == 1) erase_cells(machine, 0, here);
  if (mode == 2) clear_console_screen(machine);
}

void clear_console_screen(Machine& machine) {
  erase_rows(machine, 0, scroll_bottom(machine.console));
  move_cursor(machine, 0, 0);
  draw_key_line(machine);
}

void insert_lines(Machine& machine, int count) {
  ConsoleState& c = machine.console;
  scroll_rows(machine, c.cursor_row, scroll_bottom(c), -count);
  carriage_return(machine);
}

void delete_lines(Machine& machine, int count) {
  ConsoleState& c = machine.console;
  scroll_rows(machine, c.cursor_row, scroll_bottom(c), count);
  carriage_return(machine);
}

void show_key_line(Machine& machine, bool show) {
  ConsoleState& c = machine.console;
  if (c.function_key_line == show) return;
  c.function_key_line = show;
  if (show)
    draw_key_line(machine);
  else
    erase_rows(machine, screen_last_row(c), screen_last_row(c));
  clamp_cursor(machine);
  sync_bios(machine);
}

// A change of line mode clears the whole screen and homes the cursor, as the PC-98 does; asking
// for the mode already in force changes nothing, so the screen is not lost needlessly.
void set_25_line_mode(Machine& machine, bool lines25) {
  ConsoleState& c = machine.console;
  if (c.lines25 == lines25) return;
  c.lines25 = lines25;
  erase_rows(machine, 0, TEXT_ROWS - 1);
  move_cursor(machine, 0, 0);
  draw_key_line(machine);
  sync_bios(machine);
}

void draw_key_line(Machine& machine) {
  const ConsoleState& c = machine.console;
  sync_bios(machine);
  if (!c.function_key_line) return;
  int row = screen_last_row(c);
  erase_rows(machine, row, row);
  write_cell(machine.vram, cell_index(KEY_INDICATOR_COLUMN, row),
             code_word(c.kanji_mode ? 0x20 : 'g', 0), ERASE_ATTR);
  for (int key = 0; key < 10; ++key) {
    int column = key < 5 ? 4 + 7 * key : 42 + 7 * (key - 5);
    write_label(machine, cell_index(column, row), FUNCTION_KEY_LABEL_WIDTH,
                function_key_label(machine.keys, key), KEY_LABEL_ATTR);
  }
}

}  // namespace pc98
