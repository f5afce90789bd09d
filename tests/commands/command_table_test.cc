// The dispatch table walked row by row: a key (with or without the shifted flag) on an empty
// listing and on one with a directory and two files reaches the row it must, and the handler
// names the step the main loop goes on at.
#include "commands/command_table.h"

#include <gtest/gtest.h>

#include <optional>

#include "listing/listing_fixture.h"
#include "listing/sort_orders.h"
#include "support/recording_runner.h"

namespace {

using kavri::Step;

// Aggregate for one table row. Only typed has a default, and it stands last so that rows for
// commands without a prompt can leave it out.
struct Case {
  const char* what;
  uint16_t key;
  bool shifted;
  bool entries;
  const char* row;  // nullptr: no row answers, the loop polls again
  // Left at nullopt where row is nullptr. The loop moves on before comparing it there, so it
  // matters only when a handler runs.
  std::optional<Step> step;
  std::string typed = "";  // answers for a prompt the command opens
};

// Turns a missing row into text, so a failed lookup is reported by row name instead of as a
// pointer, and the comparison is of strings, not addresses.
std::string name_of(const kavri::CommandRow* row) {
  return row ? std::string(row->name) : "(none)";
}

TEST(CommandTable, EachKeyReachesItsRowAndStep) {
  // Keys listed once with entries and once without pin down which rows need a listing: HELP
  // answers both times, while K, TAB, I, A and E find nothing on an empty one.
  const Case cases[] = {
      {"HELP reads again", 0x0A, false, true, "refresh", Step::READ},
      {"HELP on an empty listing", 0x0A, false, false, "refresh", Step::READ},
      {"P with nothing typed", 'P', false, true, "path", Step::REDRAW, "\r"},
      {"CLR", 0x1C, false, false, "change directory", Step::RESOLVE},
      {"K needs entries", 'K', false, false, nullptr, std::nullopt},
      {"K", 'K', false, true, "kilobytes", Step::STATUS},
      {"L", 'L', false, false, "layout", Step::CURSOR},
      {"S", 'S', false, false, "sort", Step::SORT},
      {"S shifted", 'S', true, true, "sort", Step::SORT},
      {"G with nothing typed", 'G', false, false, "execute", Step::REDRAW, "\r"},
      {"V", 'V', false, false, "verify", Step::POLL},
      {"! runs the shell", '!', false, false, "shell", Step::REDRAW},
      {"reverse marks", 0x0B, false, true, "reverse marks", Step::DETAILS},
      {"reverse marks needs entries", 0x0B, false, false, nullptr, std::nullopt},
      {"minus", '-', false, true, "clear marks", Step::REDRAW},
      {"minus shifted", '-', true, true, "clear marks", Step::REDRAW},
      {"underscore shifted (US keyboards)", '_', true, true, "clear marks", Step::REDRAW},
      {"equals shifted (JIS keyboards)", '=', true, true, "clear marks", Step::REDRAW},
      {"underscore without SHIFT", '_', false, true, "other key", Step::DETAILS},
      {"RET on a directory", 0x0D, false, true, "select", Step::READ},
      {"space on a directory", 0x20, false, true, "select", Step::DETAILS},
      {"down", 0x18, false, true, "down", Step::DETAILS},
      {"left", 0x13, false, true, "left", Step::DETAILS},
      {"right", 0x04, false, true, "right", Step::DETAILS},
      {"up", 0x05, false, true, "up", Step::DETAILS},
      {"ROLL UP", 0x12, false, true, "page up", Step::DETAILS},
      {"ROLL DOWN", 0x03, false, true, "page down", Step::DETAILS},
      {"top", '.', false, true, "top", Step::DETAILS},
      {"TAB on a directory", 0x09, false, true, "view", Step::DETAILS},
      {"TAB needs entries", 0x09, false, false, nullptr, std::nullopt},
      {"I", 'I', false, true, "search", Step::DETAILS, "\r"},
      {"I needs entries", 'I', false, false, nullptr, std::nullopt},
      {"A", 'A', false, true, "add history", Step::DETAILS},
      {"A needs entries", 'A', false, false, nullptr, std::nullopt},
      {"E with nothing marked", 'E', false, true, "erase", Step::STATUS},
      {"E needs entries", 'E', false, false, nullptr, std::nullopt},
      {"C with nothing marked", 'C', false, true, "copy", Step::STATUS, "\r"},
      {"M with nothing marked", 'M', false, true, "move", Step::STATUS},
      {"R with nothing typed", 'R', false, true, "rename", Step::STATUS, "\r"},
      {"D on an empty directory", 'D', false, true, "remove directory", Step::READ},
      {"any other key", 'Z', false, true, "other key", Step::DETAILS},
      {"any other key, empty listing", 'Z', false, false, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fixture for each case, because handlers change marks, cursor, settings and even the
    // tree (D removes a directory), and the next case must not see that.
    listing_test::ListingFixture f;
    testing_support::RecordingRunner runner;  // what the shell row would start
    f.options.runner = &runner;
    // Left empty so that the D case can remove it.
    f.tree.dir("sub");
    f.tree.file("a.txt", "1");
    f.tree.file("b.txt", "22");
    kavri::Program& p = f.p();
    if (c.entries) {
      f.read("A:\\");
    } else {
      // The files stay on the disk; only the listing is emptied, which is the state the lookup has
      // to notice.
      p.store.release();
    }
    // Set by hand because the handlers are called directly here, without the main loop running.
    p.loop.list_dir = "A:\\";
    p.loop.list_mask = "*.*";
    // Queued before the handler runs, since a prompt takes its answer inside run.
    if (!c.typed.empty()) f.host.type(c.typed);
    const kavri::KeyPress press{c.key, c.shifted};
    const kavri::CommandRow* row = kavri::find_command(p, press);
    EXPECT_EQ(name_of(row), c.row ? c.row : "(none)");
    if (!row) continue;
    // The press is passed again because one row can serve several: '-', and shifted '-', '_' and
    // '=', all reach "clear marks". Their step is REDRAW each time, so what SHIFT changes is
    // checked in the next test.
    EXPECT_EQ(row->run(p, press), c.step);
    // A key left over would mean that the command opened no prompt or ended it early.
    EXPECT_TRUE(f.host.script_done());
  }
}

// The shifted flag reaches the handlers that look at it: SHIFT with minus marks every file,
// and sorts go backwards.
TEST(CommandTable, ShiftedRowsDoTheirShiftedAction) {
  listing_test::ListingFixture f;
  f.tree.file("a.txt", "1");
  f.tree.file("b.txt", "22");
  kavri::Program& p = f.p();
  f.read("A:\\");
  const kavri::KeyPress mark_all{'_', true};
  // Found without the kavri:: prefix through the namespace of its arguments. The result is used
  // unchecked; the table above has this same press on a filled listing.
  find_command(p, mark_all)->run(p, mark_all);
  // Files of 1 and 2 bytes count as 1,024 each, so 2,048 proves that both are marked; one mark
  // would give 1,024.
  EXPECT_EQ(p.store.marked_sum, 2048u);
  const kavri::KeyPress backwards{'S', true};
  find_command(p, backwards)->run(p, backwards);
  // Depends on the sort order the program starts with, which this test leaves as it is.
  EXPECT_EQ(p.settings.sort_order, kavri::SORT_SIZE);
}

// Every row answers the key its KeyTable member holds, and no two rows are the same.
TEST(CommandTable, RowsAreDistinctAndAnswerTheirOwnCodes) {
  const kavri::KeyTable keys = kavri::key_table();
  auto table = kavri::command_table();
  for (size_t i = 0; i < table.size(); ++i) {
    const kavri::CommandRow& row = *table[i];
    // Compares addresses, since the table holds pointers: this catches one row entered twice, not
    // two rows with equal contents. Starting at i + 1 checks each pair once.
    for (size_t j = i + 1; j < table.size(); ++j) EXPECT_NE(&row, table[j]) << row.name;
    // Rows of another kind are not matched through a single code, so row.code is read only past
    // this line.
    if (row.key != kavri::RowKey::CODE) continue;
    // row.code is a pointer to a KeyTable member, so the code comes from the key table itself and
    // no key value is repeated here.
    EXPECT_TRUE(kavri::row_answers(row, keys, {keys.*row.code, false})) << row.name;
  }
  // In a search that takes the first match, this row placed earlier would hide those after it.
  EXPECT_EQ(table.back()->key, kavri::RowKey::ANY) << "the row for any other key comes last";
}

}  // namespace
