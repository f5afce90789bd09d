// Console input and output through the PC-98 console: the key poll (06h), a byte without
// echo (08h), buffered line input (0Ah) with echo and editing, and INT 29h. Line editing:
// printable bytes and double-byte characters are typed, BS (and DEL, which sends ESC D)
// takes back one whole character, ESC alone abandons the line, RET ends it, a full line
// beeps. The letter that follows ESC from another editing or function key is dropped. A paste
// is typed into the line character by character, as far as the line takes it. The key poll
// and the byte reads never see a paste: the keyboard drops it there with a beep.
#include <algorithm>
#include <cstring>

#include "platform/dos/console_io.h"
#include "platform/dos/cp932.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/pc98/console_driver.h"
#include "platform/pc98/keyboard.h"
#include "text/sjis.h"

namespace dos {
namespace {

constexpr uint8_t BS = 0x08, BEL = 0x07, CR = 0x0D, ESC = 0x1B;
// What follows ESC from the PC-98 editing and function keys: DEL (D) takes back a
// character, VOID (E) abandons the line, the template keys have nothing to do here.
constexpr const char KEY_LETTERS[] = "DEJPQSTUVWZ";

// Cells a character takes on the console: the PC-98 half-width double-byte block takes one.
int cells_of(std::string_view ch) {
  if (ch.size() == 1) return 1;
  uint16_t code =
      static_cast<uint16_t>(static_cast<uint8_t>(ch[0]) << 8 | static_cast<uint8_t>(ch[1]));
  return code >= 0x8540 && code <= 0x869E ? 1 : 2;
}

void erase_last(Dos& dos, std::string& line) {
  if (line.empty()) return;
  size_t last = 0;
  for (size_t i = 0; i < line.size(); i += text::char_length(line, i)) last = i;
  int cells = cells_of(std::string_view(line).substr(last));
  line.resize(last);
  for (int k = 0; k < cells; ++k) pc98::console_output(dos.machine, "\b \b");
}

void erase_all(Dos& dos, std::string& line) {
  while (!line.empty()) erase_last(dos, line);
}

// Types one character into the line; a character that does not fit beeps. False when full.
bool type_char(Dos& dos, std::string& line, std::string_view ch, size_t max_chars) {
  if (line.size() + ch.size() > max_chars) {
    pc98::console_output(dos.machine, BEL);
    return false;
  }
  line += ch;
  pc98::console_output(dos.machine, ch);
  return true;
}

// A paste goes in as far as the line takes it, with one beep where it is cut.
void type_paste(Dos& dos, std::string& line, std::string_view paste, size_t max_chars) {
  for (size_t i = 0; i < paste.size();) {
    const size_t length = text::char_length(paste, i);
    if (!type_char(dos, line, paste.substr(i, length), max_chars)) return;
    i += length;
  }
}

}  // namespace

std::string edit_console_line(Dos& dos, size_t max_chars) {
  pc98::Machine& m = dos.machine;
  std::string line;
  for (;;) {
    std::string paste;
    const int input = pc98::wait_line_input(m, paste);
    if (input < 0) {
      type_paste(dos, line, paste, max_chars);
      continue;
    }
    const uint8_t b = static_cast<uint8_t>(input);
    if (b == CR) {
      pc98::console_output(m, CR);
      return line;
    }
    if (b == BS) {
      erase_last(dos, line);
      continue;
    }
    if (b == ESC) {
      // An editing or function key sends ESC and its letter at once; ESC alone is the key.
      if (!m.input.empty() && m.input.front() && std::strchr(KEY_LETTERS, m.input.front())) {
        int next = pc98::poll_console_byte(m);
        if (next == 'D') erase_last(dos, line);
        if (next == 'E') erase_all(dos, line);
        continue;
      }
      erase_all(dos, line);
      // Without a keyboard nothing more can come: the line ends abandoned.
      if (!m.host && m.input.empty() && m.key_events.empty()) return line;
      continue;
    }
    if (b < 0x20 || b == 0x7F) continue;
    std::string ch(1, static_cast<char>(b));
    if (text::is_lead_byte(b)) ch += static_cast<char>(pc98::wait_console_byte(m));
    type_char(dos, line, ch, max_chars);
  }
}

size_t read_console(Dos& dos, uint8_t* buffer, size_t count) {
  if (count == 0) return 0;
  pc98::Machine& m = dos.machine;
  if (m.console_raw) {
    size_t n = 0;
    buffer[n++] = pc98::wait_console_byte(m);
    while (n < count && !m.input.empty()) {
      int b = pc98::poll_console_byte(m);
      if (b < 0) break;
      buffer[n++] = static_cast<uint8_t>(b);
    }
    return n;
  }
  if (dos.console_pending.empty()) {
    dos.console_pending = edit_console_line(dos, 127) + "\r\n";
    pc98::console_output(m, '\n');
  }
  size_t n = std::min(count, dos.console_pending.size());
  std::memcpy(buffer, dos.console_pending.data(), n);
  dos.console_pending.erase(0, n);
  return n;
}

uint8_t direct_console_input(Dos& dos) {
  int b = pc98::poll_console_byte(dos.machine);
  return b < 0 ? 0 : static_cast<uint8_t>(b);
}

uint8_t console_input_no_echo(Dos& dos) {
  return pc98::wait_console_byte(dos.machine);
}

void buffered_input(Dos& dos, uint8_t* buffer) {
  size_t max = buffer[0];
  if (max == 0) return;
  std::string line = edit_console_line(dos, max - 1);
  buffer[1] = static_cast<uint8_t>(line.size());
  std::memcpy(buffer + 2, line.data(), line.size());
  buffer[2 + line.size()] = CR;
}

void fast_console_output(Dos& dos, uint8_t byte) {
  pc98::note_activity(dos.machine);
  pc98::console_output(dos.machine, byte);
}

}  // namespace dos
