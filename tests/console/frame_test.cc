// The frame and the row-24 prompts on a headless machine: cells and attributes in VRAM, the
// keys the prompts take, and the quit confirmation's four answers.
#include "console/frame.h"

#include <gtest/gtest.h>

#include "console/screen_writer.h"
#include "support/program_fixture.h"
#include "support/screen_texts.h"

namespace {

using namespace testing_support;

std::string blanks(size_t n) {
  return std::string(n, ' ');
}

// A program whose console is as the run keeps it: the function-key line hidden, so that the
// cursor may stand on row 24.
kavri::Program& start(ProgramFixture& f) {
  kavri::Program& p = f.start();
  kavri::show_function_key_line(p, false);
  return p;
}

TEST(Frame, TitleLineAndSeparator) {
  ProgramFixture f;
  kavri::Program& p = start(f);
  kavri::draw_title_line(p);
  const std::string title = "Kavri/286 3.82b" + blanks(51) + "93/ 1/30" + blanks(1) + "nb/tk";
  ASSERT_EQ(title.size(), 80u);
  EXPECT_EQ(f.row(0), title);
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(f.code(column, 0), static_cast<uint8_t>(title[column])) << column;
    EXPECT_EQ(f.attr(column, 0), kavri::ATTR_WHITE_UNDERLINE) << column;
    EXPECT_EQ(f.code(column, 23), ' ') << column;
    EXPECT_EQ(f.attr(column, 23), kavri::ATTR_WHITE_UNDERLINE) << column;
  }
  EXPECT_EQ(f.row(0).substr(10, 5), "3.82b");
  EXPECT_EQ(f.row(0).substr(66, 8), "93/ 1/30");
  EXPECT_EQ(f.row(0).substr(75, 5), "nb/tk");
}

TEST(Frame, GuideLinesAndListArea) {
  ProgramFixture f;
  kavri::Program& p = start(f);
  for (int row = 0; row < 25; ++row)
    kavri::put_text_at(p, kavri::Column{0}, kavri::Row{row}, std::string(80, 'x'), 0xA5);
  kavri::clear_list_area(p);
  EXPECT_EQ(f.row(2), std::string(80, 'x'));
  for (int row = 3; row <= 22; ++row) {
    EXPECT_EQ(f.row(row), blanks(80)) << row;
    EXPECT_EQ(f.attr(40, row), kavri::ATTR_WHITE) << row;
  }
  EXPECT_EQ(f.row(23), std::string(80, 'x'));

  kavri::draw_alt_guide_line(p);
  EXPECT_EQ(f.row(24), ALT_GUIDE);
  kavri::draw_guide_line(p);
  EXPECT_EQ(f.row(24), GUIDE);
  EXPECT_EQ(f.attr(0, 24), kavri::ATTR_WHITE);
  EXPECT_EQ(f.attr(79, 24), kavri::ATTR_WHITE);

  kavri::open_message_line(p);
  EXPECT_EQ(f.row(24), blanks(80));
  EXPECT_EQ(f.machine.console.cursor_column, 0);
  EXPECT_EQ(f.machine.console.cursor_row, 24);
}

// show_message keeps the end of a long argument; a cut inside a double-byte character drops
// that character whole.
TEST(Frame, ShowMessageCutsTheArgumentFromTheFront) {
  struct Case {
    std::string argument;
    size_t max_length;
    std::string shown;
  };
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  const Case cases[] = {
      {thirty, 20, thirty.substr(10)},
      {thirty, 30, thirty},
      {thirty, 0, ""},
      {"\x82\xa0\x82\xa2\x82\xa4", 4, "\x82\xa2\x82\xa4"},  // あいう, cut on a boundary
      {"\x82\xa0\x82\xa2\x82\xa4", 3, "\x82\xa4"},          // inside い: only う
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    kavri::Program& p = start(f);
    std::string row, attrs;
    f.host.then([&](const pc98::Machine& m) {
      row = pc98::row_text(m.vram, 24);
      attrs = std::string(1, static_cast<char>(m.vram.attr[24 * 80 + 56]));
    });
    f.host.type("x");
    uint64_t bells = f.machine.console.bells;
    kavri::show_message(p, "\a[%s]", c.argument, c.max_length);
    EXPECT_EQ(row.substr(0, c.shown.size() + 2), "[" + c.shown + "]") << c.max_length;
    EXPECT_EQ(row.substr(56), PRESS_ANY_KEY);
    EXPECT_EQ(static_cast<uint8_t>(attrs[0]), kavri::ATTR_YELLOW_REVERSE_BLINK);
    EXPECT_EQ(f.machine.console.bells, bells + 1);
    EXPECT_EQ(f.row(24), GUIDE);  // drawn again after the key
  }
}

