// The built kavri in tmux on a tree of long host names: walk into a directory and back, mark
// two files, leave with standard output redirected; the file holds the marked host names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::SessionOptions;
using e2e::TmuxSession;

TEST(ListingEndToEnd, MarkedHostNamesReachRedirectedOutput) {
  char pattern[] = "/tmp/kavri-e2e-tree-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  const std::filesystem::path tree = dir / "tree";
  std::filesystem::create_directories(tree / "Sub Directory");
  for (const char* name : {"a very long name.txt", "another long file name.tar.gz", "short.c"}) {
    std::ofstream(tree / name) << name;
  }
  std::ofstream(tree / "Sub Directory" / "inside.txt") << "x";
  const std::filesystem::path out = dir / "out";

  {
    SessionOptions options;
    options.binary = "/bin/sh";
    options.args = {
        "-c", "exec " + e2e::shell_quote(KAVRI_BINARY) + " > " + e2e::shell_quote(out.string())};
    options.directory = tree.string();
    TmuxSession s(options);
    // "..", the directory, then the files in host-name order.
    ASSERT_TRUE(s.wait_for("5 Files Page  1/ 1")) << s.screen();
    s.send_keys({"Down", "Enter"});
    ASSERT_TRUE(s.wait_for("2 Files Page  1/ 1")) << s.screen();
    s.send_keys({"Enter"});  // ".." leads back with the cursor on the directory
    ASSERT_TRUE(s.wait_for("5 Files Page  1/ 1")) << s.screen();
    s.send_keys({"Down", "Space", "Down", "Space"});
    // Two files of 20 and 7 bytes, a kilobyte each.
    ASSERT_TRUE(s.wait_for("Sum       2,048")) << s.screen();
    s.send_keys({"Escape"});
    ASSERT_TRUE(s.wait_for("esc(yes)")) << s.screen();
    s.send_keys({"Escape"});
    EXPECT_EQ(s.wait_exit(), 0) << s.screen();
  }
  EXPECT_EQ(e2e::read_text_file(out), "a very long name.txt\nshort.c\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
