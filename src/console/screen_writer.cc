// The screen's two channels: put_text_at writes cells straight into text VRAM and leaves the
// console cursor alone; everything else goes through the console driver, byte by byte (INT 29h)
// or in one write to standard error, so both reach the console in program order. A character's
// right half is its left half's word with bit 7 set, also for leads F0h-FBh, whose JIS row the
// conversion wraps below 20h: so every cell stays readable.
#include "console/screen_writer.h"

#include <string>

#include "platform/dos/dos.h"
#include "platform/pc98/console_driver.h"
#include "platform/pc98/vram_text.h"

namespace kavri {

namespace {

bool is_vram_lead_byte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFB);
}

// The text up to its end or its first NUL, as a C string would be read.
std::string_view up_to_nul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace

void put_text_at(Program& p, Column column, Row row, std::string_view text, TextAttr attr) {
  pc98::TextVram& vram = p.machine.vram;
  text = up_to_nul(text);
  int index = pc98::TEXT_COLUMNS * row.value + column.value;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(text[i]);
    if (!is_vram_lead_byte(b)) {
      pc98::write_cell(vram, index++, pc98::code_word(b, 0), attr);
      continue;
    }
    if (i + 1 >= text.size()) break;  // a lead byte without its second byte writes nothing
    uint16_t left, right;
    int cells = pc98::double_byte_cells(b, static_cast<uint8_t>(text[++i]), left, right);
    pc98::write_cell(vram, index++, left, attr);
    if (cells == 2) pc98::write_cell(vram, index++, right, attr);
  }
}

void console_write(Program& p, std::string_view text) {
  for (char ch : up_to_nul(text)) dos::fast_console_output(p.dos, static_cast<uint8_t>(ch));
}

void write_stderr(Program& p, std::string_view text) {
  dos::write_text(p.dos, 2, std::string(up_to_nul(text)));
}

void reset_attributes(Program& p) {
  console_write(p, "\x1b[0m");
}

void locate_cursor(Program& p, Column column, Row row) {
  pc98::locate_cursor(p.machine, column.value, row.value);
}

void clear_screen(Program& p) {
  write_stderr(p, "\x1b[2J");
}

void show_function_key_line(Program& p, bool show) {
  write_stderr(p, show ? "\x1b[>1l" : "\x1b[>1h");
}

void show_cursor(Program& p, bool show) {
  write_stderr(p, show ? "\x1b[>5l" : "\x1b[>5h");
}

void set_line_mode(Program& p, int lines) {
  if (lines == 25) write_stderr(p, "\x1b[>3l");
  if (lines == 20) write_stderr(p, "\x1b[>3h");
}

// Sends the cursor past the bottom-right corner, where the console stops it, and reads the
// two-digit row of its position report.
int reported_screen_rows(Program& p) {
  write_stderr(p, "\x1b[99;99H\x1b[6n");
  uint8_t d1;
  do {
    d1 = dos::console_input_no_echo(p.dos);
  } while (d1 < '0' || d1 > '9');
  uint8_t d2 = dos::console_input_no_echo(p.dos);
  while (dos::console_input_no_echo(p.dos) != 'R') {
  }
  return 10 * (d1 - '0') + (d2 - '0');
}

int text_line_count(Program& p) {
  const pc98::BiosWorkArea& bios = p.machine.bios;
  if (bios.b0501 & 0x08) return (bios.b0713 & 0x01) ? 31 : 25;
  if (bios.b0712 > 24) return 30;
  return (bios.b0713 & 0x01) ? 25 : 20;
}

}  // namespace kavri
