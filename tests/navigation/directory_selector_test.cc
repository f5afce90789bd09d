// The selector on temporary trees mounted as drives: the names and leading entries it lists,
// walks with RET, TAB and ESC, refused starts, huge directories and paths at the length limit.
#include "navigation/directory_selector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "listing/listing_fixture.h"
#include "listing/sort_orders.h"
#include "platform/dos/dos.h"

namespace {

using listing_test::ListingFixture;

// KeyTable codes: up, down, left, right, TAB, top.
const std::string UP = "\x05", DOWN = "\x18", LEFT = "\x13", RIGHT = "\x04", TAB = "\t";
// The first bytes of "指定 dir が存在しないか..." and "ドライブの準備が...".
const std::string REFUSED = "\x8e\x77\x92\xe8 dir ", NOT_READY = "\x83\x68\x83\x89";

std::vector<std::string> names_of(const kavri::SelectorList& list) {
  std::vector<std::string> out;
  for (int i = 0; i <= list.last(); ++i) out.push_back(list.name(i));
  return out;
}

TEST(SelectorList, NamesAndLeadingEntries) {
  struct Case {
    const char* what;
    int sort_order;
    const char* path;
    std::vector<std::string> names;
  } cases[] = {
      {"a drive's root", kavri::SORT_NONE, "A:\\", {"[ Root Dir ]", "dir", "net", "sub"}},
      {"search order: '.' and '..' swapped",
       kavri::SORT_NONE,
       "A:\\SUB",
       {"..", ".", "$x", "-y", "zed", "inner"}},
      {"sorted", kavri::SORT_NAME, "A:\\SUB", {"$x", "-y", ".", "..", "inner", "zed"}},
      {"sorted, nothing before '.'", kavri::SORT_NAME, "A:\\DIR", {"..", ".", "deeper"}},
      {"a substituted root", kavri::SORT_NONE, "S:\\", {"..", ".", "$x", "-y", "zed", "inner"}},
      {"a network root", kavri::SORT_NONE, "N:\\", {"..", ".", "share"}},
      {"a directory that cannot be listed", kavri::SORT_NONE, "A:\\GONE", {"..", "."}},
  };
  for (const Case& c : cases) {
    ListingFixture f(";S=,subst=A:\\SUB");
    f.options.kavmount += ";N=" + f.tree.path("net") + ",net=\\\\SERVER\\SHARE";
    // The search goes by host name, in which "Zed" comes before "inner".
    for (const char* d : {"sub/Zed", "sub/$x", "sub/-y", "sub/inner", "dir/deeper", "net/share"})
      f.tree.dir(d);
    f.tree.file("sub/file.txt");
    kavri::Program& p = f.p();
    p.settings.sort_order = c.sort_order;
    kavri::SelectorList list(p);
    EXPECT_EQ(kavri::load_selector_list(p, list, c.path), static_cast<int>(c.names.size()) - 1)
        << c.what;
    EXPECT_EQ(names_of(list), c.names) << c.what;
    EXPECT_EQ(list.is_root_entry(0), c.names[0] == "[ Root Dir ]") << c.what;
  }
}

TEST(SelectorPaths, RootAndDirectoryTests) {
  for (const char* root : {"\\", "/", "A:\\", "a:/", "Z:/"}) EXPECT_TRUE(kavri::is_root_path(root));
  for (const char* other : {"", "A:", "A:\\X", "\\\\", "1:\\", "A:\\\\"})
    EXPECT_FALSE(kavri::is_root_path(other)) << other;
  ListingFixture f;
  f.tree.dir("dir");
  f.tree.file("file.txt");
  EXPECT_TRUE(kavri::is_directory_path(f.p(), "A:\\DIR"));
  EXPECT_FALSE(kavri::is_directory_path(f.p(), "A:\\FILE.TXT"));
  EXPECT_FALSE(kavri::is_directory_path(f.p(), "A:\\NOSUCH"));
}

// A walk: the keys typed into the selector from start, and what it returns.
struct WalkCase {
  const char* what;
  const char* start;
  std::string keys;
  int status;
  std::string result;
};

struct Walked {
  int status;
  std::string result;
};

Walked walk(ListingFixture& f, const std::string& start, const std::string& keys,
            std::function<void(const pc98::Machine&)> check = nullptr) {
  f.host.type(keys);
  if (check) {
    f.host.then(check);
    f.host.type("\x1b");
  }
  std::string result = "OLD";
  const int status = kavri::select_directory(f.p(), result, start);
  EXPECT_TRUE(f.host.script_done());
  return {status, result};
}

TEST(SelectDirectory, Walks) {
  const WalkCase cases[] = {
      {"TAB on the root entry", "A:\\", TAB, 0, "A:\\"},
      {"RET on the root entry ends like ESC", "A:\\", "\r", -1, "OLD"},
      {"ESC", "A:\\SUB", DOWN + DOWN + "\x1b", -1, "OLD"},
      {"TAB on '..'", "A:\\SUB", TAB, 0, "A:\\"},
      {"TAB on '.'", "A:\\SUB", DOWN + TAB, 0, "A:\\SUB"},
      {"TAB on a name, in display case", "A:\\SUB", DOWN + DOWN + TAB, 0, "A:\\SUB\\inner"},
      {"RET down, then TAB on '..'", "A:\\SUB", DOWN + DOWN + "\r" + TAB, 0, "A:\\SUB"},
      {"RET on '..' highlights the directory left", "A:\\SUB\\INNER", "\r" + TAB, 0,
       "A:\\SUB\\inner"},
      {"RET on '..' twice", "A:\\SUB\\INNER", "\r.\r" + TAB, 0, "A:\\sub"},
      {"the top key", "A:\\SUB", DOWN + DOWN + "." + TAB, 0, "A:\\"},
      {"up from the first name wraps", "A:\\SUB", UP + TAB, 0, "A:\\SUB\\inner"},
      {"relative start, as the prompt gives '.'", ".", DOWN + TAB, 0, "A:\\SUB"},
      {"a substituted root: '..' shows the same root", "S:\\", "\r" + DOWN + TAB, 0, "S:\\"},
      {"a substituted root: TAB on a name", "S:\\", DOWN + DOWN + TAB, 0, "S:\\inner"},
      {"double-byte keys and control codes change nothing", "A:\\SUB",
       "\x83\x41\x01\x7f" + DOWN + TAB, 0, "A:\\SUB"},
  };
  for (const WalkCase& c : cases) {
    ListingFixture f(";S=,subst=A:\\SUB");
    f.tree.dir("sub/inner");
    kavri::Program& p = f.p();
    ASSERT_EQ(dos::change_directory(p.dos, "A:\\SUB"), dos::OK);
    const Walked w = walk(f, c.start, c.keys);
    EXPECT_EQ(w.status, c.status) << c.what;
    EXPECT_EQ(w.result, c.result) << c.what;
  }
}

// What the screen shows while the selector runs: the prompt, the names with the highlight, the
// path TAB would return; and what it leaves behind.
TEST(SelectDirectory, Screen) {
  ListingFixture f;
  f.tree.dir("sub/inner");
  f.tree.dir("sub/other");
  std::vector<std::string> rows;
  uint8_t normal = 0, highlighted = 0;
  const Walked w = walk(f, "A:\\SUB", DOWN + DOWN, [&](const pc98::Machine& m) {
    for (int r : {2, 3, 4, 5, 6, 24}) rows.push_back(pc98::row_text(m.vram, r));
    normal = m.vram.attr[4 * 80];
    highlighted = m.vram.attr[5 * 80];
  });
  EXPECT_EQ(w.status, -1);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].substr(9), "a:/sub/inner" + std::string(59, ' '));
  EXPECT_EQ(rows[1].substr(0, 12), "..          ");
  EXPECT_EQ(rows[2].substr(0, 12), ".           ");
  EXPECT_EQ(rows[3].substr(0, 12), "inner       ");
  EXPECT_EQ(rows[4].substr(0, 12), "other       ");
  // "目的のﾃﾞｨﾚｸﾄﾘを選択してください。[TAB] "
  EXPECT_EQ(rows[5].substr(0, 4), "\x96\xda\x93\x49");
  EXPECT_NE(rows[5].find("[TAB]"), std::string::npos);
  EXPECT_EQ(normal, kavri::ATTR_WHITE_UNDERLINE);
  EXPECT_NE(highlighted, normal);
  EXPECT_TRUE(highlighted & 0x04) << "reversed";
  // The path area of row 2 is left blank.
  EXPECT_EQ(f.row(2).substr(9), std::string(71, ' '));
}

