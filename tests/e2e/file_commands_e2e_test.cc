// The built kavri in tmux on temporary trees: copying three marked files over an existing one,
// moving across two drives, erasing with option e, removing a tree with option r; a copy killed
// with SIGKILL at several moments, which leaves the old target or none; and two runs copying
// into one directory at once. The large sources are sparse: reading their holes costs nothing,
// so a 1 GiB copy takes only as long as writing its target, and the tree takes no disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tmux_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::SessionOptions;
using e2e::TmuxSession;
namespace fs = std::filesystem;

constexpr uint64_t GIB = uint64_t{1} << 30;
const char* const PENDING_PREFIX = ".kavri-copy-";

struct Tree {
  fs::path root;
  Tree() {
    char pattern[] = "/tmp/kavri-e2e-files-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    root = pattern;
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path file(const std::string& relative, const std::string& content) const {
    const fs::path p = root / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  fs::path sparse(const std::string& relative, uint64_t size) const {
    const fs::path p = file(relative, "");
    if (truncate(p.c_str(), static_cast<off_t>(size)) != 0) throw std::runtime_error("truncate");
    return p;
  }
  // The modification time, set to an even second (DOS times count in two-second steps).
  void stamp(const std::string& relative, time_t t) const {
    timespec times[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, (root / relative).c_str(), times, 0);
  }
  time_t mtime(const std::string& relative) const {
    struct stat st {};
    return stat((root / relative).c_str(), &st) == 0 ? st.st_mtime : -1;
  }
  // The pending files of copies in a directory.
  std::vector<fs::path> pending(const std::string& dir) const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / dir, ec)) {
      if (e.path().filename().string().rfind(PENDING_PREFIX, 0) == 0) out.push_back(e.path());
    }
    return out;
  }
};

SessionOptions on_drives(const std::string& kavmount, std::vector<std::string> args = {}) {
  SessionOptions options;
  options.env = {{"KAVMOUNT", kavmount}};
  options.args = std::move(args);
  return options;
}

// Waits until a condition of the host holds, polling every millisecond; false at the deadline.
bool wait_for_host(const std::function<bool()>& done, std::chrono::milliseconds deadline = 20s) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

const std::string GUIDE_START = "RET:Select  C:opy";

TEST(FileCommandsEndToEnd, CopyThreeFilesOverAnExistingOne) {
  Tree t;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
    t.file(name, std::string("new ") + name);
    t.stamp(name, 1'000'000'000);
  }
  t.file("out/b.txt", "old b");
  t.stamp("out/b.txt", 900'000'000);
  TmuxSession s(on_drives("A=" + t.root.string()));
  ASSERT_TRUE(s.wait_for("5 Files")) << s.screen();
  s.send_keys({"Down", "Space", "Space", "Space", "c"});  // past "out", a to c marked
  ASSERT_TRUE(s.wait_for("コピー先のパスは")) << s.screen();
  s.send_text("A:\\OUT");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for("同名ファイル存在")) << s.screen();
  EXPECT_NE(s.row(24).find("より古い"), std::string::npos) << s.screen();
  s.send_keys({"y"});
  ASSERT_TRUE(s.wait_until([](const std::string& screen) {
    return screen.find("Sum           0") != std::string::npos &&
           screen.find("RET:Select  C:opy") != std::string::npos;
  })) << s.screen();
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    EXPECT_EQ(e2e::read_text_file(t.root / "out" / name), std::string("new ") + name);
    EXPECT_EQ(t.mtime(std::string("out/") + name), 1'000'000'000) << name;
  }
  EXPECT_FALSE(fs::exists(t.root / "out" / "d.txt"));
  EXPECT_TRUE(t.pending("out").empty());
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0) << s.screen();
}

TEST(FileCommandsEndToEnd, MoveAcrossTwoDrives) {
  Tree t;
  t.file("one/x.txt", "x");
  t.file("one/y.txt", "y");
  t.stamp("one/x.txt", 1'100'000'000);
  fs::create_directories(t.root / "two");
  TmuxSession s(on_drives("A=" + (t.root / "one").string() + ";B=" + (t.root / "two").string()));
  ASSERT_TRUE(s.wait_for("2 Files")) << s.screen();
  s.send_keys({"Space", "Space", "m"});
  ASSERT_TRUE(s.wait_for("移動先のパスは")) << s.screen();
  s.send_text("B:\\");
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for("0 Files")) << s.screen();  // read again without them
  EXPECT_TRUE(fs::is_empty(t.root / "one"));
  EXPECT_EQ(e2e::read_text_file(t.root / "two" / "x.txt"), "x");
  EXPECT_EQ(e2e::read_text_file(t.root / "two" / "y.txt"), "y");
  EXPECT_EQ(t.mtime("two/x.txt"), 1'100'000'000);
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0) << s.screen();
}

TEST(FileCommandsEndToEnd, EraseWithOptionE) {
  Tree t;
  for (const char* name : {"a.txt", "b.txt", "keep.txt"}) t.file(name, name);
  TmuxSession s(on_drives("A=" + t.root.string(), {"-e"}));
  ASSERT_TRUE(s.wait_for("3 Files")) << s.screen();
  s.send_keys({"Space", "Space", "e"});
  ASSERT_TRUE(s.wait_for("削除します。よろしいですか？")) << s.screen();
  s.send_keys({"y"});
  ASSERT_TRUE(s.wait_for("1 Files")) << s.screen();
  EXPECT_TRUE(fs::exists(t.root / "keep.txt"));
  EXPECT_FALSE(fs::exists(t.root / "a.txt"));
  EXPECT_FALSE(fs::exists(t.root / "b.txt"));
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0) << s.screen();
}

