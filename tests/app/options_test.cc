// KAVOPT and command-line letters as one table: each case starts a program with its
// environment, applies KAVOPT and reads the command line as start-up does.
#include "app/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "support/program_fixture.h"

namespace {

using kavri::CommandLine;
using kavri::Settings;

// Runs option letters through a started program and compares the resulting settings, then checks
// the option reader and its neighbours on their own. In the table test, KAVOPT and the command
// line act on the same p.settings, so a case can show how letters from both sources combine. The
// later tests call next_option, find_long_option and program_dir_of directly, or read HELP_TEXT,
// and need no started program.
struct OptionCase {
  const char* name;
  // nullopt leaves KAVOPT out of the environment altogether.
  std::optional<std::string> kavopt;
  bool posix_order;
  std::vector<std::string> args;
  CommandLine result;
  // Compared whatever the result, so a USAGE case also pins down which letters took effect before
  // the bad one.
  Settings settings;  // expected
  // Compared only when result is OK; the failing cases leave it empty.
  std::string path;   // expected first non-option
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const OptionCase& c, std::ostream* os) {
  *os << c.name;
}

// Starts from default Settings, so a case states only what differs. The plain function pointer
// accepts lambdas only as long as they capture nothing.
Settings with(void (*change)(Settings&)) {
  Settings s;
  change(s);
  return s;
}

// Letters toggle or step rather than set: k in KAVOPT and again in "-k" cancels out, leaving only
// l, and E given twice returns to its default. "-ss" gives sort order 2, while five s come round
// to the default. Characters that are no option are skipped in KAVOPT but give USAGE on the
// command line, where letters already read stay applied: "-c\x82\xa0" still turns on
// upper_case_names. A path of 99 bytes is the longest accepted.
const OptionCase OPTION_CASES[] = {
    {"defaults", std::nullopt, false, {}, CommandLine::OK, Settings{}, ""},
    {"kavopt_kl_then_k",
     "kl",
     false,
     {"-k"},
     CommandLine::OK,
     with([](Settings& s) { s.detail_layout = true; }),
     ""},
    {"kavopt_dash_q",
     "-q",
     false,
     {},
     CommandLine::OK,
     with([](Settings& s) { s.quit_confirmation = false; }),
     ""},
    {"kavopt_skips_other_bytes",
     " -x9v\x82\xa0 ",
     false,
     {},
     CommandLine::OK,
     with([](Settings& s) { s.verify_copies = true; }),
     ""},
    {"ss",
     std::nullopt,
     false,
     {"-ss"},
     CommandLine::OK,
     with([](Settings& s) { s.sort_order = 2; }),
     ""},
    {"sssss", std::nullopt, false, {"-sssss"}, CommandLine::OK, Settings{}, ""},
    {"path_then_c_permuted",
     std::nullopt,
     false,
     {"sub", "-c"},
     CommandLine::OK,
     with([](Settings& s) { s.upper_case_names = true; }),
     "sub"},
    {"path_then_c_posix_order",
     std::nullopt,
     true,
     {"sub", "-c"},
     CommandLine::OK,
     Settings{},
     "sub"},
    {"double_dash_ends_options",
     std::nullopt,
     false,
     {"--", "-c"},
     CommandLine::OK,
     Settings{},
     "-c"},
    {"unknown_letter", std::nullopt, false, {"-x"}, CommandLine::USAGE, Settings{}, ""},
    {"question_mark", std::nullopt, false, {"-?"}, CommandLine::USAGE, Settings{}, ""},
    {"colon", std::nullopt, false, {"-:"}, CommandLine::USAGE, Settings{}, ""},
    {"shift_jis_in_group",
     std::nullopt,
     false,
     {"-c\x82\xa0"},
     CommandLine::USAGE,
     with([](Settings& s) { s.upper_case_names = true; }),
     ""},
    {"f_accepted",
     std::nullopt,
     false,
     {"-f"},
     CommandLine::OK,
     with([](Settings& s) { s.force_read_only = true; }),
     ""},
    {"group_and_capitals",
     "E",
     false,
     {"-CkE", "-R"},
     CommandLine::OK,
     with([](Settings& s) { s.upper_case_names = s.kilobyte_sizes = s.remove_trees = true; }),
     ""},
    {"first_of_several_paths",
     std::nullopt,
     false,
     {"one", "-v", "two"},
     CommandLine::OK,
     with([](Settings& s) { s.verify_copies = true; }),
     "one"},
    {"lone_dash_is_a_path",
     std::nullopt,
     false,
     {"-", "-l"},
     CommandLine::OK,
     with([](Settings& s) { s.detail_layout = true; }),
     "-"},
    {"path_of_99_bytes",
     std::nullopt,
     false,
     {std::string(99, 'd')},
     CommandLine::OK,
     Settings{},
     std::string(99, 'd')},
    {"path_of_100_bytes",
     std::nullopt,
     false,
     {std::string(100, 'd')},
     CommandLine::PATH_TOO_LONG,
     Settings{},
     ""},
};

class OptionTable : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionTable, SettingsAndPath) {
  const OptionCase& c = GetParam();
  testing_support::ProgramFixture f;
  // Both variables go in before start(), so the program starts with them in place.
  if (c.kavopt) f.options.environment["KAVOPT"] = *c.kavopt;
  if (c.posix_order) f.options.environment["_POSIX_OPTION_ORDER"] = "";
  kavri::Program& p = f.start();

