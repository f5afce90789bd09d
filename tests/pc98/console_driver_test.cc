// The console driver: each case is fed whole and byte by byte to fresh machines, which must
// end in the same state, and that state is checked.
#include "platform/pc98/console_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "fake_host.h"
#include "platform/pc98/vram_text.h"

namespace {

using namespace pc98;

// Cells are stored row by row, 80 to a row, and both coordinates count from 0: column 3 of row 2
// is index 163.
uint16_t code_at(const Machine& m, int column, int row) {
  return m.vram.code[row * 80 + column];
}
uint8_t attr_at(const Machine& m, int column, int row) {
  return m.vram.attr[row * 80 + column];
}
std::string row_of(const Machine& m, int row) {
  return row_text(m.vram, row);
}
// The driver answers ESC [6n by queuing a report as if it were typed, so the report cases read it
// back from the input queue. Row and column count from 1 there, with two digits each: the home
// position gives ESC [01;01R.
std::string input_of(const Machine& m) {
  return std::string(m.input.begin(), m.input.end());
}

// Column and row count from 0 here, with the column first, while the escape sequences count from 1
// with the row first: ESC [3;7f is checked as column 6, row 2.
void expect_cursor(const Machine& m, int column, int row) {
  EXPECT_EQ(m.console.cursor_column, column);
  EXPECT_EQ(m.console.cursor_row, row);
}

// Besides the screen, this compares state that no cell shows, such as the pending wrap and the
// parser state. Without these, a difference left by feeding byte by byte would only come to light
// with later output.
void expect_same_state(const Machine& a, const Machine& b) {
  EXPECT_EQ(a.vram.code, b.vram.code);
  EXPECT_EQ(a.vram.attr, b.vram.attr);
  EXPECT_EQ(a.console.cursor_column, b.console.cursor_column);
  EXPECT_EQ(a.console.cursor_row, b.console.cursor_row);
  EXPECT_EQ(a.console.wrap_pending, b.console.wrap_pending);
  EXPECT_EQ(a.console.attr, b.console.attr);
  EXPECT_EQ(a.console.cursor_visible, b.console.cursor_visible);
  EXPECT_EQ(a.console.function_key_line, b.console.function_key_line);
  EXPECT_EQ(a.console.lines25, b.console.lines25);
  EXPECT_EQ(a.console.kanji_mode, b.console.kanji_mode);
  EXPECT_EQ(a.console.parse_state, b.console.parse_state);
  EXPECT_EQ(a.bios.b0712, b.bios.b0712);
  EXPECT_EQ(a.bios.b0713, b.bios.b0713);
  EXPECT_EQ(a.input, b.input);
}

// Puts a blank screen in place: the state a program sees after clearing it.
void clear(Machine& m) {
  // ESC [2J also homes the cursor, so a case that begins with plain text writes from column 0 of
  // row 0.
  console_output(m, "\x1b[2J");
}

struct Case {
  const char* name;
  std::string bytes;
  std::function<void(const Machine&)> check;
  // A case that leaves this out starts from a cleared screen. The setup runs on both machines
  // before the bytes of the case are fed.
  std::function<void(Machine&)> setup = clear;
};

// Hiding the key line adds row 24 to the scroll region, which otherwise ends at row 23.
const std::string HIDE_KEYS = "\x1b[>1h";
const std::string A_HIRA = "\x82\xA0";  // hiragana a

const Case CASES[] = {
    {"ascii_text", "AB",
     [](const Machine& m) {
       EXPECT_EQ(row_of(m, 0).substr(0, 3), "AB ");
       EXPECT_EQ(code_at(m, 0, 0), 0x0041);
       expect_cursor(m, 2, 0);
     }},
    {"double_byte_two_cells", "\x1b[33m" + A_HIRA,
     [](const Machine& m) {
       // Shift-JIS 82A0h is JIS 2422h. The cell holds the second JIS byte, 22h, in its high half
       // and the first less 20h, 04h, in its low half; the right cell has 80h added, which gives
       // 2284h.
       EXPECT_EQ(code_at(m, 0, 0), 0x2204);
       EXPECT_EQ(code_at(m, 1, 0), 0x2284);
       // Yellow is C0h in the colour bits and bit 0 makes the character visible, hence C1h. Both
       // cells of the pair must carry it.
       EXPECT_EQ(attr_at(m, 0, 0), 0xC1);
       EXPECT_EQ(attr_at(m, 1, 0), 0xC1);
       expect_cursor(m, 2, 0);
     }},
    {"one_cell_jis_block",
     "\x85\x40"
     "X",
     [](const Machine& m) {
       // 8540h is JIS 2921h, stored as 2109h. Characters of this block fill a single cell although
       // they are sent as two bytes, so the X lands in column 1 and not in column 2.
       EXPECT_EQ(code_at(m, 0, 0), 0x2109);
       EXPECT_EQ(code_at(m, 1, 0), 'X');
     }},
    {"half_width_kana_and_lead_fd", "\xB1\xFD",
     [](const Machine& m) {
       // B1h is a half-width kana, and FDh lies just above the last Shift-JIS lead byte, FCh.
       // Neither may wait for a second byte, so each fills one cell at once.
       EXPECT_EQ(code_at(m, 0, 0), 0x00B1);
       EXPECT_EQ(code_at(m, 1, 0), 0x00FD);
     }},
    {"lead_byte_dropped_before_control", "\x82\r\nA",
     [](const Machine& m) {
       // The lead byte 82h is held back until its second byte comes. CR cannot be that byte, so
       // 82h is dropped, the cell stays blank, and CR and LF still act.
       EXPECT_EQ(code_at(m, 0, 0), 0x0020);
       EXPECT_EQ(code_at(m, 0, 1), 'A');
     }},
    {"double_width_at_column_79_wraps", "\x1b[3;80H" + A_HIRA,
     [](const Machine& m) {
       // A double-width character is never split over two rows: column 79 stays blank and the pair
       // starts the next row.
       EXPECT_EQ(code_at(m, 79, 2), 0x0020);
       EXPECT_EQ(code_at(m, 0, 3), 0x2204);
       EXPECT_EQ(code_at(m, 1, 3), 0x2284);
       expect_cursor(m, 2, 3);
     }},
    {"text_wraps_at_column_80", std::string(81, 'x'),
     [](const Machine& m) {
       EXPECT_EQ(code_at(m, 79, 0), 'x');
       EXPECT_EQ(code_at(m, 0, 1), 'x');
       expect_cursor(m, 1, 1);
     }},
    {"full_bottom_row_does_not_scroll", "top\x1b[24;1H" + std::string(80, 'r'),
     [](const Machine& m) {
       // The 80th character leaves the cursor in column 79 with the wrap only pending. Wrapping at
       // once on row 23 would scroll "top" off the screen.
       EXPECT_EQ(row_of(m, 0).substr(0, 3), "top");
       EXPECT_EQ(row_of(m, 23), std::string(80, 'r'));
       expect_cursor(m, 79, 23);
     }},
    {"next_character_after_a_full_row_wraps", "top\x1b[24;1H" + std::string(80, 'r') + "x",
     [](const Machine& m) {
       // The 81st character carries out the pending wrap first. That scrolls the region by one
       // row, so the full row moves from 23 to 22 and the x starts row 23.
       EXPECT_EQ(row_of(m, 22), std::string(80, 'r'));
       EXPECT_EQ(row_of(m, 23).substr(0, 2), "x ");
       expect_cursor(m, 1, 23);
     }},
    {"backspace_erases_in_column_79", "\x1b[1;71H0123456789\x08 \x08",
     [](const Machine& m) {
       // The ten digits fill columns 70 to 79 and leave a wrap pending. The first backspace only
       // cancels it and stays in column 79, so the blank replaces the 9; a step to column 78 would
       // have erased the 8.
       EXPECT_EQ(row_of(m, 0).substr(70, 10), "012345678 ");
       EXPECT_EQ(code_at(m, 0, 1), ' ');
       expect_cursor(m, 79, 0);
     }},
    {"cr_lf_after_a_full_row", std::string(80, 'r') + "\r\nz",
     [](const Machine& m) {
       // CR cancels the pending wrap, so LF moves down one row only. If the wrap were carried out
       // as well, z would land on row 2.
       EXPECT_EQ(code_at(m, 0, 1), 'z');
       EXPECT_EQ(code_at(m, 0, 2), ' ');
     }},
    {"cr_lf_bs_tab", "abc\r\nd\tz\x08\x08y",
     [](const Machine& m) {
       EXPECT_EQ(row_of(m, 0).substr(0, 3), "abc");
       EXPECT_EQ(code_at(m, 0, 1), 'd');
       // The tab goes from column 1 to the next multiple of 8, and z is written in column 8. Two
       // backspaces move from column 9 to 7 without erasing, so y goes in front of z and the
       // cursor ends on the z.
       EXPECT_EQ(code_at(m, 8, 1), 'z');
       EXPECT_EQ(code_at(m, 7, 1), 'y');
       expect_cursor(m, 8, 1);
     }},
    {"backspace_at_column_0_goes_to_row_above", "\x1b[2;1H\x08",
     [](const Machine& m) { expect_cursor(m, 79, 0); }},
    {"tab_at_the_end_wraps", "\x1b[1;75H\t", [](const Machine& m) { expect_cursor(m, 0, 1); }},
    {"control_bytes_0b_0c_1e", "\x1b[5;5H\x0b\x0c\x0c",
     [](const Machine& m) { expect_cursor(m, 6, 3); }},
    {"home_byte", "\x1b[5;5H\x1e", [](const Machine& m) { expect_cursor(m, 0, 0); }},
    {"clear_byte_1a", "abc\x1a",
     [](const Machine& m) {
       EXPECT_EQ(code_at(m, 0, 0), 0x20);
       expect_cursor(m, 0, 0);
     }},
    {"bell_counts", "\a\a", [](const Machine& m) { EXPECT_EQ(m.console.bells, 2u); }},
    {"lf_scrolls_above_the_key_line", "top\x1b[24;1Hlast\n",
     [](const Machine& m) {
       // The scroll covers rows 0 to 23 and fills the new bottom row with E1h. LF keeps the
       // column, so the cursor stays in column 4, after "last".
       EXPECT_EQ(row_of(m, 0).substr(0, 3), "   ");
       EXPECT_EQ(row_of(m, 22).substr(0, 4), "last");
       EXPECT_EQ(attr_at(m, 0, 23), 0xE1);
       EXPECT_EQ(attr_at(m, 4, 24), 0xE5);  // the key line stays
       expect_cursor(m, 4, 23);
     }},
    {"lf_scrolls_at_row_24_without_key_line", HIDE_KEYS + "top\x1b[2;1Hsecond\x1b[25;1H\n",
     [](const Machine& m) {
       EXPECT_EQ(row_of(m, 0).substr(0, 6), "second");
       expect_cursor(m, 0, 24);
     }},
    {"cursor_position_clamped", "\x1b[99;99H", [](const Machine& m) { expect_cursor(m, 79, 23); }},
    {"cursor_position_defaults", "\x1b[5;5H\x1b[H",
     [](const Machine& m) { expect_cursor(m, 0, 0); }},
    {"cursor_position_f", "\x1b[3;7f", [](const Machine& m) { expect_cursor(m, 6, 2); }},
    {"cursor_moves", "\x1b[10;10H\x1b[2A\x1b[3C\x1b[B\x1b[0D",
     [](const Machine& m) { expect_cursor(m, 11, 8); }},
    {"cursor_moves_stop_at_edges", "\x1b[99A\x1b[99D\x1b[5;5H\x1b[99B",
     [](const Machine& m) { expect_cursor(m, 4, 23); }},
    {"save_restore_cursor_and_attribute", "\x1b[3;4H\x1b[43m\x1b[s\x1b[0m\x1b[9;9H\x1b[u",
     [](const Machine& m) {
       expect_cursor(m, 3, 2);
       // ESC [43m gives C5h: yellow C0h, reverse 04h and visible 01h. The ESC [0m between save and
       // restore sets E1h, so C5h can only come from the saved state.
       EXPECT_EQ(m.console.attr, 0xC5);
     }},
    {"esc_equals_row_column", "\x1b=\x25\x2a", [](const Machine& m) { expect_cursor(m, 10, 5); }},
    {"esc_d_e_m",
     "\x1b[3;5H\x1b"
     "D\x1b"
     "E\x1bM\x1bM",
     [](const Machine& m) { expect_cursor(m, 0, 2); }},
    {"reverse_index_scrolls_down_at_top", "top\x1b[1;1H\x1bM",
     [](const Machine& m) {
       EXPECT_EQ(row_of(m, 1).substr(0, 3), "top");
       expect_cursor(m, 0, 0);
     }},
    {"insert_and_delete_lines", "a\r\nb\r\nc\x1b[2;3H\x1b[2L\x1b[4;1H\x1b[M",
     [](const Machine& m) {
       // Inserting two rows at row 1 gives a, blank, blank, b, c. Deleting row 3 then takes out
       // the b and pulls the c up into its place.
       EXPECT_EQ(code_at(m, 0, 0), 'a');
       EXPECT_EQ(code_at(m, 0, 1), ' ');
       EXPECT_EQ(code_at(m, 0, 2), ' ');
       EXPECT_EQ(code_at(m, 0, 3), 'c');
       expect_cursor(m, 0, 3);
     }},
    {"erase_to_end_of_line_uses_e1", "abcdef\x1b[43m\x1b[1;3H\x1b[K",
     [](const Machine& m) {
       EXPECT_EQ(row_of(m, 0).substr(0, 3), "ab ");
       // Erased cells take E1h and not the current attribute, which stays C5h for the text that
       // follows.
       EXPECT_EQ(attr_at(m, 2, 0), 0xE1);
       EXPECT_EQ(attr_at(m, 79, 0), 0xE1);
       EXPECT_EQ(m.console.attr, 0xC5);
     }},
    {"erase_line_start_and_whole", "abcdef\x1b[1;3H\x1b[1K\r\nxyz\x1b[2K",
     [](const Machine& m) {
       // The cursor stands in column 2 and its own cell is erased too, so a, b and c all go. On
       // the next row ESC [2K erases the whole row wherever the cursor is.
       EXPECT_EQ(row_of(m, 0).substr(0, 6), "   def");
       EXPECT_EQ(row_of(m, 1).substr(0, 3), "   ");
     }},
    {"erase_display_from_cursor", "ab\r\ncd\x1b[1;2H\x1b[41m\x1b[J",
     [](const Machine& m) {
       EXPECT_EQ(code_at(m, 0, 0), 'a');
       EXPECT_EQ(code_at(m, 1, 0), ' ');
       EXPECT_EQ(code_at(m, 0, 1), ' ');
       EXPECT_EQ(attr_at(m, 0, 1), 0xE1);
       EXPECT_EQ(attr_at(m, 4, 24), 0xE5);  // the key line is not text
     }},
    {"erase_display_to_cursor", "ab\r\ncd\x1b[2;1H\x1b[1J",
     [](const Machine& m) {
       // Erasing up to the cursor takes all of row 0 and, on row 1, just the cursor's cell in
       // column 0; the d beside it stays.
       EXPECT_EQ(code_at(m, 0, 0), ' ');
       EXPECT_EQ(code_at(m, 0, 1), ' ');
       EXPECT_EQ(code_at(m, 1, 1), 'd');
     }},
    {"clear_screen_homes", "\x1b[43mabc\x1b[5;5H\x1b[2J",
     [](const Machine& m) {
       EXPECT_EQ(code_at(m, 0, 0), ' ');
       EXPECT_EQ(attr_at(m, 0, 0), 0xE1);
       expect_cursor(m, 0, 0);
     }},
    {"hide_key_line", HIDE_KEYS,
     [](const Machine& m) {
       EXPECT_FALSE(m.console.function_key_line);
       EXPECT_EQ(attr_at(m, 4, 24), 0xE1);
       // b0712 holds the last row of the scroll region: 24 with the key line hidden, 23 with it
       // shown.
       EXPECT_EQ(m.bios.b0712, 24);
     }},
    {"show_key_line_moves_cursor_up", HIDE_KEYS + "\x1b[25;3H\x1b[>1l",
     [](const Machine& m) {
       EXPECT_TRUE(m.console.function_key_line);
       EXPECT_EQ(attr_at(m, 4, 24), 0xE5);
       EXPECT_EQ(m.bios.b0712, 23);
       // The cursor stood on row 24, which the key line takes back. It moves up to the new last
       // row and keeps its column.
       expect_cursor(m, 2, 23);
     }},
    {"twenty_line_mode", "abc\x1b[>3h",
     [](const Machine& m) {
       EXPECT_FALSE(m.console.lines25);
       // Bit 0 of b0713 is set in 25-line mode and clear in 20-line mode. The key line takes row
       // 19 of the 20, so the scroll region ends at row 18. The switch also clears the text.
       EXPECT_EQ(m.bios.b0713 & 1, 0);
       EXPECT_EQ(m.bios.b0712, 18);
       EXPECT_EQ(code_at(m, 0, 0), ' ');
       EXPECT_EQ(attr_at(m, 4, 19), 0xE5);  // key line on the last of 20 rows
       EXPECT_EQ(attr_at(m, 4, 24), 0xE1);
     }},
    {"back_to_25_lines", "\x1b[>3h\x1b[>1h\x1b[>3l",
     [](const Machine& m) {
       EXPECT_TRUE(m.console.lines25);
       EXPECT_EQ(m.bios.b0713 & 1, 1);
       // The key line was hidden while 20 lines were set, and it stays hidden after the switch
       // back, so the region ends at row 24.
       EXPECT_EQ(m.bios.b0712, 24);
     }},
    {"cursor_visibility", "\x1b[>5h",
     [](const Machine& m) { EXPECT_FALSE(m.console.cursor_visible); }},
    {"cursor_visible_again", "\x1b[>5h\x1b[>5l",
     [](const Machine& m) { EXPECT_TRUE(m.console.cursor_visible); }},
    {"report_at_home_is_padded", "\x1b[6n",
     [](const Machine& m) { EXPECT_EQ(input_of(m), "\x1b[01;01R"); }},
    {"report_bottom_with_key_line", "\x1b[99;99H\x1b[6n",
     [](const Machine& m) { EXPECT_EQ(input_of(m), "\x1b[24;80R"); }},
    {"report_bottom_without_key_line", HIDE_KEYS + "\x1b[99;99H\x1b[6n",
     [](const Machine& m) { EXPECT_EQ(input_of(m), "\x1b[25;80R"); }},
    {"report_bottom_in_20_lines", "\x1b[>3h\x1b[99;99H\x1b[6n",
     [](const Machine& m) { EXPECT_EQ(input_of(m), "\x1b[19;80R"); }},
    {"graph_mode_shows_single_cells", "\x1b)3" + A_HIRA,
     [](const Machine& m) {
       EXPECT_FALSE(m.console.kanji_mode);
       // In graph mode each byte fills a cell of its own, so 82h is not taken as a lead byte. The
       // g in column 1 of row 24 marks the mode, and returning to kanji mode blanks it.
       EXPECT_EQ(code_at(m, 0, 0), 0x0082);
       EXPECT_EQ(code_at(m, 1, 0), 0x00A0);
       EXPECT_EQ(code_at(m, 1, 24), 'g');
     }},
    {"kanji_mode_again", "\x1b)3\x1b)0" + A_HIRA,
     [](const Machine& m) {
       EXPECT_EQ(code_at(m, 0, 0), 0x2204);
       EXPECT_EQ(code_at(m, 1, 24), ' ');
     }},
    {"console_enter_and_leave_marks",
     "\x1b"
     "0\r\nA\x1b"
     "1\r\n",
     [](const Machine& m) {
       // ESC 0 and ESC 1 use up their digit: the A stands in column 0 with nothing after it, and
       // the two line ends bring the cursor to row 2.
       EXPECT_EQ(code_at(m, 0, 1), 'A');
       EXPECT_EQ(code_at(m, 1, 1), ' ');
       expect_cursor(m, 0, 2);
     }},
};

// Attribute sequences: each starts from E1h and applies its numbers left to right.
const struct {
  const char* bytes;
  uint8_t attr;
} SGR_CASES[] = {
    {"\x1b[0m", 0xE1},    {"\x1b[m", 0xE1},          {"\x1b[4m", 0xE9},  {"\x1b[4;7m", 0xED},
    {"\x1b[43m", 0xC5},   {"\x1b[43m\x1b[4m", 0xE9}, {"\x1b[41m", 0x45}, {"\x1b[42m", 0x85},
    {"\x1b[4;42m", 0x8D}, {"\x1b[44m", 0x25},        {"\x1b[30m", 0x01}, {"\x1b[36m", 0xA1},
    {"\x1b[17m", 0x41},   {"\x1b[18m", 0x21},        {"\x1b[19m", 0x61}, {"\x1b[20m", 0x81},
    {"\x1b[21m", 0xC1},   {"\x1b[22m", 0xA1},        {"\x1b[23m", 0xE1}, {"\x1b[5m", 0xE3},
    {"\x1b[2m", 0xF1},    {"\x1b[8m", 0xE0},         {"\x1b[16m", 0xE0}, {"\x1b[7;0;4m", 0xE9},
    {"\x1b[1;31m", 0x41}, {"\x1b[99;43m", 0xC5},
};

void feed_whole(Machine& m, const std::string& bytes) {
  console_output(m, bytes);
}
void feed_bytewise(Machine& m, const std::string& bytes) {
  // The cast chooses the form that takes a single byte and keeps 82h from becoming negative where
  // char is signed. Each call ends after one byte, so a half-read sequence or character must be
  // kept in the machine.
  for (char ch : bytes) console_output(m, static_cast<uint8_t>(ch));
}

TEST(ConsoleDriver, CasesWholeAndByteByByte) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    Machine whole, bytewise;
    c.setup(whole);
    c.setup(bytewise);
    feed_whole(whole, c.bytes);
    feed_bytewise(bytewise, c.bytes);
    expect_same_state(whole, bytewise);
    // Checking one machine is enough for the state compared above, since the other has just been
    // found equal to it.
    c.check(whole);
  }
}

