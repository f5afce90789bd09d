// The renderer: turns the machine's VRAM and cursor into the bytes that bring a terminal from
// what it shows to that picture. It keeps a shadow of the terminal (cells, cursor, SGR state)
// and sends only the cells that changed and only the SGR bits that changed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc98/machine.h"
#include "platform/terminal/screen_cells.h"
#include "platform/terminal/terminal_charset.h"

namespace terminal {

// What the renderer believes the terminal shows. Unknown parts are sent again.
struct TerminalShadow {
  bool cells_known = false;  // cells below are on the terminal
  std::array<DisplayRow, pc98::TEXT_ROWS> cells{};
  int row = -1, column = -1;  // the terminal cursor, 0-based; -1 unknown
  int cursor_visible = -1;    // 0 hidden, 1 shown, -1 unknown
  bool sgr_known = false;
  Sgr sgr;
  // The machine state the shadow was last brought up to, to skip unchanged frames.
  uint64_t generation = 0;
  int machine_column = -1, machine_row = -1;
  bool machine_cursor_visible = false;
  bool notice_shown = false;  // the too-small notice is on the terminal instead
};

class Renderer {
 public:
  // Glyphs are written in the terminal's character set.
  explicit Renderer(TerminalCharset& charset, ColourMode mode = ColourMode::COLOUR)
      : charset_(charset), mode_(mode) {}

  // Appends to out what brings a terminal of the given size to the machine's screen: nothing
  // when nothing changed. A terminal smaller than 80 x 25 gets one notice line instead.
  void frame(const pc98::Machine& machine, int columns, int rows, std::string& out);

  // The terminal's content is unknown (first use, resize, back from a child): the next frame
  // clears it and paints everything.
  void forget();
  // The cells stay as the shadow says, but cursor and SGR state are unknown (someone else
  // wrote to the terminal); the next frame draws only cells that changed, over what is there.
  void lose_track();

  // The number of cells the next frame would draw.
  int changed_cells(const pc98::Machine& machine);

  const TerminalShadow& shadow() const { return shadow_; }

 private:
  void move_to(int row, int column, std::string& out);
  void set_sgr(const Sgr& sgr, std::string& out);
  void draw_cell(int row, int column, const DisplayRow& cells, std::string& out);
  void place_cursor(const pc98::Machine& machine, std::string& out);

  TerminalCharset& charset_;
  ColourMode mode_;
  TerminalShadow shadow_;
  DisplayRow row_{};  // scratch: the row being compared
};

// The line shown, and printed at start-up, when the terminal is too small.
std::string too_small_message(int columns, int rows);

}  // namespace terminal
