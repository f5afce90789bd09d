// Frames are computed row by row: each VRAM row becomes display cells, which are compared with
// the shadow; a changed cell is drawn after a cursor move only when the terminal cursor is not
// already there. Rows and columns are 0-based here and 1-based on the wire.
#include "platform/terminal/renderer.h"

#include <algorithm>

namespace terminal {
namespace {

void append_number(std::string& out, int n) {
  out += std::to_string(n);
}

// SGR parameter for one colour: base + n, or the default-colour code base + 9.
void append_colour(std::string& out, int base, int8_t colour) {
  append_number(out, base + (colour == DEFAULT_COLOUR ? 9 : colour));
}

}  // namespace

std::string too_small_message(int columns, int rows) {
  return "kavri: the terminal must be at least 80 x 25 (it is " + std::to_string(columns) + " x " +
         std::to_string(rows) + ")";
}

void Renderer::forget() {
  shadow_ = TerminalShadow{};
}

void Renderer::lose_track() {
  shadow_.row = shadow_.column = -1;
  shadow_.cursor_visible = -1;
  shadow_.sgr_known = false;
  shadow_.generation = ~uint64_t{0};
}

void Renderer::move_to(int row, int column, std::string& out) {
  if (shadow_.row == row && shadow_.column == column) return;
  out += "\x1b[";
  if (shadow_.row == row && shadow_.column >= 0) {
    append_number(out, column + 1);
    out += 'G';
  } else {
    append_number(out, row + 1);
    out += ';';
    append_number(out, column + 1);
    out += 'H';
  }
  shadow_.row = row;
  shadow_.column = column;
}

void Renderer::set_sgr(const Sgr& sgr, std::string& out) {
  if (shadow_.sgr_known && shadow_.sgr == sgr) return;
  std::string params;
  auto add = [&params](const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  Sgr from = shadow_.sgr;
  if (!shadow_.sgr_known) {
    add("0");
    from = Sgr{};
  }
  if (sgr.bold != from.bold) add(sgr.bold ? "1" : "22");
  if (sgr.underline != from.underline) add(sgr.underline ? "4" : "24");
  if (sgr.blink != from.blink) add(sgr.blink ? "5" : "25");
  if (sgr.reverse != from.reverse) add(sgr.reverse ? "7" : "27");
  if (sgr.foreground != from.foreground) {
    std::string p;
    append_colour(p, 30, sgr.foreground);
    add(p);
  }
  if (sgr.background != from.background) {
    std::string p;
    append_colour(p, 40, sgr.background);
    add(p);
  }
  out += "\x1b[" + params + 'm';
  shadow_.sgr = sgr;
  shadow_.sgr_known = true;
}

void Renderer::draw_cell(int row, int column, const DisplayRow& cells, std::string& out) {
  const DisplayCell& cell = cells[column];
  move_to(row, column, out);
  set_sgr(cell.sgr, out);
  int width = 1;
  if (cell.kind == CellKind::PAIR_LEFT) {
    // Blank both cells first; the glyph then covers one or both, as this terminal draws it.
    out += "  ";
    out += "\x1b[";
    append_number(out, column + 1);
    out += 'G';
    width = 2;
    charset_.append(out, cell.glyph, width);
    shadow_.column = -1;
  } else {
    if (cell.kind == CellKind::WIDE_LEFT) width = 2;
    charset_.append(out, cell.glyph, width);
    shadow_.column += width;
    // At the right margin the cursor waits to wrap; where it really is depends on the terminal.
    if (shadow_.column >= pc98::TEXT_COLUMNS) shadow_.column = -1;
  }
  for (int i = 0; i < width; ++i) shadow_.cells[row][column + i] = cells[column + i];
}

void Renderer::place_cursor(const pc98::Machine& machine, std::string& out) {
  const bool visible = machine.console.cursor_visible;
  if (visible) {
    move_to(std::clamp(machine.console.cursor_row, 0, pc98::TEXT_ROWS - 1),
            std::clamp(machine.console.cursor_column, 0, pc98::TEXT_COLUMNS - 1), out);
  }
  if (shadow_.cursor_visible != static_cast<int>(visible)) {
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
    shadow_.cursor_visible = visible;
  }
}

int Renderer::changed_cells(const pc98::Machine& machine) {
  if (!shadow_.cells_known) return pc98::TEXT_CELLS;
  int changed = 0;
  for (int row = 0; row < pc98::TEXT_ROWS; ++row) {
    display_row(machine.vram, row, charset_.cp932(), row_, mode_);
    for (int col = 0; col < pc98::TEXT_COLUMNS; ++col) {
      if (!(row_[col] == shadow_.cells[row][col])) ++changed;
    }
  }
  return changed;
}

void Renderer::frame(const pc98::Machine& machine, int columns, int rows, std::string& out) {
  if (columns < pc98::TEXT_COLUMNS || rows < pc98::TEXT_ROWS) {
    if (shadow_.notice_shown) return;
    forget();
    std::string notice = too_small_message(columns, rows);
    if (static_cast<int>(notice.size()) > columns) notice.resize(std::max(columns, 0));
    out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J" + notice;
    shadow_.notice_shown = true;
    return;
  }
  const pc98::ConsoleState& console = machine.console;
  if (shadow_.cells_known && !shadow_.notice_shown &&
      shadow_.generation == machine.vram.generation &&
      shadow_.machine_cursor_visible == console.cursor_visible &&
      (!console.cursor_visible || (shadow_.machine_column == console.cursor_column &&
                                   shadow_.machine_row == console.cursor_row))) {
    return;
  }
  if (!shadow_.cells_known || shadow_.notice_shown) {
    forget();
    // Cleared with default colours, every cell is a blank: only the others need drawing.
    out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    shadow_.cells_known = true;
    shadow_.sgr_known = true;
    shadow_.cursor_visible = 0;
    shadow_.row = shadow_.column = 0;
  }
  const size_t start = out.size();
  bool cursor_hidden_for_drawing = false;
  for (int row = 0; row < pc98::TEXT_ROWS; ++row) {
    display_row(machine.vram, row, charset_.cp932(), row_, mode_);
    for (int col = 0; col < pc98::TEXT_COLUMNS; ++col) {
      const CellKind kind = row_[col].kind;
      const bool pair = kind == CellKind::WIDE_LEFT || kind == CellKind::PAIR_LEFT;
      bool changed = !(row_[col] == shadow_.cells[row][col]);
      if (pair) changed = changed || !(row_[col + 1] == shadow_.cells[row][col + 1]);
      if (changed) {
        // A visible cursor would be seen jumping over the cells being drawn.
        if (shadow_.cursor_visible != 0 && !cursor_hidden_for_drawing) {
          out.insert(start, "\x1b[?25l");
          shadow_.cursor_visible = 0;
          cursor_hidden_for_drawing = true;
        }
        draw_cell(row, col, row_, out);
      }
      if (pair) ++col;
    }
  }
  place_cursor(machine, out);
  shadow_.generation = machine.vram.generation;
  shadow_.machine_cursor_visible = console.cursor_visible;
  shadow_.machine_column = console.cursor_column;
  shadow_.machine_row = console.cursor_row;
}

}  // namespace terminal
