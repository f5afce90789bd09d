// Whole runs on the headless machine over a temporary tree: start-up, the frame, SHIFT and
// the guide lines, the dispatch of keys, the quit confirmation, the marked names on standard
// output, and what every way out gives back to the console.
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/options.h"
#include "console/screen_writer.h"
#include "platform/dos/dos.h"
#include "platform/pc98/console_driver.h"
#include "support/program_fixture.h"
#include "support/screen_texts.h"

namespace {

using namespace testing_support;

const pc98::Vector VECTOR_06 = 0x11110006, VECTOR_23 = 0x22220023, VECTOR_24 = 0x33330024;

// The console as a user's session leaves it, and what the run must give back.
struct ConsoleSnapshot {
  pc98::FunctionKeyTable keys;
  bool lines25, function_key_line, cursor_visible, raw, break_checking;
  pc98::Vector v06, v23, v24;

  static ConsoleSnapshot of(const pc98::Machine& m) {
    return {m.keys,
            m.console.lines25,
            m.console.function_key_line,
            m.console.cursor_visible,
            m.console_raw,
            m.break_checking,
            m.vectors[0x06],
            m.vectors[0x23],
            m.vectors[0x24]};
  }
  bool operator==(const ConsoleSnapshot&) const = default;
};

void prepare_console(ProgramFixture& f, bool twenty_lines, bool key_line) {
  f.machine.vectors[0x06] = VECTOR_06;
  f.machine.vectors[0x23] = VECTOR_23;
  f.machine.vectors[0x24] = VECTOR_24;
  pc98::FunctionKeyTable keys = pc98::default_function_keys();
  std::copy_n("dir\r", 4, keys.begin() + pc98::function_key_offset(10));
  pc98::set_function_keys(f.machine, keys);
  pc98::console_output(f.machine, twenty_lines ? "\x1b[>3h" : "\x1b[>3l");
  pc98::console_output(f.machine, key_line ? "\x1b[>1l" : "\x1b[>1h");
}

// ESC with nothing marked leaves at once; the exit gives back keys, line mode, function-key
// line, cursor, console mode and vectors, whichever state the console was found in.
TEST(MainLoop, EscapeLeavesAndRestoresTheConsole) {
  for (bool twenty_lines : {false, true}) {
    for (bool key_line : {true, false}) {
      ProgramFixture f;
      f.tree.file("a.txt", "x");
      prepare_console(f, twenty_lines, key_line);
      const ConsoleSnapshot before = ConsoleSnapshot::of(f.machine);
      bool checked = false;
      f.host.then([&](const pc98::Machine& m) {
        checked = true;
        EXPECT_EQ(m.keys, f.program->browse_keys);
        EXPECT_TRUE(m.console.lines25);
        EXPECT_FALSE(m.console.function_key_line);
        EXPECT_FALSE(m.console.cursor_visible);
        EXPECT_TRUE(m.console_raw);
        EXPECT_TRUE(m.break_checking);
        EXPECT_NE(m.vectors[0x06], VECTOR_06);
        EXPECT_NE(m.vectors[0x23], VECTOR_23);
        EXPECT_NE(m.vectors[0x24], VECTOR_24);
      });
      f.host.type("\x1b");
      EXPECT_EQ(f.run(), 0);
      EXPECT_TRUE(checked);
      ConsoleSnapshot after = ConsoleSnapshot::of(f.machine);
      EXPECT_EQ(after, before) << twenty_lines << key_line;
      EXPECT_FALSE(after.raw);
      EXPECT_FALSE(after.break_checking);
      EXPECT_TRUE(after.cursor_visible);
      EXPECT_EQ(f.row(3).find("a"), std::string::npos) << "the screen is cleared";
    }
  }
}

TEST(MainLoop, TitleRowAndGuideLinesWithShift) {
  ProgramFixture f;
  f.tree.file("a.txt");
  f.host.set_reports_shift(true);
  std::vector<std::string> guides;
  auto guide = [&](const pc98::Machine& m) { guides.push_back(pc98::row_text(m.vram, 24)); };
  f.host.then([&](const pc98::Machine& m) {
    for (int column = 10; column < 15; ++column) {
      EXPECT_EQ(m.vram.attr[column], kavri::ATTR_WHITE_UNDERLINE) << column;
    }
    const std::string title = pc98::row_text(m.vram, 0);
    EXPECT_EQ(title.substr(0, 15), "Kavri/286 3.82b");
    EXPECT_EQ(title.substr(66, 8), "93/ 1/30");
    EXPECT_EQ(title.substr(75, 5), "nb/tk");
    for (int column : {0, 9, 66, 73, 75, 79}) {
      EXPECT_EQ(m.vram.attr[column], kavri::ATTR_WHITE_UNDERLINE) << column;
    }
  });
  f.host.then(guide);
  f.host.shift_down();
  f.host.then(guide);
  f.host.then(guide);  // still held: still the second guide line
  f.host.shift_up();
  f.host.then(guide);
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(guides, (std::vector<std::string>{GUIDE, ALT_GUIDE, ALT_GUIDE, GUIDE}));
}

// Marked files and the quit question: ESC, "y" and "Y" leave, RET and other keys stay.
TEST(MainLoop, QuitConfirmationAnswers) {
  const std::pair<std::string, bool> answers[] = {
      {"\x1b", true}, {"y", true}, {"Y", true}, {"\r", false}, {"n", false}};
  for (auto& [key, leaves] : answers) {
    ProgramFixture f;
    f.tree.file("a.txt", "x");
    std::string question;
    bool stayed = false;
    f.host.type(" \x1b");  // mark the file, then ESC
    f.host.then([&](const pc98::Machine& m) { question = pc98::row_text(m.vram, 24); });
    f.answer(key);
    if (!leaves) {
      f.host.then([&](const pc98::Machine& m) {
        stayed =
            pc98::row_text(m.vram, 24) == GUIDE && f.program->store.state(0) == kavri::ENTRY_MARKED;
      });
      f.host.type("\x1b");
      f.answer("\x1b");
    }
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(question.substr(0, QUIT_QUESTION.size()), QUIT_QUESTION) << key;
    EXPECT_EQ(stayed, !leaves) << key;
    EXPECT_TRUE(f.host.script_done());
  }
}

// Standard output redirected: the host names of the marked files, one per line in listing
// order, their host paths when SHIFT is held at the answer, without a question when
// confirmation is off; nothing of the screen.
TEST(MainLoop, MarkedNamesOnRedirectedStandardOutput) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool ask, shifted;
    bool paths;
    bool cancel_first;  // "n" to the first question, ESC again
  };
  const Case cases[] = {
      {"names", {"-s"}, true, false, false, false},
      {"paths_with_shift", {"-s"}, true, true, true, false},
      {"no_question", {"-sq"}, false, false, false, false},
      {"after_a_cancelled_quit", {"-s"}, true, false, false, true},
  };
  for (const Case& c : cases) {
    ProgramFixture f("", true);
    f.tree.file("b.c", "1");
    f.tree.file("Makefile", "22");
    f.tree.file("very long name.txt", "333");
    f.tree.dir("sub");
    f.host.shifted("-");  // SHIFT with "-": mark every file
    f.host.type("\x1b");
    if (c.cancel_first) {
      f.answer("n");
      f.host.type("l\x1b");  // the other layout redraws the list meanwhile
    }
    if (c.ask) f.answer("y", c.shifted);
    EXPECT_EQ(f.run(c.args), 0) << c.name;
    std::string prefix = c.paths ? f.tree.root() + "/" : "";
    EXPECT_EQ(f.stdout_text(),
              prefix + "b.c\n" + prefix + "Makefile\n" + prefix + "very long name.txt\n")
        << c.name;
    EXPECT_TRUE(f.host.script_done());
  }
}

