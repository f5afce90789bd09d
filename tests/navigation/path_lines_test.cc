// The display form, the Target and Home lines with their tails, the full-path conversion,
// the resolution of a given path as the main loop wraps it, and the path prompt, on a
// temporary tree mounted as A:.
#include "navigation/path_lines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/frame.h"
#include "console/screen_writer.h"
#include "listing/directory_reader.h"
#include "listing/listing_fixture.h"
#include "platform/dos/dos.h"

namespace {

using listing_test::ListingFixture;

TEST(SlashSeparators, LeavesDoubleByteCharactersAlone) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"A:\\SRC\\*.C", "A:/SRC/*.C"},
      {"A:\\\x95\x5C\\B", "A:/\x95\x5C/B"},  // 表 ends in 5Ch
      {"\\\\SERVER\\SHARE", "//SERVER/SHARE"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string path = c.in;
    EXPECT_EQ(&kavri::slash_separators(path), &path);
    EXPECT_EQ(path, c.out);
  }
}

TEST(PathLines, TargetLineShowsTheDisplayForm) {
  for (bool upper : {false, true}) {
    ListingFixture f;
    f.p().settings.upper_case_names = upper;
    kavri::draw_path_lines(f.p(), "A:\\SRC\\", "*.C");
    const std::string shown = upper ? "A:/SRC/*.C" : "a:/src/*.c";
    EXPECT_EQ(f.row(2), "Target : " + shown + std::string(71 - shown.size(), ' '));
    EXPECT_EQ(f.attr(0, 2), kavri::ATTR_WHITE_UNDERLINE);
    EXPECT_EQ(f.attr(79, 2), kavri::ATTR_WHITE_UNDERLINE);
    EXPECT_EQ(f.row(1), "Home   : " + std::string(upper ? "A:/" : "a:/") + std::string(68, ' '));
  }
}

TEST(PathLines, TailsOfLongPaths) {
  ListingFixture f;
  // A directory and pattern of 30 bytes: the last 24 remain.
  // 21 bytes + 9
  kavri::draw_path_lines(f.p(), "A:\\ABCDEFGH\\IJKLMNOP\\", "QRSTUVWXY");
  EXPECT_EQ(f.row(2).substr(0, 9 + 25), "Target : defgh/ijklmnop/qrstuvwxy ");

  struct Case {
    std::string dir;  // below the root; with "A:\" it is the current directory
    std::string shown;
  } cases[] = {
      // 3 + 42 = 45 bytes: shown whole.
      {"DIRONE01\\DIRTWO02\\DIR33333\\DIR44444\\DIRFIV",
       "a:/dirone01/dirtwo02/dir33333/dir44444/dirfiv"},
      // 46 bytes: the first byte goes.
      {"DIRONE01\\DIRTWO02\\DIR33333\\DIR44444\\DIRFIVE",
       ":/dirone01/dirtwo02/dir33333/dir44444/dirfive"},
  };
  for (const Case& c : cases) {
    std::string host = c.dir;
    std::replace(host.begin(), host.end(), '\\', '/');
    std::transform(host.begin(), host.end(), host.begin(), ::tolower);
    f.tree.dir(host);
    ASSERT_EQ(dos::change_directory(f.p().dos, "A:\\" + c.dir), dos::OK);
    kavri::draw_path_lines(f.p(), "A:\\", "*.*");
    EXPECT_EQ(f.row(1), "Home   : " + c.shown + std::string(71 - c.shown.size(), ' '));
  }
}

TEST(FullPath, ConversionTable) {
  ListingFixture f;
  f.tree.dir("src/sub");
  ASSERT_EQ(dos::change_directory(f.p().dos, "A:\\SRC"), dos::OK);
  struct Case {
    std::string in;
    bool ok;
    std::string out;
  } cases[] = {
      {"", true, "A:\\SRC"},
      {".", true, "A:\\SRC"},
      {"..", true, "A:\\"},
      {"..\\..\\..", true, "A:\\"},
      {"sub", true, "A:\\SRC\\sub"},
      {"x\\..\\y\\.", true, "A:\\SRC\\y"},
      {"a:/dos/*.exe", true, "a:\\dos\\*.exe"},
      {"\\", true, "A:\\"},
      {"A:", true, "A:\\SRC"},
      {"A:\\", true, "A:\\"},
      {"A:sub", true, "A:\\SRC\\sub"},
      {"A:\\" + std::string(76, 'x'), true, "A:\\" + std::string(76, 'x')},
      {"A:\\" + std::string(77, 'x'), false, ""},
      {std::string(200, 'y'), false, ""},
      {"Q:\\", false, ""},
      {"Q:", false, ""},
  };
  for (const Case& c : cases) {
    std::string out = "junk";
    EXPECT_EQ(kavri::full_path(f.p(), c.in, out), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.in;
    }
    EXPECT_LE(out.size(), 79u) << c.in;
  }
}

