// TERM against what the program needs: names it knows, names looked up in a terminfo
// directory made for the test by tic (entries with and without cursor addressing, in the
// 16-bit and the 32-bit number format), and names nothing knows.
#include "platform/terminal/terminal_type.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_tree.h"

namespace {

using terminal::terminal_type_problem;

// A terminfo directory compiled from source by tic; empty when tic cannot be run.
std::string compiled_terminfo(const testing_support::TempTree& tree) {
  std::ofstream(tree.path("entries.src"))
      << "withcup|a terminal with cursor addressing,\n"
         "\tcols#80, lines#25, clear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH,\n"
         "nocup|a terminal without cursor addressing,\n"
         "\tcols#80, bel=^G, cr=\\r,\n"
         // colors past 32767 make tic write the format with 32-bit numbers.
         "bigcup|cursor addressing and direct colour,\n"
         "\tcols#80, colors#0x1000000, pairs#0x10000, cup=\\E[%i%p1%d;%p2%dH,\n"
         "bignocup|no cursor addressing and direct colour,\n"
         "\tcols#80, colors#0x1000000, pairs#0x10000, bel=^G,\n";
  const std::string dir = tree.path("terminfo");
  const std::string command =
      "tic -x -o '" + dir + "' '" + tree.path("entries.src") + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 ? dir : std::string();
}

TEST(TerminalType, KnownNamesTerminfoAndTheRest) {
  testing_support::TempTree tree;
  const std::string dir = compiled_terminfo(tree);
  if (dir.empty()) GTEST_SKIP() << "tic, which compiles the test's terminfo entries, is missing";
  const std::vector<std::string> dirs = {tree.path("nowhere"), dir};
  const std::string refused = "kavri: needs a terminal with cursor addressing, TERM is ";
  const struct {
    const char* term;
    std::string problem;
  } cases[] = {
      {nullptr, refused + "not set"},
      {"", refused + "not set"},
      {"dumb", refused + "dumb"},
      {"unknown", refused + "unknown"},
      {"xterm-256color", ""},
      {"screen.xterm-256color", ""},
      {"tmux-256color", ""},
      {"rxvt-unicode", ""},
      {"xterm-kitty", ""},
      {"foot", ""},
      {"alacritty", ""},
      {"wezterm", ""},
      {"linux", ""},
      {"vt220", ""},
      {"st-256color", ""},
      {"withcup", ""},
      {"nocup", refused + "nocup"},
      {"bigcup", ""},
      {"bignocup", refused + "bignocup"},
      {"stranger", ""},  // no entry anywhere: taken as a terminal of today
      {"../terminfo/n/nocup", ""},
      {"no\x1b[2Jcup", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminal_type_problem(c.term, dirs), c.problem) << (c.term ? c.term : "(unset)");
  }
  // The first directory that has the entry decides, as the terminfo library reads it.
  std::filesystem::create_directories(tree.path("first/n"));
  std::filesystem::copy_file(dir + "/w/withcup", tree.path("first/n/nocup"));
  EXPECT_EQ(terminal_type_problem("nocup", {tree.path("first"), dir}), "");
}

TEST(TerminalType, DirectoriesInTheTerminfoLibrarysOrder) {
  using terminal::terminfo_directories;
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  auto with_system = [&](std::vector<std::string> dirs) {
    dirs.insert(dirs.end(), system.begin(), system.end());
    return dirs;
  };
  EXPECT_EQ(terminfo_directories(nullptr, nullptr, nullptr), system);
  EXPECT_EQ(terminfo_directories("/t", "/home/u", nullptr),
            with_system({"/t", "/home/u/.terminfo"}));
  EXPECT_EQ(terminfo_directories("", "", "/a::/b"),
            with_system({"/a", system[0], system[1], system[2], "/b"}));
}

// A file that is no terminfo entry, or a cut one, tells nothing.
TEST(TerminalType, BrokenEntriesTellNothing) {
  testing_support::TempTree tree;
  std::filesystem::create_directories(tree.path("b"));
  const std::string cases[] = {"", "not terminfo at all", std::string("\x1a\x01\x10\x00", 4),
                               std::string("\x1a\x01\x05\x00\x00\x00\x00\x00\x40\x00\x00\x00", 12)};
  for (const std::string& bytes : cases) {
    std::ofstream(tree.path("b/broken"), std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(terminal::terminfo_has_cursor_addressing("broken", {tree.root()}).has_value());
  }
}

}  // namespace
