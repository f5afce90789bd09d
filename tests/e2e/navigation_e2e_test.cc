// The built kavri in tmux: the path history through SHIFT+A, SHIFT+P and SHIFT+W across two
// runs, and the directory selector opened from the path prompt with a path ending in ";".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::SessionOptions;
using e2e::TmuxSession;

// A tree mounted as drive A: and a program directory of its own, kept across sessions.
struct Places {
  std::filesystem::path base, tree, home;
  Places() {
    char pattern[] = "/tmp/kavri-e2e-nav-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    base = pattern;
    tree = base / "tree";
    home = base / "home";
    std::filesystem::create_directories(tree / "sub");
    std::filesystem::create_directories(tree / "src" / "lib");
    std::filesystem::create_directories(home);
    std::ofstream(tree / "sub" / "inside.txt") << "x";
    std::ofstream(tree / "src" / "lib" / "code.c") << "x";
  }
  ~Places() {
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  }
  SessionOptions options(std::vector<std::string> args = {}) const {
    SessionOptions o;
    o.directory = tree.string();
    o.args = std::move(args);
    o.env = {{"KAVMOUNT", "A=" + tree.string()}, {"KAVHOME", home.string()}};
    return o;
  }
};

const std::string PATH_PROMPT = "パスを指定して下さい";

bool wait_for_file(const std::filesystem::path& path, const std::string& content) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < end) {
    if (e2e::read_text_file(path) == content) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(NavigationEndToEnd, AddHistoryChooseItSaveItAndFindItNextTime) {
  Places places;
  {
    TmuxSession s(places.options({"sub"}));
    ASSERT_TRUE(s.wait_for("Target : a:/sub/*.*")) << s.screen();
    s.send_keys({"A"});  // SHIFT+A: the listed directory into the history
    s.send_keys({"p"});
    ASSERT_TRUE(s.wait_for(PATH_PROMPT)) << s.screen();
    s.send_text("\\");
    s.send_keys({"Enter"});
    ASSERT_TRUE(s.wait_for("Target : a:/*.*")) << s.screen();
    s.send_keys({"P"});  // SHIFT+P: the history screen
    ASSERT_TRUE(s.wait_for("[Path-History]")) << s.screen();
    // The typed root is the newest entry, a:/sub below it.
    EXPECT_EQ(s.row(3), "a:/") << s.screen();
    EXPECT_EQ(s.row(4), "a:/sub") << s.screen();
    s.send_keys({"Down", "Enter"});
    ASSERT_TRUE(s.wait_for("Target : a:/sub/*.*")) << s.screen();
    EXPECT_NE(s.screen().find("inside  .txt"), std::string::npos) << s.screen();
    s.send_keys({"P"});
    ASSERT_TRUE(s.wait_for("[Path-History]")) << s.screen();
    s.send_keys({"W"});  // SHIFT+W saves
    ASSERT_TRUE(wait_for_file(places.home / "kavpath.def", "a:/sub\r\na:/\r\n"))
        << e2e::read_text_file(places.home / "kavpath.def");
    s.send_keys({"Escape"});
    ASSERT_TRUE(s.wait_for("RET:Select")) << s.screen();
    s.send_keys({"Escape"});
    EXPECT_EQ(s.wait_exit(), 0) << s.screen();
  }
  {
    TmuxSession s(places.options());
    ASSERT_TRUE(s.wait_for("ESC:END")) << s.screen();
    s.send_keys({"P"});
    ASSERT_TRUE(s.wait_for("[Path-History]")) << s.screen();
    EXPECT_EQ(s.row(3), "a:/") << s.screen();
    EXPECT_EQ(s.row(4), "a:/sub") << s.screen();
    s.send_keys({"Escape"});
    ASSERT_TRUE(s.wait_for("RET:Select")) << s.screen();
    s.send_keys({"Escape"});
    EXPECT_EQ(s.wait_exit(), 0) << s.screen();
  }
}

TEST(NavigationEndToEnd, PathPromptThroughTheSelector) {
  Places places;
  TmuxSession s(places.options());
  ASSERT_TRUE(s.wait_for("ESC:END")) << s.screen();
  s.send_keys({"p"});
  ASSERT_TRUE(s.wait_for(PATH_PROMPT)) << s.screen();
  s.send_bytes("src;");  // as text, tmux would take the ";" for the end of its command
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for("[TAB]")) << s.screen();
  EXPECT_EQ(s.row(3), "..") << s.screen();
  EXPECT_EQ(s.row(4), ".") << s.screen();
  EXPECT_EQ(s.row(5), "lib") << s.screen();
  s.send_keys({"Down", "Down"});
  ASSERT_TRUE(s.wait_for("a:/src/lib")) << s.screen();
  s.send_keys({"Tab"});
  ASSERT_TRUE(s.wait_for("Target : a:/src/lib/*.*")) << s.screen();
  EXPECT_NE(s.screen().find("code    .c"), std::string::npos) << s.screen();
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0) << s.screen();
}

}  // namespace

namespace {

// C with a target ending in ";" opens the selector; the directory chosen there with TAB is
// where the marked file is copied.
TEST(NavigationEndToEnd, CopyToADirectoryChosenInTheSelector) {
  Places places;
  std::filesystem::create_directories(places.tree / "dest");
  std::ofstream(places.tree / "a.txt") << "copied";
  TmuxSession s(places.options());
  ASSERT_TRUE(s.wait_for("a       .txt")) << s.screen();
  // Directories first (dest, src, sub), then a.txt: walk there and mark it.
  for (int i = 0; i < 3; ++i) s.send_keys({"Down"});
  s.send_keys({"Space"});
  ASSERT_TRUE(s.wait_for("Sum       1,024")) << s.screen();
  s.send_keys({"c"});
  ASSERT_TRUE(s.wait_for("コピー先のパスは")) << s.screen();
  s.send_bytes(";");  // as bytes: a ";" alone is tmux's command separator
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for("[ Root Dir ]")) << s.screen();
  s.send_keys({"Down"});  // dest
  ASSERT_TRUE(s.wait_for("a:/dest")) << s.screen();
  s.send_keys({"Tab"});
  ASSERT_TRUE(wait_for_file(places.tree / "dest" / "a.txt", "copied")) << s.screen();
  ASSERT_TRUE(s.wait_for("RET:Select")) << s.screen();
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0) << s.screen();
}

}  // namespace
