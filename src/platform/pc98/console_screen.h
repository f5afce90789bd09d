// What the console driver does to the screen: the cursor inside the scroll region, text at the
// cursor, scrolling, erasing with the erase attribute, the function-key line and the line
// modes. Rows and columns are 0-based; the scroll region runs from row 0 to scroll_bottom.
#pragma once

#include <cstdint>

#include "platform/pc98/machine.h"

namespace pc98 {

// The last row of the screen in the current line mode (24 or 19), where the key line sits.
int screen_last_row(const ConsoleState& console);
// The last row that text and the cursor reach: one above the key line while it is shown.
int scroll_bottom(const ConsoleState& console);

// Text at the cursor with the current attribute; the cursor advances. After column 79 it stays
// there with the wrap pending: the next character starts the next row, scrolling at the bottom.
// A two-cell character that would start at column 79 leaves a blank there first.
void put_single_byte(Machine& machine, uint8_t byte);
void put_double_byte(Machine& machine, uint8_t lead, uint8_t trail);

void carriage_return(Machine& machine);
void line_feed(Machine& machine);          // down; scrolls the region at its bottom
void reverse_line_feed(Machine& machine);  // up; scrolls the region down at row 0
void backspace(Machine& machine);          // left; from column 0 to the end of the row above
void tab(Machine& machine);                // to the next multiple of 8
void cursor_right(Machine& machine);       // one cell on, wrapping like text
void cursor_up(Machine& machine);          // one row up, stopping at row 0
// Moves the cursor, clamped to the screen width and the scroll region.
void move_cursor(Machine& machine, int column, int row);

// Erasing fills cells with a blank in ERASE_ATTR. mode 0: cursor to end, 1: start to cursor,
// 2: all (of the line, or of the scroll region).
void erase_in_line(Machine& machine, int mode);
void erase_in_display(Machine& machine, int mode);
// Clears the scroll region, homes the cursor and draws the key line again.
void clear_console_screen(Machine& machine);
void insert_lines(Machine& machine, int count);  // at the cursor row, then CR
void delete_lines(Machine& machine, int count);

void show_key_line(Machine& machine, bool show);
void set_25_line_mode(Machine& machine, bool lines25);
// Draws the key line from the installed table when it is shown.
void draw_key_line(Machine& machine);

}  // namespace pc98
