// R through the whole main loop on a temporary tree: typed names cut to 8.3 and renamed in
// place, refusals with their message and both entries kept, directories renamed while the
// current directory lies inside them, and a write-protected drive that asks nothing.
#include <gtest/gtest.h>

#include "command_session.h"
#include "platform/dos/dos.h"
#include "support/screen_texts.h"

namespace {

using command_testing::CommandSession;
using command_testing::sjis;

const std::string FAILED = sjis("リネームできませんでした。");

TEST(Rename, FilesTakeTheCutNameInPlace) {
  struct Case {
    std::string typed;
    std::string host;  // "" when the rename is refused
    std::string cell;  // the entry's cell afterwards
  };
  const std::string KEPT = "a       .txt";
  const Case cases[] = {
      {"  new.txt", "new.txt", "new     .txt"},
      {"longfilename", "longfile", "longfile    "},
      {"averylongname.text", "averylon.tex", "averylon.tex"},
      {"zz.c", "zz.c", "zz      .c  "},
      {"   ", "", KEPT},
      {"b.txt", "", KEPT},  // the other file's name
      {"B.TXT", "", KEPT},
      {"x*.txt", "", KEPT},
      {"x?", "", KEPT},
      {"a<b|c", "", KEPT},
      {"q\"[];,=+", "", KEPT},
      {"sub\\moved", "", KEPT},  // would move the file into sub
      {"..\\up.txt", "", KEPT},
      {"a:other", "", KEPT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CommandSession f;
    f.tree.file("w/a.txt", "A");
    f.tree.file("w/b.txt", "B");
    f.tree.dir("w/sub");
    std::string cell, row24;
    f.host.key(pc98::KeyKind::DOWN);  // past ".." and "sub" onto a.txt
    f.host.key(pc98::KeyKind::DOWN);
    f.host.type("r");
    f.when_row(24, sjis("新しいファイル名は？"));
    f.host.type(c.typed + "\r");
    if (c.host.empty()) f.answer_when(FAILED, " ");
    f.keep_row(5, cell);
    f.keep_row(24, row24);
    f.host.type("\x1b");
    EXPECT_EQ(f.run({"A:\\W"}), 0);
    if (c.host.empty()) {
      EXPECT_EQ(f.names("w"), (std::vector<std::string>{"a.txt", "b.txt", "sub"}));
      EXPECT_TRUE(f.names("w/sub").empty());
    } else {
      std::vector<std::string> expected = {c.host, "b.txt", "sub"};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(f.names("w"), expected);
      EXPECT_EQ(f.content("w/" + c.host), "A");
    }
    EXPECT_EQ(f.names(), std::vector<std::string>{"w"});
    EXPECT_EQ(cell.substr(0, 12), c.cell);
    EXPECT_EQ(row24, testing_support::GUIDE);
  }
}

// The entry keeps its place after the rename: the listing is not read again.
TEST(Rename, EntryKeepsItsPlace) {
  CommandSession f;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) f.tree.file(name);
  std::string listing;
  f.host.type("r");
  f.when_row(24, sjis("新しいファイル名は？"));
  f.host.type("zz.txt\r");
  f.host.then([&](const pc98::Machine& m) { listing = f.first_column(m, 3); });
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(listing, "zz      .txt|b       .txt|c       .txt|");
}

TEST(Rename, DirectoryWithTheCurrentDirectoryInside) {
  CommandSession f;
  f.tree.file("olddir/inner/x.txt");
  f.tree.dir("other");
  f.options.host_cwd = f.tree.path("olddir/inner");
  std::string home;
  f.host.type("r");
  f.when_row(24, sjis("新しいディレクトリ名は？"));
  f.host.type("newdir\r");
  f.keep_row(1, home);
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"A:\\"}), 0);
  EXPECT_EQ(f.names(), (std::vector<std::string>{"newdir", "other"}));
  EXPECT_TRUE(f.exists("newdir/inner/x.txt"));
  std::string current;
  ASSERT_EQ(dos::get_current_directory(*f.dos, 1, current), dos::OK);
  EXPECT_EQ(current, "NEWDIR\\INNER");
  EXPECT_EQ(home.substr(0, 24), "Home   : a:/newdir/inner");
}

TEST(Rename, DirectoryRefusals) {
  for (const char* typed : {"other", "new*", "ne?", "   "}) {
    SCOPED_TRACE(typed);
    CommandSession f;
    f.tree.dir("olddir");
    f.tree.dir("other");
    f.host.type("r");
    f.when_row(24, sjis("新しいディレクトリ名は？"));
    f.host.type(std::string(typed) + "\r");
    f.answer_when(FAILED, " ");
    f.host.type("\x1b");
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"olddir", "other"}));
    EXPECT_TRUE(f.host.script_done());
  }
}

TEST(Rename, WriteProtectedDriveAsksNothing) {
  CommandSession f;
  f.tree.file("prot/x.txt");
  f.options.kavmount += ";B=" + f.tree.path("prot") + ",ro";
  f.host.type("r");
  f.answer_when(sjis("書き込み保護になっています。"), " ");
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"B:\\"}), 0);
  EXPECT_EQ(f.names("prot"), std::vector<std::string>{"x.txt"});
  EXPECT_TRUE(f.host.script_done());
}

}  // namespace
