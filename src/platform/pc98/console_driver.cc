// The console's byte parser, made of tables: each state lists byte ranges with an action and
// the next state (the first matching row wins); CSI commands are looked up by private marker
// and final byte. A sequence that is unknown or broken is consumed without a trace; a control
// byte inside one ends it and then acts as usual, so CR LF are never lost.
#include "platform/pc98/console_driver.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "platform/pc98/console_screen.h"
#include "platform/pc98/vram_text.h"
#include "text/sjis.h"

namespace pc98 {

namespace {

using Action = void (*)(Machine&, uint8_t);

struct Transition {
  uint8_t first, last;
  Action action;  // may be nullptr: the byte only changes the state
  ParseState next;
};

constexpr size_t MAX_SEQUENCE = 32;
constexpr int DEFAULT_PARAM = -1;

void dispatch(Machine& machine, uint8_t byte);

// ---- Text and control bytes --------------------------------------------------------------

void print(Machine& machine, uint8_t byte) {
  if (machine.console.kanji_mode && text::is_lead_byte(byte)) {
    machine.console.pending_lead = byte;
    machine.console.parse_state = ParseState::LEAD;
    return;
  }
  put_single_byte(machine, byte);
}

void print_pair(Machine& machine, uint8_t trail) {
  uint8_t lead = static_cast<uint8_t>(machine.console.pending_lead);
  machine.console.pending_lead = -1;
  put_double_byte(machine, lead, trail);
}

// A lead byte followed by a byte that cannot end it: the lead is dropped and the byte acts on
// its own.
void drop_lead(Machine& machine, uint8_t byte) {
  machine.console.pending_lead = -1;
  dispatch(machine, byte);
}

void bell(Machine& machine) {
  sound_bell(machine);
}

void home(Machine& machine) {
  move_cursor(machine, 0, 0);
}

void next_line(Machine& machine) {
  carriage_return(machine);
  line_feed(machine);
}

// A table action for an effect that does not depend on the byte that triggers it.
template <void (*Effect)(Machine&)>
void on_byte(Machine& machine, uint8_t) {
  Effect(machine);
}

// ---- Escape sequences --------------------------------------------------------------------

void start_sequence(Machine& machine, uint8_t) {
  machine.console.pending.clear();
  machine.console.pending_too_long = false;
}

void collect(Machine& machine, uint8_t byte) {
  ConsoleState& c = machine.console;
  if (c.pending.size() < MAX_SEQUENCE)
    c.pending.push_back(static_cast<char>(byte));
  else
    c.pending_too_long = true;
}

// The sequence ends at this byte, which is not part of it; it acts on its own.
void end_and_reprocess(Machine& machine, uint8_t byte) {
  dispatch(machine, byte);
}

void charset(Machine& machine, uint8_t byte) {
  if (byte != '0' && byte != '3') return;
  machine.console.kanji_mode = byte == '0';
  draw_key_line(machine);
}

// ESC = row column: each a byte offset by 20h.
void cursor_row_byte(Machine& machine, uint8_t byte) {
  machine.console.pending.assign(1, static_cast<char>(byte));
}
void cursor_column_byte(Machine& machine, uint8_t byte) {
  const std::string& pending = machine.console.pending;
  int row = (pending.empty() ? 0x20 : static_cast<uint8_t>(pending[0])) - 0x20;
  machine.console.pending.clear();
  move_cursor(machine, byte - 0x20, row);
}

// ---- CSI commands ------------------------------------------------------------------------

using Params = std::span<const int>;

int param(Params p, size_t i, int fallback) {
  return i < p.size() && p[i] > 0 ? p[i] : fallback;
}
int mode_param(Params p) {
  return p.empty() || p[0] < 0 ? 0 : p[0];
}

void csi_up(Machine& m, Params p) {
  move_cursor(m, m.console.cursor_column, m.console.cursor_row - param(p, 0, 1));
}
void csi_down(Machine& m, Params p) {
  move_cursor(m, m.console.cursor_column, m.console.cursor_row + param(p, 0, 1));
}
void csi_right(Machine& m, Params p) {
  move_cursor(m, m.console.cursor_column + param(p, 0, 1), m.console.cursor_row);
}
void csi_left(Machine& m, Params p) {
  move_cursor(m, m.console.cursor_column - param(p, 0, 1), m.console.cursor_row);
}
void csi_position(Machine& m, Params p) {
  move_cursor(m, param(p, 1, 1) - 1, param(p, 0, 1) - 1);
}
void csi_erase_display(Machine& m, Params p) {
  erase_in_display(m, mode_param(p));
}
void csi_erase_line(Machine& m, Params p) {
  erase_in_line(m, mode_param(p));
}
void csi_insert_lines(Machine& m, Params p) {
  insert_lines(m, param(p, 0, 1));
}
void csi_delete_lines(Machine& m, Params p) {
  delete_lines(m, param(p, 0, 1));
}

void csi_save(Machine& m, Params) {
  ConsoleState& c = m.console;
  c.saved_column = c.cursor_column;
  c.saved_row = c.cursor_row;
  c.saved_attr = c.attr;
}
void csi_restore(Machine& m, Params) {
  m.console.attr = m.console.saved_attr;
  move_cursor(m, m.console.saved_column, m.console.saved_row);
}

// The cursor-position report, a fixed 8 bytes: ESC [ row ; column R, two digits each, 1-based.
void csi_report(Machine& m, Params p) {
  if (mode_param(p) != 6) return;
  const int row = std::clamp(m.console.cursor_row + 1, 1, 99);
  const int column = std::clamp(m.console.cursor_column + 1, 1, 99);
  const uint8_t report[8] = {0x1B,
                             '[',
                             static_cast<uint8_t>('0' + row / 10),
                             static_cast<uint8_t>('0' + row % 10),
                             ';',
                             static_cast<uint8_t>('0' + column / 10),
                             static_cast<uint8_t>('0' + column % 10),
                             'R'};
  for (uint8_t b : report) m.input.push_back(b);
}

// Colour numbers as the attribute's G R B bits (bits 7-5).
constexpr std::array<uint8_t, 8> ANSI_TO_GRB = {0, 2, 4, 6, 1, 3, 5, 7};
constexpr std::array<uint8_t, 7> PC98_TO_GRB = {2, 1, 3, 4, 6, 5, 7};  // SGR 17-23

TextAttr with_colour(TextAttr attr, uint8_t grb) {
  return static_cast<TextAttr>((attr & 0x1F) | (grb << 5));
}

// Every attribute sequence starts again from the erase attribute. SGR 1 has no agreed meaning
// on the PC-98 text screen and is left without effect, as are numbers the console does not use.
void csi_attributes(Machine& m, Params p) {
  TextAttr attr = ERASE_ATTR;
  for (int n : p) {
    if (n <= 0)
      attr = ERASE_ATTR;
    else if (n == 2)
      attr |= ATTR_VLINE;
    else if (n == 4)
      attr |= ATTR_UNDERLINE;
    else if (n == 5)
      attr |= ATTR_BLINK;
    else if (n == 7)
      attr |= ATTR_REVERSE;
    else if (n == 8 || n == 16)
      attr &= ~ATTR_VISIBLE;
    else if (n >= 17 && n <= 23)
      attr = with_colour(attr, PC98_TO_GRB[n - 17]);
    else if (n >= 30 && n <= 37)
      attr = with_colour(attr, ANSI_TO_GRB[n - 30]);
    else if (n >= 40 && n <= 47)
      attr = with_colour(attr, ANSI_TO_GRB[n - 40]) | ATTR_REVERSE;
  }
  m.console.attr = attr;
}

void private_mode(Machine& m, Params p, bool set) {
  for (int n : p) {
    if (n == 1) show_key_line(m, !set);
    if (n == 3) set_25_line_mode(m, !set);
    if (n == 5) m.console.cursor_visible = !set;
  }
}
void csi_private_set(Machine& m, Params p) {
  private_mode(m, p, true);
}
void csi_private_reset(Machine& m, Params p) {
  private_mode(m, p, false);
}
void csi_nothing(Machine&, Params) {}

struct CsiCommand {
  char marker;  // 0, or the private marker after "["
  char final;
  void (*run)(Machine&, Params);
};

// Sorted by marker, then final byte.
constexpr CsiCommand CSI_COMMANDS[] = {
    {0, 'A', csi_up},
    {0, 'B', csi_down},
    {0, 'C', csi_right},
    {0, 'D', csi_left},
    {0, 'H', csi_position},
    {0, 'J', csi_erase_display},
    {0, 'K', csi_erase_line},
    {0, 'L', csi_insert_lines},
    {0, 'M', csi_delete_lines},
    {0, 'f', csi_position},
    {0, 'm', csi_attributes},
    {0, 'n', csi_report},
    {0, 's', csi_save},
    {0, 'u', csi_restore},
    {'>', 'h', csi_private_set},  // >1h hide key line, >3h 20 lines, >5h hide cursor
    {'>', 'l', csi_private_reset},
    {'?', 'h', csi_nothing},  // extended attribute mode of high-resolution machines
    {'?', 'l', csi_nothing},
};

bool command_before(const CsiCommand& a, const CsiCommand& b) {
  return a.marker != b.marker ? a.marker < b.marker : a.final < b.final;
}

// Splits the parameter bytes into numbers; false when they are not digits and semicolons.
bool parse_params(std::string_view text, std::vector<int>& out) {
  out.assign(1, DEFAULT_PARAM);
  for (char ch : text) {
    if (ch == ';') {
      out.push_back(DEFAULT_PARAM);
    } else if (ch >= '0' && ch <= '9') {
      int& n = out.back();
      n = std::min((n < 0 ? 0 : n) * 10 + (ch - '0'), 9999);
    } else {
      return false;
    }
  }
  return true;
}

void csi_dispatch(Machine& machine, uint8_t final) {
  ConsoleState& c = machine.console;
  std::string_view text = c.pending;
  if (c.pending_too_long) return;
  char marker = 0;
  if (!text.empty() && text[0] >= 0x3C && text[0] <= 0x3F) {
    marker = text[0];
    text.remove_prefix(1);
  }
  std::vector<int> params;
  if (!parse_params(text, params)) return;
  CsiCommand key{marker, static_cast<char>(final), nullptr};
  const CsiCommand* end = std::end(CSI_COMMANDS);
  const CsiCommand* found = std::lower_bound(std::begin(CSI_COMMANDS), end, key, command_before);
  if (found == end || found->marker != marker || found->final != key.final) return;
  if (text.empty()) params.clear();  // no parameter at all, not one default parameter
  found->run(machine, params);
}

// ---- The state tables --------------------------------------------------------------------

constexpr Transition GROUND_ROWS[] = {
    {0x07, 0x07, on_byte<bell>, ParseState::GROUND},
    {0x08, 0x08, on_byte<backspace>, ParseState::GROUND},
    {0x09, 0x09, on_byte<tab>, ParseState::GROUND},
    {0x0A, 0x0A, on_byte<line_feed>, ParseState::GROUND},
    {0x0B, 0x0B, on_byte<cursor_up>, ParseState::GROUND},
    {0x0C, 0x0C, on_byte<cursor_right>, ParseState::GROUND},
    {0x0D, 0x0D, on_byte<carriage_return>, ParseState::GROUND},
    {0x1A, 0x1A, on_byte<clear_console_screen>, ParseState::GROUND},
    {0x1B, 0x1B, start_sequence, ParseState::ESCAPE},
    {0x1E, 0x1E, on_byte<home>, ParseState::GROUND},
    {0x00, 0xFF, print, ParseState::GROUND},  // other control bytes show their glyphs
};

constexpr Transition LEAD_ROWS[] = {
    {0x40, 0x7E, print_pair, ParseState::GROUND},
    {0x80, 0xFC, print_pair, ParseState::GROUND},
    {0x00, 0xFF, drop_lead, ParseState::GROUND},
};

constexpr Transition ESCAPE_ROWS[] = {
    {'[', '[', nullptr, ParseState::CSI},
    {')', ')', nullptr, ParseState::CHARSET},
    {'=', '=', nullptr, ParseState::CURSOR_ROW},
    {'*', '*', on_byte<clear_console_screen>, ParseState::GROUND},
    {'D', 'D', on_byte<line_feed>, ParseState::GROUND},
    {'E', 'E', on_byte<next_line>, ParseState::GROUND},
    {'M', 'M', on_byte<reverse_line_feed>, ParseState::GROUND},
    {'0', '1', nullptr, ParseState::GROUND},  // the program's console enter / leave marks
    {0x1B, 0x1B, start_sequence, ParseState::ESCAPE},
    {0x20, 0x7E, nullptr, ParseState::GROUND},  // unknown: consumed
    {0x00, 0xFF, end_and_reprocess, ParseState::GROUND},
};

constexpr Transition CSI_ROWS[] = {
    {0x20, 0x3F, collect, ParseState::CSI},
    {0x40, 0x7E, csi_dispatch, ParseState::GROUND},
    {0x7F, 0x7F, nullptr, ParseState::CSI},
    {0x1B, 0x1B, start_sequence, ParseState::ESCAPE},
    {0x00, 0xFF, end_and_reprocess, ParseState::GROUND},
};

constexpr Transition CHARSET_ROWS[] = {
    {0x1B, 0x1B, start_sequence, ParseState::ESCAPE},
    {0x20, 0x7E, charset, ParseState::GROUND},
    {0x00, 0xFF, end_and_reprocess, ParseState::GROUND},
};

constexpr Transition CURSOR_ROW_ROWS[] = {
    {0x00, 0xFF, cursor_row_byte, ParseState::CURSOR_COLUMN},
};

constexpr Transition CURSOR_COLUMN_ROWS[] = {
    {0x00, 0xFF, cursor_column_byte, ParseState::GROUND},
};

// The rows of each state, in the order of ParseState.
constexpr std::span<const Transition> STATE_ROWS[] = {
    GROUND_ROWS,  LEAD_ROWS,       ESCAPE_ROWS,        CSI_ROWS,
    CHARSET_ROWS, CURSOR_ROW_ROWS, CURSOR_COLUMN_ROWS,
};
static_assert(std::size(STATE_ROWS) == static_cast<size_t>(ParseState::CURSOR_COLUMN) + 1);

void dispatch(Machine& machine, uint8_t byte) {
  for (const Transition& row : STATE_ROWS[static_cast<size_t>(machine.console.parse_state)]) {
    if (byte < row.first || byte > row.last) continue;
    machine.console.parse_state = row.next;
    if (row.action) row.action(machine, byte);
    return;
  }
}

}  // namespace

void console_output(Machine& machine, uint8_t byte) {
  dispatch(machine, byte);
}

void console_output(Machine& machine, std::string_view bytes) {
  for (char ch : bytes) dispatch(machine, static_cast<uint8_t>(ch));
}

void locate_cursor(Machine& machine, int column, int row) {
  move_cursor(machine, column, row);
}

void get_function_keys(const Machine& machine, FunctionKeyTable& table) {
  table = machine.keys;
}

void set_function_keys(Machine& machine, const FunctionKeyTable& table) {
  machine.keys = table;
  draw_key_line(machine);
}

void sound_bell(Machine& machine) {
  ++machine.console.bells;
  if (machine.host) machine.host->bell();
}

}  // namespace pc98