// Keys that work with an empty listing and keys that need entries; case folding; codes that
// can never match.
TEST(MainLoop, DispatchOfSettingKeys) {
  struct Case {
    const char* name;
    bool with_file;
    std::string keys;
    bool shifted;
    void (*patch)(kavri::KeyTable&);
    kavri::Settings expected;
  };
  auto set = [](void (*change)(kavri::Settings&)) {
    kavri::Settings s;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"k_needs_entries", false, "k", false, nullptr, kavri::Settings{}},
      {"k_with_entries", true, "k", false, nullptr,
       set([](kavri::Settings& s) { s.kilobyte_sizes = true; })},
      {"l_without_entries", false, "l", false, nullptr,
       set([](kavri::Settings& s) { s.detail_layout = true; })},
      {"L_twice", true, "LL", false, nullptr, kavri::Settings{}},
      {"s_forward", false, "ss", false, nullptr, set([](kavri::Settings& s) { s.sort_order = 2; })},
      {"shift_s_backward", false, "s", true, nullptr,
       set([](kavri::Settings& s) { s.sort_order = 4; })},
      {"v_toggles_verify", false, "v", false, nullptr,
       set([](kavri::Settings& s) { s.verify_copies = true; })},
      {"code_of_80h_or_more_never_matches", true, "\xcc", false,
       [](kavri::KeyTable& k) { k.layout = 0xCC; }, kavri::Settings{}},
      {"lower_case_code_never_matches", true, "lL", false,
       [](kavri::KeyTable& k) { k.layout = 'l'; }, kavri::Settings{}},
      {"patched_code_matches", true, "z", false, [](kavri::KeyTable& k) { k.layout = 'Z'; },
       set([](kavri::Settings& s) { s.detail_layout = true; })},
      // One code on two rows: the first row in the order wins, and a row that needs entries
      // is passed over when the listing is empty.
      {"first_row_wins", true, "k", false, [](kavri::KeyTable& k) { k.layout = 'K'; },
       set([](kavri::Settings& s) { s.kilobyte_sizes = true; })},
      {"row_needing_entries_passed_over", false, "k", false,
       [](kavri::KeyTable& k) { k.layout = 'K'; },
       set([](kavri::Settings& s) { s.detail_layout = true; })},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    if (c.with_file) f.tree.file("a.txt");
    kavri::Program& p = f.start();
    if (c.patch) c.patch(p.keys);
    kavri::Settings seen;
    uint8_t verify_attr = 0;
    if (c.shifted) {
      f.host.shifted(c.keys);
    } else {
      f.host.type(c.keys);
    }
    f.host.then([&](const pc98::Machine& m) {
      seen = f.program->settings;
      verify_attr = m.vram.attr[75];
    });
    f.host.type("\x1b");
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(seen.kilobyte_sizes, c.expected.kilobyte_sizes) << c.name;
    EXPECT_EQ(seen.detail_layout, c.expected.detail_layout) << c.name;
    EXPECT_EQ(seen.sort_order, c.expected.sort_order) << c.name;
    EXPECT_EQ(seen.verify_copies, c.expected.verify_copies) << c.name;
    EXPECT_EQ(f.program->view.entries_per_page, c.expected.detail_layout ? 40 : 100) << c.name;
    EXPECT_EQ(verify_attr,
              c.expected.verify_copies ? kavri::ATTR_WHITE_REVERSE : kavri::ATTR_WHITE_UNDERLINE)
        << c.name;
  }
}