// The main loop's wrapping around resolve_listing_path: "*.*" after a trailing separator,
// the mask after a root, then the split into list_dir and list_mask.
void go_to(kavri::Program& p, std::string goto_path) {
  if (!goto_path.empty() && (goto_path.back() == '\\' || goto_path.back() == '/')) {
    goto_path += "*.*";
  }
  kavri::resolve_listing_path(p, goto_path, p.loop.list_spec);
  if (!p.loop.list_spec.empty() && p.loop.list_spec.back() == '\\') {
    p.loop.list_spec += p.loop.list_mask;
  }
  p.loop.list_dir = p.loop.list_spec;
  p.loop.list_mask = kavri::split_path_pattern(p.loop.list_dir);
}

TEST(ResolveListingPath, TypedPaths) {
  struct Case {
    const char* what;
    const char* current;  // current directory of A:
    const char* typed;
    const char* dir;
    const char* mask;
  } cases[] = {
      {"a bare drive in a subdirectory", "A:\\DOS", "A:", "A:\\DOS\\", "*.*"},
      {"a bare drive in the root keeps the pattern", "A:\\", "A:", "A:\\", "*.C"},
      {"the root", "A:\\DOS", "A:\\", "A:\\", "*.*"},
      {"the root with a slash", "A:\\DOS", "a:/", "a:\\", "*.*"},
      {"a directory and a pattern", "A:\\", "A:\\DOS\\*.EXE", "A:\\DOS\\", "*.EXE"},
      {"a directory", "A:\\", "A:\\DOS", "A:\\DOS\\", "*.*"},
      {"slashes", "A:\\", "A:/DOS/", "A:\\DOS\\", "*.*"},
      {"no such directory", "A:\\", "A:\\NOSUCH", "A:\\", "NOSUCH"},
      {"a file", "A:\\", "A:\\DOS\\RUN.EXE", "A:\\DOS\\", "RUN.EXE"},
      {"parent in a first-level directory", "A:\\DOS", "..", "A:\\", "*.C"},
      {"too long: the listing stays", "A:\\",
       "A:\\DOS\\"
       "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "A:\\TOP\\", "*.C"},
      {"no such drive: the listing stays", "A:\\", "Q:\\", "A:\\TOP\\", "*.C"},
  };
  for (const auto& c : cases) {
    ListingFixture f;
    f.tree.dir("dos");
    f.tree.dir("top");
    f.tree.file("dos/run.exe");
    kavri::Program& p = f.p();
    ASSERT_EQ(dos::change_directory(p.dos, c.current), dos::OK);
    p.loop.list_spec = "A:\\TOP\\";
    p.loop.list_mask = "*.C";
    go_to(p, c.typed);
    EXPECT_EQ(p.loop.list_dir, c.dir) << c.what;
    EXPECT_EQ(p.loop.list_mask, c.mask) << c.what;
  }
}

TEST(ResolveListingPath, NoPathAtStartUpIsTheCurrentDirectory) {
  for (const char* given : {"", "Q:\\NOWHERE", "   "}) {
    ListingFixture f;
    f.tree.dir("here");
    ASSERT_EQ(dos::change_directory(f.p().dos, "A:\\HERE"), dos::OK);
    go_to(f.p(), given);
    EXPECT_EQ(f.p().loop.list_dir, "A:\\HERE\\") << given;
    EXPECT_EQ(f.p().loop.list_mask, "*.*") << given;
  }
}

TEST(PromptForPath, TypedLines) {
  // "パスが長すぎます。" and "ドライブの準備ができていません。" begin with these bytes.
  const std::string too_long = "\x83\x70\x83\x58\x82\xaa", not_ready = "\x83\x68\x83\x89";
  const std::string refused = "\x8e\x77\x92\xe8 dir";  // "指定 dir が存在しないか..."
  struct Case {
    const char* what;
    std::string typed;
    int result;
    std::string goto_path;  // afterwards
    std::string message;    // the start of row 24 at the key wait, when there is one
  } cases[] = {
      {"a directory", "A:\\DOS\r", 0, "A:\\DOS", ""},
      {"leading blanks and slashes", "   a:/dos/*.exe\r", 0, "a:\\dos\\*.exe", ""},
      {"a relative path", "dos\r", 0, "A:\\dos", ""},
      {"nothing", "\r", -1, "OLD", ""},
      {"only blanks", "      \r", -1, "OLD", ""},
      {"the selector route, ESC", "A:\\DOS;\r\x1b", -1, "OLD", ""},
      {"the selector route, TAB on '.'", "A:\\DOS;\r\x18\t", 0, "A:\\DOS", ""},
      {"a lone ';' starts in the current directory", ";\r\t", 0, "A:\\", ""},
      // The selector leaves its converted start behind; the main loop does not read it.
      {"the selector refusing its start", "A:\\NOSUCH;\r", -1, "A:\\NOSUCH", refused},
      {"200 characters", std::string(200, 'x') + "\r", -1, "OLD", too_long},
      {"a full path too long", "A:\\" + std::string(90, 'x') + "\r", -1, "OLD", too_long},
      {"no such drive", "Q:\\DOS\r", -1, "OLD", not_ready},
      {"no drive letter", "1:\r", -1, "OLD", not_ready},
  };
  for (const auto& c : cases) {
    ListingFixture f;
    f.tree.dir("dos");
    kavri::Program& p = f.p();
    std::string seen;
    f.host.type(c.typed);
    if (!c.message.empty()) {
      f.host.then([&](const pc98::Machine& m) { seen = pc98::row_text(m.vram, 24); });
      f.host.type(" ");
    }
    std::string line, goto_path = "OLD";
    EXPECT_EQ(kavri::prompt_for_path(p, line, goto_path), c.result) << c.what;
    EXPECT_EQ(goto_path, c.goto_path) << c.what;
    EXPECT_TRUE(f.host.script_done()) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(seen.substr(0, c.message.size()), c.message) << c.what << ": " << seen;
    }
  }
}

