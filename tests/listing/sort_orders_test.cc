// The five orders on hand-filled stores: directories first and by name, ".." in place,
// files by the order, marks travelling with their files.
#include "listing/sort_orders.h"

#include <gtest/gtest.h>

#include "listing/cursor_marks.h"
#include "listing_fixture.h"

namespace {

using kavri::ENTRY_DIR;
using kavri::ENTRY_MARKED;
using kavri::ENTRY_UNMARKED;
using listing_test::dos_date;
using listing_test::dos_time;
using listing_test::Entry;
using listing_test::ListingFixture;

// The name must already be in the 12-column stored form, since fill() stores it unchanged. The
// attribute is left at -1, which fill() turns into 20h.
Entry file(const char* name, uint32_t size = 0, uint16_t date = 0, uint16_t time = 0) {
  return {name, ENTRY_UNMARKED, size, date, time};
}
// Directory names stay plain, without padding; fill() gives them attribute 10h.
Entry dir(const char* name) {
  return {name, ENTRY_DIR};
}

struct SortCase {
  const char* what;
  int mode;
  std::vector<Entry> entries;
  std::vector<std::string> expected;
};

TEST(SortEntries, Orders) {
  const uint16_t d1990 = dos_date(1990, 1, 1), d1995 = dos_date(1995, 1, 1);
  // A blank sorts before a dot or a letter, so "ab" comes before "ab.c" and a file without
  // extension leads the extension order, where equal extensions fall back to the name. The date of
  // 2050 packs to 35,873 and the size of 3,000,000,000 passes 2,147,483,647: as signed 16-bit and
  // 32-bit numbers both would be negative and sort first. Directories go by name even in the size
  // order, while SORT_NONE leaves them as they were.
  const SortCase cases[] = {
      {"name",
       kavri::SORT_NAME,
       {dir(".."), dir("src"), dir("bin"), file("readme      "), file("a       .b  "),
        file("abc     .txt")},
       {"..", "bin", "src", "a       .b  ", "abc     .txt", "readme      "}},
      {"name puts a prefix first",
       kavri::SORT_NAME,
       {file("abc         "), file("ab      .c  "), file("ab          ")},
       {"ab          ", "ab      .c  ", "abc         "}},
      {"extension",
       kavri::SORT_EXT,
       {file("x       .c  "), file("b       .c  "), file("a       .h  "), file("makefile    ")},
       {"makefile    ", "b       .c  ", "x       .c  ", "a       .h  "}},
      {"time, by date then by time",
       kavri::SORT_TIME,
       {file("new         ", 0, d1995), file("late        ", 0, d1990, dos_time(12, 0, 2)),
        file("early       ", 0, d1990, dos_time(11, 59, 58))},
       {"early       ", "late        ", "new         "}},
      {"time, dates far apart",
       kavri::SORT_TIME,
       {file("y2050       ", 0, dos_date(2050, 1, 1)),
        file("y1980       ", 0, dos_date(1980, 1, 1))},
       {"y1980       ", "y2050       "}},
      {"size, above 2 GiB too",
       kavri::SORT_SIZE,
       {file("big         ", 3'000'000'000u), file("one         ", 1), file("zero        ", 0)},
       {"zero        ", "one         ", "big         "}},
      {"none keeps the order",
       kavri::SORT_NONE,
       {dir("src"), dir("bin"), file("b           "), file("a           ")},
       {"src", "bin", "b           ", "a           "}},
      {"only directories, by name",
       kavri::SORT_SIZE,
       {dir(".."), dir("zz"), dir("aa")},
       {"..", "aa", "zz"}},
      {"only ..", kavri::SORT_NAME, {dir("..")}, {".."}},
  };
  for (const SortCase& c : cases) {
    ListingFixture f;
    f.fill(c.entries);
    f.p().settings.sort_order = c.mode;
    kavri::sort_entries(f.p());
    EXPECT_EQ(f.names(), c.expected) << c.what;
  }
}

TEST(SortEntries, FilesStayBehindDirectoriesAndKeepTheirMarks) {
  ListingFixture f;
  f.fill({dir(".."), file("c           ", 3000), dir("sub"), file("a           ", 1),
          file("b           ", 2000)});
  // Files are sorted among the positions files already hold, so sub stays at 2. By size, a (1), b
  // (2000) and c (3000) go to positions 1, 3 and 4, and the mark must move with c from 1 to 4.
  f.p().store.set_state(1, ENTRY_MARKED);  // c, 3000 bytes
  kavri::recompute_marked_sum(f.p());
  const uint64_t sum = f.p().store.marked_sum;
  f.p().settings.sort_order = kavri::SORT_SIZE;
  kavri::sort_entries(f.p());
  // The positions of files stay file positions: 1, 3 and 4.
  EXPECT_EQ(f.names(), (std::vector<std::string>{"..", "a           ", "sub", "b           ",
                                                 "c           "}));
  EXPECT_EQ(f.p().store.state(4), ENTRY_MARKED);
  EXPECT_EQ(f.p().store.size(4), 3000u);
  EXPECT_EQ(f.p().store.state(1), ENTRY_UNMARKED);
  EXPECT_EQ(f.p().store.state(2), ENTRY_DIR);
  // Summed afresh from the states and sizes in their new places: a mark parted from its file would
  // give a different total.
  kavri::recompute_marked_sum(f.p());
  EXPECT_EQ(f.p().store.marked_sum, sum);
}

// The heap runs out before the pointer table, or after one of the two working records: the
// group keeps its order, the message shows, and every block taken is given back.
TEST(SortEntries, HeapFailureLeavesTheGroupAsItWas) {
  for (size_t heap : {size_t{0}, 2 * sizeof(void*) + 24}) {
    ListingFixture f;
    // Set before fill(), whose first call of p() starts the program. The entries do not come from
    // this heap, or fill() would throw with a size of 0.
    f.options.heap_bytes = heap;
    f.fill({file("b           "), file("a           ")});
    std::string message;
    f.p();
    // Queued ahead of the key, so the bottom row is captured while the message still waits.
    f.host.then([&](const pc98::Machine& m) { message = pc98::row_text(m.vram, 24); });
    f.host.type("x");  // for the key wait of the heap-failure message
    f.p().settings.sort_order = kavri::SORT_NAME;
    kavri::sort_entries(f.p());
    EXPECT_EQ(f.names(), (std::vector<std::string>{"b           ", "a           "})) << heap;
    // The script is done only if the key was taken, so this also proves that the sort stopped to
    // wait at the message.
    EXPECT_TRUE(f.host.script_done()) << heap;
    // " ヒープ領域が確保できませんでした。..."
    EXPECT_EQ(message.substr(0, 7), " \x83\x71\x81\x5b\x83\x76") << message;
    if (heap == 0) continue;  // nothing could have been taken
    // One block as large as the whole heap can be had only when no earlier block is still held.
    void* whole = dos::heap_alloc(f.p().dos, heap);
    EXPECT_NE(whole, nullptr) << "a block was kept after the failure, heap " << heap;
    dos::heap_free(f.p().dos, whole);
  }
}

}  // namespace
