// Progress texts fitted to row 24: a long path loses its front, never half a character, and
// nothing written runs past column 79 (which would scroll the screen).
#include "fileops/message_line.h"

#include <gtest/gtest.h>

#include "console/screen_writer.h"
#include "support/program_fixture.h"

namespace {

TEST(MessageLine, LongTextsKeepTheirEnd) {
  const std::string kanji = "\x8a\xbf";  // one double-byte character
  struct Case {
    std::string prefix, text, fitted;
  };
  const Case cases[] = {
      {"COPY to ", "a:/x", "COPY to a:/x"},
      {"COPY to ", std::string(72, 'a'), "COPY to " + std::string(72, 'a')},
      {"COPY to ", "bb" + std::string(72, 'a'), "COPY to " + std::string(72, 'a')},
      // Cutting 73 bytes from the front of kanji + 72 bytes would split the character.
      {"COPY to ", "b" + kanji + std::string(71, 'a'), "COPY to " + std::string(71, 'a')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kavri::fit_message_line(c.prefix, c.text), c.fitted) << c.text.size();
  }
}

TEST(MessageLine, NeverScrollsTheScreen) {
  testing_support::ProgramFixture f;
  kavri::Program& p = f.start();
  kavri::show_function_key_line(p, false);
  put_text_at(p, kavri::Column{0}, kavri::Row{0}, "TITLE", kavri::ATTR_WHITE);
  kavri::write_message_line(p, "DELETE : ", std::string(120, 'x'));
  EXPECT_EQ(f.row(0).substr(0, 5), "TITLE");
  EXPECT_EQ(f.row(24), "DELETE : " + std::string(71, 'x'));
}

}  // namespace
