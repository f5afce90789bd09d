// D on a temporary tree through the whole main loop: empty directories without option r, whole
// trees with it (hidden and special files, links removed as links), read-only files and
// option f, the longest paths DOS reaches, ESC inside a tree, and ".." left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "command_session.h"
#include "support/screen_texts.h"

namespace {

using command_testing::CommandSession;
using command_testing::sjis;

const std::string DIRECTORY_FAILED = sjis("どうしても削除できないディレクトリがあります。");

TEST(RemoveDirectory, WithoutOptionROnlyEmptyDirectories) {
  CommandSession f;
  f.tree.dir("empty");
  f.tree.file("full/inner.txt");
  f.host.type("d");  // on "empty", the first entry
  f.when_row(1, "  1 Files");
  f.host.type("d");  // on "full"
  f.answer_when(DIRECTORY_FAILED, " ");
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.names(), std::vector<std::string>{"full"});
  EXPECT_TRUE(f.exists("full/inner.txt"));
  EXPECT_TRUE(f.host.script_done());
}

// A tree of every kind of entry goes; a link to a directory outside it goes as a link, and
// what it leads to stays whole.
TEST(RemoveDirectory, WholeTreeAndLinksAsThemselves) {
  CommandSession f;
  f.tree.file("outside/precious.txt", "keep");
  f.tree.file("tree/a/b/.hidden", "h");
  f.tree.file("tree/a/file.txt");
  f.tree.file("tree/Long Name With Blanks.txt");
  f.tree.dir("tree/a/b/c");
  ASSERT_EQ(mkfifo(f.tree.path("tree/a/fifo").c_str(), 0644), 0);
  std::filesystem::create_directory_symlink(f.tree.path("outside"), f.tree.path("tree/dirlink"));
  std::filesystem::create_symlink(f.tree.path("outside/precious.txt"), f.tree.path("tree/flink"));
  f.host.key(pc98::KeyKind::DOWN);  // past "outside" onto "tree"
  f.host.type("d");
  f.answer_when(sjis("本当に削除してもよろしいですか？"), "y");
  f.when_row(1, "  1 Files");
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"-r"}), 0);
  EXPECT_EQ(f.names(), std::vector<std::string>{"outside"});
  EXPECT_EQ(f.content("outside/precious.txt"), "keep");
}

// The directory chosen may itself be a link: it goes alone, and what it leads to stays whole.
TEST(RemoveDirectory, AListedLinkToADirectoryGoesAsItself) {
  CommandSession f;
  f.tree.file("outside/precious.txt", "keep");
  std::filesystem::create_directory_symlink(f.tree.path("outside"), f.tree.path("alink"));
  f.host.type("d");  // the cursor starts on "alink"
  f.answer_when(sjis("本当に削除してもよろしいですか？"), "y");
  f.when_row(1, "  1 Files");
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"-r"}), 0);
  EXPECT_EQ(f.names(), std::vector<std::string>{"outside"});
  EXPECT_EQ(f.content("outside/precious.txt"), "keep");
}

TEST(RemoveDirectory, ReadOnlyFileNeedsOptionF) {
  for (bool force : {false, true}) {
    SCOPED_TRACE(force ? "with f" : "without f");
    CommandSession f;
    f.tree.file("tree/a.txt");
    f.tree.file("tree/ro.txt", "ro");
    f.tree.file("tree/z.txt");
    chmod(f.tree.path("tree/ro.txt").c_str(), 0444);
    f.host.type("d");
    if (force) {
      f.answer_when(sjis("書き込み禁止属性の file も削除されます。よろしいですか？"), "\r");
    } else {
      f.answer_when(sjis("本当に削除してもよろしいですか？"), "Y");
      f.answer_when(sjis("どうしても削除できないファイルがあります。"), " ");
    }
    f.when_row(1, force ? "  0 Files" : "  1 Files");
    f.host.type("\x1b");
    EXPECT_EQ(f.run(force ? std::vector<std::string>{"-r", "-f"} : std::vector<std::string>{"-r"}),
              0);
    if (force) {
      EXPECT_TRUE(f.names().empty());
    } else {
      // Deleted in order up to the file that refused; the rest stays.
      EXPECT_EQ(f.names("tree"), (std::vector<std::string>{"ro.txt", "z.txt"}));
    }
    EXPECT_TRUE(f.host.script_done());
  }
}

TEST(RemoveDirectory, NoAnswerRemovesNothing) {
  CommandSession f;
  f.tree.file("tree/x.txt");
  f.host.type("d");
  f.answer_when(sjis("本当に削除してもよろしいですか？"), "n");
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"-r"}), 0);
  EXPECT_TRUE(f.exists("tree/x.txt"));
}

// A file whose path is 79 characters is removed; one of 80 ends the removal with the path
// message, leaving everything in place.
TEST(RemoveDirectory, LongestPaths) {
  for (bool too_long : {false, true}) {
    SCOPED_TRACE(too_long ? "80 characters" : "79 characters");
    CommandSession f;
    // "A:\T", seven "\DDDDDDDD" and "\DDDDDD" make a directory of 74 characters.
    std::string dir = "t";
    for (int i = 0; i < 7; ++i) dir += "/dddddddd";
    dir += "/dddddd";
    const std::string file = dir + (too_long ? "/a.txt" : "/a.tx");
    f.tree.file(file);
    f.host.type("d");
    f.answer_when(sjis("本当に削除してもよろしいですか？"), "y");
    if (too_long) f.answer_when(sjis("path name が長くなりすぎます。"), " ");
    f.when_row(1, too_long ? "  1 Files" : "  0 Files");
    f.host.type("\x1b");
    EXPECT_EQ(f.run({"-r"}), 0);
    EXPECT_EQ(f.exists(file), too_long);
    EXPECT_TRUE(f.host.script_done());
  }
}

// ESC inside the tree: what was reached is gone, the rest stays, and no second message follows
// the interruption.
TEST(RemoveDirectory, EscapeInsideTheTree) {
  CommandSession f;
  for (int i = 0; i < 6; ++i) f.tree.file("tree/f" + std::to_string(i) + ".txt");
  std::string guide;
  f.host.type("d");
  f.answer_when(sjis("本当に削除してもよろしいですか？"), "y");
  f.when_row(24, "DELETE file : a:/tree/f2.txt");
  f.host.type("\x1b");
  f.answer_when(sjis("強制中断されました。"), " ");
  f.when_row(1, "  1 Files");
  f.keep_row(24, guide);
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"-r"}), 0);
  EXPECT_EQ(f.names("tree"), (std::vector<std::string>{"f4.txt", "f5.txt"}));
  EXPECT_EQ(guide, testing_support::GUIDE);
}

// D on ".." names the parent of the listing: nothing is asked and nothing removed.
TEST(RemoveDirectory, ParentEntryIsLeftAlone) {
  CommandSession f;
  f.tree.file("sub/x.txt");
  std::string guide;
  f.host.type("d");
  f.keep_row(24, guide);
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"-r", "A:\\SUB"}), 0);
  EXPECT_TRUE(f.exists("sub/x.txt"));
  EXPECT_EQ(guide, testing_support::GUIDE);
}

}  // namespace
