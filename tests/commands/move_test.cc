// M through the whole main loop on temporary trees: a rename within a drive, a copy and a
// delete across drives (a read-only source staying without option f), no prompt without marks,
// option e's question, a target that is the source, the overwrite question, and the first and a
// later failure, after which the listing is read again only when something moved.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "command_session.h"

namespace {

using command_testing::CommandSession;
using command_testing::sjis;

const std::string PROMPT = sjis("移動先のパスは");

ino_t inode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(Move, WithinADriveRenames) {
  CommandSession f;
  f.tree.file("a.txt", "a");
  f.tree.file("b.txt", "b");
  f.tree.dir("out");
  const ino_t a = inode(f.tree.path("a.txt"));
  std::string counter;
  f.host.shifted("-");
  f.host.type("m");
  f.answer_when(PROMPT, "A:\\OUT\r");
  f.when_done();
  f.keep_row(1, counter);
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.names(), std::vector<std::string>{"out"});
  EXPECT_EQ(f.names("out"), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(inode(f.tree.path("out/a.txt")), a) << "renamed, not copied";
  EXPECT_EQ(counter.substr(60, 9), "  1 Files") << "read again";
}

// Across drives each file is copied with its time and then deleted; a read-only source
// refuses to go without option f and is listed again.
TEST(Move, AcrossDrivesCopiesThenDeletes) {
  for (bool force : {false, true}) {
    SCOPED_TRACE(force ? "with f" : "without f");
    CommandSession f;
    f.tree.file("src/ro.txt", "ro");
    f.tree.file("src/rw.txt", "rw");
    f.tree.touch("src/ro.txt", 2004, 5, 6, 7, 8, 10);
    f.tree.touch("src/rw.txt", 2004, 5, 6, 7, 8, 12);
    f.tree.file("times/ro");
    f.tree.file("times/rw");
    f.tree.touch("times/ro", 2004, 5, 6, 7, 8, 10);
    f.tree.touch("times/rw", 2004, 5, 6, 7, 8, 12);
    chmod(f.tree.path("src/ro.txt").c_str(), 0444);
    f.tree.dir("other");
    f.options.kavmount += ";B=" + f.tree.path("other");
    std::string listing;
    f.host.shifted("-");
    f.host.type("m");
    f.answer_when(PROMPT, "B:\\\r");
    f.when_done();
    f.host.then([&](const pc98::Machine& m) { listing = f.first_column(m, 2); });
    f.host.type("\x1b");
    EXPECT_EQ(f.run(force ? std::vector<std::string>{"-f", "A:\\SRC"}
                          : std::vector<std::string>{"A:\\SRC"}),
              0);
    EXPECT_EQ(f.content("other/ro.txt"), "ro");
    EXPECT_EQ(f.content("other/rw.txt"), "rw");
    EXPECT_EQ(f.mtime("other/ro.txt"), f.mtime("times/ro"));
    EXPECT_EQ(f.mtime("other/rw.txt"), f.mtime("times/rw"));
    EXPECT_EQ(f.names("src"),
              force ? std::vector<std::string>{} : std::vector<std::string>{"ro.txt"});
    EXPECT_EQ(listing, force ? "..          |            |" : "..          |ro      .txt|");
    EXPECT_EQ(f.pending_files(), 0);
  }
}

TEST(Move, WithoutMarksNoPrompt) {
  CommandSession f;
  f.tree.file("a.txt");
  std::string guide;
  f.host.type("m");
  f.keep_row(24, guide);
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(guide, testing_support::GUIDE);
  EXPECT_TRUE(f.exists("a.txt"));
}

TEST(Move, OptionEAsksBeforeAnything) {
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    CommandSession f;
    f.tree.file("a.txt");
    f.tree.dir("out");
    f.host.shifted("-");
    f.host.type("m");
    f.answer_when(PROMPT, "A:\\OUT\r");
    f.answer_when(sjis("もとのファイルは削除されます。よろしいですか？"), answer);
    f.when_done();
    f.host.type("-\x1b");
    EXPECT_EQ(f.run({"-e"}), 0);
    EXPECT_EQ(f.exists("out/a.txt"), answer[0] == 'y');
    EXPECT_EQ(f.exists("a.txt"), answer[0] == 'n');
  }
}

// The listing's own directory, or a second drive letter on it: refused, nothing moved.
TEST(Move, TargetThatIsTheSourceIsRefused) {
  for (const char* target : {"a:\\", "C:\\"}) {
    SCOPED_TRACE(target);
    CommandSession f;
    f.tree.file("a.txt", "a");
    f.options.kavmount += ";C=" + f.tree.root();
    f.host.shifted("-");
    f.host.type("m");
    f.answer_when(PROMPT, std::string(target) + "\r");
    f.answer_when(sjis("移動元と移動先が同じです。") + "[a       .txt]", " ");
    f.when_done();
    f.host.type("-\x1b");
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.content("a.txt"), "a");
  }
}

