// The state the PC-98 console driver keeps between the bytes written to it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc98/text_vram.h"

namespace pc98 {

inline constexpr TextAttr ERASE_ATTR = 0xE1;

// Where the console driver stands in the byte stream: plain text, a Shift-JIS lead byte
// waiting for its trail, or inside an escape sequence. The driver's table of rows per state
// follows this order.
enum class ParseState : uint8_t {
  GROUND,
  LEAD,           // pending_lead holds the lead byte
  ESCAPE,         // after ESC
  CSI,            // after ESC [; pending holds the parameter bytes
  CHARSET,        // after ESC )
  CURSOR_ROW,     // after ESC =
  CURSOR_COLUMN,  // after ESC = row; pending holds the row byte
};

struct ConsoleState {
  int cursor_column = 0;  // 0-based
  int cursor_row = 0;     // 0-based
  // Text reached column 79: the cursor stays there and the next character starts the next
  // row, so that filling a row to its end never scrolls by itself.
  bool wrap_pending = false;
  TextAttr attr = ERASE_ATTR;  // attribute of text written at the cursor
  bool cursor_visible = true;
  bool function_key_line = true;        // the bottom row shows the function-key labels
  bool lines25 = true;                  // 25-line mode (false: 20 lines)
  bool kanji_mode = true;               // lead bytes start double-byte characters
  int saved_column = 0, saved_row = 0;  // ESC [s
  TextAttr saved_attr = ERASE_ATTR;
  ParseState parse_state = ParseState::GROUND;
  std::string pending;            // an escape sequence not yet complete
  bool pending_too_long = false;  // its parameters overran; the sequence will be ignored
  int pending_lead = -1;          // a Shift-JIS lead byte waiting for its second byte
  uint64_t bells = 0;             // BEL bytes seen, for tests
};

}  // namespace pc98
