// The listing drawn cell for cell on hand-filled stores: where each entry goes in both
// layouts, the line and detail texts, the look of each entry state, the page counter and
// the status fields, and figures too wide for their fields.
#include "listing/listing_display.h"

#include <gtest/gtest.h>

#include "console/screen_writer.h"
#include "listing/sort_orders.h"
#include "listing_fixture.h"

namespace {

using kavri::ENTRY_DIR;
using kavri::ENTRY_MARKED;
using kavri::ENTRY_REMOVED;
using kavri::ENTRY_UNMARKED;
using listing_test::dos_date;
using listing_test::dos_time;
using listing_test::Entry;
using listing_test::ListingFixture;

// Both layouts start at row 3 and fill 20 rows of a column before moving right. The short layout
// has five columns 17 cells apart, 100 entries a page; the long one has two columns 41 apart, 40 a
// page. Index 149 in the short layout is slot 49 of page 1: column 2 * 17 = 34, row 3 + 9 = 12.
TEST(ListingDisplay, CellPositionsOfBothLayouts) {
  struct Case {
    bool long_mode;
    int index, column, row;
  } cases[] = {
      {false, 0, 0, 3},   {false, 19, 0, 22},   {false, 20, 17, 3}, {false, 99, 68, 22},
      {false, 100, 0, 3}, {false, 149, 34, 12}, {true, 0, 0, 3},    {true, 20, 41, 3},
      {true, 39, 41, 22}, {true, 40, 0, 3},
  };
  for (const Case& c : cases) {
    ListingFixture f;
    f.p().settings.detail_layout = c.long_mode;
    // Must follow the change of detail_layout and come before fill_files(): the fixture has
    // already set the mode for the default layout, and fill() divides by entries_per_page to find
    // the last page.
    kavri::set_listing_mode(f.p());
    f.fill_files(150);
    f.p().view.current_page = static_cast<int16_t>(c.index / f.p().view.entries_per_page);
    kavri::draw_page(f.p());
    char name[8];
    std::snprintf(name, sizeof name, "f%03d", c.index);
    EXPECT_EQ(f.cells(c.column, c.row, 4), name) << c.index << (c.long_mode ? " long" : "");
    // White even for index 0, where the cursor stands after fill(): draw_page() leaves the
    // highlight to draw_cursor_entry().
    EXPECT_EQ(f.attr(c.column, c.row), kavri::ATTR_WHITE);
  }
}

TEST(ListingDisplay, SlotsAfterTheLastEntryAreBlank) {
  ListingFixture f;
  f.fill_files(150);
  // Page 0 is drawn first so that slot 50 holds f050; without it the blank cells below would prove
  // nothing.
  f.p().view.current_page = 0;
  kavri::draw_page(f.p());
  f.p().view.current_page = 1;
  kavri::draw_page(f.p());
  // Entry 150 would stand in slot 50: column 34, row 13; the old page's name is gone.
  EXPECT_EQ(f.cells(34, 13, 12), std::string(12, ' '));
  EXPECT_EQ(f.attr(34, 13), kavri::ATTR_WHITE);
  // Pages are kept from 0 and shown from 1: last_page is 149 / 100 = 1, shown as 2.
  EXPECT_EQ(f.cells(0, 1, 80).substr(60), "150 Files Page  2/ 2");
}

struct LineCase {
  const char* what;
  Entry entry;
  bool kilobytes;
  const char* line;
};

// The seconds are stored but appear in none of the texts, which end at 13:45.
const uint16_t DATE = dos_date(1995, 6, 15), TIME = dos_time(13, 45, 30);

// Sizes in K round up, so 1 and 1,024 bytes give 1 and 1,025 gives 2. The K form also adds the
// attributes and drops the dashes from the date. In the byte form 999,999,999 exactly fills the 11
// columns before the date's blank; 4,294,967,295 needs 13, so it becomes 4,194,304K, and in the
// narrower K field 4,096M. Years count from 1980 and show two digits: field 21 is 2001, shown as
// 01.
const LineCase LINE_CASES[] = {
    {"program",
     {"prog    .exe", ENTRY_UNMARKED, 1, DATE, TIME, 0x20},
     false,
     "prog    .exe*          1 95-06-15 13:45"},
    {"two-letter extension",
     {"prog    .ex ", ENTRY_UNMARKED, 1024, DATE, TIME, 0x20},
     false,
     "prog    .ex        1,024 95-06-15 13:45"},
    {"batch file upper case",
     {"RUN     .BAT", ENTRY_UNMARKED, 1025, DATE, TIME, 0x20},
     false,
     "RUN     .BAT*      1,025 95-06-15 13:45"},
    {"one byte in K",
     {"a           ", ENTRY_UNMARKED, 1, DATE, TIME, 0x20},
     true,
     "a                  1 -a--w 950615 13:45"},
    {"1,024 bytes in K",
     {"a           ", ENTRY_UNMARKED, 1024, DATE, TIME, 0x20},
     true,
     "a                  1 -a--w 950615 13:45"},
    {"1,025 bytes in K",
     {"a           ", ENTRY_UNMARKED, 1025, DATE, TIME, 0x23},
     true,
     "a                  2 -a-ho 950615 13:45"},
    {"no attributes",
     {"a           ", ENTRY_UNMARKED, 0, DATE, TIME, 0x00},
     true,
     "a                  0 ----w 950615 13:45"},
    {"directory",
     {"src", ENTRY_DIR, 0, DATE, TIME, 0x10},
     false,
     "src         /            95-06-15 13:45"},
    {"directory in K",
     {"src", ENTRY_DIR, 0, DATE, TIME, 0x10},
     true,
     "src         /        d---w 950615 13:45"},
    {"year field 19",
     {"a           ", ENTRY_UNMARKED, 0, dos_date(1999, 12, 31), 0, 0x20},
     false,
     "a                      0 99-12-31 00:00"},
    {"year field 21",
     {"a           ", ENTRY_UNMARKED, 0, dos_date(2001, 1, 2), 0, 0x20},
     false,
     "a                      0 01-01-02 00:00"},
    {"largest size in bytes",
     {"big         ", ENTRY_UNMARKED, 4'294'967'295u, DATE, TIME, 0x20},
     false,
     "big           4,194,304K 95-06-15 13:45"},
    {"largest size in K",
     {"big         ", ENTRY_UNMARKED, 4'294'967'295u, DATE, TIME, 0x20},
     true,
     "big           4,096M -a--w 950615 13:45"},
    {"just fits in bytes",
     {"big         ", ENTRY_UNMARKED, 999'999'999u, DATE, TIME, 0x20},
     false,
     "big          999,999,999 95-06-15 13:45"},
};

TEST(ListingDisplay, EntryLines) {
  for (const LineCase& c : LINE_CASES) {
    ListingFixture f;
    f.fill({c.entry});
    f.p().settings.kilobyte_sizes = c.kilobytes;
    const std::string line = kavri::format_entry_line(f.p(), 0);
    EXPECT_EQ(line, c.line) << c.what;
    // Two lines stand side by side at columns 0 and 41, so 39 cells leave a gap of two and end on
    // the screen's last column, 79.
    EXPECT_EQ(line.size(), 39u) << c.what;
  }
}

// The detail line always has attributes and a dashed date; kilobyte_sizes changes only the size,
// which then carries its own K. The attribute letters stand in fixed places: 21h is archive plus
// read-only, giving "-a--o", and 06h is hidden plus system, giving "--shw". A zero date is printed
// as it is, with month and day 00.
TEST(ListingDisplay, DetailLine) {
  struct Case {
    const char* what;
    Entry entry;
    bool kilobytes;
    const char* details;
  } cases[] = {
      {"synthetic ..",
       {"..", ENTRY_DIR, 0, 0, 0, 0x10},
       false,
       "d---w   < dir >   80-00-00 00:00 ..          /"},
      {"file in bytes",
       {"prog    .exe", ENTRY_UNMARKED, 1025, DATE, TIME, 0x21},
       false,
       "-a--o       1,025 95-06-15 13:45 prog    .exe*"},
      {"file in K",
       {"prog    .exe", ENTRY_UNMARKED, 1025, DATE, TIME, 0x20},
       true,
       "-a--w          2K 95-06-15 13:45 prog    .exe*"},
      {"directory in K",
       {"src", ENTRY_DIR, 0, DATE, TIME, 0x10},
       true,
       "d---w   < dir >   95-06-15 13:45 src         /"},
      {"largest size",
       {"big         ", ENTRY_UNMARKED, 4'294'967'295u, DATE, TIME, 0x06},
       false,
       "--shw  4,194,304K 95-06-15 13:45 big          "},
  };
  for (const auto& c : cases) {
    ListingFixture f;
    f.fill({c.entry});
    f.p().settings.kilobyte_sizes = c.kilobytes;
    kavri::draw_entry_details(f.p(), 0);
    // The field runs from column 34 to the right edge, 34 + 46 = 80, so a text one cell longer
    // would not fit the row.
    EXPECT_EQ(f.cells(34, 2, 46), c.details) << c.what;
    EXPECT_EQ(f.attr(34, 2), kavri::ATTR_WHITE_UNDERLINE);
    EXPECT_EQ(f.attr(79, 2), kavri::ATTR_WHITE_UNDERLINE);
  }
}

TEST(ListingDisplay, LookOfEachStateAndOfTheCursor) {
  struct Case {
    int16_t state;
    pc98::TextAttr normal, cursor;
    bool blank;
  } cases[] = {
      {ENTRY_UNMARKED, kavri::ATTR_WHITE, kavri::ATTR_YELLOW_REVERSE, false},
      {ENTRY_MARKED, kavri::ATTR_CYAN_REVERSE, kavri::ATTR_WHITE_REVERSE, false},
      {ENTRY_DIR, kavri::ATTR_WHITE_UNDERLINE, kavri::ATTR_WHITE_REVERSE, false},
      {ENTRY_REMOVED, kavri::ATTR_WHITE, kavri::ATTR_YELLOW_REVERSE, true},
  };
  for (const auto& c : cases) {
    ListingFixture f;
    f.fill({{"abc", c.state}});
    // The cursor look is drawn before the normal one because draw_entry() blanks the whole cell of
    // a directory, which would set column 3 to white and spoil the check for an untouched
    // attribute.
    kavri::draw_cursor_entry(f.p(), 0);
    EXPECT_EQ(f.attr(0, 3), c.cursor) << c.state;
    // A short name is reversed over its own length only.
    EXPECT_EQ(f.attr(3, 3), pc98::TextAttr{0}) << c.state;
    kavri::draw_entry(f.p(), 0);
    // A removed entry still has its index and its cell; only its name gives way to 12 blanks.
    // Under the cursor it looks like an unmarked entry.
    if (c.blank) {
      EXPECT_EQ(f.cells(0, 3, 12), std::string(12, ' '));
    } else {
      EXPECT_EQ(f.cells(0, 3, 3), "abc") << c.state;
    }
    EXPECT_EQ(f.attr(0, 3), c.normal) << c.state;
  }
  // A directory first blanks its whole cell.
  ListingFixture f;
  f.fill({{"abc", ENTRY_DIR}});
  kavri::draw_entry(f.p(), 0);
  EXPECT_EQ(f.cells(0, 3, 12), "abc         ");
  // The underline of a directory does not reach the end of the cell; the blanking leaves plain
  // white there.
  EXPECT_EQ(f.attr(11, 3), kavri::ATTR_WHITE);
}

TEST(ListingDisplay, LayoutSwitchKeepsTheCursorEntry) {
  ListingFixture f;
  f.fill_files(300);
  kavri::Program& p = f.p();
  p.view.cursor_index = 250;
  p.view.current_page = 2;
  kavri::draw_page(p);
  EXPECT_EQ(f.cells(60, 1, 20), "300 Files Page  3/ 3");
  // The layout key, as the main loop performs it.
  p.settings.detail_layout = true;
  // The steps depend on each other: this call sets entries_per_page from the new layout, and both
  // page numbers are divided by it. With 40 a page, the last page is 299 / 40 = 7 and the cursor's
  // is 250 / 40 = 6, shown as 7/ 8. That page holds entries 240 to 279, with 250 in slot 10, row
  // 13.
  kavri::set_listing_mode(p);
  p.view.last_page = static_cast<int16_t>(p.store.last_index() / p.view.entries_per_page);
  p.view.current_page = static_cast<int16_t>(p.view.cursor_index / p.view.entries_per_page);
  kavri::draw_page(p);
  // Comes after draw_page(), which would paint the entry in its normal look again.
  kavri::draw_cursor_entry(p, p.view.cursor_index);
  EXPECT_EQ(f.cells(60, 1, 20), "300 Files Page  7/ 8");
  EXPECT_EQ(f.cells(0, 3, 4), "f240");
  EXPECT_EQ(f.cells(41, 22, 4), "f279");
  EXPECT_EQ(f.cells(0, 13, 4), "f250");
  EXPECT_EQ(f.attr(0, 13), kavri::ATTR_YELLOW_REVERSE);
  // In the long layout the highlight covers the whole 39-cell line, columns 0 to 38, not just the
  // name.
  EXPECT_EQ(f.attr(38, 13), kavri::ATTR_YELLOW_REVERSE);
}

// With no entries the fixture holds the last index at 0 or above, so the listing still counts as
// one page, shown as 1/ 1.
TEST(ListingDisplay, EmptyListingCounter) {
  ListingFixture f;
  f.fill({});
  kavri::draw_page(f.p());
  EXPECT_EQ(f.cells(60, 1, 20), "  0 Files Page  1/ 1");
  EXPECT_EQ(f.cells(0, 3, 12), std::string(12, ' '));
}

TEST(ListingDisplay, SortLabelAndVerifyIndicator) {
  // Indexed by the sort order's number; order 0 shows four blanks, underlined but not reversed.
  const char* labels[] = {"    ", "name", ".ext", "time", "size"};
  for (int mode = 0; mode <= 4; ++mode) {
    ListingFixture f;
    f.p().settings.sort_order = mode;
    // Alternates with the mode so that one loop sees both looks of the indicator, whose text stays
    // the same.
    f.p().settings.verify_copies = mode % 2;
    f.fill({});
    kavri::draw_status_fields(f.p(), "A:\\");
    EXPECT_EQ(f.cells(61, 0, 4), labels[mode]);
    const bool reversed = (f.attr(61, 0) & pc98::ATTR_REVERSE) != 0;
    EXPECT_EQ(reversed, mode != 0) << mode;
    EXPECT_TRUE(f.attr(61, 0) & pc98::ATTR_UNDERLINE);
    EXPECT_EQ(f.cells(75, 0, 5), "nb/tk");
    EXPECT_EQ(f.attr(75, 0), mode % 2 ? kavri::ATTR_WHITE_REVERSE : kavri::ATTR_WHITE_UNDERLINE);
  }
}

}  // namespace

namespace {

TEST(FreeSpace, FiguresKeepTheirField) {
  struct Case {
    const char* quota;
    bool kilobytes;
    const char* shown;  // "" when only the shape can be known
  } cases[] = {
      {",quota=123456789", false, "Free 123,456,789"},
      {",quota=123456789", true, "Free    120,564K"},
      {",quota=0", false, "Free           0"},
      {"", false, ""},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    ListingFixture f;
    // Options must be changed before the first f.p(), which starts the program with them.
    f.options.kavmount += c.quota;
    f.p().settings.kilobyte_sizes = c.kilobytes;
    kavri::draw_free_space(f.p(), "A:\\");
    // The label and its blank take 5 of the 16 cells, leaving 11 for the figure, just enough for
    // 123,456,789. In K it rounds up: 123,456,789 / 1,024 is 120,563.3, shown as 120,564K.
    const std::string field = f.cells(28, 0, 16);
    if (*c.shown) {
      EXPECT_EQ(field, c.shown) << c.quota;
    } else {
      // The host's own disk: whatever its size, the figure ends within the field.
      EXPECT_EQ(field.substr(0, 5), "Free ");
      EXPECT_NE(std::string("0123456789KMGT").find(field.back()), std::string::npos) << field;
    }
    // Column 44 is the first cell after the field; code 0 there shows that the figure did not run
    // over.
    EXPECT_EQ(f.code(44, 0), 0) << field;
  }
}

// The quota is set apart from the S: part of the mount text, so finding that same figure for S:
// shows that the request was followed to A:.
TEST(FreeSpace, ASubstitutedDriveShowsTheDriveBehindIt) {
  ListingFixture f(",quota=123456789;S=,subst=A:\\SUB");
  f.tree.dir("sub");
  kavri::draw_free_space(f.p(), "S:\\");
  EXPECT_EQ(f.cells(28, 0, 16), "Free 123,456,789");
}

}  // namespace
