// The path history: adding paths, the fitted texts, kavpath.def read and written through the
// DOS layer (also on a full and a write-protected disk), and the history screen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/screen_writer.h"
#include "listing/listing_fixture.h"
#include "navigation/history_entries.h"
#include "navigation/history_file.h"
#include "navigation/history_screen.h"
#include "support/screen_texts.h"

namespace {

using listing_test::ListingFixture;

// The program directory is the root of the tree (A:\), where the tests put kavpath.def.
kavri::Program& history_program(ListingFixture& f) {
  // The tests lean on p() for the machine and the mounted tree, so options such as kavmount are
  // set before this helper is called.
  kavri::Program& p = f.p();
  p.program_dir = "A:\\";
  // An EXPECT, since an ASSERT cannot be used in a function that returns a value. When allocation
  // fails the test is marked failed but still runs on.
  EXPECT_TRUE(kavri::allocate_history(p));
  return p;
}

// The listed paths, newest first, as strings of their own: a list taken before a later add or load
// still holds the old state to compare with.
std::vector<std::string> entries(const kavri::Program& p) {
  std::vector<std::string> out;
  for (int i = 0; i < p.history.count(); ++i) out.emplace_back(p.history.entry(i));
  return out;
}

// Reads past the DOS layer, straight from the host. Binary mode keeps CR LF as stored, and a file
// that cannot be opened gives "", the same as an empty one.
std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Paths are stored in display form: lower case, "/" as separator and no separator at the end,
// except that a root keeps its own, "a:/". Repeats are found in that form, so "A:\DOS" matches the
// stored "a:/dos".
TEST(HistoryAdd, DisplayFormFrontAndCapacity) {
  ListingFixture f;
  kavri::Program& p = history_program(f);
  kavri::history_add(p, "A:\\DOS\\");
  kavri::history_add(p, "A:\\");
  kavri::history_add(p, "a:/src/*.c");
  EXPECT_EQ(entries(p), (std::vector<std::string>{"a:/src/*.c", "a:/", "a:/dos"}));
  kavri::history_add(p, "A:\\DOS");  // already there: to the front, the count stays
  EXPECT_EQ(entries(p), (std::vector<std::string>{"a:/dos", "a:/src/*.c", "a:/"}));
  // A path longer than a line holds is not taken, and neither is nothing.
  kavri::history_add(p, "A:\\" + std::string(77, 'x'));
  kavri::history_add(p, "");
  EXPECT_EQ(p.history.count(), 3);
  // 3 + 76 = 79 characters is the longest path taken; the refused one above had 80.
  kavri::history_add(p, "A:\\" + std::string(76, 'x'));
  EXPECT_EQ(p.history.entry(0).size(), 79u);

  // Forty new paths push out all four older ones, so D0 ends at index 39.
  for (int i = 0; i < 40; ++i) kavri::history_add(p, "A:\\D" + std::to_string(i));
  EXPECT_EQ(p.history.count(), 40);
  EXPECT_EQ(p.history.entry(0), "a:/d39");
  EXPECT_EQ(p.history.entry(39), "a:/d0") << "the 41st and later paths dropped the oldest";
  // A repeat in the last place of a full list moves to the front and drops nothing: d1 slides from
  // 38 to 39.
  kavri::history_add(p, "a:/d0");
  EXPECT_EQ(p.history.count(), 40);
  EXPECT_EQ(p.history.entry(0), "a:/d0");
  EXPECT_EQ(p.history.entry(39), "a:/d1");

  p.settings.upper_case_names = true;
  kavri::history_add(p, "a:\\dos\\");
  EXPECT_EQ(p.history.entry(0), "A:/DOS");
}

TEST(HistoryTexts, CellAndLine) {
  const std::string path50 = "a:/" + std::string(20, 'm') + "/" + std::string(26, 'n');
  ASSERT_EQ(path50.size(), 50u);
  EXPECT_EQ(kavri::history_cell_text(path50), path50.substr(0, 17) + "....." + path50.substr(33));
  EXPECT_EQ(kavri::history_line_text(path50), path50 + std::string(21, ' '));
  EXPECT_EQ(kavri::history_cell_text("a:/dos"), "a:/dos" + std::string(33, ' '));
  // A path as long as the line is already shortened: 33 + 5 + 33 = 71.
  const std::string path71(71, 'p');
  EXPECT_EQ(kavri::history_line_text(path71),
            std::string(33, 'p') + "....." + std::string(33, 'p'));
  // Cuts that would split a double-byte character at either end leave it out whole; the dots
  // keep the width.
  const std::string kanji = "a:/" + std::string(7, 'k') + "\x95\x5c\x95\x5c\x95\x5c\x95\x5c" +
                            std::string(20, 'z') + "\x95\x5c" + std::string(16, 'e');
  // The text has 56 bytes. The first 17 would end on the lead byte at 16 and the last 17 would
  // begin with the trail byte at 39, so each end keeps 16 and 39 - 32 = 7 dots fill the middle.
  const std::string cell = kavri::history_cell_text(kanji);
  EXPECT_EQ(cell.size(), 39u);
  EXPECT_EQ(cell, "a:/kkkkkkk\x95\x5c\x95\x5c\x95\x5c......." + std::string(16, 'e'));
}

TEST(LoadHistory, FileForms) {
  std::string long_line;
  for (int i = 0; i < 500; ++i) long_line += static_cast<char>('a' + i % 26);
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += "a:/l" + std::to_string(i) + "\r\n";
  // In the cases below, leading blanks go but trailing ones stay. The Ctrl-Z literal is split
  // because the "a" after it would be read as part of the hex escape. The binary case gives its
  // length, 18, so that the string runs on past the NUL; the entry itself ends there.
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> newest_first;
  } cases[] = {
      {"CR LF, oldest first", "a:/one\r\na:/two\r\n", {"a:/two", "a:/one"}},
      {"bare LF, no final newline", "a:/one\na:/two", {"a:/two", "a:/one"}},
      {"comments, blanks and empty lines",
       "# saved paths\r\n  \t# indented comment\r\n\r\n   \t\r\n  a:/dos  \r\n\ta:/src\r\n",
       {"a:/src", "a:/dos  "}},
      {"repeats keep the last", "a:/a\na:/b\na:/a\n", {"a:/a", "a:/b"}},
      {"Ctrl-Z ends the file",
       "a:/a\r\n\x1a"
       "a:/b\r\n",
       {"a:/a"}},
      {"case and separators", "A:\\DOS\\\r\nA:\\\r\n", {"a:/", "a:/dos"}},
      {"binary bytes",
       std::string("\x01\x02\xff\xfe ABC\0def\na:/x\n", 18),
       {"a:/x", "\x01\x02\xff\xfe abc"}},
  };
  for (const Case& c : cases) {
    ListingFixture f;
    f.tree.file("kavpath.def", c.content);
    kavri::Program& p = history_program(f);
    // Loading replaces the list, so this entry must be missing from every result.
    kavri::history_add(p, "a:/before");
    EXPECT_EQ(kavri::load_history(p), 0) << c.what;
    EXPECT_EQ(entries(p), c.newest_first) << c.what;
  }

