// C through the whole main loop on temporary trees: marked files copied with their times and
// unmarked, the overwrite question in its three forms, the page walk, refusals of a target
// that is the source under any name, the target's drive faults, a disk that fills at the
// second file, a read-back that differs, and ESC between files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "command_session.h"
#include "console/screen_writer.h"

namespace {

using command_testing::CommandSession;
using command_testing::sjis;

const std::string PROMPT = sjis("コピー先のパスは");
const std::string SAME_FILE = sjis("複写元と複写先が同じです。");

// The attribute of the cell of entry index on the first page (short layout).
kavri::TextAttr cell_attr(const pc98::Machine& m, int index) {
  return m.vram.attr[(3 + index % 20) * 80 + 17 * (index / 20)];
}

TEST(Copy, MarkedFilesArriveWithTheirTimesAndAreUnmarked) {
  CommandSession f;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
    f.tree.file(name, std::string("content of ") + name);
    f.tree.touch(name, 2003, 4, 5, 6, 7, 8);
  }
  f.tree.file("out/b.txt", "old b");
  f.tree.touch("out/b.txt", 2001, 1, 1);
  std::string question;
  std::vector<kavri::TextAttr> attrs;
  kavri::TextAttr cursor = 0;
  f.host.key(pc98::KeyKind::DOWN);  // past "out"
  f.host.type("   ");               // marks a, b and c; the cursor ends on d
  f.host.type("c");
  f.answer_when(PROMPT, "A:\\OUT\r");
  f.when_row(24, sjis("同名ファイル存在"));
  f.keep_row(24, question);
  f.host.type("y");
  f.when_done();
  f.host.then([&](const pc98::Machine& m) {
    for (int i = 1; i <= 3; ++i) attrs.push_back(cell_attr(m, i));
    cursor = cell_attr(m, 4);
  });
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    EXPECT_EQ(f.content(std::string("out/") + name), std::string("content of ") + name);
    EXPECT_EQ(f.mtime(std::string("out/") + name), f.mtime(name)) << name;
  }
  EXPECT_FALSE(f.exists("out/d.txt"));
  EXPECT_NE(question.find(sjis("より古い") + " " + sjis("同名ファイル存在")), std::string::npos)
      << question;
  EXPECT_NE(question.find("[/out/b       .txt] Delete ? RET(yes) / else(no)"), std::string::npos)
      << "the last 17 bytes of the path: " << question;
  EXPECT_EQ(attrs, std::vector<kavri::TextAttr>(3, kavri::ATTR_WHITE)) << "unmarked";
  EXPECT_EQ(cursor, kavri::ATTR_YELLOW_REVERSE) << "the cursor is back on d.txt";
  EXPECT_EQ(f.pending_files(), 0);
}

// The three ages of an existing target, each answered both ways; a short target path is
// shown whole. A refused file stays marked and the walk goes on with the next one.
TEST(Copy, OverwriteQuestion) {
  struct Case {
    int target_year;
    std::string age;
    std::string answer;
  };
  const Case cases[] = {
      {2019, "\x1b[42m" + sjis("より古い"), "n"},
      {2019, "\x1b[42m" + sjis("より古い"), "\r"},
      {2020, "\x1b[43m" + sjis("同作成時刻の"), "n"},
      {2020, "\x1b[43m" + sjis("同作成時刻の"), "Y"},
      {2021, "\x1b[41m" + sjis("より新しい"), "x"},
      {2021, "\x1b[41m" + sjis("より新しい"), "y"},
  };
  for (const Case& c : cases) {
    const bool yes = c.answer != "n" && c.answer != "x";
    SCOPED_TRACE(std::to_string(c.target_year) + (yes ? " yes" : " no"));
    CommandSession f;
    f.tree.file("b.txt", "new");
    f.tree.file("c.txt", "c");
    f.tree.touch("b.txt", 2020, 6, 1, 10, 0, 0);
    f.tree.file("t/b.txt", "old");
    f.tree.touch("t/b.txt", c.target_year, 6, 1, 10, 0, 0);
    f.options.kavmount += ";B=" + f.tree.path("t");
    std::string question;
    kavri::TextAttr b_cell = 0;
    f.host.key(pc98::KeyKind::DOWN);  // past "t"
    f.host.type("  c");
    f.answer_when(PROMPT, "b:\\\r");
    f.when_row(24, sjis("同名ファイル存在"));
    f.keep_row(24, question);
    f.host.type(c.answer);
    f.when_done();
    f.host.then([&](const pc98::Machine& m) { b_cell = cell_attr(m, 1); });
    f.host.type("-\x1b");
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.content("t/b.txt"), yes ? "new" : "old");
    EXPECT_EQ(f.content("t/c.txt"), "c") << "the walk went on";
    EXPECT_NE(question.find("[b:/b       .txt] Delete ?"), std::string::npos) << question;
    // The escape sequences are the console's, not the screen's: see the text between them.
    EXPECT_NE(question.find(c.age.substr(5)), std::string::npos) << question;
    // Refused, b.txt stays marked and takes the cursor; copied, the cursor goes back to c.txt.
    EXPECT_EQ(b_cell, yes ? kavri::ATTR_WHITE : kavri::ATTR_WHITE_REVERSE);
  }
}