TEST(SelectDirectory, RefusedStarts) {
  struct Case {
    const char* what;
    std::string start;
    std::string message;  // the start of row 24 at the key wait
    std::string result;   // "" not looked at
  } cases[] = {
      {"a file", "A:\\FILE.TXT", "\a", "A:\\FILE.TXT"},
      {"a pattern", "A:\\*.C", "\a", "A:\\*.C"},
      {"a missing directory", "nosuch", "\a", "A:\\nosuch"},
      {"a path too long", "A:\\" + std::string(90, 'x'), "\a", ""},
      {"a drive without a medium", "D:\\", "\a", ""},
      {"a drive that does not exist", "Q:", "\a", ""},
  };
  for (const Case& c : cases) {
    ListingFixture f(";D=");
    f.tree.file("file.txt");
    std::string seen;
    f.host.then([&](const pc98::Machine& m) { seen = pc98::row_text(m.vram, 24); });
    f.host.type(" ");
    std::string result = "OLD";
    EXPECT_EQ(kavri::select_directory(f.p(), result, c.start), -1) << c.what;
    EXPECT_TRUE(f.host.script_done()) << c.what;
    if (!c.result.empty()) {
      EXPECT_EQ(result, c.result) << c.what;
    }
    const bool drive = c.start[0] == 'D' || c.start[0] == 'Q';
    EXPECT_EQ(seen.substr(0, 4), drive ? NOT_READY : REFUSED.substr(0, 4))
        << c.what << ": " << seen;
    if (!drive) {
      // The last 12 characters of the path in the brackets.
      const std::string shown = c.result.empty() ? c.start : c.result;
      const std::string tail = shown.substr(shown.size() > 12 ? shown.size() - 12 : 0);
      EXPECT_NE(seen.find("[" + tail + "]"), std::string::npos) << c.what << ": " << seen;
    }
  }
}

