// The file commands as a user whom permissions bind (in a child that gave up root when the
// tests run as root): a directory that may not be written keeps its files from E, refuses a
// copy into it, and stops a tree removal with the file message, all with nothing lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "command_session.h"
#include "support/unprivileged.h"

namespace {

using command_testing::CommandSession;
using command_testing::sjis;

TEST(Permissions, EraseInADirectoryThatMayNotBeWritten) {
  testing_support::run_unprivileged([] {
    CommandSession f;
    f.tree.file("locked/a.txt", "a");
    f.tree.file("locked/b.txt", "b");
    chmod(f.tree.path("locked").c_str(), 0555);
    f.host.shifted("-");
    f.host.type("e");
    f.answer_when(sjis("アレレッ！　失敗 [a       .txt]"), " ");
    f.answer_when(sjis("アレレッ！　失敗 [b       .txt]"), " ");
    f.when_done();
    f.host.type("-\x1b");
    EXPECT_EQ(f.run({"A:\\LOCKED"}), 0);
    EXPECT_EQ(f.content("locked/a.txt"), "a");
    EXPECT_EQ(f.content("locked/b.txt"), "b");
    chmod(f.tree.path("locked").c_str(), 0755);
  });
}

TEST(Permissions, CopyIntoADirectoryThatMayNotBeWritten) {
  testing_support::run_unprivileged([] {
    CommandSession f;
    f.tree.file("a.txt", "a");
    f.tree.dir("locked");
    chmod(f.tree.path("locked").c_str(), 0555);
    f.host.key(pc98::KeyKind::DOWN);  // past "locked"
    f.host.type(" c");
    f.answer_when(sjis("コピー先のパスは"), "A:\\LOCKED\r");
    f.answer_when(sjis("コピーに失敗しました。") + "[a       .txt]", " ");
    f.when_done();
    f.host.type("-\x1b");
    EXPECT_EQ(f.run(), 0);
    EXPECT_TRUE(f.names("locked").empty());
    EXPECT_EQ(f.content("a.txt"), "a");
    chmod(f.tree.path("locked").c_str(), 0755);
  });
}

TEST(Permissions, TreeWithADirectoryThatMayNotBeWritten) {
  testing_support::run_unprivileged([] {
    CommandSession f;
    f.tree.file("tree/locked/inner.txt", "i");
    chmod(f.tree.path("tree/locked").c_str(), 0555);
    f.host.type("d");
    f.answer_when(sjis("本当に削除してもよろしいですか？"), "y");
    f.answer_when(sjis("どうしても削除できないファイルがあります。"), " ");
    f.when_done();
    f.host.type("\x1b");
    EXPECT_EQ(f.run({"-r"}), 0);
    EXPECT_EQ(f.content("tree/locked/inner.txt"), "i");
    chmod(f.tree.path("tree/locked").c_str(), 0755);
  });
}

// A drive whose root the user may not write to, as the host's "/" for everyone but root, is
// no protected disk: the directories below it that the user owns take every change.
TEST(Permissions, ARootThatMayNotBeWrittenIsNoProtectedDisk) {
  testing_support::run_unprivileged([] {
    CommandSession f;
    f.tree.file("mine/a.txt", "a");
    f.tree.file("mine/b.txt", "b");
    chmod(f.tree.path("").c_str(), 0555);
    f.host.key(pc98::KeyKind::DOWN);  // past ".."
    f.host.type(" e");                // marks a.txt and erases it
    f.when_row(1, "  2 Files");       // ".." and b.txt
    f.host.type("\x1b");
    EXPECT_EQ(f.run({"A:\\MINE"}), 0);
    chmod(f.tree.path("").c_str(), 0755);
    EXPECT_EQ(f.names("mine"), std::vector<std::string>{"b.txt"});
  });
}

// A move that cannot take the file from its directory leaves the target it was to replace
// whole.
TEST(Permissions, AFailedMoveKeepsTheTargetItWasToReplace) {
  testing_support::run_unprivileged([] {
    CommandSession f;
    f.tree.file("locked/x.txt", "new");
    f.tree.file("dst/x.txt", "precious");
    chmod(f.tree.path("locked").c_str(), 0555);
    f.host.key(pc98::KeyKind::DOWN);  // past ".."
    f.host.type(" m");
    f.answer_when(sjis("移動先のパスは"), "A:\\DST\r");
    f.answer_when(sjis("同名ファイル存在"), "y");
    f.answer_when(sjis("移動に失敗しました。") + "[x       .txt]", " ");
    f.when_done();
    f.host.type("-\x1b");
    EXPECT_EQ(f.run({"A:\\LOCKED"}), 0);
    chmod(f.tree.path("locked").c_str(), 0755);
    EXPECT_EQ(f.content("dst/x.txt"), "precious");
    EXPECT_EQ(f.content("locked/x.txt"), "new");
  });
}

}  // namespace
