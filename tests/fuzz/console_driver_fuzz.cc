// The console driver under arbitrary output. The first byte chooses whether the next 386
// bytes become the key-definition table (installed as a program installs it); the rest goes to
// console_output byte by byte. Checked along the way: the cursor stays in the scroll region,
// sequences stay bounded, the BIOS work area follows the modes, VRAM's generation counts every
// change, text never lands on the key line or below a 20-line screen, no two-cell character
// starts in the last column, and cursor reports are well formed. At the end a fixed reset and
// some text must leave the screen exactly as on a fresh console: no state leaks past it.
#include <cctype>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/pc98/console_driver.h"
#include "platform/pc98/console_screen.h"
#include "platform/pc98/vram_text.h"

namespace {

using namespace pc98;

constexpr size_t MAX_PENDING = 32;
constexpr int FULL_CHECK_EVERY = 64;

// Two bytes that end whatever a sequence is waiting for (ESC = takes two bytes of any value),
// then key line on, 25 lines, kanji mode, cursor shown, plain attribute, clear screen.
constexpr char RESET[] = "\r\r\x1b[>1l\x1b[>3l\x1b)0\x1b[>5l\x1b[0m\x1b[2J";
// Text after the reset: ASCII, a wide kanji, a one-cell character, a row change and a wrap.
constexpr char PROBE[] =
    "Kavri\x93\xfa\x96\x7b\x85\x40\r\n\x1b[7m12345678901234567890123456789012345678901234567890"
    "12345678901234567890123456789\x88\x9f\x1b[m\x1b[3;5H\x1b[K!";

struct Snapshot {
  TextVram vram;
  explicit Snapshot(const Machine& m) : vram(m.vram) {}
  bool same_cells(const TextVram& other) const {
    return vram.code == other.code && vram.attr == other.attr;
  }
};

void check_cheap(const Machine& m) {
  const ConsoleState& c = m.console;
  FUZZ_CHECK(c.cursor_column >= 0 && c.cursor_column < TEXT_COLUMNS,
             "the cursor column lies on the screen");
  FUZZ_CHECK(c.cursor_row >= 0 && c.cursor_row <= scroll_bottom(c),
             "the cursor row lies in the scroll region");
  FUZZ_CHECK(c.pending.size() <= MAX_PENDING, "a pending sequence stays bounded");
  FUZZ_CHECK(m.bios.b0712 == scroll_bottom(c), "0712h holds the last row of the scroll region");
  FUZZ_CHECK((m.bios.b0713 & 1) == (c.lines25 ? 1 : 0), "0713h bit 0 holds the line mode");
}

// The key line as the console draws it in the current modes from the installed table.
void check_key_line(const Machine& m) {
  const ConsoleState& c = m.console;
  if (!c.function_key_line) return;
  Machine fresh;
  fresh.keys = m.keys;
  fresh.console.kanji_mode = c.kanji_mode;
  fresh.console.lines25 = c.lines25;
  draw_key_line(fresh);
  const int row = screen_last_row(c) * TEXT_COLUMNS;
  for (int i = row; i < row + TEXT_COLUMNS; ++i)
    FUZZ_CHECK(m.vram.code[i] == fresh.vram.code[i] && m.vram.attr[i] == fresh.vram.attr[i],
               "the key line holds its labels only (column " + std::to_string(i - row) + ")");
}

void check_screen(const Machine& m) {
  const ConsoleState& c = m.console;
  check_key_line(m);
  if (!c.lines25) {
    for (int i = 20 * TEXT_COLUMNS; i < TEXT_CELLS; ++i)
      FUZZ_CHECK(m.vram.code[i] == code_word(0x20, 0) && m.vram.attr[i] == ERASE_ATTR,
                 "rows below a 20-line screen stay blank");
  }
  for (int row = 0; row < TEXT_ROWS; ++row) {
    // A left half with bit 7 clear; the wrapped rows of leads F0h-FCh look alike in both
    // halves, so that one there may be a right half.
    const uint16_t word = m.vram.code[row * TEXT_COLUMNS + TEXT_COLUMNS - 1];
    if (second_byte(word) == 0 || (first_byte(word) & 0x80)) continue;
    const uint16_t jis =
        static_cast<uint16_t>(((first_byte(word) + 0x20) & 0xFF) << 8 | second_byte(word));
    FUZZ_CHECK(jis >= 0x2921 && jis <= 0x2B7E,
               "no two-cell character starts in column 79 (row " + std::to_string(row) + ")");
  }
}

// Cursor reports (ESC [ row ; column R, 8 bytes) are the only console input output makes.
void check_reports(Machine& m) {
  FUZZ_CHECK(m.input.size() % 8 == 0, "cursor reports are 8 bytes each");
  while (!m.input.empty()) {
    uint8_t r[8];
    for (uint8_t& b : r) {
      b = m.input.front();
      m.input.pop_front();
    }
    const bool digits =
        std::isdigit(r[2]) && std::isdigit(r[3]) && std::isdigit(r[5]) && std::isdigit(r[6]);
    FUZZ_CHECK(r[0] == 0x1B && r[1] == '[' && r[4] == ';' && r[7] == 'R' && digits,
               "a cursor report reads ESC [ nn ; nn R");
    const int row = (r[2] - '0') * 10 + (r[3] - '0');
    const int column = (r[5] - '0') * 10 + (r[6] - '0');
    FUZZ_CHECK(row >= 1 && row <= TEXT_ROWS && column >= 1 && column <= TEXT_COLUMNS,
               "a cursor report names a cell of the screen");
  }
}

}  // namespace

FUZZ_ENTRY {
  fuzz_support::InputReader in(data, size);
  FunctionKeyTable keys = default_function_keys();
  if (in.byte() & 1) {
    std::string_view table = in.bytes(keys.size());
    std::memcpy(keys.data(), table.data(), table.size());
  }
  Machine m;
  set_function_keys(m, keys);
  Snapshot before(m);
  uint64_t generation = m.vram.generation;
  int count = 0;
  for (char ch : in.rest()) {
    console_output(m, static_cast<uint8_t>(ch));
    check_cheap(m);
    if (++count % FULL_CHECK_EVERY) continue;
    check_screen(m);
    check_reports(m);
    if (generation == m.vram.generation)
      FUZZ_CHECK(before.same_cells(m.vram), "a cell changed without a new VRAM generation");
    before = Snapshot(m);
    generation = m.vram.generation;
  }
  check_screen(m);
  check_reports(m);

  Machine fresh;
  set_function_keys(fresh, keys);
  for (Machine* machine : {&m, &fresh}) {
    console_output(*machine, std::string_view(RESET, sizeof RESET - 1));
    console_output(*machine, std::string_view(PROBE, sizeof PROBE - 1));
  }
  FUZZ_CHECK(Snapshot(m).same_cells(fresh.vram),
             "after the reset the screen is as on a fresh console");
  FUZZ_CHECK(m.console.cursor_column == fresh.console.cursor_column &&
                 m.console.cursor_row == fresh.console.cursor_row &&
                 m.console.attr == fresh.console.attr &&
                 m.console.wrap_pending == fresh.console.wrap_pending &&
                 m.console.parse_state == fresh.console.parse_state,
             "after the reset the cursor and attribute are as on a fresh console");
  return 0;
}
