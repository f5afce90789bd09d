// The pieces of renaming as tables: the 8.3 cut, the last component and the case-free form of
// a path, each stepping over double-byte characters whose trail byte looks like "\" or a letter.
#include "fileops/rename_paths.h"

#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace {

const std::string HYOU = "\x95\x5c";  // a double-byte character whose trail byte is "\"

TEST(NormalizeShortName, CutToEightDotThree) {
  const std::pair<std::string, std::string> cases[] = {
      {"readme", "readme"},
      {"longfilename", "longfile"},
      {"averylongname.text", "averylon.tex"},
      {"a.b.c", "a.b.c"},
      {"12345678.txt", "12345678.txt"},
      {"123456789.c", "12345678.c"},
      {".profile", ".pro"},
      {"", ""},
      {"x.", "x."},
  };
  for (auto [name, cut] : cases) {
    const std::string typed = name;
    kavri::normalize_short_name(name);
    EXPECT_EQ(name, cut) << typed;
  }
}

TEST(LastPathComponent, AfterTheLastSeparator) {
  const std::pair<std::string, std::string> cases[] = {
      {"A:\\DIR\\NAME.TXT", "NAME.TXT"},
      {"A:/dir/sub", "sub"},
      {"A:NAME", "NAME"},
      {"NAME", "NAME"},
      {"A:\\", ""},
      {"A:\\" + HYOU + "X", HYOU + "X"},
  };
  for (const auto& [path, last] : cases) EXPECT_EQ(kavri::last_path_component(path), last) << path;
}

TEST(UpperCasePath, LettersAndSeparators) {
  std::string path = "a:/dir\\" + HYOU + "/\x83\x61x";  // a trail byte 61h ("a") stays
  kavri::upper_case_path(path);
  EXPECT_EQ(path, "A:\\DIR\\" + HYOU + "\\\x83\x61X");
}

TEST(GetDriveDirectory, LetterColonAndCurrentDirectory) {
  testing_support::ProgramFixture f;
  f.tree.dir("sub/inner");
  f.options.host_cwd = f.tree.path("sub/inner");
  f.options.kavmount += ";B=";
  kavri::Program& p = f.start();
  std::string out;
  EXPECT_EQ(kavri::get_drive_directory(p, 'a', out), 0);
  EXPECT_EQ(out, "a:\\SUB\\INNER");
  EXPECT_EQ(kavri::get_drive_directory(p, '\0', out), 0);
  EXPECT_EQ(out, "\\SUB\\INNER");
  EXPECT_EQ(kavri::get_drive_directory(p, 'B', out), -1) << "no medium";
}

}  // namespace
