// Find first / next: the order of hits, the attribute masks of MS-DOS, the volume label,
// "." and "..", 8.3 patterns, and what the record holds (sizes, dates, times).
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "dos_fixture.h"
#include "support/unprivileged.h"

namespace {

using dos_testing::DosFixture;
using Names = std::vector<std::string>;

// A subdirectory with one entry of each kind.
void make_kinds(DosFixture& f) {
  f.tree.file("SUB/NORMAL.TXT", "n");
  f.tree.file("SUB/RDONLY.TXT", "r");
  chmod(f.tree.path("SUB/RDONLY.TXT").c_str(), 0444);
  f.tree.file("SUB/.hidden", "h");
  mkfifo(f.tree.path("SUB/PIPE").c_str(), 0644);
  f.tree.dir("SUB/DIR");
  f.tree.dir("SUB/.hdir");
}

TEST(DosSearch, AttributeMasksInASubdirectory) {
  DosFixture f;
  f.options.kavmount += ",label=DISK";
  make_kinds(f);
  struct MaskCase {
    uint16_t mask;
    Names names;
  } cases[] = {
      {0x00, {"NORMAL.TXT", "RDONLY.TXT"}},  // R and A bits of the mask do not matter
      {0x21, {"NORMAL.TXT", "RDONLY.TXT"}},
      {0x02, {"HIDDEN~1", "NORMAL.TXT", "RDONLY.TXT"}},
      {0x04, {"NORMAL.TXT", "PIPE", "RDONLY.TXT"}},
      {0x10, {".", "..", "DIR", "NORMAL.TXT", "RDONLY.TXT"}},
      {0x08, {"DISK"}},  // the label alone, from any directory
      {0x37, {".", "..", "HDIR~1", "HIDDEN~1", "DIR", "NORMAL.TXT", "PIPE", "RDONLY.TXT"}},
  };
  // Order: ".", "..", then host-name order (".hdir" < ".hidden" < "DIR" < ...).
  for (const MaskCase& c : cases)
    EXPECT_EQ(f.names("A:\\SUB\\*.*", c.mask), c.names) << std::hex << c.mask;
  std::vector<dos_testing::Hit> all = f.search("A:\\SUB\\*.*", 0x37);
  std::map<std::string, uint8_t> attr;
  for (const auto& h : all) attr[h.name] = h.attr;
  EXPECT_EQ(attr["."], 0x10);
  EXPECT_EQ(attr["NORMAL.TXT"], 0x20);
  EXPECT_EQ(attr["RDONLY.TXT"], 0x21);
  EXPECT_EQ(attr["HIDDEN~1"], 0x22);
  EXPECT_EQ(attr["PIPE"], 0x04);
  EXPECT_EQ(attr["DIR"], 0x10);
  EXPECT_EQ(attr["HDIR~1"], 0x12);
}

TEST(DosSearch, RequiredAttributesKeepOnlyTheEntriesThatCarryThem) {
  DosFixture f;
  f.options.kavmount += ",label=DISK";
  make_kinds(f);
  // Links: their entry type says nothing of what they lead to.
  ASSERT_EQ(symlink("DIR", f.tree.path("SUB/TODIR").c_str()), 0);
  ASSERT_EQ(symlink("NORMAL.TXT", f.tree.path("SUB/TOFILE").c_str()), 0);
  ASSERT_EQ(symlink("NOWHERE", f.tree.path("SUB/DANGLE").c_str()), 0);
  struct RequiredCase {
    uint8_t required;
    Names names;
  } cases[] = {
      {0x10, {".", "..", "HDIR~1", "DIR", "TODIR"}},
      {0x12, {"HDIR~1"}},
      {0x04, {"DANGLE", "PIPE"}},
      {0x40, {"DANGLE", "TODIR", "TOFILE"}},
      {0x21, {"RDONLY.TXT"}},
      {0x08, {}},  // the label lives in the root
  };
  for (const RequiredCase& c : cases) {
    dos::SearchBlock block{};
    dos::set_dta(f.d(), &block);
    Names names;
    for (int e = dos::find_first_required(f.d(), "A:\\SUB\\*.*", 0x3F, c.required); e == dos::OK;
         e = dos::find_next(f.d()))
      names.push_back(dos::record_name(block.data() + dos::FIND_RECORD_OFFSET));
    EXPECT_EQ(names, c.names) << "required " << std::hex << int(c.required);
  }
}

TEST(DosSearch, ADirectoryThatCanBeReadButNotSearchedListsWhatItsReadingKnows) {
  testing_support::run_unprivileged([] {
    DosFixture f;
    f.tree.file("SUB/HALF/Long Name.txt", "12345");
    f.tree.file("SUB/HALF/.hidden", "h");
    f.tree.dir("SUB/HALF/INNER");
    f.tree.touch("SUB/HALF", 2001, 2, 3, 4, 5, 6);
    ASSERT_EQ(chmod(f.tree.path("SUB/HALF").c_str(), 0444), 0);
    std::map<std::string, dos_testing::Hit> hit;
    for (const auto& h : f.search("A:\\SUB\\HALF\\*.*", 0x37)) hit[h.name] = h;
    ASSERT_EQ(hit.size(), 5u);  // ".", "..", HIDDEN~1, INNER, LONGNA~1.TXT
    const uint16_t date = (21 << 9) | (2 << 5) | 3, time = (4 << 11) | (5 << 5) | 3;
    struct Known {
      const char* name;
      uint8_t attr;
    } known[] = {{"LONGNA~1.TXT", 0x20}, {"HIDDEN~1", 0x22}, {"INNER", 0x10}};
    for (const Known& k : known) {
      ASSERT_EQ(hit.count(k.name), 1u) << k.name;
      EXPECT_EQ(hit[k.name].attr, k.attr) << k.name;
      EXPECT_EQ(hit[k.name].size, 0u) << k.name;
      EXPECT_EQ(hit[k.name].date, date) << k.name;
      EXPECT_EQ(hit[k.name].time, time) << k.name;
    }
    // Listed, but the host keeps what is inside from being reached.
    uint16_t h = 0;
    EXPECT_EQ(dos::open_file(f.d(), "A:\\SUB\\HALF\\LONGNA~1.TXT", dos::OPEN_READ, h),
              dos::ERROR_ACCESS_DENIED);
    EXPECT_EQ(dos::change_directory(f.d(), "A:\\SUB\\HALF\\INNER"), dos::ERROR_PATH_NOT_FOUND);
  });
}

TEST(DosSearch, ASubdirectoryThatCannotBeReadStillHasDotAndDotDot) {
  testing_support::run_unprivileged([] {
    for (mode_t mode : {0000, 0333}) {
      SCOPED_TRACE(mode);
      DosFixture f;
      f.tree.file("SUB/LOCKED/inside.txt");
      // Listed once while it could be read: the old reading is not used afterwards.
      EXPECT_EQ(f.names("A:\\SUB\\LOCKED\\*.*"), (Names{".", "..", "INSIDE.TXT"}));
      ASSERT_EQ(chmod(f.tree.path("SUB/LOCKED").c_str(), mode), 0);
      int error = 0;
      std::vector<dos_testing::Hit> hits = f.search("A:\\SUB\\LOCKED\\*.*", 0x37, &error);
      ASSERT_EQ(hits.size(), 2u);
      EXPECT_EQ(hits[0].name, ".");
      EXPECT_EQ(hits[1].name, "..");
      EXPECT_EQ(error, dos::ERROR_NO_MORE_FILES);
      f.search("A:\\SUB\\LOCKED\\*.*", 0x00, &error);  // no files either
      EXPECT_EQ(error, dos::ERROR_NO_MORE_FILES);
      // Entered, it leads back.
      ASSERT_EQ(dos::change_directory(f.d(), "A:\\SUB\\LOCKED"), dos::OK);
      ASSERT_EQ(dos::change_directory(f.d(), ".."), dos::OK);
      std::string cwd;
      ASSERT_EQ(dos::get_current_directory(f.d(), 1, cwd), dos::OK);
      EXPECT_EQ(cwd, "SUB");
    }
  });
}

TEST(DosSearch, RootHasNoDotsAndTheLabelOnlyWhenAsked) {
  struct LabelCase {
    const char* option;
    Names label;
  } cases[] = {
      {"", {}},
      {",label=PC98DISK", {"PC98DISK"}},
      {",label=MyLongLabel", {"MYLONGLA.BEL"}},  // more than 8: a dot after the eighth
  };
  for (const LabelCase& c : cases) {
    DosFixture f;
    f.options.kavmount += c.option;
    f.tree.file("FILE.TXT");
    f.tree.dir("DIR");
    EXPECT_EQ(f.names("A:\\*.*", 0x08), c.label) << c.option;
    EXPECT_EQ(f.names("A:\\*.*", 0x37), (Names{"DIR", "FILE.TXT"})) << c.option;
    Names everything = c.label;
    everything.insert(everything.end(), {"DIR", "FILE.TXT"});
    EXPECT_EQ(f.names("A:\\*.*", 0x3F), everything) << c.option;
  }
}

TEST(DosSearch, PatternsMatchAsMsDosMatchesThem) {
  DosFixture f;
  for (const char* n : {"README", "README.TXT", "A.C", "AB.C", "ABC.CPP", "X.H", "LIB"})
    f.tree.file(n);
  f.tree.dir("SUB");
  struct PatternCase {
    const char* pattern;
    Names names;
  } cases[] = {
      {"*.*", {"A.C", "AB.C", "ABC.CPP", "LIB", "README", "README.TXT", "SUB", "X.H"}},
      {"*", {"LIB", "README", "SUB"}},  // no dot: names without an extension
      {"*.C", {"A.C", "AB.C"}},
      {"?.*", {"A.C", "X.H"}},
      {"A?.C", {"A.C", "AB.C"}},  // '?' also matches the padding blank
      {"*.C*", {"A.C", "AB.C", "ABC.CPP"}},
      {"readme", {"README"}},
      {"README.*", {"README", "README.TXT"}},
      {"R*.T", {}},
      {"*.CPPX", {"ABC.CPP"}},  // a pattern's over-long extension is cut to three
  };
  for (const PatternCase& c : cases)
    EXPECT_EQ(f.names(std::string("A:\\") + c.pattern, 0x10), c.names) << c.pattern;
  // "?" finds "." in a subdirectory (a check for a subdirectory uses this).
  EXPECT_EQ(f.names("A:\\SUB\\?", 0x10), Names{"."});
  int error = 0;
  f.search("A:\\NOSUCH.*", 0x37, &error);
  EXPECT_EQ(error, dos::ERROR_NO_MORE_FILES);
  f.search("A:\\NODIR\\*.*", 0x37, &error);
  EXPECT_EQ(error, dos::ERROR_PATH_NOT_FOUND);
  f.search("A:\\A|B", 0x37, &error);
  EXPECT_EQ(error, dos::ERROR_FILE_NOT_FOUND);
}

TEST(DosSearch, FindNextContinuesFromACopiedBlock) {
  DosFixture f;
  for (const char* n : {"A", "B", "C", "D"}) f.tree.file(n);
  dos::SearchBlock first{}, copy{};
  dos::set_dta(f.d(), &first);
  ASSERT_EQ(dos::find_first(f.d(), "A:\\*.*", 0), dos::OK);
  ASSERT_EQ(dos::find_next(f.d()), dos::OK);  // at B
  copy = first;
  // Another search in between, through the same area, as a walk into a subdirectory does.
  dos::SearchBlock other{};
  dos::set_dta(f.d(), &other);
  ASSERT_EQ(dos::find_first(f.d(), "A:\\D", 0), dos::OK);
  dos::set_dta(f.d(), &first);
  ASSERT_EQ(dos::find_next(f.d()), dos::OK);
  EXPECT_STREQ(dos::record_name(first.data() + dos::FIND_RECORD_OFFSET), "C");
  ASSERT_EQ(dos::find_next(f.d()), dos::OK);
  EXPECT_EQ(dos::find_next(f.d()), dos::ERROR_NO_MORE_FILES);
  dos::set_dta(f.d(), &copy);
  ASSERT_EQ(dos::find_next(f.d()), dos::OK);
  EXPECT_STREQ(dos::record_name(copy.data() + dos::FIND_RECORD_OFFSET), "C");
  // A block that never came from a search ends at once.
  dos::SearchBlock junk;
  junk.fill(0xA5);
  dos::set_dta(f.d(), &junk);
  EXPECT_EQ(dos::find_next(f.d()), dos::ERROR_NO_MORE_FILES);
}

TEST(DosSearch, RecordsHoldSizeDateAndTimeAsMsDosPacksThem) {
  DosFixture f;
  f.tree.file("OLD.TXT", "12345");
  f.tree.touch("OLD.TXT", 1975, 6, 1, 12, 0, 0);
  f.tree.file("NEW.TXT");
  f.tree.touch("NEW.TXT", 2001, 2, 3, 4, 5, 7);
  f.tree.file("SAME.TXT");  // after OLD.TXT in the search, at NEW.TXT's time
  f.tree.touch("SAME.TXT", 2001, 2, 3, 4, 5, 7);
  f.tree.file("HUGE.BIN");
  ASSERT_EQ(truncate(f.tree.path("HUGE.BIN").c_str(), 5LL << 30), 0);
  std::map<std::string, dos_testing::Hit> hit;
  for (const auto& h : f.search("A:\\*.*", 0)) hit[h.name] = h;
  EXPECT_EQ(hit["OLD.TXT"].size, 5u);
  EXPECT_EQ(hit["OLD.TXT"].date, (0 << 9) | (1 << 5) | 1);  // before 1980: 1980-01-01
  EXPECT_EQ(hit["OLD.TXT"].time, 0);
  EXPECT_EQ(hit["NEW.TXT"].date, (21 << 9) | (2 << 5) | 3);
  EXPECT_EQ(hit["NEW.TXT"].time, (4 << 11) | (5 << 5) | 3);  // seconds in 2-second units
  EXPECT_EQ(hit["SAME.TXT"].date, hit["NEW.TXT"].date);
  EXPECT_EQ(hit["SAME.TXT"].time, hit["NEW.TXT"].time);
  EXPECT_EQ(hit["HUGE.BIN"].size, 0xFFFFFFFFu);  // above 4 GiB - 1
}

}  // namespace
