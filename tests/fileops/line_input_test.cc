// The line input every prompt uses, read from scripted keys through MS-DOS line input.
#include "fileops/line_input.h"

#include <gtest/gtest.h>

#include "console/frame.h"
#include "console/screen_writer.h"
#include "support/program_fixture.h"

namespace {

TEST(ReadLine, TypedTextWithoutTheReturn) {
  const std::string long_line(200, 'q');
  struct Case {
    std::string typed;
    std::string line;
    bool empty;
  };
  const Case cases[] = {
      {"abc\r", "abc", false},
      {"\r", "", true},
      {"  a b\r", "  a b", false},
      {"\x82\xa0x\r", "\x82\xa0x", false},
      {long_line + "\r", std::string(126, 'q'), false},  // 127 with the CR
  };
  for (const Case& c : cases) {
    testing_support::ProgramFixture f;
    kavri::Program& p = f.start();
    f.host.type(c.typed);
    std::string line = "old";
    SCOPED_TRACE("typed " + testing::PrintToString(c.typed));
    EXPECT_EQ(kavri::read_line(p, line), c.empty);
    EXPECT_EQ(line, c.line);
  }
}

// A line longer than what is left of row 24 scrolls the screen while it is typed; once it is
// read, rows 0 to 23 are as they were.
TEST(ReadLine, KeepsTheFrameAboveThePrompt) {
  for (size_t typed : {10u, 70u, 126u}) {
    SCOPED_TRACE(typed);
    testing_support::ProgramFixture f;
    kavri::Program& p = f.start();
    kavri::show_function_key_line(p, false);
    for (int r = 0; r < 24; ++r) {
      kavri::put_text_at(p, kavri::Column{0}, kavri::Row{r}, "row " + std::to_string(r),
                         kavri::ATTR_WHITE_UNDERLINE);
    }
    const pc98::TextVram before = f.machine.vram;
    kavri::open_message_line(p);
    kavri::console_write(p, " prompt :");
    f.host.type(std::string(typed, 'w') + "\r");
    std::string line;
    kavri::read_line(p, line);
    EXPECT_EQ(line.size(), typed);
    for (int i = 0; i < 24 * 80; ++i) {
      ASSERT_EQ(f.machine.vram.code[i], before.code[i]) << "cell " << i;
      ASSERT_EQ(f.machine.vram.attr[i], before.attr[i]) << "cell " << i;
    }
  }
}

TEST(SkipLeadingSpaces, OnlyTheSpaceCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"  a b ", "a b "}, {"", ""}, {"    ", ""}, {"\ta", "\ta"}, {"x", "x"},
  };
  for (auto& [text, result] : cases) {
    EXPECT_EQ(kavri::skip_leading_spaces(text), result) << testing::PrintToString(text);
  }
}

}  // namespace
