// Whole sessions of the program on a temporary tree: the listing as the main loop reads,
// sorts, places the cursor and draws it, driven by scripted keys.
#include <gtest/gtest.h>

#include "console/screen_writer.h"
#include "support/program_fixture.h"

namespace {

using testing_support::ProgramFixture;

TEST(ListingSession, ParentEntryLandsOnTheDirectoryLeftOnItsPage) {
  ProgramFixture f;
  for (int i = 0; i < 150; ++i) f.tree.dir("d" + std::to_string(1000 + i).substr(1));
  f.tree.file("d120/inner.txt");
  std::string counter_inside, counter_back, cursor_cell;
  pc98::TextAttr cursor_attr = 0;
  f.host.then(
      [&](const pc98::Machine& m) { counter_inside = pc98::row_text(m.vram, 1).substr(60); });
  f.host.type("\r");  // RET on "..", entry 0 of A:\D120
  f.host.then([&](const pc98::Machine& m) {
    counter_back = pc98::row_text(m.vram, 1).substr(60);
    // d120 is entry 120: page 2, slot 20, column 17 of row 3.
    cursor_cell = pc98::row_text(m.vram, 3).substr(17, 4);
    cursor_attr = m.vram.attr[3 * 80 + 17];
  });
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"A:\\D120"}), 0);
  EXPECT_EQ(counter_inside, "  2 Files Page  1/ 1");
  EXPECT_EQ(counter_back, "150 Files Page  2/ 2");
  EXPECT_EQ(cursor_cell, "d120");
  EXPECT_EQ(cursor_attr, kavri::ATTR_WHITE_REVERSE);
}

TEST(ListingSession, TypedPathWithPatternAndSortKeepTheCursorEntry) {
  ProgramFixture f;
  f.tree.file("dos/zz.exe", std::string(300, 'z'));
  f.tree.file("dos/aa.exe", std::string(200, 'a'));
  f.tree.file("dos/mm.exe", std::string(100, 'm'));
  f.tree.file("dos/readme.txt");
  f.tree.dir("dos/sub");
  std::string target, listing, sorted, details_after_sort, label;
  pc98::TextAttr cursor_attr = 0;
  f.host.type("p");
  f.host.type("A:\\DOS\\*.EXE\r");
  f.host.then([&](const pc98::Machine& m) {
    target = pc98::row_text(m.vram, 2).substr(0, 34);
    for (int r = 3; r <= 8; ++r) listing += pc98::row_text(m.vram, r).substr(0, 12) + "|";
  });
  // Cursor onto aa.exe (entry 2 after ".." and sub), then four steps of the order to size:
  // aa.exe moves behind mm.exe and the cursor goes with it.
  f.host.key(pc98::KeyKind::DOWN);
  f.host.key(pc98::KeyKind::DOWN);
  f.host.type("ssss");
  f.host.then([&](const pc98::Machine& m) {
    details_after_sort = pc98::row_text(m.vram, 2).substr(34);
    label = pc98::row_text(m.vram, 0).substr(61, 4);
    for (int r = 5; r <= 7; ++r) sorted += pc98::row_text(m.vram, r).substr(0, 12) + "|";
    cursor_attr = m.vram.attr[6 * 80];
  });
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(target, "Target : a:/dos/*.exe             ");
  EXPECT_EQ(listing,
            "..          |sub         |aa      .exe|mm      .exe|zz      .exe|            |");
  EXPECT_EQ(label, "size");
  EXPECT_EQ(sorted, "mm      .exe|aa      .exe|zz      .exe|");
  EXPECT_EQ(cursor_attr, kavri::ATTR_YELLOW_REVERSE);
  EXPECT_EQ(details_after_sort.substr(6, 11), "        200");
  EXPECT_EQ(details_after_sort.substr(33), "aa      .exe*");
}

}  // namespace
