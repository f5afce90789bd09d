// The built kavri end to end: bad command lines are answered before the terminal is touched,
// and a copy of the program file with one KeyTable byte changed answers the new key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::SessionOptions;
using e2e::TmuxSession;

TEST(AppEndToEnd, BadCommandLinesLeaveTheTerminalUntouched) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
    std::vector<std::pair<std::string, std::string>> env;
  };
  const Case cases[] = {
      {{"-x"}, 0, "kavri [-?scklevqr] [path]", {}},
      {{"-?"}, 0, "kavri [-?scklevqr] [path]", {}},
      {{"somewhere", "-cz"}, 0, "kavri [-?scklevqr] [path]", {}},
      {{std::string(120, 'p')}, 1, "kavri: the path argument must be shorter than 100 bytes", {}},
      {{},
       1,
       "kavri: the program directory /dev/null/kavri cannot be created",
       {{"KAVHOME", "/dev/null/kavri"}}},
  };
  for (const Case& c : cases) {
    SessionOptions options;
    options.args = c.args;
    options.env = c.env;
    TmuxSession s(options);
    ASSERT_EQ(s.wait_exit(5s), c.status) << s.screen();
    const std::string screen = s.screen();
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Kavri/286"), std::string::npos) << "nothing was drawn";
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.stty_after(), s.stty_before());
  }
}

// A program directory that no drive reaches within a DOS path gets a drive letter of its own,
// and the working directory is still the one listed, also when drive A: cannot reach it either.
TEST(AppEndToEnd, ProgramDirectoryBeyondTheDrives) {
  char pattern[] = "/tmp/kavri-deep-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path base = pattern;
  std::filesystem::path deep = base;
  for (int i = 0; i < 10; ++i) deep /= "abcdefg";
  std::filesystem::create_directories(deep / "home");
  std::filesystem::create_directories(deep / "cwd");
  std::ofstream(deep / "cwd" / "deepfile.txt") << "x";
  {
    SessionOptions options;
    options.directory = (deep / "cwd").string();
    options.env = {{"KAVMOUNT", ""}, {"KAVHOME", (deep / "home").string()}};
    TmuxSession s(options);
    ASSERT_TRUE(s.wait_for("ESC:END")) << s.screen();
    EXPECT_EQ(s.row(3).substr(0, 12), "deepfile.txt") << s.screen();
    s.send_keys({"Escape"});
    EXPECT_EQ(s.wait_exit(), 0) << s.screen();
  }
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
}

// The path argument is a host path: long and Japanese names, a pattern after a directory and
// an absolute path reach the directory they name.
TEST(AppEndToEnd, HostPathArgumentListsItsDirectory) {
  char pattern[] = "/tmp/kavri-args-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path tree = pattern;
  std::filesystem::create_directories(tree / "Long Directory Name");
  std::filesystem::create_directories(tree / "表");
  std::ofstream(tree / "Long Directory Name" / "notes.txt") << "x";
  std::ofstream(tree / "Long Directory Name" / "other.c") << "x";
  std::ofstream(tree / "表" / "inside.txt") << "x";
  const std::pair<std::string, std::string> cases[] = {
      {"Long Directory Name", "notes   .txt"},
      {"Long Directory Name/*.c", "other   .c"},
      {"表/", "inside  .txt"},
      {(tree / "表").string(), "inside  .txt"},
  };
  for (const auto& [argument, first_file] : cases) {
    SessionOptions options;
    options.directory = tree.string();
    options.args = {argument};
    TmuxSession s(options);
    // The guide line shows before the directory has been read.
    ASSERT_TRUE(s.wait_until([&](const std::string&) { return !s.row(4).empty(); })) << s.screen();
    EXPECT_EQ(s.row(3), "..") << argument << "\n" << s.screen();
    EXPECT_EQ(s.row(4).substr(0, 12), first_file) << argument << "\n" << s.screen();
    s.send_keys({"Escape"});
    EXPECT_EQ(s.wait_exit(), 0) << s.screen();
  }
  std::error_code ec;
  std::filesystem::remove_all(tree, ec);
}

// The detail layout shows a date and time on every list row; the short one only names.
bool long_layout(const std::string& row) {
  static const std::regex stamp("[0-9]{2}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}");
  return std::regex_search(row, stamp);
}

TEST(AppEndToEnd, PatchedKeyTableAnswersTheNewKeyOnly) {
  const std::string opening = "nb/tk:Key table start here \x81\xa8";
  const std::string codes = "\x05\x18\x13\x04\x0b\x1c\x09\x0a\x12\x03-.!GECMSRDPKLIVA";
  const std::string closing = std::string(
                                  "\x81\xa9"
                                  "end of key table.") +
                              '\0';
  std::string program = e2e::read_text_file(KAVRI_BINARY);
  const size_t at = program.find(opening);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(program.find(opening, at + 1), std::string::npos) << "one record only";
  ASSERT_EQ(program.substr(at + opening.size(), codes.size() + closing.size()), codes + closing);
  const size_t layout = at + opening.size() + codes.find('L');
  program[layout] = 'Z';

  char pattern[] = "/tmp/kavri-patch-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  const std::filesystem::path patched = dir / "kavri";
  std::ofstream(patched, std::ios::binary) << program;
  chmod(patched.c_str(), 0755);
  std::filesystem::create_directories(dir / "tree");
  std::ofstream(dir / "tree" / "a.txt") << "abc";

  {
    SessionOptions options;
    options.binary = patched.string();
    options.directory = (dir / "tree").string();
    TmuxSession s(options);
    ASSERT_TRUE(s.wait_for("ESC:END")) << s.screen();
    ASSERT_FALSE(long_layout(s.row(3))) << s.screen();
    s.send_keys({"z"});
    EXPECT_TRUE(s.wait_until([&](const std::string&) { return long_layout(s.row(3)); }))
        << s.screen();
    // "l" must do nothing now: after it, "s" shows the name order, and the layout is still long.
    s.send_keys({"l"});
    s.send_keys({"s"});
    EXPECT_TRUE(s.wait_until([&](const std::string&) {
      return s.row(0).find("name") != std::string::npos;
    })) << s.screen();
    EXPECT_TRUE(long_layout(s.row(3))) << s.screen();
    s.send_keys({"Escape"});
    EXPECT_EQ(s.wait_exit(), 0) << s.screen();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