// Each page that holds marks is shown before its entries are copied.
TEST(Copy, PagesWithMarksAreShownInTurn) {
  CommandSession f;
  for (int i = 0; i < 150; ++i) f.tree.file("src/f" + std::to_string(1000 + i).substr(1) + ".txt");
  f.tree.file("out/f010.txt");
  f.tree.file("out/f120.txt");
  f.options.kavmount += ";S=" + f.tree.path("src");
  std::string first, second;
  for (int i = 0; i < 10; ++i) f.host.key(pc98::KeyKind::DOWN);
  f.host.type(" ");                      // f010
  f.host.key(pc98::KeyKind::ROLL_DOWN);  // to f100, the first entry of page 2
  for (int i = 0; i < 20; ++i) f.host.key(pc98::KeyKind::DOWN);
  f.host.type(" ");  // f120
  f.host.type("c");
  f.answer_when(PROMPT, "A:\\OUT\r");
  f.when_row(24, "[/out/f010    .txt]");
  f.keep_row(1, first);
  f.host.type("y");
  f.when_row(24, "[/out/f120    .txt]");
  f.keep_row(1, second);
  f.host.type("y");
  f.when_done();
  f.host.type("\x1b");
  EXPECT_EQ(f.run({"S:\\"}), 0);
  EXPECT_EQ(first.substr(60), "150 Files Page  1/ 2");
  EXPECT_EQ(second.substr(60), "150 Files Page  2/ 2");
  EXPECT_EQ(f.names("out"), (std::vector<std::string>{"f010.txt", "f120.txt"}));
  EXPECT_TRUE(f.host.script_done());
}

// A target that is the source under another name: the listing's own directory in another
// case, a second drive letter on it, a link to it. Nothing is written and every file stays
// marked.
TEST(Copy, TargetThatIsTheSourceIsRefused) {
  for (const char* target : {"a:\\", ".", "C:\\", "A:\\LINK"}) {
    SCOPED_TRACE(target);
    CommandSession f;
    f.tree.file("Long Name.txt", "long");
    f.tree.file("short.txt", "short");
    std::filesystem::create_directory_symlink(f.tree.root(), f.tree.path("link"));
    f.options.kavmount += ";C=" + f.tree.root();
    std::string sum;
    f.host.shifted("-");
    f.host.type("c");
    f.answer_when(PROMPT, std::string(target) + "\r");
    f.answer_when(SAME_FILE, " ");
    f.when_done();
    f.keep_row(0, sum);
    f.host.type("-\x1b");
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.content("Long Name.txt"), "long");
    EXPECT_EQ(f.content("short.txt"), "short");
    EXPECT_EQ(sum.substr(45, 15), "Sum       2,048") << "both still marked";
    EXPECT_EQ(f.pending_files(), 0);
  }
}

// Targets that cannot be used end the command with their message before anything is copied.
TEST(Copy, UnusableTargets) {
  struct Case {
    std::string typed;
    std::string message;  // "" when the command ends silently
  };
  const Case cases[] = {
      {"B:\\", sjis("書き込み保護になっています。")},
      {"D:\\", sjis("ドライブの準備ができていません。")},
      {"E:\\", sjis("ドライブの準備ができていません。")},
      {std::string(200, 'x'), sjis("パスが長すぎます。")},
      {"A:\\NONE", sjis("コピーに失敗しました。") + "[a       .txt]"},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CommandSession f;
    f.tree.file("a.txt", "a");
    f.tree.dir("prot");
    f.tree.dir("out");
    f.options.kavmount += ";B=" + f.tree.path("prot") + ",ro;D=";
    f.host.shifted("-");
    f.host.type("c");
    f.answer_when(PROMPT, c.typed + "\r");
    if (!c.message.empty()) f.answer_when(c.message, " ");
    f.when_done();
    f.host.type("-\x1b");
    EXPECT_EQ(f.run(), 0);
    EXPECT_TRUE(f.names("out").empty());
    EXPECT_TRUE(f.names("prot").empty());
    EXPECT_EQ(f.pending_files(), 0);
    EXPECT_TRUE(f.host.script_done());
  }
}