// RET enters a directory and ".." comes back with the cursor on it; space on a directory only
// moves; RET on a file marks it and moves down, up with SHIFT.
TEST(MainLoop, EnteringDirectoriesAndMarkingWithReturn) {
  ProgramFixture f;
  f.tree.dir("one");
  f.tree.dir("two");
  f.tree.file("two/inner.txt");
  f.tree.file("x.txt");
  f.tree.file("y.txt");
  kavri::Program& p = f.start();
  std::vector<std::string> seen;
  auto where = [&](const pc98::Machine&) {
    seen.push_back(p.loop.list_dir + " " + std::to_string(p.view.cursor_index) + " " +
                   p.store.name(p.view.cursor_index));
  };
  // Sorted by name: one, two, then x.txt and y.txt.
  f.host.type(" ");  // space on a directory: the cursor moves, nothing is marked
  f.host.then(where);
  f.host.type("\r");  // into TWO
  f.host.then(where);
  f.host.type("\r");  // ".." back to the root
  f.host.then(where);
  f.host.type(" \r");  // two, then RET on x.txt: marked, cursor on y.txt
  f.host.then(where);
  f.host.shifted("\r");  // RET with SHIFT on y.txt: marked, cursor back on x.txt
  f.host.then(where);
  f.host.type("-\x1b");  // unmark all, leave
  EXPECT_EQ(f.run({"-s"}), 0);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], "A:\\ 1 two");
  EXPECT_EQ(seen[1], "A:\\two\\ 0 ..");
  EXPECT_EQ(seen[2], "A:\\ 1 two");
  EXPECT_EQ(seen[3], "A:\\ 3 y       .txt");
  EXPECT_EQ(seen[4], "A:\\ 2 x       .txt");
}