TEST(Frame, WaitAfterCommandAndHeapFailure) {
  ProgramFixture f;
  kavri::Program& p = start(f);
  f.host.type("x");
  kavri::wait_any_key_after_command(p);
  EXPECT_EQ(f.row(23).substr(55, 24), PRESS_ANY_KEY);
  EXPECT_EQ(f.attr(55, 23), kavri::ATTR_YELLOW_REVERSE_BLINK);

  std::string row;
  f.host.then([&](const pc98::Machine& m) { row = pc98::row_text(m.vram, 24); });
  f.host.type("x");
  kavri::show_heap_failure(p);
  // " ヒープ領域が確保できませんでした。"
  EXPECT_EQ(row.substr(0, 35),
            " \x83\x71\x81\x5b\x83\x76\x97\xcc\x88\xe6\x82\xaa\x8a\x6d\x95\xdb\x82\xc5\x82\xab"
            "\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42");
  // The message runs past column 56, where the press-any-key text covers it.
  EXPECT_EQ(row.substr(row.size() - PRESS_ANY_KEY.size()), PRESS_ANY_KEY);
  EXPECT_EQ(f.row(24), GUIDE);
}

TEST(Frame, AskYesNoTakesReturnAndYOnly) {
  const std::pair<std::string, bool> answers[] = {
      {"\r", true}, {"y", true}, {"Y", true}, {"\x1b", false}, {"n", false}, {" ", false},
  };
  for (auto& [key, yes] : answers) {
    ProgramFixture f;
    kavri::Program& p = start(f);
    f.machine.input.push_back('y');  // typed before the question: discarded
    std::string row;
    f.host.then([&](const pc98::Machine& m) { row = pc98::row_text(m.vram, 24); });
    f.answer(key);
    EXPECT_EQ(kavri::ask_yes_no(p, "Delete?"), yes) << static_cast<int>(key[0]);
    EXPECT_EQ(row.substr(0, 28), "Delete? RET(yes) / else(no) ");
    EXPECT_EQ(f.row(24) == GUIDE, yes) << "the question stays after no";
    EXPECT_FALSE(f.machine.console.cursor_visible);
  }
}

// confirm_quit over marks, the quit_confirmation setting, the answer, where standard output
// goes and SHIFT at the answer.
TEST(Frame, ConfirmQuitChoices) {
  struct Case {
    bool marked, confirmation;
    std::string answer;  // "" when no question may be asked
    bool shifted, redirected;
    kavri::QuitChoice choice;
  };
  using enum kavri::QuitChoice;
  const Case cases[] = {
      {false, true, "", false, true, QUIT_PLAIN},
      {true, true, "\x1b", false, false, QUIT_PLAIN},
      {true, true, "\x1b", false, true, QUIT_LIST_NAMES},
      {true, true, "y", false, true, QUIT_LIST_NAMES},
      {true, true, "Y", false, true, QUIT_LIST_NAMES},
      {true, true, "y", true, true, QUIT_LIST_PATHS},
      {true, true, "\r", false, true, QUIT_CANCEL},
      {true, true, "n", false, false, QUIT_CANCEL},
      {true, false, "", false, false, QUIT_PLAIN},
      {true, false, "", false, true, QUIT_LIST_NAMES},
  };
  for (const Case& c : cases) {
    ProgramFixture f("", c.redirected);
    kavri::Program& p = start(f);
    p.settings.quit_confirmation = c.confirmation;
    p.store.release();
    p.store.add({kavri::ENTRY_UNMARKED}, "a");
    p.store.add({c.marked ? kavri::ENTRY_MARKED : kavri::ENTRY_UNMARKED}, "b");
    kavri::draw_guide_line(p);
    std::string row;
    if (!c.answer.empty()) {
      f.host.then([&](const pc98::Machine& m) { row = pc98::row_text(m.vram, 24); });
      f.answer(c.answer, c.shifted);
    }
    uint64_t bells = f.machine.console.bells;
    EXPECT_EQ(kavri::confirm_quit(p), c.choice) << c.answer << c.redirected;
    if (c.answer.empty()) {
      EXPECT_EQ(f.machine.console.bells, bells);
      EXPECT_EQ(f.row(24), GUIDE);
    } else {
      // "マークされたファイルがあります。" in yellow reverse, then the guide line again
      EXPECT_EQ(row.substr(0, 32), QUIT_QUESTION);
      EXPECT_EQ(f.machine.console.bells, bells + 1);
      EXPECT_EQ(f.row(24), GUIDE);
    }
  }
}

}  // namespace
