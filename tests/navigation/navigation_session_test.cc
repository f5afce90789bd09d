// Whole runs on the headless machine: the path history from kavpath.def at start-up through
// SHIFT+A, SHIFT+P and the path prompt, the selector from the prompt, the search key, and the
// start-up that cannot get the history's buffers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/pc98/console_driver.h"
#include "support/program_fixture.h"
#include "support/screen_texts.h"

namespace {

using testing_support::ProgramFixture;

std::vector<std::string> entries(const kavri::Program& p) {
  std::vector<std::string> out;
  for (int i = 0; i < p.history.count(); ++i) out.emplace_back(p.history.entry(i));
  return out;
}

// SHIFT+A adds the listed directory; SHIFT+P shows it and RET goes there without adding it
// again; A alone adds nothing.
TEST(NavigationSession, AddHistoryThenChooseIt) {
  ProgramFixture f;
  f.tree.file("sub/inside.txt");
  f.tree.file("top.txt");
  kavri::Program& p = f.start();
  std::vector<std::string> after_a, after_shift_a, after_choice;
  std::string cell, listed;
  f.host.type("a");
  f.host.then([&](const pc98::Machine&) { after_a = entries(p); });
  f.host.shifted("A");
  f.host.then([&](const pc98::Machine&) { after_shift_a = entries(p); });
  f.host.type("p");
  f.host.type("\\\r");  // to the root
  f.host.shifted("P");
  f.host.then([&](const pc98::Machine& m) { cell = pc98::row_text(m.vram, 3).substr(0, 39); });
  f.host.type("\x18\r");  // the second entry: a:/sub
  f.host.then([&](const pc98::Machine&) {
    listed = p.loop.list_dir;
    after_choice = entries(p);
  });
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"sub"}), 0);
  EXPECT_EQ(after_a, std::vector<std::string>{});
  EXPECT_EQ(after_shift_a, std::vector<std::string>{"a:/sub"});
  EXPECT_EQ(cell, "a:/" + std::string(36, ' ')) << "the typed root came in front";
  EXPECT_EQ(listed, "a:\\sub\\");
  EXPECT_EQ(after_choice, (std::vector<std::string>{"a:/", "a:/sub"}));
}

// With an empty history SHIFT+P does nothing visible; ESC in the history screen redraws the
// listing.
TEST(NavigationSession, HistoryScreenWithNothingOrNothingChosen) {
  ProgramFixture f;
  f.tree.file("file.txt");
  kavri::Program& p = f.start();
  std::string before, empty_p, after_esc;
  f.host.then([&](const pc98::Machine& m) { before = pc98::row_text(m.vram, 3); });
  f.host.shifted("P");
  f.host.then([&](const pc98::Machine& m) { empty_p = pc98::row_text(m.vram, 3); });
  f.host.shifted("A");
  f.host.shifted("P");
  f.host.type("\x1b");
  f.host.then([&](const pc98::Machine& m) { after_esc = pc98::row_text(m.vram, 3); });
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(empty_p, before);
  EXPECT_EQ(after_esc, before);
  EXPECT_EQ(p.loop.list_dir, "A:\\");
}

// kavpath.def in the program directory is read at start-up; a path in it that no longer
// exists lists what matches it in its parent: no file, only the parent's directory.
TEST(NavigationSession, HistoryFromTheFileAndAPathThatIsGone) {
  ProgramFixture f;
  f.mount_config();
  f.config.file("kavpath.def", "# saved\r\na:/gone\r\n  a:/there\r\n");
  f.tree.dir("there");
  kavri::Program& p = f.start();
  std::vector<std::string> loaded;
  std::string listed;
  int last_index = 0;
  f.host.then([&](const pc98::Machine&) { loaded = entries(p); });
  f.host.shifted("P");
  f.host.type("\x18\r");
  f.host.then([&](const pc98::Machine&) {
    listed = p.loop.list_dir + p.loop.list_mask;
    last_index = p.store.last_index();
  });
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(loaded, (std::vector<std::string>{"a:/there", "a:/gone"}));
  EXPECT_EQ(listed, "a:\\gone");
  EXPECT_EQ(last_index, 0);
}

// "sub;" at the path prompt opens the selector there; TAB on a name lists it and the history
// takes it; a typed path goes into the history too.
TEST(NavigationSession, PathPromptThroughTheSelector) {
  ProgramFixture f;
  f.tree.file("sub/deeper/x.txt");
  kavri::Program& p = f.start();
  std::string selector_row, listed;
  f.host.type("p");
  f.host.type("sub;\r");
  f.host.then([&](const pc98::Machine& m) { selector_row = pc98::row_text(m.vram, 5); });
  f.host.type("\x18\x18\t");  // "..", ".", then "deeper"
  f.host.then([&](const pc98::Machine&) { listed = p.loop.list_dir; });
  f.host.type("p");
  f.host.type("a:/sub/*.txt\r");
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(selector_row.substr(0, 12), "deeper      ");
  EXPECT_EQ(listed, "A:\\sub\\deeper\\");
  EXPECT_EQ(entries(p), (std::vector<std::string>{"a:/sub/*.txt", "a:/sub/deeper"}));
}

TEST(NavigationSession, SearchKey) {
  ProgramFixture f;
  f.tree.file("readme.txt", "12");
  f.tree.file("other.txt");
  kavri::Program& p = f.start();
  std::vector<int16_t> states;
  f.host.type("iread\r");
  f.host.then([&](const pc98::Machine&) {
    for (int i = 0; i < p.store.count(); ++i) states.push_back(p.store.state(i));
  });
  f.host.type("-\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(states, (std::vector<int16_t>{kavri::ENTRY_UNMARKED, kavri::ENTRY_MARKED}));
  EXPECT_EQ(p.view.cursor_index, 1);
}

// Too little heap for the 40 line buffers: "Momory not enough" on standard error, status 1,
// and the console given back as it was found.
TEST(NavigationSession, NoMemoryForTheHistoryEndsTheRun) {
  ProgramFixture f;
  f.options.heap_bytes = 6 * 100 + 20 * 80;
  const pc98::FunctionKeyTable keys = f.machine.keys;
  f.host.set_patience(1000);
  EXPECT_EQ(f.run(), 1);
  std::string screen;
  for (int r = 0; r < 25; ++r) screen += f.row(r);
  EXPECT_NE(screen.find("Momory not enough"), std::string::npos) << screen;
  EXPECT_EQ(f.machine.keys, keys);
  EXPECT_FALSE(f.machine.console_raw);
  EXPECT_TRUE(f.machine.console.cursor_visible);
}

}  // namespace