// 表 is 955Ch: its trail byte is the backslash code. The directory it names is listed as a
// directory, whether it is the path argument or entered with RET.
TEST(MainLoop, DirectoryNameEndingInTrailByte5C) {
  const std::string table = "\x95\x5c";
  for (bool enter : {false, true}) {
    ProgramFixture f;
    f.tree.dir("表");
    f.tree.file("表/inside.txt");
    kavri::Program& p = f.start();
    std::string listed, first_file;
    if (enter) f.host.type("\r");
    f.host.then([&](const pc98::Machine&) {
      listed = p.loop.list_dir + p.loop.list_mask;
      if (p.store.last_index() == 1) first_file = p.store.name(1);
    });
    f.host.type("\x1b");
    EXPECT_EQ(f.run(enter ? std::vector<std::string>{} : std::vector<std::string>{table}), 0);
    EXPECT_EQ(listed, "A:\\" + table + "\\*.*") << enter;
    EXPECT_EQ(first_file, "inside  .txt") << enter;
  }
}

// Every way out of start-up: the usage, a path too long, a start drive without a medium, and
// no heap for the buffers; each ends through the exit sequence.
TEST(MainLoop, StartUpFailuresEndThroughTheExitSequence) {
  // "ドライブの準備ができていません。" and " ヒープ領域が確保できませんでした。"
  const std::string not_ready =
      "\x83\x68\x83\x89\x83\x43\x83\x75\x82\xcc\x8f\x80\x94\xf5\x82\xaa\x82\xc5\x82\xab\x82\xc4"
      "\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42";
  const std::string heap =
      " \x83\x71\x81\x5b\x83\x76\x97\xcc\x88\xe6\x82\xaa\x8a\x6d\x95\xdb\x82\xc5\x82\xab\x82\xdc"
      "\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    size_t heap_bytes;
    int key_waits;        // messages that wait for a key
    std::string message;  // the text each of them shows on row 24
    std::string screen;   // text somewhere on the screen afterwards ("" none)
    int status;
  };
  const Case cases[] = {
      {"usage", {"-x"}, 16u << 20, 0, "", "kavri [-?scklevqr] [path]", 0},
      {"path_too_long", {std::string(100, 'p')}, 16u << 20, 0, "", "kavri: the path argument", 1},
      {"drive_not_ready", {"B:\\"}, 16u << 20, 1, not_ready, "", 0},
      {"no_heap", {}, 0, 6, heap, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f(";B=");
    f.options.heap_bytes = c.heap_bytes;
    prepare_console(f, false, true);
    const ConsoleSnapshot before = ConsoleSnapshot::of(f.machine);
    std::vector<std::string> rows;
    for (int i = 0; i < c.key_waits; ++i) {
      // At start-up the function-key line may still hold row 24: the message then stands
      // on the row above it.
      f.host.then([&](const pc98::Machine& m) {
        rows.push_back(pc98::row_text(m.vram, 23) + pc98::row_text(m.vram, 24));
      });
      f.host.type(" ");
    }
    f.host.set_patience(1000);
    EXPECT_EQ(f.run(c.args), c.status) << c.name;
    ASSERT_EQ(rows.size(), static_cast<size_t>(c.key_waits)) << c.name;
    for (const std::string& row : rows) EXPECT_NE(row.find(c.message), std::string::npos);
    if (!c.screen.empty()) {
      std::string screen;
      for (int r = 0; r < 25; ++r) screen += f.row(r);
      EXPECT_NE(screen.find(c.screen), std::string::npos) << c.name;
      EXPECT_EQ(screen.find("Kavri/286"), std::string::npos) << "nothing was drawn";
    }
    EXPECT_EQ(ConsoleSnapshot::of(f.machine), before) << c.name;
  }
}

