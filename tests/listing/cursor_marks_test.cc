// Cursor moves and marks on hand-filled stores: where each move lands and on which page,
// what a move redraws, the marked sum, and where the cursor stands after a read or a sort.
#include "listing/cursor_marks.h"

#include <gtest/gtest.h>

#include "console/screen_writer.h"
#include "listing/listing_display.h"
#include "listing/sort_orders.h"
#include "listing_fixture.h"

namespace {

using kavri::ENTRY_DIR;
using kavri::ENTRY_MARKED;
using kavri::ENTRY_UNMARKED;
using listing_test::Entry;
using listing_test::ListingFixture;
using Move = void (*)(kavri::Program&);

// from and to are entry indices over the whole listing, not slots on a page, and page counts from
// 0.
struct MoveCase {
  const char* what;
  int entries;
  bool long_mode;
  Move move;
  int from;
  int to;
  int page;  // the page shown afterwards
};

// The short layout has 100 entries a page in columns of 20, so 45 entries fill slots 0-19, 20-39
// and 40-44. Left from 10 would wrap to slot 50, which is empty, and lands on 30 instead; left
// from 3 finds 43. On a full page, right from 185 (slot 85) wraps within page 1 to 105. The long
// layout has two columns, so left from 5 gives 25, and right from 42 has no second column to go
// to.
const MoveCase MOVE_CASES[] = {
    {"left from the first column", 45, false, kavri::cursor_left, 10, 30, 0},
    {"left to a shorter column", 45, false, kavri::cursor_left, 3, 43, 0},
    {"left", 45, false, kavri::cursor_left, 43, 23, 0},
    {"right to the first column", 45, false, kavri::cursor_right, 43, 3, 0},
    {"right past the last entry", 45, false, kavri::cursor_right, 30, 10, 0},
    {"right", 45, false, kavri::cursor_right, 5, 25, 0},
    {"left in the long layout", 45, true, kavri::cursor_left, 5, 25, 0},
    {"right on the second long page", 45, true, kavri::cursor_right, 42, 42, 1},
    {"right from the last column of a page", 250, false, kavri::cursor_right, 185, 105, 1},
    {"down", 45, false, kavri::cursor_down, 10, 11, 0},
    {"down onto the next page", 250, false, kavri::cursor_down, 99, 100, 1},
    {"down wraps to the first entry", 250, false, kavri::cursor_down, 249, 0, 0},
    {"up", 45, false, kavri::cursor_up, 10, 9, 0},
    {"up onto the previous page", 250, false, kavri::cursor_up, 200, 199, 1},
    {"up wraps to the last entry", 250, false, kavri::cursor_up, 0, 249, 2},
    {"step down stops on the last entry", 45, false, kavri::cursor_step_down, 44, 44, 0},
    {"step down onto the next page", 250, false, kavri::cursor_step_down, 199, 200, 2},
    {"step up stops on the first entry", 45, false, kavri::cursor_step_up, 0, 0, 0},
    {"step up onto the previous page", 250, false, kavri::cursor_step_up, 100, 99, 0},
    {"previous page on the first page", 250, false, kavri::page_back, 42, 0, 0},
    {"previous page lands on its last slot", 250, false, kavri::page_back, 230, 199, 1},
    {"next page", 250, false, kavri::page_forward, 42, 100, 1},
    {"next page on the last page", 250, false, kavri::page_forward, 210, 249, 2},
    {"next page on the last entry", 250, false, kavri::page_forward, 249, 249, 2},
    {"home", 250, false, kavri::cursor_home, 230, 0, 0},
};

TEST(CursorMoves, LandOnTheRightEntryAndPage) {
  for (const MoveCase& c : MOVE_CASES) {
    ListingFixture f;
    f.p().settings.detail_layout = c.long_mode;
    // The layout must be set before the page is worked out below, as entries_per_page depends on
    // it.
    kavri::set_listing_mode(f.p());
    f.fill_files(c.entries);
    kavri::ListingView& v = f.p().view;
    v.cursor_index = static_cast<int16_t>(c.from);
    // The page has to agree with the cursor before the move: in the short layout entry 230 belongs
    // to page 2.
    v.current_page = static_cast<int16_t>(c.from / v.entries_per_page);
    // A move within a page redraws only the cells it affects, so the page must already be on the
    // screen.
    kavri::draw_page(f.p());
    c.move(f.p());
    EXPECT_EQ(v.cursor_index, c.to) << c.what;
    EXPECT_EQ(v.current_page, c.page) << c.what;
    // The cursor is drawn where it now stands.
    const int slot = c.to % v.entries_per_page;
    // The slot is the position within the page, for example 199 % 100 = 99; cell_column and
    // cell_row turn it into screen coordinates.
    EXPECT_EQ(f.attr(v.cell_column[slot], v.cell_row[slot]), kavri::ATTR_YELLOW_REVERSE) << c.what;
  }
}

TEST(CursorMoves, AMoveWithinAPageRedrawsOnlyTwoCells) {
  ListingFixture f;
  f.fill_files(45);
  kavri::draw_page(f.p());
  kavri::draw_cursor_entry(f.p(), 0);
  // A cell the move has no business with; a page redraw would restore it.
  const int junk = 80 * 10 + 40;
  // Cell 840 is row 10, column 40. The mark survives only if no move draws the whole page.
  f.machine.vram.code[junk] = '#';
  // A copy of the whole VRAM, taken after the cursor is drawn, so the count below sees only what
  // the moves changed.
  const auto before = f.machine.vram;
  // The cursor goes from 0 to 1, to 21 and back to 1. Entry 21 must get its old look back exactly,
  // or its cells would add to the count.
  kavri::cursor_down(f.p());
  kavri::cursor_right(f.p());
  kavri::cursor_left(f.p());
  int changed = 0;
  for (int i = 0; i < pc98::TEXT_CELLS; ++i) {
    // A cell counts once, whether its code, its attribute or both differ.
    changed += before.code[i] != f.machine.vram.code[i] || before.attr[i] != f.machine.vram.attr[i];
  }
  EXPECT_EQ(f.machine.vram.code[junk], '#');
  // Entry 0 lost the cursor, entry 1 has it: twelve cells each.
  EXPECT_EQ(changed, 24);
  EXPECT_EQ(f.attr(0, 3), kavri::ATTR_WHITE);
  EXPECT_EQ(f.attr(0, 4), kavri::ATTR_YELLOW_REVERSE);
}

TEST(Marks, MarkedSumRoundsEachFileUpToAKilobyte) {
  ListingFixture f;
  // The sizes lie around the rounding edge: 1 counts as 1024, 1024 stays, 1025 becomes 2048 and 0
  // adds nothing, 4096 in all.
  f.fill({{"one         ", ENTRY_UNMARKED, 1},
          {"kilo        ", ENTRY_UNMARKED, 1024},
          {"more        ", ENTRY_UNMARKED, 1025},
          {"empty       ", ENTRY_UNMARKED, 0}});
  for (int i = 0; i < 4; ++i) {
    kavri::toggle_mark(f.p());
    // Unlike cursor_down this stops on the last entry, so the loop ends on entry 3 and does not
    // wrap to the first.
    kavri::cursor_step_down(f.p());
  }
  EXPECT_EQ(f.p().store.marked_sum, 4096u);
  EXPECT_TRUE(kavri::any_marked(f.p()));
  kavri::draw_marked_sum(f.p());
  // The field is 15 cells wide from column 45, with the number set to the right.
  EXPECT_EQ(f.cells(45, 0, 15), "Sum       4,096");
  f.p().settings.kilobyte_sizes = true;
  kavri::draw_marked_sum(f.p());
  EXPECT_EQ(f.cells(45, 0, 15), "Sum          4K");
  // The cursor stayed on the last file, and toggling there unmarks it again.
  EXPECT_EQ(f.p().view.cursor_index, 3);
  kavri::cursor_home(f.p());
  kavri::toggle_mark(f.p());
  // Unmarking "one" takes off its rounded 1024 bytes, not its real size of 1: 4096 - 1024 = 3072.
  EXPECT_EQ(f.p().store.marked_sum, 3072u);
}

TEST(Marks, DirectoriesAreNeverMarked) {
  ListingFixture f;
  f.fill({{"..", ENTRY_DIR}, {"sub", ENTRY_DIR}, {"a           ", ENTRY_UNMARKED, 10}});
  // The cursor is on "..", so this toggle must change nothing.
  kavri::toggle_mark(f.p());
  kavri::set_all_marks(f.p(), true);
  EXPECT_EQ(f.p().store.state(0), ENTRY_DIR);
  EXPECT_EQ(f.p().store.state(1), ENTRY_DIR);
  EXPECT_EQ(f.p().store.state(2), ENTRY_MARKED);
  // Reversing skips directories too: only the file changes, back to unmarked, which leaves no
  // marks and a sum of 0.
  kavri::reverse_marks(f.p());
  EXPECT_EQ(f.p().store.state(0), ENTRY_DIR);
  EXPECT_EQ(f.p().store.state(2), ENTRY_UNMARKED);
  EXPECT_FALSE(kavri::any_marked(f.p()));
  EXPECT_EQ(f.p().store.marked_sum, 0u);
}

TEST(Marks, ReverseTwiceRestoresMarksAndSumOverPages) {
  ListingFixture f;
  // Sizes grow with the index, so the sum depends on which files are marked and not just on how
  // many.
  f.fill_files(230, [](int i) { return static_cast<uint32_t>(i * 700); });
  for (int i : {0, 5, 99, 100, 229}) f.p().store.set_state(i, ENTRY_MARKED);
  // set_state above changes only the entry, so the sum has to be worked out afresh before it can
  // serve as the reference.
  kavri::recompute_marked_sum(f.p());
  const auto states = f.states();
  const uint64_t sum = f.p().store.marked_sum;
  // Page and cursor are set by hand and must agree: entry 150 is on page 1. The marks lie on all
  // three pages, so reversing has to reach beyond the one shown.
  f.p().view.current_page = 1;
  f.p().view.cursor_index = 150;
  kavri::reverse_marks(f.p());
  EXPECT_EQ(f.p().store.state(1), ENTRY_MARKED);
  EXPECT_EQ(f.p().store.state(5), ENTRY_UNMARKED);
  EXPECT_NE(f.p().store.marked_sum, sum);
  kavri::reverse_marks(f.p());
  EXPECT_EQ(f.states(), states);
  EXPECT_EQ(f.p().store.marked_sum, sum);
  // The page shown before is shown again, with the cursor.
  EXPECT_EQ(f.p().view.current_page, 1);
  EXPECT_EQ(f.cells(0, 3, 12), "f100        ");
  // Slot 50 is the eleventh row of the third column: column 2 * 17 = 34, row 3 + 10 = 13.
  EXPECT_EQ(f.attr(34, 13), kavri::ATTR_YELLOW_REVERSE);  // entry 150: slot 50
}

TEST(Marks, MarkAllAndUnmarkAll) {
  ListingFixture f;
  f.fill({{"sub", ENTRY_DIR},
          {"a           ", ENTRY_UNMARKED, 1},
          {"b           ", ENTRY_UNMARKED, 2048}});
  kavri::set_all_marks(f.p(), true);
  // The one-byte file counts as a full kilobyte, and the directory adds nothing.
  EXPECT_EQ(f.p().store.marked_sum, 1024u + 2048u);
  kavri::set_all_marks(f.p(), false);
  EXPECT_EQ(f.p().store.marked_sum, 0u);
  EXPECT_FALSE(kavri::any_marked(f.p()));
}

TEST(Marks, TotalsBeyondFourGigabytesDoNotWrap) {
  ListingFixture f;
  // This is the largest 32-bit size. Rounding it up to a kilobyte gives 4,294,967,296, which no
  // longer fits 32 bits, so already the rounding of one file needs a wider type.
  f.fill_files(500, [](int) { return 4'294'967'295u; });
  kavri::set_all_marks(f.p(), true);
  EXPECT_EQ(f.p().store.marked_sum, 500ull * 4'294'967'296ull);
  // 2,147,483,648,000 bytes do not fit eleven columns; the field keeps its width.
  kavri::draw_marked_sum(f.p());
  // The sum is too wide even in kilobytes, so it is shown in megabytes: 2,147,483,648,000 /
  // 1,048,576 = 2,048,000.
  EXPECT_EQ(f.cells(45, 0, 15), "Sum  2,048,000M");
  // Column 60 is the first cell after the field (45 to 59) and must stay untouched.
  EXPECT_EQ(f.code(60, 0), 0);
}

// left_dir is a full path ending in a backslash, while the two names are in the stored form, files
// padded to twelve characters.
struct PlaceCase {
  const char* what;
  std::string left_dir, cursor_name, following;
  int expected;
};

TEST(PlaceCursorAfterRead, FindsTheEntryAndItsPage) {
  // The longer src2 stands before src, so a search that accepted a mere prefix would stop at index
  // 1.
  std::vector<Entry> entries = {{"..", ENTRY_DIR}, {"src2", ENTRY_DIR}, {"src", ENTRY_DIR}};
  for (int i = 0; i < 150; ++i) {
    // Adding 1000 and dropping the first digit pads with zeros: 7 gives 1007, then "007". The
    // files f000 to f149 take indices 3 to 152, so f120 is at 123.
    std::string name = "f" + std::to_string(1000 + i).substr(1);
    name.resize(12, ' ');
    entries.push_back({name});
  }
  entries.push_back({"sub", ENTRY_DIR});  // a directory on page 2
  // The cases also fix the precedence: the cursor name goes before the directory left, and the
  // following entry counts only when the cursor name is not found. The last entry is the fallback
  // for a lost name, the first one for a lost directory.
  const PlaceCase cases[] = {
      {"the directory left", "A:\\TOP\\SUB\\", "", "", 153},
      {"the directory left, only its last component", "A:\\SUB\\SRC\\", "", "", 2},
      {"an exact name before a longer one", "", "src", "", 2},
      {"a file by its stored name", "", "f120        ", "", 123},
      {"the cursor name overrides the directory left", "A:\\SUB\\", "f001        ", "", 4},
      {"the following entry of a deleted one", "", "gone        ", "f140        ", 143},
      {"otherwise the last entry", "", "gone        ", "gone2       ", 153},
      {"nothing to go by", "", "", "", 0},
      {"a directory left that is not here", "A:\\NOPE\\", "", "", 0},
  };
  for (const PlaceCase& c : cases) {
    ListingFixture f;
    f.fill(entries);
    kavri::place_cursor_after_read(f.p(), {c.left_dir, c.cursor_name, c.following});
    EXPECT_EQ(f.p().view.cursor_index, c.expected) << c.what;
    // The fixture is in the short layout with 100 entries a page, so index 123 must show page 1.
    EXPECT_EQ(f.p().view.current_page, c.expected / 100) << c.what;
  }
}

TEST(PlaceCursorAfterRead, TheCursorStaysOnItsEntryAcrossASort) {
  ListingFixture f;
  f.fill({{"c           ", ENTRY_UNMARKED, 5},
          {"a           ", ENTRY_UNMARKED, 1},
          {"b           ", ENTRY_UNMARKED, 9}});
  f.p().view.cursor_index = 0;  // on c
  for (int mode : {kavri::SORT_NAME, kavri::SORT_SIZE, kavri::SORT_NONE}) {
    // The name is copied before the sort, because afterwards the same index may hold another
    // entry.
    const std::string cursor_name = f.p().store.name(f.p().view.cursor_index);
    f.p().settings.sort_order = mode;
    kavri::sort_entries(f.p());
    kavri::place_cursor_after_read(f.p(), {"", cursor_name, ""});
    // By name c is at index 2, by size at 1 (sizes 1, 5, 9), and with SORT_NONE it stays at 1.
    EXPECT_STREQ(f.p().store.name(f.p().view.cursor_index), "c           ") << mode;
  }
  EXPECT_EQ(f.p().view.cursor_index, 1);  // size order kept: a, c, b
}

}  // namespace
