// The screen writer: cells written straight into VRAM, the console channels, and the screen
// geometry the console reports.
#include "console/screen_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/program_fixture.h"

namespace {

using testing_support::ProgramFixture;

// None of the cases below writes the code 7777h, so a cell that still holds it was not written.
constexpr uint16_t UNTOUCHED_CODE = 0x7777;
constexpr uint8_t UNTOUCHED_ATTR = 0x77;

// index counts cells along the rows, row * 80 + column: column 5 of row 2 is 165.
struct Cell {
  int index;
  // A double-byte character fills two cells. The low half holds its first JIS byte less 20h, the
  // high half its second byte, and the right cell repeats the code with 80h added: 82A0h is JIS
  // 2422h, so 2204h and then 2284h. Codes of the one-cell block take the left form alone.
  uint16_t code;  // first byte in the low half
};

TEST(PutTextAt, WritesCellsAsTheVramFormatSays) {
  const struct {
    const char* name;
    int column, row;
    std::string text;
    std::vector<Cell> cells;  // written with the attribute
    // A byte that is dropped takes no cell: "A" with a lone lead byte ends at 1, and text behind a
    // NUL does not count.
    int first_untouched;      // the cell after the text
  } cases[] = {
      {"ascii", 5, 2, "abc", {{165, 'a'}, {166, 'b'}, {167, 'c'}}, 168},
      {"hiragana a", 0, 0, "\x82\xA0", {{0, 0x2204}, {1, 0x2284}}, 2},
      {"one-cell JIS block",
       0,
       0,
       "\x85\x40\x86\x9E"
       "X",
       {{0, 0x2109}, {1, 0x7E0B}, {2, 'X'}},
       3},
      {"after the one-cell block", 0, 0, "\x86\x9F", {{0, 0x210C}, {1, 0x218C}}, 2},
      {"kanji", 0, 0, "\x88\x9F", {{0, 0x2110}, {1, 0x2190}}, 2},
      {"half-width kana", 0, 0, "\xB1\xDF", {{0, 0x00B1}, {1, 0x00DF}}, 2},
      {"lone lead byte", 0, 0, "A\x82", {{0, 'A'}}, 1},
      {"FCh and 80h are single bytes", 0, 0, "\xFC\x80", {{0, 0x00FC}, {1, 0x0080}}, 2},
      {"runs on into the next row",
       78,
       3,
       "ab\x82\xA0",
       {{318, 'a'}, {319, 'b'}, {320, 0x2204}, {321, 0x2284}},
       322},
      {"kanji over the row end", 79, 0, "\x82\xA0", {{79, 0x2204}, {80, 0x2284}}, 81},
      {"stops at NUL", 0, 0, std::string("ab\0cd", 5), {{0, 'a'}, {1, 'b'}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    kavri::Program& p = f.start();
    // Filled after start() and right before the write, so a sentinel that is gone afterwards was
    // overwritten by put_text_at.
    p.machine.vram.code.fill(UNTOUCHED_CODE);
    p.machine.vram.attr.fill(UNTOUCHED_ATTR);
    int column = p.machine.console.cursor_column, row = p.machine.console.cursor_row;
    kavri::put_text_at(p, kavri::Column{c.column}, kavri::Row{c.row}, c.text,
                       kavri::ATTR_CYAN_REVERSE);
    for (const Cell& cell : c.cells) {
      EXPECT_EQ(p.machine.vram.code[cell.index], cell.code) << cell.index;
      EXPECT_EQ(p.machine.vram.attr[cell.index], kavri::ATTR_CYAN_REVERSE) << cell.index;
    }
    EXPECT_EQ(p.machine.vram.code[c.first_untouched], UNTOUCHED_CODE);
    EXPECT_EQ(p.machine.vram.attr[c.first_untouched], UNTOUCHED_ATTR);
    // Text that begins at cell 0 has no cell before it to look at.
    if (int before = c.cells.front().index - 1; before >= 0) {
      EXPECT_EQ(p.machine.vram.code[before], UNTOUCHED_CODE);
    }
    EXPECT_EQ(p.machine.console.cursor_column, column);  // the console cursor stays
    EXPECT_EQ(p.machine.console.cursor_row, row);
  }
}

// Text runs on from row to row, so only the end of the screen can stop it. From column 78 of row
// 24, "a" and "b" take cells 1998 and 1999, and "cdef" has no cell left.
TEST(PutTextAt, StopsAtTheEndOfVram) {
  ProgramFixture f;
  kavri::Program& p = f.start();
  kavri::put_text_at(p, kavri::Column{78}, kavri::Row{24}, "abcdef", kavri::ATTR_WHITE);
  EXPECT_EQ(p.machine.vram.code[1999], 'b');
}

// The four console states: key line shown or hidden, 25 or 20 lines.
TEST(ScreenGeometry, ReportedRowsAndLineCount) {
  // A visible key line takes one row from the reported rows (25 becomes 24) but not from the line
  // count.
  const struct {
    bool key_line;
    int lines, reported, line_count;
  } cases[] = {
      {true, 25, 24, 25},
      {false, 25, 25, 25},
      {true, 20, 19, 20},
      {false, 20, 20, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key_line << " " << c.lines);
    ProgramFixture f;
    kavri::Program& p = f.start();
    kavri::set_line_mode(p, c.lines);
    kavri::show_function_key_line(p, c.key_line);
    EXPECT_EQ(kavri::reported_screen_rows(p), c.reported);
    EXPECT_EQ(kavri::text_line_count(p), c.line_count);
    // The console answers through the key input, where a leftover byte would later be read as a
    // key.
    EXPECT_TRUE(p.machine.input.empty());  // the whole report was read
  }
}

// The count is b0712 + 1, so 19 gives 20. With 24, the 08h in b0501 makes it 31 instead of 25, but
// only while bit 0 of b0713 is set.
TEST(ScreenGeometry, LineCountFromTheWorkArea) {
  const struct {
    uint8_t b0501, b0712, b0713;
    int lines;
  } cases[] = {
      {0x00, 24, 0x01, 25}, {0x00, 23, 0x01, 25}, {0x00, 19, 0x00, 20},
      {0x00, 29, 0x01, 30}, {0x08, 24, 0x01, 31}, {0x08, 24, 0x00, 25},
  };
  for (const auto& c : cases) {
    ProgramFixture f;
    kavri::Program& p = f.start();
    // The bytes are set directly because set_line_mode cannot bring about 30 or 31 lines.
    p.machine.bios.b0501 = c.b0501;
    p.machine.bios.b0712 = c.b0712;
    p.machine.bios.b0713 = c.b0713;
    EXPECT_EQ(kavri::text_line_count(p), c.lines);
  }
}

// Any other count leaves the current mode as it was, whether that is 25 or 20 lines.
TEST(ScreenWriter, LineModeOnlyFor25And20) {
  const struct {
    bool start25;
    int lines;
    bool want25;
  } cases[] = {
      {true, 20, false},  {false, 25, true},  {true, 30, true},
      {false, 30, false}, {false, 31, false}, {true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    ProgramFixture f;
    kavri::Program& p = f.start();
    if (!c.start25) kavri::set_line_mode(p, 20);
    kavri::put_text_at(p, kavri::Column{0}, kavri::Row{0}, "keep", kavri::ATTR_WHITE);
    kavri::locate_cursor(p, kavri::Column{7}, kavri::Row{3});
    // Taken after the text and the cursor move, so that a later change can only come from
    // set_line_mode. Column 7 serves likewise: a cleared screen would put the cursor back at 0.
    uint64_t generation = p.machine.vram.generation;
    kavri::set_line_mode(p, c.lines);
    EXPECT_EQ(p.machine.console.lines25, c.want25);
    EXPECT_EQ(p.machine.bios.b0713 & 1, c.want25 ? 1 : 0);
    if (c.want25 == c.start25) {  // nothing reached the console
      EXPECT_EQ(p.machine.vram.generation, generation);
      EXPECT_EQ(p.machine.console.cursor_column, 7);
    } else {
      EXPECT_EQ(p.machine.console.cursor_column, 0);  // a new mode starts on a clear screen
    }
  }
}

TEST(ScreenWriter, ConsoleChannels) {
  ProgramFixture f;
  kavri::Program& p = f.start();
  kavri::clear_screen(p);
  // The sequence counts from 1 and names the row first: 3;5 is column 4 of row 2 here. The writes
  // that follow continue from there, so their order fixes the cells checked.
  kavri::console_write(p, "\x1b[3;5Hxy");
  EXPECT_EQ(f.code(4, 2), 'x');
  EXPECT_EQ(f.code(5, 2), 'y');
  // Standard error shares the cursor and the attribute with console_write: Z lands right behind
  // "xy", and its yellow reverse stays on until reset_attributes.
  kavri::write_stderr(p, "\x1b[43mZ");
  EXPECT_EQ(f.code(6, 2), 'Z');
  EXPECT_EQ(f.attr(6, 2), kavri::ATTR_YELLOW_REVERSE);
  kavri::reset_attributes(p);
  EXPECT_EQ(p.machine.console.attr, kavri::ATTR_WHITE);
  kavri::console_write(p, std::string("a\0b", 3));  // a NUL ends the text
  EXPECT_EQ(f.code(7, 2), 'a');
  EXPECT_EQ(f.code(8, 2), ' ');

  kavri::show_cursor(p, false);
  EXPECT_FALSE(p.machine.console.cursor_visible);
  kavri::show_cursor(p, true);
  EXPECT_TRUE(p.machine.console.cursor_visible);
  // The key line has to go first, since the cursor can stand on row 24 only while it is hidden.
  kavri::show_function_key_line(p, false);
  EXPECT_FALSE(p.machine.console.function_key_line);
  kavri::locate_cursor(p, kavri::Column{12}, kavri::Row{24});
  EXPECT_EQ(p.machine.console.cursor_column, 12);
  EXPECT_EQ(p.machine.console.cursor_row, 24);
  kavri::clear_screen(p);
  EXPECT_EQ(f.code(4, 2), ' ');
  EXPECT_EQ(p.machine.console.cursor_row, 0);
}

}  // namespace