TEST(Move, OverwriteQuestion) {
  for (const char* answer : {"n", "y"}) {
    SCOPED_TRACE(answer);
    CommandSession f;
    f.tree.file("a.txt", "new");
    f.tree.file("out/a.txt", "old");
    f.host.key(pc98::KeyKind::DOWN);  // past "out"
    f.host.type(" m");
    f.answer_when(PROMPT, "A:\\OUT\r");
    f.answer_when(sjis("同名ファイル存在"), answer);
    f.when_done();
    f.host.type("-\x1b");
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.content("out/a.txt"), answer[0] == 'y' ? "new" : "old");
    EXPECT_EQ(f.exists("a.txt"), answer[0] == 'n');
  }
}

// One drive may reach another host file system through a link, where no rename reaches: the
// file is copied there and its source deleted, and a target the user agreed to replace is
// replaced.
TEST(Move, WithinADriveOntoAnotherFileSystem) {
  char other[] = "/dev/shm/kavri-move-XXXXXX";
  if (mkdtemp(other) == nullptr) GTEST_SKIP() << "no /dev/shm here";
  struct OtherTree {
    std::string path;
    ~OtherTree() { std::filesystem::remove_all(path); }
  } cleanup{other};
  CommandSession f;
  struct stat here {
  }, there{};
  if (stat(f.tree.path("").c_str(), &here) != 0 || stat(other, &there) != 0 ||
      here.st_dev == there.st_dev)
    GTEST_SKIP() << "/dev/shm is on the tree's own file system";
  f.tree.file("a.txt", "new");
  std::filesystem::create_directory_symlink(other, f.tree.path("shm"));
  { std::ofstream(std::string(other) + "/a.txt") << "old"; }
  f.host.key(pc98::KeyKind::DOWN);  // past "shm"
  f.host.type(" m");
  f.answer_when(PROMPT, "A:\\SHM\r");
  f.answer_when(sjis("同名ファイル存在"), "y");
  f.when_done();
  f.host.type("-\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.content("shm/a.txt"), "new");
  EXPECT_FALSE(f.exists("a.txt"));
}

// A failure at the first file leaves the listing as it was (a file that appeared meanwhile is
// not shown); a failure at a later one stops there, and the listing is read again.
TEST(Move, FirstAndLaterFailure) {
  for (bool later : {false, true}) {
    SCOPED_TRACE(later ? "later" : "first");
    CommandSession f;
    f.tree.file("a.txt", "a");
    f.tree.file("b.txt", "b");
    f.tree.file("out/b.txt", "protected");
    chmod(f.tree.path("out/b.txt").c_str(), 0444);
    std::string listing;
    f.host.shifted("-");
    f.host.then([&](const pc98::Machine&) { f.tree.file("appeared.txt"); });
    f.host.type("m");
    f.answer_when(PROMPT, later ? "A:\\OUT\r" : "A:\\NONE\r");
    if (later) f.answer_when(sjis("同名ファイル存在"), "y");
    f.answer_when(sjis("移動に失敗しました。") + (later ? "[b       .txt]" : "[a       .txt]"),
                  " ");
    f.when_done();
    f.host.then([&](const pc98::Machine& m) { listing = f.first_column(m, 4); });
    f.host.type("-\x1b");
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.exists("out/a.txt"), later);
    EXPECT_EQ(f.content("b.txt"), "b");
    EXPECT_EQ(f.content("out/b.txt"), "protected");
    EXPECT_EQ(listing, later ? "out         |appeared.txt|b       .txt|            |"
                             : "out         |a       .txt|b       .txt|            |");
    EXPECT_EQ(f.exists("a.txt"), !later);
  }
}

TEST(Move, AcrossDrivesAFailedCopyKeepsTheSource) {
  CommandSession f;
  f.tree.file("a.bin", std::string(3000, 'a'));
  f.tree.dir("other");
  f.options.kavmount += ";B=" + f.tree.path("other");
  f.options.corrupt_read_back = true;
  f.host.key(pc98::KeyKind::DOWN);  // past "other"
  f.host.type(" m");
  f.answer_when(PROMPT, "B:\\\r");
  f.answer_when(sjis("ベリファイに失敗しました。") + "[a       .bin]", " ");
  f.when_done();
  f.host.type("-\x1b");
  EXPECT_EQ(f.run({"-v"}), 0);
  EXPECT_EQ(f.content("a.bin"), std::string(3000, 'a'));
  EXPECT_EQ(f.pending_files(), 0);
}

}  // namespace