// The change-directory key makes the listed directory current; refresh reads it again. Both
// work on an empty listing too (the root of a drive with nothing in it), and P opens the
// prompt there.
TEST(MainLoop, ChangeDirectoryRefreshAndPathWithAndWithoutEntries) {
  struct Case {
    const char* name;
    std::string path;  // listed first
    int drive;         // 0 = A
    std::string directory;
    int entries_before, entries_after;  // last_index before and after a file appears
  };
  const Case cases[] = {
      {"entries", "sub", 0, "SUB", 1, 2},  // "..", a.txt, then b.txt
      {"empty_listing", "E:\\", 4, "", -1, 0},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    f.tree.dir("sub");
    f.tree.dir("empty");
    f.tree.file("sub/a.txt");
    f.options.kavmount += ";E=" + f.tree.path("empty");
    kavri::Program& p = f.start();
    int entries_before = -2, entries_after = -2;
    std::string prompt;
    f.host.key(pc98::KeyKind::HOME_CLR);  // CLR
    f.host.then([&](const pc98::Machine&) {
      entries_before = p.store.last_index();
      f.tree.file(c.drive == 0 ? "sub/b.txt" : "empty/b.txt");
    });
    f.host.key(pc98::KeyKind::HELP);
    f.host.then([&](const pc98::Machine&) { entries_after = p.store.last_index(); });
    f.host.type("p");
    f.host.then([&](const pc98::Machine& m) { prompt = pc98::row_text(m.vram, 24); });
    f.host.type("\r\x1b");  // nothing typed: the listing stays
    EXPECT_EQ(f.run({c.path}), 0) << c.name;
    EXPECT_EQ(dos::get_current_drive(*f.dos), c.drive) << c.name;
    std::string directory;
    EXPECT_EQ(dos::get_current_directory(*f.dos, 0, directory), dos::OK);
    EXPECT_EQ(directory, c.directory) << c.name;
    EXPECT_EQ(entries_before, c.entries_before) << c.name;
    EXPECT_EQ(entries_after, c.entries_after) << c.name;
    // " パスを指定して下さい :"
    EXPECT_EQ(prompt.substr(0, 23),
              " \x83p\x83X\x82\xf0\x8ew\x92\xe8\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2 :")
        << c.name;
    EXPECT_TRUE(f.host.script_done()) << c.name;
  }
}

}  // namespace

namespace {

// A pattern holding a colon stays the pattern in force across a refresh.
TEST(MainLoop, APatternWithAColonSurvivesARefresh) {
  ProgramFixture f;
  f.tree.file("a.txt");
  kavri::Program& p = f.start();
  std::string before, after;
  f.host.type("pab:cd\r");
  f.host.then([&](const pc98::Machine&) { before = p.loop.list_dir + p.loop.list_mask; });
  f.host.key(pc98::KeyKind::HELP);
  f.host.then([&](const pc98::Machine&) { after = p.loop.list_dir + p.loop.list_mask; });
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(before, "A:\\ab:cd");
  EXPECT_EQ(after, before);
}

// A directory that went away while listed: HELP shows the not-found message until the next
// key, lists ".." and RET on it leads back up.
TEST(MainLoop, AVanishedDirectoryShowsItsMessageAndTheWayBack) {
  ProgramFixture f;
  f.tree.file("sub/a.txt");
  f.tree.file("b.txt");
  kavri::Program& p = f.start();
  std::string message, names, back;
  f.host.then([&](const pc98::Machine&) { std::filesystem::remove_all(f.tree.path("sub")); });
  f.host.key(pc98::KeyKind::HELP);
  f.host.then([&](const pc98::Machine& m) {
    message = pc98::row_text(m.vram, 24);
    for (int i = 0; i < p.store.count(); ++i) names += std::string(p.store.name(i)) + "|";
  });
  f.host.type("\r");
  f.host.then([&](const pc98::Machine& m) {
    back = p.loop.list_dir;
    EXPECT_EQ(pc98::row_text(m.vram, 24), GUIDE);
  });
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"sub"}), 0);
  // "ファイルが見つかりません。"
  EXPECT_EQ(message.substr(0, 8), "\x83\x74\x83\x40\x83\x43\x83\x8b") << message;
  EXPECT_EQ(names, "..|");
  EXPECT_EQ(back, "A:\\");
}

}  // namespace

namespace {

// SHIFT with the minus key as terminals deliver it: "-" with SHIFT (the keypad, kitty without
// text), "_" with SHIFT (kitty, modifyOtherKeys, and a plain "_" whose SHIFT the keyboard
// infers) and "=" with SHIFT (JIS keyboards) mark every file; "-" alone unmarks them.
TEST(MainLoop, ShiftWithMinusMarksEveryFileInEveryForm) {
  struct Case {
    std::string key;
    bool shifted;
    bool all_marked;
  } cases[] = {
      {"-", true, true},   {"_", true, true},   {"=", true, true},
      {"-", false, false}, {"_", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + (c.shifted ? " with SHIFT" : ""));
    ProgramFixture f;
    f.tree.file("a.txt", "1");
    f.tree.file("b.txt", "2");
    kavri::Program& p = f.start();
    int marked = -1;
    if (c.shifted) {
      f.host.shifted(c.key);
    } else {
      f.host.type(c.key);
    }
    f.host.then([&](const pc98::Machine&) {
      marked = 0;
      for ([[maybe_unused]] int i : p.store.marked()) ++marked;
    });
    f.host.type("-\x1b");
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(marked, c.all_marked ? 2 : 0);
  }
}

}  // namespace