TEST(ConsoleDriver, AttributeSequencesStartFromE1) {
  for (const auto& c : SGR_CASES) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    Machine whole, bytewise;
    // The leading ESC [45m makes the current attribute differ from E1h, so a sequence that built
    // on the old value would fail. The x then shows that the attribute also reaches the cell.
    feed_whole(whole, std::string("\x1b[45m") + c.bytes + "x");
    feed_bytewise(bytewise, std::string("\x1b[45m") + c.bytes + "x");
    expect_same_state(whole, bytewise);
    EXPECT_EQ(whole.console.attr, c.attr);
    EXPECT_EQ(whole.vram.attr[0], c.attr);
  }
}

// Unknown and broken sequences leave no trace on the screen; a control byte that breaks a
// sequence still acts.
TEST(ConsoleDriver, UnknownAndBrokenSequencesShowNothing) {
  const struct {
    std::string bytes;
    // The cursor position expected afterwards. It moves only where a control byte or a fresh
    // sequence follows the broken one: CR and LF inside ESC [12 lead to row 1, and a second ESC
    // starts a new sequence that is obeyed in full.
    int column, row;
  } cases[] = {
      {"\x1b[12;34z", 0, 0},
      {"\x1b[?25h\x1b[?5l", 0, 0},
      {"\x1bX\x1b#", 0, 0},
      {"\x1b[>7h\x1b[<1m\x1b[1:2m\x1b[ q", 0, 0},
      {"\x1b[" + std::string(200, '9') + "m", 0, 0},
      {"\x1b[12\r\n", 0, 1},
      {"\x1b)\r", 0, 0},
      {"\x1b\x1b[5;5H", 4, 4},
      {"\x1b[1\x1b[3;3H", 2, 2},
      {"\x1b)x", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    Machine whole, bytewise;
    feed_whole(whole, c.bytes);
    feed_bytewise(bytewise, c.bytes);
    expect_same_state(whole, bytewise);
    // These machines are not cleared first, so a generation still at 0 shows that nothing has
    // touched the text screen.
    EXPECT_EQ(whole.vram.generation, 0u);
    EXPECT_EQ(whole.console.attr, 0xE1);
    // Every case must end outside a sequence, even the one with 200 digits; otherwise the parser
    // would swallow the text that comes next.
    EXPECT_EQ(whole.console.parse_state, ParseState::GROUND);
    expect_cursor(whole, c.column, c.row);
  }
  Machine m;
  // The byte 82h cannot continue the sequence, so the sequence is given up, but the byte itself
  // still counts as the lead byte of a character.
  feed_whole(m, "\x1b[5\x82\xA0");  // text after a broken sequence is kept
  EXPECT_EQ(m.vram.code[0], 0x2204);
}

TEST(ConsoleDriver, BellReachesTheHost) {
  pc98_testing::FakeHost host;
  Machine m;
  m.host = &host;
  console_output(m, "\a");
  // The bell is passed on to the host as well as counted in the machine; the table cases count
  // bells with no host set.
  EXPECT_EQ(host.bells, 1);
  EXPECT_EQ(m.console.bells, 1u);
}

TEST(ConsoleDriver, LocateCursorIsClampedToTheScrollRegion) {
  const struct {
    bool key_line;
    int column, row, want_column, want_row;
  } cases[] = {
      {true, 10, 5, 10, 5}, {true, 100, 100, 79, 23}, {false, 100, 100, 79, 24},
      {true, -3, -3, 0, 0}, {false, 0, 24, 0, 24},    {true, 0, 24, 0, 23},
  };
  for (const auto& c : cases) {
    Machine m;
    // A new machine shows its key line, so only the cases without one have to send anything.
    // Hiding it moves the lower limit from row 23 to row 24.
    if (!c.key_line) console_output(m, "\x1b[>1h");
    locate_cursor(m, c.column, c.row);
    expect_cursor(m, c.want_column, c.want_row);
  }
}

TEST(ConsoleDriver, KeyTableReadsBackAndLabelsTheKeyLine) {
  Machine m;
  FunctionKeyTable table;
  // Fills the table with values from 21h to 7Ah, none of them zero, so the comparison after
  // reading back covers bytes outside the two slots set below.
  for (int i = 0; i < FUNCTION_KEY_TABLE_SIZE; ++i) table[i] = static_cast<uint8_t>(0x21 + i % 90);
  // FEh marks a slot with a label: five label bytes follow, then the bytes the key sends up to a
  // zero. The literal is split because C and 1 would otherwise be read as more hex digits.
  std::memcpy(&table[function_key_offset(0)],
              "\xfe"
              "C1   \x1bS\0",
              9);
  std::memcpy(&table[function_key_offset(5)], "dir a:\r\0", 8);
  set_function_keys(m, table);
  FunctionKeyTable back{};
  get_function_keys(m, back);
  EXPECT_EQ(back, table);

  std::string keys = row_text(m.vram, 24);
  // The five label bytes are padded to six cells. Slot 5 has no FEh, so its label is the first six
  // bytes it sends.
  EXPECT_EQ(keys.substr(4, 6), "C1    ");
  EXPECT_EQ(keys.substr(42, 6), "dir a:");
  EXPECT_EQ(m.vram.attr[24 * 80 + 4], 0xE5);
  EXPECT_EQ(m.vram.attr[24 * 80 + 47], 0xE5);
  // Column 41 lies just before the label of slot 5 and keeps the plain attribute; the reversed
  // cells run from 42 to 47.
  EXPECT_EQ(m.vram.attr[24 * 80 + 41], 0xE1);

  console_output(m, "\x1b[>1h");
  set_function_keys(m, default_function_keys());  // a hidden key line is not drawn
  EXPECT_EQ(row_text(m.vram, 24), std::string(80, ' '));
}

}  // namespace
