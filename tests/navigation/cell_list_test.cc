// The highlight moves shared by the selector and the history screen, and the modal key loop:
// what ends it, what moves the highlight, and double-byte characters taken whole.
#include "navigation/cell_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/listing_fixture.h"
#include "navigation/modal_keys.h"

namespace {

using kavri::HighlightMove;

TEST(HighlightMoves, ColumnsOfTwenty) {
  struct Case {
    int count, from;
    HighlightMove move;
    int to;
  } cases[] = {
      {46, 0, HighlightMove::UP, 45},
      {46, 45, HighlightMove::DOWN, 0},
      {46, 3, HighlightMove::UP, 2},
      {46, 3, HighlightMove::DOWN, 4},
      {46, 5, HighlightMove::LEFT, 45},
      {46, 7, HighlightMove::LEFT, 27},
      {46, 25, HighlightMove::LEFT, 5},
      {46, 30, HighlightMove::RIGHT, 10},
      {46, 5, HighlightMove::RIGHT, 25},
      {46, 25, HighlightMove::RIGHT, 45},
      {100, 0, HighlightMove::LEFT, 80},
      {100, 99, HighlightMove::RIGHT, 19},
      {100, 19, HighlightMove::LEFT, 99},
      {1, 0, HighlightMove::LEFT, 0},
      {1, 0, HighlightMove::RIGHT, 0},
      {1, 0, HighlightMove::UP, 0},
      // Two columns, as the history screen has them: left and right swap columns, and stay
      // where the other column has no entry in that row.
      {22, 5, HighlightMove::LEFT, 5},
      {22, 5, HighlightMove::RIGHT, 5},
      {22, 1, HighlightMove::LEFT, 21},
      {22, 1, HighlightMove::RIGHT, 21},
      {22, 21, HighlightMove::LEFT, 1},
      {22, 21, HighlightMove::RIGHT, 1},
      {40, 19, HighlightMove::RIGHT, 39},
      {40, 39, HighlightMove::LEFT, 19},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kavri::moved_highlight(c.from, c.count - 1, c.move), c.to)
        << c.count << " cells, from " << c.from << " move " << static_cast<int>(c.move);
  }
}

// A list that records what it draws.
struct RecordingList : kavri::CellList {
  std::vector<std::pair<int, bool>> drawn;
  void draw_cell(int index, bool highlighted) override { drawn.emplace_back(index, highlighted); }
};

TEST(CellList, MovesRedrawTheOldCellAndTheNew) {
  RecordingList list;
  list.reset(45, 7);
  list.draw_all();
  EXPECT_EQ(list.drawn.size(), 47u);
  EXPECT_EQ(list.drawn.back(), std::make_pair(7, true));
  list.drawn.clear();
  list.move(HighlightMove::LEFT);
  EXPECT_EQ(list.drawn, (std::vector<std::pair<int, bool>>{{7, false}, {27, true}}));
  EXPECT_EQ(list.highlighted(), 27);
  list.reset(3, 27);  // a highlight beyond a shorter list starts again at 0
  EXPECT_EQ(list.highlighted(), 0);
}

TEST(KeyLoop, EndsMovesAndPassesTheRest) {
  struct Case {
    const char* what;
    std::string typed;
    bool tab_ends;
    kavri::KeyLoopEnd end;
    int highlighted;
    std::string passed;  // the keys on_key saw
  } cases[] = {
      {"RET", "\r", false, kavri::KeyLoopEnd::RET, 0, ""},
      {"ESC", "\x1b", false, kavri::KeyLoopEnd::ESC, 0, ""},
      {"TAB ends where the screen takes it", "a\tb\x1b", true, kavri::KeyLoopEnd::TAB, 0, "a"},
      {"TAB passed elsewhere", "a\t\r", false, kavri::KeyLoopEnd::RET, 0, "a\t"},
      // KeyTable down 18h, down, up 05h, right 04h.
      {"cursor codes move", "\x18\x18\x05\x04\r", false, kavri::KeyLoopEnd::RET, 21, ""},
      {"a double-byte character goes nowhere", "\x83\x41z\r", false, kavri::KeyLoopEnd::RET, 0,
       "z"},
  };
  for (const Case& c : cases) {
    listing_test::ListingFixture f;
    kavri::Program& p = f.p();
    RecordingList list;
    list.reset(30);
    std::string passed;
    kavri::KeyLoop loop;
    loop.tab_ends = c.tab_ends;
    loop.cells = &list;
    loop.on_key = [&](uint16_t key) { passed += static_cast<char>(key); };
    f.host.type(c.typed);
    EXPECT_EQ(kavri::run_key_loop(p, loop), c.end) << c.what;
    EXPECT_EQ(list.highlighted(), c.highlighted) << c.what;
    EXPECT_EQ(passed, c.passed) << c.what;
  }
}

// The screen is drawn again before the first poll and after each key, not on the empty polls
// between keys, so a screen left open waits without work.
TEST(KeyLoop, DrawsBeforeTheFirstPollAndAfterEachKey) {
  listing_test::ListingFixture f;
  kavri::Program& p = f.p();
  int drawn = 0;
  kavri::KeyLoop loop;
  loop.before_poll = [&] { ++drawn; };
  f.host.type("ab\r");
  EXPECT_EQ(kavri::run_key_loop(p, loop), kavri::KeyLoopEnd::RET);
  EXPECT_EQ(drawn, 3);
}

// DEL sends FCh, a lead byte, alone: it is a key of its own, and the key after it survives.
TEST(KeyLoop, ALoneLeadByteIsAKeyOfItsOwn) {
  listing_test::ListingFixture f;
  kavri::Program& p = f.p();
  std::string passed;
  kavri::KeyLoop loop;
  loop.on_key = [&](uint16_t key) { passed += static_cast<char>(key); };
  f.host.type("\xfc");
  f.host.type("A\r");
  EXPECT_EQ(kavri::run_key_loop(p, loop), kavri::KeyLoopEnd::RET);
  EXPECT_EQ(passed,
            "\xfc"
            "A");
}

}  // namespace