  ListingFixture f;
  kavri::Program& p = history_program(f);
  kavri::history_add(p, "a:/before");
  // Without a file the old entries are dropped all the same.
  EXPECT_EQ(kavri::load_history(p), -1) << "no file";
  EXPECT_EQ(p.history.count(), 0);

  f.tree.file("kavpath.def", long_line + "\n");
  ASSERT_EQ(kavri::load_history(p), 0);
  // Six pieces of 79 make 474 and the last has 26. Since 79 is 3 * 26 + 1, each piece starts one
  // letter later than the one before, so no two are equal and merge into one entry.
  ASSERT_EQ(p.history.count(), 7) << "500 characters in pieces of 79";
  EXPECT_EQ(p.history.entry(0), long_line.substr(474));
  EXPECT_EQ(p.history.entry(6), long_line.substr(0, 79));

  f.tree.file("kavpath.def", thousand);
  ASSERT_EQ(kavri::load_history(p), 0);
  EXPECT_EQ(p.history.count(), 40);
  // Loading keeps the first 40 lines of the file, unlike history_add, which makes room by dropping
  // the oldest.
  EXPECT_EQ(p.history.entry(0), "a:/l39");
  EXPECT_EQ(p.history.entry(39), "a:/l0");
}

TEST(SaveHistory, RoundTripInCrLf) {
  ListingFixture f;
  kavri::Program& p = history_program(f);
  for (const char* path : {"A:\\ONE\\", "A:\\", "A:\\TWO\\*.C", "A:\\ONE"}) {
    kavri::history_add(p, path);
  }
  const std::vector<std::string> before = entries(p);
  ASSERT_EQ(kavri::save_history(p), 0);
  // The file runs from oldest to newest, so adding its lines in order on loading rebuilds the same
  // list. "A:\ONE" was added twice and stands once, at its later place.
  EXPECT_EQ(read_host_file(f.tree.path("kavpath.def")), "a:/\r\na:/two/*.c\r\na:/one\r\n");
  EXPECT_FALSE(std::filesystem::exists(f.tree.path("kavpath.$$$")));
  kavri::history_add(p, "a:/other");
  ASSERT_EQ(kavri::load_history(p), 0);
  EXPECT_EQ(entries(p), before);
}

