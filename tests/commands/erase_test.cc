// E on a temporary tree, run through the whole main loop: marked files go and the directory is
// read again; option e asks once; read-only files need option f; a write-protected drive and
// ESC between files stop as they must.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "command_session.h"
#include "console/screen_writer.h"

namespace {

using command_testing::CommandSession;
using command_testing::sjis;

TEST(Erase, MarkedFilesGoAndTheCursorStays) {
  CommandSession f;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) f.tree.file(name, name);
  std::string listing;
  kavri::TextAttr cursor = 0;
  f.host.type(" ");  // marks a.txt, down to b.txt
  f.host.key(pc98::KeyKind::DOWN);
  f.host.type(" ");  // marks c.txt, down to d.txt
  f.host.type("e");
  f.when_row(1, "  2 Files");  // read again
  f.host.then([&](const pc98::Machine& m) {
    listing = f.first_column(m, 3);
    cursor = m.vram.attr[4 * 80];
  });
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.names(), (std::vector<std::string>{"b.txt", "d.txt"}));
  EXPECT_EQ(listing, "b       .txt|d       .txt|            |");
  EXPECT_EQ(cursor, kavri::ATTR_YELLOW_REVERSE) << "on d.txt, where it stood";
}

// A typed double-byte character is no key: its trail byte, here "E" or "e", erases nothing.
TEST(Erase, ATypedDoubleByteCharacterIsNoKey) {
  for (const char* typed : {"\x83\x45", "\x83\x65"}) {  // ウ and テ
    SCOPED_TRACE(typed);
    CommandSession f;
    f.tree.file("a.txt", "a");
    f.host.type(" ");  // marks a.txt
    f.host.type(typed);
    f.host.type("\x1b");
    f.answer_when(sjis("終了していいですか"), "\x1b");  // asked while a file is marked
    EXPECT_EQ(f.run(), 0);
    EXPECT_TRUE(f.exists("a.txt"));
  }
}

TEST(Erase, OptionEAsksOnceForEveryFile) {
  for (const char* answer : {"y", "n"}) {
    SCOPED_TRACE(answer);
    CommandSession f;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) f.tree.file(name);
    f.host.shifted("-");  // marks every file
    f.host.type("e");
    f.answer_when(sjis("削除します。よろしいですか？"), answer);
    if (answer[0] == 'y') f.when_row(1, "  0 Files");
    f.host.type("\x1b");
    EXPECT_EQ(f.run({"-e", "-q"}), 0);
    EXPECT_EQ(f.names().size(), answer[0] == 'y' ? 0u : 3u);
    EXPECT_TRUE(f.host.script_done());
  }
}

TEST(Erase, ReadOnlyFilesNeedOptionF) {
  for (bool force : {false, true}) {
    SCOPED_TRACE(force ? "with f" : "without f");
    CommandSession f;
    f.tree.file("ro.txt", "keep");
    f.tree.file("rw.txt");
    chmod(f.tree.path("ro.txt").c_str(), 0444);
    f.host.shifted("-");
    f.host.type("e");
    std::string listing;
    if (!force) f.answer_when(sjis("アレレッ！　失敗 [ro      .txt]"), " ");
    f.when_row(1, force ? "  0 Files" : "  1 Files");
    f.host.then([&](const pc98::Machine& m) { listing = f.first_column(m, 1); });
    f.host.type("\x1b");
    EXPECT_EQ(f.run(force ? std::vector<std::string>{"-f"} : std::vector<std::string>{}), 0);
    EXPECT_EQ(f.names(), force ? std::vector<std::string>{} : std::vector<std::string>{"ro.txt"});
    EXPECT_EQ(listing, force ? "            |" : "ro      .txt|") << "listed again after the read";
  }
}

TEST(Erase, WriteProtectedDriveDeletesNothing) {
  CommandSession f;
  f.tree.file("prot/x.txt");
  f.options.kavmount += ";B=" + f.tree.path("prot") + ",ro";
  f.host.shifted("-");
  f.host.type("e");
  f.answer_when(sjis("書き込み保護になっています。"), " ");
  f.host.type("-\x1b");
  EXPECT_EQ(f.run({"B:\\"}), 0);
  EXPECT_EQ(f.names("prot"), std::vector<std::string>{"x.txt"});
  EXPECT_TRUE(f.host.script_done());
}

// ESC is seen between two files: those before stay deleted, those after stay on the disk.
TEST(Erase, EscapeBetweenFilesKeepsTheRest) {
  CommandSession f;
  for (int i = 0; i < 6; ++i) f.tree.file("f" + std::to_string(i) + ".txt");
  f.host.shifted("-");
  f.host.type("e");
  f.when_row(24, "DELETE : a:/f2      .txt");
  f.host.type("\x1b");
  f.answer_when(sjis("強制中断されました。"), " ");
  f.when_row(1, "  2 Files");
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"-q"}), 0);
  EXPECT_EQ(f.names(), (std::vector<std::string>{"f4.txt", "f5.txt"}));
  EXPECT_TRUE(f.host.script_done());
}

}  // namespace