TEST(FileCommandsEndToEnd, RemoveATreeWithOptionR) {
  Tree t;
  t.file("tree/a/b/c/deep.txt", "d");
  t.file("tree/a/.hidden", "h");
  t.file("tree/top.txt", "t");
  t.file("other.txt", "o");
  TmuxSession s(on_drives("A=" + t.root.string(), {"-r"}));
  ASSERT_TRUE(s.wait_for("2 Files")) << s.screen();
  s.send_keys({"d"});
  ASSERT_TRUE(s.wait_for("本当に削除してもよろしいですか？")) << s.screen();
  s.send_keys({"y"});
  ASSERT_TRUE(s.wait_for("1 Files")) << s.screen();
  EXPECT_FALSE(fs::exists(t.root / "tree"));
  EXPECT_TRUE(fs::exists(t.root / "other.txt"));
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0) << s.screen();
}

// Killed while the data goes into the pending file: the target's name holds exactly its old
// content, or nothing when there was none; what is left is a pending file known by its name.
TEST(FileCommandsEndToEnd, KilledInTheMiddleOfALargeCopy) {
  const std::string OLD = "the old content, whole\n";
  for (uint64_t moment : {uint64_t{1} << 20, uint64_t{256} << 20, uint64_t{640} << 20}) {
    for (bool existing : {true, false}) {
      SCOPED_TRACE(std::to_string(moment >> 20) + " MiB written, " +
                   (existing ? "over an old target" : "no old target"));
      Tree t;
      t.sparse("src/big.bin", GIB);
      fs::create_directories(t.root / "out");
      if (existing) t.file("out/big.bin", OLD);
      TmuxSession s(on_drives("A=" + t.root.string(), {"A:\\SRC"}));
      ASSERT_TRUE(s.wait_for("2 Files")) << s.screen();
      s.send_keys({"Down", "Space", "c"});
      ASSERT_TRUE(s.wait_for("コピー先のパスは")) << s.screen();
      const pid_t pid = s.program_pid();
      ASSERT_GT(pid, 0);
      s.send_text("A:\\OUT");
      s.send_keys({"Enter"});
      if (existing) {
        ASSERT_TRUE(s.wait_for("同名ファイル存在")) << s.screen();
        s.send_keys({"y"});
      }
      ASSERT_TRUE(wait_for_host([&] {
        for (const fs::path& p : t.pending("out")) {
          std::error_code ec;
          if (fs::file_size(p, ec) >= moment) return true;
        }
        return false;
      })) << s.screen();
      ASSERT_EQ(kill(pid, SIGKILL), 0);
      ASSERT_TRUE(wait_for_host([&] { return kill(pid, 0) != 0; }));
      if (existing) {
        EXPECT_EQ(e2e::read_text_file(t.root / "out" / "big.bin"), OLD);
      } else {
        EXPECT_FALSE(fs::exists(t.root / "out" / "big.bin"));
      }
      EXPECT_EQ(t.pending("out").size(), 1u) << "the leftover carries the pending name";
    }
  }
}

// Two runs copying into one directory at once: each writes a pending file of its own, both
// copies arrive whole, nothing is left. A copy that takes long shows its progress.
TEST(FileCommandsEndToEnd, TwoRunsCopyIntoOneDirectory) {
  Tree t;
  t.sparse("one/first.bin", GIB);
  t.sparse("two/second.bin", GIB);
  fs::create_directories(t.root / "out");
  const std::string mount = "A=" + t.root.string();
  TmuxSession first(on_drives(mount, {"-v", "A:\\ONE"}));
  TmuxSession second(on_drives(mount, {"-v", "A:\\TWO"}));
  for (TmuxSession* s : {&first, &second}) {
    ASSERT_TRUE(s->wait_for("2 Files")) << s->screen();
    s->send_keys({"Down", "Space", "c"});
    ASSERT_TRUE(s->wait_for("コピー先のパスは")) << s->screen();
    s->send_text("A:\\OUT");
  }
  first.send_keys({"Enter"});
  second.send_keys({"Enter"});
  ASSERT_TRUE(wait_for_host([&] { return t.pending("out").size() == 2; }))
      << first.screen() << second.screen();
  const std::vector<fs::path> both = t.pending("out");
  EXPECT_NE(both[0], both[1]);
  // The progress at the end of row 24: bytes, percent of the file, files done of marked.
  EXPECT_TRUE(first.wait_until([](const std::string& screen) {
    return screen.find("% 0/1") != std::string::npos;
  })) << first.screen();
  ASSERT_TRUE(wait_for_host(
      [&] {
        std::error_code ec;
        return fs::file_size(t.root / "out" / "first.bin", ec) == GIB &&
               fs::file_size(t.root / "out" / "second.bin", ec) == GIB;
      },
      60s));
  for (TmuxSession* s : {&first, &second}) {
    ASSERT_TRUE(s->wait_for("Sum           0")) << s->screen();
    s->send_keys({"Escape"});
    EXPECT_EQ(s->wait_exit(), 0) << s->screen();
  }
  EXPECT_TRUE(t.pending("out").empty());
}

}  // namespace