// A disk too full for the list, and a write-protected one: -1, and the old file stays whole.
TEST(SaveHistory, FailuresLeaveTheFileAsItWas) {
  for (const char* option : {",quota=20", ",ro"}) {
    ListingFixture f;
    testing_support::TempTree home;
    home.file("kavpath.def", "a:/old\r\n");
    f.options.kavmount += std::string(";K=") + home.root() + option;
    kavri::Program& p = history_program(f);
    p.program_dir = "K:\\";
    // Ten lines of 9 bytes with CR LF come to 90, too many for the small quota.
    for (int i = 0; i < 10; ++i) kavri::history_add(p, "a:/new" + std::to_string(i));
    EXPECT_EQ(kavri::save_history(p), -1) << option;
    EXPECT_EQ(read_host_file(home.path("kavpath.def")), "a:/old\r\n") << option;
    // A failed save must not leave its temporary file behind either.
    EXPECT_FALSE(std::filesystem::exists(home.path("kavpath.$$$"))) << option;
  }
}

TEST(HistoryScreen, EmptyHistoryShowsNothing) {
  ListingFixture f;
  kavri::Program& p = history_program(f);
  kavri::put_text_at(p, kavri::Column{0}, kavri::Row{5}, "listing", kavri::ATTR_WHITE);
  // No key is typed: the call has to return without waiting for one and before it clears the
  // listing.
  EXPECT_EQ(kavri::choose_from_history(p), std::nullopt);
  EXPECT_EQ(f.row(5).substr(0, 7), "listing");
}