  std::vector<std::string> words = {"A:\\KAVRI.EXE"};
  words.insert(words.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  // Pointers are taken only once words is complete, because a later insertion could move the
  // strings and leave argv dangling.
  for (auto& w : words) argv.push_back(w.data());
  // The closing null is not counted in the argc passed below, which comes from words.size().
  argv.push_back(nullptr);

  kavri::apply_env_options(p);
  std::string path;
  CommandLine result =
      kavri::read_command_line(p, static_cast<int>(words.size()), argv.data(), path);

  // EXPECT rather than ASSERT, so one run reports every setting that differs.
  EXPECT_EQ(result, c.result);
  const Settings& s = p.settings;
  EXPECT_EQ(s.upper_case_names, c.settings.upper_case_names);
  EXPECT_EQ(s.sort_order, c.settings.sort_order);
  EXPECT_EQ(s.kilobyte_sizes, c.settings.kilobyte_sizes);
  EXPECT_EQ(s.detail_layout, c.settings.detail_layout);
  EXPECT_EQ(s.confirm_erase_move, c.settings.confirm_erase_move);
  EXPECT_EQ(s.verify_copies, c.settings.verify_copies);
  EXPECT_EQ(s.quit_confirmation, c.settings.quit_confirmation);
  EXPECT_EQ(s.remove_trees, c.settings.remove_trees);
  EXPECT_EQ(s.force_read_only, c.settings.force_read_only);
  if (result == CommandLine::OK) {
    EXPECT_EQ(path, c.path);
  }
}

// GoogleTest needs these names unique and made of letters, digits and underscores, which binds the
// name of any new case.
INSTANTIATE_TEST_SUITE_P(Options, OptionTable, testing::ValuesIn(OPTION_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader hands out letters one at a time and leaves its index on the first non-option,
// with the options it read moved in front of the non-options it passed over.
TEST(NextOption, PermutesAndEndsOnFirstNonOption) {
  // Covers a group, options on both sides of a non-option, and a letter after "--" that must stay
  // unread.
  std::vector<std::string> words = {"kavri", "a", "-cs", "b", "-l", "--", "-k"};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  // Carries the reader's position from call to call, inside the group "-cs" as well, so one scan
  // must serve the whole loop.
  kavri::OptionScan scan;
  std::string letters;
  // c is an int so that the end value -1 stays distinct from every letter.
  for (int c; (c = kavri::next_option(scan, static_cast<int>(argv.size()), argv.data(),
                                      kavri::OPTION_LETTERS, false)) != -1;) {
    letters.push_back(static_cast<char>(c));
  }
  // c and s come from one word, l is found beyond "b", and the k after "--" is never handed out.
  EXPECT_EQ(letters, "csl");
  // Four words now stand in front: "kavri", "-cs", "-l" and "--", so index 4 is "a".
  ASSERT_EQ(scan.index, 4);
  // The reader reorders the pointers in argv; words keeps its original order, so the check reads
  // argv.
  std::vector<std::string> order(argv.begin(), argv.end());
  // "a" and "b" keep their relative order, and "-k" stays behind them as a plain argument.
  EXPECT_EQ(order, (std::vector<std::string>{"kavri", "-cs", "-l", "--", "a", "b", "-k"}));
}

// --help and --version are found where the reader would reach them as options, and only there;
// the first of them, or a character that is no option, decides.
TEST(LongOptions, FoundWhereTheReaderWouldReachThem) {
  using kavri::LongOption;
  struct Case {
    std::vector<std::string> args;
    bool posix_order;
    LongOption expected;
  };
  // Valid groups and, without POSIX order, paths and a lone "-" are passed over. The search stops
  // at "--", at a bad letter even inside a group such as "-c:", and at the first path in POSIX
  // order. The match is exact: "--helpx" and "--HELP" do not count.
  const Case cases[] = {
      {{}, false, LongOption::NONE},
      {{"--help"}, false, LongOption::HELP},
      {{"--version"}, false, LongOption::VERSION},
      {{"-ck", "--help"}, false, LongOption::HELP},
      {{"--version", "--help"}, false, LongOption::VERSION},
      {{"path", "-", "--help"}, false, LongOption::HELP},
      {{"path", "--help"}, true, LongOption::NONE},
      {{"--", "--help"}, false, LongOption::NONE},
      {{"-x", "--version"}, false, LongOption::NONE},
      {{"-c:", "--help"}, false, LongOption::NONE},
      {{"--helpx"}, false, LongOption::NONE},
      {{"--HELP"}, false, LongOption::NONE},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"kavri"};
    // These pointers borrow from c.args, which outlives argv.
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    // The added 1 counts "kavri"; the closing null stays outside the count.
    EXPECT_EQ(
        kavri::find_long_option(static_cast<int>(c.args.size()) + 1, argv.data(), c.posix_order),
        c.expected)
        << testing::PrintToString(c.args) << (c.posix_order ? " with _POSIX_OPTION_ORDER" : "");
  }
}

// The help starts with the usage line, names every option letter on a line of its own, and
// fits an 80-column terminal.
TEST(LongOptions, HelpHasTheUsageLineEveryOptionAndFitsEightyColumns) {
  const std::string help(kavri::HELP_TEXT);
  // Without any newline, npos + 1 wraps to 0 and the comparison fails on an empty string instead
  // of throwing.
  EXPECT_EQ(help.substr(0, help.find('\n') + 1), "kavri [-?scklevqr] [path]\n");
  // f is checked here although the usage line leaves it out.
  for (char letter : std::string("scklevqrf")) {
    // The newline and the spaces on both sides tie the match to an entry's start, so a letter
    // within the prose cannot satisfy it.
    EXPECT_NE(help.find(std::string("\n  -") + letter + "  "), std::string::npos) << letter;
  }
  std::istringstream lines(help);
  // getline drops the newline, so 80 counts the text alone, in bytes.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_NE(help.find("man kavri"), std::string::npos);
}

TEST(ProgramDir, DriveAndDirectoryOfArgumentZero) {
  // The result runs through the last backslash, slash or drive colon, and is empty when there is
  // none. In the last case the 5Ch belongs to the character before KAVRI, so the cut falls after
  // "A:\\".
  const std::pair<const char*, const char*> cases[] = {
      {"A:\\BIN\\KAVRI.EXE", "A:\\BIN\\"},
      {"A:/bin/sub/kavri.exe", "A:/bin/sub/"},
      {"A:KAVRI.EXE", "A:"},
      {"KAVRI.EXE", ""},
      {"", ""},
      {"\\KAVRI.EXE", "\\"},
      // 835Ch is one character whose trail byte is the backslash code.
      {"A:\\\x83\x5c\\KAVRI.EXE", "A:\\\x83\x5c\\"},
      {"A:\\\x83\x5cKAVRI.EXE", "A:\\"},
  };
  for (auto [argument, dir] : cases) EXPECT_EQ(kavri::program_dir_of(argument), dir) << argument;
}

}  // namespace
