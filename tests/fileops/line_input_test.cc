// The line input every prompt uses, read from scripted keys through MS-DOS line input.
#include "fileops/line_input.h"

#include <gtest/gtest.h>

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

TEST(SkipLeadingSpaces, OnlyTheSpaceCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"  a b ", "a b "}, {"", ""}, {"    ", ""}, {"\ta", "\ta"}, {"x", "x"},
  };
  for (auto& [text, result] : cases) {
    EXPECT_EQ(kavri::skip_leading_spaces(text), result) << testing::PrintToString(text);
  }
}

}  // namespace