TEST(HistoryScreen, ShowsMovesAndChooses) {
  struct Case {
    const char* what;
    std::string keys;
    std::optional<int> chosen;  // the index of the entry chosen
  } cases[] = {
      {"RET takes entry 0", "\r", 0},
      {"ESC takes nothing", "\x18\x1b", std::nullopt},
      {"down and up wrap", "\x05\r", 21},
      {"left from 1 goes to 21", "\x18\x13\r", 21},
      {"right from 21 back to 1", "\x05\x04\r", 1},
      {"left and right on 5 stay", "\x18\x18\x18\x18\x18\x13\x04\r", 5},
      {"TAB and letters do nothing", "\tx\r", 0},
  };
  for (const Case& c : cases) {
    ListingFixture f;
    kavri::Program& p = history_program(f);
    // Added from 21 down, so the number in each name is its index. The screen has two columns of
    // 20, and left and right move by 20 with wrapping: 1 pairs with 21, while 5 has no partner at
    // 25 and stays.
    for (int i = 21; i >= 0; --i) kavri::history_add(p, "a:/p" + std::to_string(i));
    ASSERT_EQ(p.history.entry(0), "a:/p0");
    f.host.type(c.keys);
    const std::optional<std::string> chosen = kavri::choose_from_history(p);
    if (c.chosen) {
      EXPECT_EQ(chosen, "a:/p" + std::to_string(*c.chosen)) << c.what;
    } else {
      EXPECT_EQ(chosen, std::nullopt) << c.what;
    }
    EXPECT_EQ(f.row(3), std::string(80, ' ')) << c.what << ": the listing area is left blank";
  }
}

TEST(HistoryScreen, Screen) {
  ListingFixture f;
  kavri::Program& p = history_program(f);
  const std::string long_path = "a:/" + std::string(20, 'm') + "/" + std::string(26, 'n');
  for (int i = 21; i >= 1; --i) kavri::history_add(p, "a:/p" + std::to_string(i));
  kavri::history_add(p, long_path);
  std::vector<std::string> rows;
  uint8_t highlighted = 0, normal = 0, line = 0;
  // Taken while the screen waits for a key, because leaving it blanks the listing area.
  f.host.then([&](const pc98::Machine& m) {
    for (int r : {2, 3, 4, 22, 24}) rows.push_back(pc98::row_text(m.vram, r));
    highlighted = m.vram.attr[3 * 80];
    normal = m.vram.attr[4 * 80];
    line = m.vram.attr[2 * 80 + 9];
  });
  f.host.type("\x1b");
  EXPECT_EQ(kavri::choose_from_history(p), std::nullopt);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].substr(9), long_path + std::string(21, ' '));
  EXPECT_EQ(rows[1].substr(0, 39), long_path.substr(0, 17) + "....." + long_path.substr(33));
  // The right column starts at 41, after a cell of 39 and a gap of 2, with index 20; index 19 ends
  // the left column on row 22.
  EXPECT_EQ(rows[1].substr(41, 39), "a:/p20" + std::string(33, ' '));
  EXPECT_EQ(rows[2].substr(0, 6), "a:/p1 ");
  EXPECT_EQ(rows[3].substr(0, 6), "a:/p19");
  EXPECT_EQ(rows[4],
            "[Path-History]   'RET' : Select  'ESC' : Cancel  'SHIFT'+'W' : Save Path-History");
  EXPECT_EQ(highlighted, kavri::ATTR_CYAN_REVERSE);
  EXPECT_EQ(normal, kavri::ATTR_WHITE);
  EXPECT_EQ(line, kavri::ATTR_WHITE_UNDERLINE);
}

// SHIFT+W saves and the guide comes back; w without SHIFT does nothing.
TEST(HistoryScreen, ShiftWSaves) {
  ListingFixture f;
  kavri::Program& p = history_program(f);
  kavri::history_add(p, "a:/kept");
  std::string after_w, after_shift_w, guide;
  f.host.type("w");
  f.host.then([&](const pc98::Machine&) { after_w = read_host_file(f.tree.path("kavpath.def")); });
  f.host.shifted("W");
  f.host.then([&](const pc98::Machine& m) {
    after_shift_w = read_host_file(f.tree.path("kavpath.def"));
    guide = pc98::row_text(m.vram, 24);
  });
  f.host.type("\x1b");
  EXPECT_EQ(kavri::choose_from_history(p), std::nullopt);
  // No kavpath.def exists yet, so "" here means that nothing was written.
  EXPECT_EQ(after_w, "");
  EXPECT_EQ(after_shift_w, "a:/kept\r\n");
  EXPECT_EQ(guide.substr(0, 14), "[Path-History]");
}

}  // namespace