// A target ending in ";" opens the directory selector at the directory typed before it ("."
// when nothing is): TAB takes the highlighted directory, ESC leaves and copies nothing.
TEST(Copy, SelectorChoosesTheTarget) {
  const std::string DOWN = "\x18", TAB = "\t";
  struct Case {
    std::string typed;
    std::string keys;  // in the selector
    bool copied;
  };
  const Case cases[] = {
      {";", DOWN + TAB, true},       // "[ Root Dir ]", then "out"
      {"  out;", DOWN + TAB, true},  // "..", then "." of A:\OUT
      {";", "\x1b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " " + testing::PrintToString(c.keys));
    CommandSession f;
    f.tree.file("a.txt", "a");
    f.tree.dir("out");
    f.host.key(pc98::KeyKind::DOWN);  // past "out"
    f.host.type(" c");
    f.answer_when(PROMPT, c.typed + "\r");
    f.when_row(24, sjis("目的のﾃﾞｨﾚｸﾄﾘを選択してください。"));
    f.host.type(c.keys);
    f.when_done();
    std::string listing;
    f.host.then([&](const pc98::Machine& m) { listing = f.first_column(m, 3); });
    f.host.type("-\x1b");
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.exists("out/a.txt"), c.copied);
    EXPECT_EQ(listing, "out         |a       .txt|            |") << "the listing is back";
    EXPECT_TRUE(f.host.script_done());
  }
}

// The disk fills at the second file (quota): the free-space question first, then the
// engine's failure; the first file stays copied, the second marked with the cursor on it.
TEST(Copy, DiskFullAtTheSecondFile) {
  for (bool verify : {false, true}) {
    SCOPED_TRACE(verify ? "verified" : "plain");
    CommandSession f;
    f.tree.file("a.bin", std::string(1000, 'a'));
    f.tree.file("b.bin", std::string(1000, 'b'));
    f.tree.dir("q");
    f.options.kavmount += ";Q=" + f.tree.path("q") + ",quota=1500";
    std::string sum;
    kavri::TextAttr b_cell = 0;
    f.host.shifted("-");
    f.host.type("c");
    f.answer_when(PROMPT, "Q:\\\r");
    f.answer_when(sjis("ディスクに十分な空き容量がありませんが"), "y");
    f.answer_when(
        sjis(verify ? "書き込みに失敗しました。" : "コピーに失敗しました。") + "[b       .bin]",
        " ");
    f.when_done();
    f.keep_row(0, sum);
    f.host.then([&](const pc98::Machine& m) { b_cell = cell_attr(m, 2); });  // after "q", a.bin
    f.host.type("-\x1b");
    EXPECT_EQ(f.run(verify ? std::vector<std::string>{"-v"} : std::vector<std::string>{}), 0);
    EXPECT_EQ(f.content("q/a.bin"), std::string(1000, 'a'));
    if (verify) {
      EXPECT_EQ(f.content("q/b.bin"), std::string(500, 'b')) << "the partial target is kept";
    } else {
      EXPECT_FALSE(f.exists("q/b.bin"));
    }
    EXPECT_EQ(sum.substr(45, 15), "Sum       1,024") << "b.bin still marked";
    EXPECT_EQ(b_cell, kavri::ATTR_WHITE_REVERSE) << "the cursor on the marked b.bin";
    EXPECT_EQ(f.pending_files(), 0);
  }
}

TEST(Copy, VerifiedCopyThatReadsBackDifferently) {
  CommandSession f;
  f.tree.file("a.bin", std::string(5000, 'a'));
  f.tree.dir("out");
  f.options.corrupt_read_back = true;
  f.host.key(pc98::KeyKind::DOWN);  // past "out"
  f.host.type(" v");                // marks a.bin, verify on
  f.host.type("c");
  f.answer_when(PROMPT, "A:\\OUT\r");
  f.answer_when(sjis("ベリファイに失敗しました。") + "[a       .bin]", " ");
  f.when_done();
  f.host.type("-\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.content("out/a.bin"), std::string(5000, 'a')) << "kept for the user to see";
  EXPECT_EQ(f.pending_files(), 0);
}

// ESC between two files: those before are whole, the rest stay marked.
TEST(Copy, EscapeBetweenFiles) {
  CommandSession f;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) f.tree.file(name, name);
  f.tree.dir("out");
  f.host.shifted("-");
  f.host.type("c");
  f.answer_when(PROMPT, "A:\\OUT\r");
  f.when_row(24, "COPY to a:/out/b       .txt");
  f.host.type("\x1b");
  f.answer_when(sjis("強制中断されました。"), " ");
  f.when_done();
  f.host.type("-\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.names("out"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    EXPECT_EQ(f.content(std::string("out/") + name), name);
}

TEST(Copy, WithoutMarksOnlyThePrompt) {
  CommandSession f;
  f.tree.file("a.txt");
  f.tree.dir("out");
  f.host.type("c");
  f.answer_when(PROMPT, "A:\\OUT\r");
  f.when_done();
  f.host.type("\x1b");
  EXPECT_EQ(f.run(), 0);
  EXPECT_TRUE(f.names("out").empty());
  EXPECT_TRUE(f.host.script_done());
}

}  // namespace