// Typed at the prompt and then shown as the main loop wraps the resolution: the prompt makes
// the text a full path, so a bare drive in its root arrives with a trailing backslash.
TEST(PromptForPath, TypedPathsAsTheMainLoopShowsThem) {
  struct Case {
    const char* current;
    const char* typed;
    const char* dir;
    const char* mask;
  } cases[] = {
      {"A:\\DOS", "A:", "A:\\DOS\\", "*.*"},    {"A:\\", "A:", "A:\\", "*.*"},
      {"A:\\DOS", "A:\\", "A:\\", "*.*"},       {"A:\\", "A:\\DOS\\*.EXE", "A:\\DOS\\", "*.EXE"},
      {"A:\\", "A:\\NOSUCH", "A:\\", "NOSUCH"},
  };
  for (const auto& c : cases) {
    ListingFixture f;
    f.tree.dir("dos");
    kavri::Program& p = f.p();
    ASSERT_EQ(dos::change_directory(p.dos, c.current), dos::OK);
    p.loop.list_spec = "A:\\DOS\\";
    p.loop.list_mask = "*.C";
    f.host.type(std::string(c.typed) + "\r");
    std::string line;
    ASSERT_EQ(kavri::prompt_for_path(p, line, p.loop.goto_path), 0) << c.typed;
    go_to(p, p.loop.goto_path);
    EXPECT_EQ(p.loop.list_dir, c.dir) << c.typed << " in " << c.current;
    EXPECT_EQ(p.loop.list_mask, c.mask) << c.typed << " in " << c.current;
  }
}

// The echo of a line longer than row 24 scrolls the screen; a refused line leaves the title
// line, the separator and the list area as the main loop expects to find them.
TEST(PromptForPath, ARefusedLongLineLeavesTheFrameWhole) {
  ListingFixture f;
  kavri::Program& p = f.p();
  kavri::draw_title_line(p);
  kavri::put_text_at(p, kavri::Column{12}, kavri::Row{22}, "leftover", kavri::ATTR_WHITE);
  const std::string title = f.row(0), separator = f.row(23);
  f.host.type(std::string(126, 'x') + "\r");
  f.host.type(" ");  // the key wait of the message
  std::string line, goto_path = "OLD";
  EXPECT_EQ(kavri::prompt_for_path(p, line, goto_path), -1);
  EXPECT_TRUE(f.host.script_done());
  EXPECT_EQ(f.row(0), title);
  EXPECT_EQ(f.row(23), separator);
  EXPECT_EQ(f.row(22), std::string(80, ' '));
}

}  // namespace