// 300 subdirectories: the first 100 names, a message, and every name on the screen in both
// layouts.
TEST(SelectDirectory, MoreDirectoriesThanTheListHolds) {
  for (bool long_layout : {false, true}) {
    ListingFixture f;
    for (int i = 0; i < 300; ++i) f.tree.dir("big/d" + std::to_string(1000 + i).substr(1));
    kavri::Program& p = f.p();
    p.settings.detail_layout = long_layout;
    kavri::set_listing_mode(p);
    p.settings.sort_order = kavri::SORT_NAME;
    kavri::SelectorList list(p);
    EXPECT_EQ(kavri::load_selector_list(p, list, "A:\\BIG"), kavri::SELECTOR_CAPACITY - 1);
    EXPECT_TRUE(list.cut());
    EXPECT_EQ(list.name(99), "d097");

    std::string message, row8;
    f.host.then([&](const pc98::Machine& m) { message = pc98::row_text(m.vram, 24); });
    f.host.type(" ");  // the message's key wait
    f.host.then([&](const pc98::Machine& m) { row8 = pc98::row_text(m.vram, 8); });
    // Left from ".." goes to index 80, the fifth column; TAB takes it.
    f.host.type(LEFT + TAB);
    std::string result;
    EXPECT_EQ(kavri::select_directory(p, result, "A:\\BIG"), 0) << long_layout;
    EXPECT_EQ(result, "A:\\BIG\\d078") << long_layout;
    // "選択できる最大数 100 を越えています。"
    EXPECT_EQ(message.substr(0, 4), "\x91\x49\x91\xf0") << message;
    // Row 8 holds names 5, 25, 45, 65 and 85 in five columns of 17.
    EXPECT_EQ(row8.substr(0, 4), "d003") << long_layout;
    EXPECT_EQ(row8.substr(17, 4), "d023") << long_layout;
    EXPECT_EQ(row8.substr(34, 4), "d043") << long_layout;
    EXPECT_EQ(row8.substr(68, 4), "d083") << long_layout;
  }
}

// A directory that cannot be listed (here: gone by the time RET enters it) still offers ".."
// and "." to go on from; the choice line fits a long path into row 2.
TEST(SelectDirectory, ADirectoryThatCannotBeListed) {
  ListingFixture f;
  const std::string host = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg";
  f.tree.dir(host + "/hhhhhhhh/iiiiiiii");
  std::string start = "A:\\" + host;
  std::replace(start.begin(), start.end(), '/', '\\');
  std::string choice, row3, inner;
  f.host.type(DOWN + DOWN);
  f.host.then([&](const pc98::Machine& m) {
    choice = pc98::row_text(m.vram, 2);
    row3 = pc98::row_text(m.vram, 3);
    std::filesystem::remove_all(f.tree.path(host + "/hhhhhhhh"));
  });
  f.host.type("\r");
  f.host.then([&](const pc98::Machine& m) {
    inner = pc98::row_text(m.vram, 3) + pc98::row_text(m.vram, 4) + pc98::row_text(m.vram, 5);
  });
  f.host.type(TAB);
  std::string result;
  EXPECT_EQ(kavri::select_directory(f.p(), result, start), 0);
  EXPECT_EQ(result, start) << "TAB on the \"..\" of the gone directory chooses its parent";
  EXPECT_EQ(choice.substr(9, 10), "a:/aaaaaaa");
  EXPECT_NE(choice.find("....."), std::string::npos) << choice;
  EXPECT_EQ(choice.substr(71), "/hhhhhhhh");
  EXPECT_EQ(row3.substr(0, 3), ".. ") << "nothing ran past row 2";
  EXPECT_EQ(inner.substr(0, 12), "..          ");
  EXPECT_EQ(inner.substr(80, 12), ".           ");
  EXPECT_EQ(inner.substr(160, 12), std::string(12, ' '));
}

}  // namespace
