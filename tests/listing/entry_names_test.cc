// Name forms and the split of a listing path: folding, the 12-column stored form, the plain
// form, and where the pattern starts, with Shift-JIS characters whose trail bytes look like
// ASCII letters or backslashes.
#include "listing/entry_names.h"

#include <gtest/gtest.h>

#include "listing/directory_reader.h"
#include "listing/listing_display.h"
#include "listing_fixture.h"

namespace {

using listing_test::ListingFixture;

struct NameCase {
  const char* raw;
  bool upper;
  const char* folded;
  const char* padded;
};

// "ア" is 83h 41h and "表" 95h 5Ch: their trail bytes are "A" and "\".
const NameCase NAME_CASES[] = {
    {"README.TXT", false, "readme.txt", "readme  .txt"},
    {"README", false, "readme", "readme      "},
    {"README", true, "README", "README      "},
    {"A.B", false, "a.b", "a       .b  "},
    {"A.B", true, "A.B", "A       .B  "},
    {"MAKEFILE", false, "makefile", "makefile    "},
    {"12345678.123", false, "12345678.123", "12345678.123"},
    {"abc.Txt", true, "ABC.TXT", "ABC     .TXT"},
    {"\x83\x41\x83\x43.TXT", false, "\x83\x41\x83\x43.txt", "\x83\x41\x83\x43    .txt"},
    {"\x83\x41\x83\x43.TXT", true, "\x83\x41\x83\x43.TXT", "\x83\x41\x83\x43    .TXT"},
    {"X\x95\x5C", false, "x\x95\x5C", "x\x95\x5C         "},
};

TEST(EntryNames, FoldAndPadKeepDoubleByteCharacters) {
  ListingFixture f;
  for (const NameCase& c : NAME_CASES) {
    f.p().settings.upper_case_names = c.upper;
    EXPECT_EQ(kavri::fold_name_case(f.p(), c.raw), c.folded) << c.raw;
    const std::string padded = kavri::pad_entry_name(f.p(), c.raw);
    EXPECT_EQ(padded, c.padded) << c.raw;
    EXPECT_EQ(padded.size(), 12u);
  }
  // A lead byte at the very end is copied alone; nothing is read past the text.
  EXPECT_EQ(kavri::fold_name_case(f.p(), std::string_view("AB\x83", 3)), "ab\x83");
}

TEST(EntryNames, PlainNameDropsTheBlanks) {
  EXPECT_EQ(kavri::entry_plain_name("readme  .txt"), "readme.txt");
  EXPECT_EQ(kavri::entry_plain_name("makefile    "), "makefile");
  EXPECT_EQ(kavri::entry_plain_name("a       .b  "), "a.b");
  EXPECT_EQ(kavri::entry_plain_name("src"), "src");
}

TEST(SplitPathPattern, CutsAtTheLastSeparator) {
  struct Case {
    const char* path;
    const char* dir;
    const char* pattern;
  } cases[] = {
      {"A:\\SRC\\*.C", "A:\\SRC\\", "*.C"},
      {"A:\\SRC\\", "A:\\SRC\\", "*.*"},
      {"A:/SRC/*.C", "A:/SRC/", "*.C"},
      {"A:\\", "A:\\", "*.*"},
      {"A:FOO.*", "A:", "FOO.*"},
      {"*.C", "*.C", "*.C"},
      {"", "", "*.*"},
      {"A:\\\x95\x5C.TXT", "A:\\", "\x95\x5C.TXT"},
      {"A:\\\x95\x5C\\*.*", "A:\\\x95\x5C\\", "*.*"},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(kavri::split_path_pattern(path), c.pattern) << c.path;
    EXPECT_EQ(path, c.dir) << c.path;
  }
}

TEST(FormatWithCommas, GroupsOfThree) {
  struct Case {
    int64_t n;
    const char* text;
  } cases[] = {{0, "0"},        {999, "999"},           {1000, "1,000"},
               {1024, "1,024"}, {1234567, "1,234,567"}, {4294967295LL, "4,294,967,295"},
               {-1, "-1"},      {-1234, "-1,234"}};
  for (const Case& c : cases) EXPECT_EQ(kavri::format_with_commas(c.n), c.text) << c.n;
}

}  // namespace
