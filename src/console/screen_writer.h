// The two output channels: fixed texts straight into text VRAM, and escape sequences and texts
// at the cursor through the console driver (INT 29h or standard error). Also the screen
// geometry the console reports.
#pragma once

#include <string_view>

#include "core/program.h"
#include "core/screen_position.h"
#include "platform/pc98/text_vram.h"

namespace kavri {

using pc98::TextAttr;
inline constexpr TextAttr ATTR_WHITE = 0xE1;
inline constexpr TextAttr ATTR_WHITE_UNDERLINE = 0xE9;
inline constexpr TextAttr ATTR_WHITE_REVERSE = 0xE5;
inline constexpr TextAttr ATTR_YELLOW_REVERSE = 0xC5;
inline constexpr TextAttr ATTR_YELLOW_REVERSE_BLINK = 0xC7;
inline constexpr TextAttr ATTR_CYAN_REVERSE = 0xA5;
inline constexpr TextAttr ATTR_CYAN_REVERSE_BLINK = 0xA7;

inline constexpr const char* CONSOLE_ENTER =
    "\x1b"
    "0\r\n";
inline constexpr const char* CONSOLE_LEAVE =
    "\x1b"
    "1\r\n";

// Writes text (Shift-JIS, up to its end or a NUL) into VRAM from (column, row) on; no
// clipping: a text past column 79 runs on into the next row.
void put_text_at(Program& p, Column column, Row row, std::string_view text, TextAttr attr);
// INT 29h, byte by byte.
void console_write(Program& p, std::string_view text);
// Writes text to standard error (handle 2) in one piece.
void write_stderr(Program& p, std::string_view text);
void reset_attributes(Program& p);
void locate_cursor(Program& p, Column column, Row row);
void clear_screen(Program& p);
void show_function_key_line(Program& p, bool show);
void show_cursor(Program& p, bool show);
void set_line_mode(Program& p, int lines);
int reported_screen_rows(Program& p);
int text_line_count(Program& p);

}  // namespace kavri
