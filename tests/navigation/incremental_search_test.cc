// Incremental search over a filled entry store: which files a typed pattern marks in name and
// extension mode, where the cursor goes, the limits, and the keys that are not taken.
#include "navigation/incremental_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/cursor_marks.h"
#include "listing/entry_names.h"
#include "listing/listing_fixture.h"

namespace {

using listing_test::Entry;
using listing_test::ListingFixture;

const std::vector<Entry> ENTRIES = {
    {"..", kavri::ENTRY_DIR},
    {"readdir", kavri::ENTRY_DIR},
    {"main    .c  ", kavri::ENTRY_MARKED, 100},
    {"main    .cpp"},
    {"readme  .txt"},
    {"cmd     .com"},
    {"noext       "},
    {"read    .me "},
    {"abcdefgh.txt"},
    {"x       .ca "},
    {"other   .doc", kavri::ENTRY_MARKED, 2000},
};

// The names of the marked entries in listing order.
std::vector<std::string> marked(ListingFixture& f) {
  std::vector<std::string> out;
  for (int i : f.p().store.marked()) out.push_back(kavri::entry_plain_name(f.p().store.name(i)));
  return out;
}

TEST(IncrementalSearch, WhatAPatternMarks) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> marked;
    int cursor;
  } cases[] = {
      {"a name", "read\r", {"readme.txt", "read.me"}, 4},
      {"one more character matches nothing, the cursor stays", "readx\r", {}, 4},
      {"the first character unmarks every file that does not match",
       "m\r",
       {"main.c", "main.cpp"},
       2},
      {"ESC at once removes every mark", "\x1b", {}, 0},
      {"ESC after a match removes the marks too", "read\x1b", {}, 4},
      {"BS on an empty pattern unmarks every file", "\b\r", {}, 0},
      {"BS takes a character back", "readx\b\r", {"readme.txt", "read.me"}, 4},
      {"an extension beginning with c", ".c\r", {"main.c", "main.cpp", "cmd.com", "x.ca"}, 2},
      {"exactly the extension c", ".c \r", {"main.c"}, 2},
      {"no extension", ". \r", {"noext"}, 6},
      {"a dot alone marks nothing", ".\r", {}, 0},
      {"a dot after other characters is a character", "read.\r", {"read.me"}, 7},
      {"12 characters at most", "abcdefgh.txtz\r", {"abcdefgh.txt"}, 8},
      {"4 characters at most in extension mode", ".txtz\r", {"readme.txt", "abcdefgh.txt"}, 4},
      {"BS back to name mode", ".c\b\bread\r", {"readme.txt", "read.me"}, 4},
      {"case does not matter", "READ\r", {"readme.txt", "read.me"}, 4},
      {"a blank is no name character", "read \r", {"readme.txt", "read.me"}, 4},
      {"double-byte characters, cursor keys and control codes are ignored",
       "\x83\x41\x05\x18\x01\x7f\tr\x81\x40\r",
       {"readme.txt", "read.me"},
       4},
  };
  for (const Case& c : cases) {
    ListingFixture f;
    f.fill(ENTRIES);
    kavri::Program& p = f.p();
    kavri::recompute_marked_sum(p);
    f.host.type(c.keys);
    kavri::incremental_search(p);
    EXPECT_TRUE(f.host.script_done()) << c.what;
    EXPECT_EQ(marked(f), c.marked) << c.what;
    EXPECT_EQ(p.view.cursor_index, c.cursor) << c.what;
    EXPECT_EQ(p.store.state(1), kavri::ENTRY_DIR) << c.what << ": directories are never marked";
    uint64_t sum = 0;
    for (int i : p.store.marked()) sum += (p.store.size(i) + 1023) / 1024 * 1024;
    EXPECT_EQ(p.store.marked_sum, sum) << c.what;
  }
}

// The prompt and the pattern on row 24 while the search runs; the marks show without the
// cursor highlight, which comes back at the end.
TEST(IncrementalSearch, Screen) {
  ListingFixture f;
  f.fill(ENTRIES);
  kavri::Program& p = f.p();
  std::string prompt;
  uint8_t match_attr = 0;
  f.host.type("ReA");
  f.host.then([&](const pc98::Machine& m) {
    prompt = pc98::row_text(m.vram, 24);
    match_attr = m.vram.attr[(3 + 4) * 80];  // readme.txt, slot 4
  });
  f.host.type("\r");
  kavri::incremental_search(p);
  // Each key shows as typed; the characters before it in display case.
  EXPECT_EQ(prompt, " i-search mode. : reA" + std::string(59, ' '));
  EXPECT_EQ(match_attr, kavri::ATTR_CYAN_REVERSE);
  EXPECT_EQ(f.attr(0, 7), kavri::ATTR_WHITE_REVERSE) << "the cursor entry, marked";
  EXPECT_FALSE(f.machine.console.cursor_visible);
}

// A match on a later page: the cursor and the page follow it.
TEST(IncrementalSearch, TheCursorGoesToTheMatchesPage) {
  ListingFixture f;
  std::vector<Entry> entries;
  for (int i = 0; i < 150; ++i) entries.push_back({"f" + std::to_string(1000 + i) + "   .txt"});
  entries.push_back({"target  .txt"});
  f.fill(entries);
  kavri::Program& p = f.p();
  f.host.type("t\r");
  kavri::incremental_search(p);
  EXPECT_EQ(p.view.cursor_index, 150);
  EXPECT_EQ(p.view.current_page, 1);
}

}  // namespace
