// Host names and the DOS names searches give them, and the properties aliases keep: the
// same in every directory, every search and every run; a file made under a listed DOS name
// gets the listed host name; an alias reaches only the file it was listed for.
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>

#include "dos_fixture.h"
#include "platform/dos/dos_impl.h"

namespace {

using dos_testing::DosFixture;

struct NameCase {
  const char* host;
  const char* dos;
};

TEST(DosNames, HostNamesAndTheirDosNames) {
  const NameCase cases[] = {
      {"readme.txt", "README.TXT"},  // valid 8.3, returned upper case
      {"Makefile", "MAKEFILE"},
      {"A1_$.C", "A1_$.C"},
      {"README", "README"},  // case twins: the upper-case one keeps the name
      {"readme", "README~1"},
      {"very long name.tar.gz", "VERYLO~1.GZ"},  // long, blanks, several dots
      {"longfilename.txt", "LONGFI~1.TXT"},      // one basis: tails in host-name order
      {"longfilenames.txt", "LONGFI~2.TXT"},
      {"ABCDEF~1.TXT", "ABCDEF~1.TXT"},  // a real name the aliases step around
      {"abcdefgh long.txt", "ABCDEF~2.TXT"},
      {".bashrc", "BASHRC~1"},        // leading dot left out
      {"a b.c", "AB~1.C"},            // blanks left out
      {"a+b.txt", "A_B~1.TXT"},       // a character 8.3 forbids
      {"x.html", "X~1.HTM"},          // extension too long
      {"trail.", "TRAIL~1"},          // a dot with nothing after it
      {"caf\xE9.txt", "CAF_~1.TXT"},  // not UTF-8
      {"\xC2\xA5.txt", "_~1.TXT"},    // YEN SIGN has no exact CP932 form
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", "\x93\xFA\x96\x7B\x8C\xEA.TXT"},  // 日本語.txt
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4"
       "\xE3\x83\xAB.txt",
       "\x93\xFA\x96\x7B\x8C\xEA~1.TXT"},  // 日本語のファイル.txt: never split a character
      {"\xEF\xBD\xB1\xEF\xBD\xB2.doc", "\xB1\xB2.DOC"},  // half-width katakana
      {"con", "CON~1"},                                  // device names always reach the device
      {"Nul.txt", "NUL~1.TXT"},
  };
  DosFixture f;
  for (const NameCase& c : cases) f.tree.file(c.host, c.host);
  for (const NameCase& c : cases) {
    EXPECT_EQ(f.dos_name_of("", c.host), c.dos) << c.host;
    // The DOS name reaches that host file and no other.
    uint16_t h = 0;
    ASSERT_EQ(dos::open_file(f.d(), std::string("A:\\") + c.dos, dos::OPEN_READ, h), dos::OK)
        << c.host;
    char buffer[64] = {};
    uint16_t done = 0;
    dos::read_file(f.d(), h, buffer, sizeof buffer, done);
    dos::close_file(f.d(), h);
    EXPECT_EQ(std::string(buffer, done), c.host) << "through " << c.dos;
  }
}

TEST(DosNames, AliasesStayTheSameAcrossDirectoriesSearchesAndRuns) {
  DosFixture f;
  // D2 holds a second name of the same basis that sorts first.
  f.tree.file("D1/very long name.tar.gz", "one");
  f.tree.file("D2/very long alpha.tar.gz", "alpha");
  f.tree.file("D2/very long name.tar.gz", "two");
  std::vector<std::string> first_run;
  for (int run = 0; run < 2; ++run) {
    f.start();
    std::string in_d2 = f.dos_name_of("D2", "very long name.tar.gz");
    std::string in_d1 = f.dos_name_of("D1", "very long name.tar.gz");
    EXPECT_EQ(in_d1, in_d2);
    EXPECT_EQ(f.dos_name_of("D2", "very long name.tar.gz"), in_d2);  // a second search
    EXPECT_NE(f.dos_name_of("D2", "very long alpha.tar.gz"), in_d2);
    std::vector<std::string> all = f.names("A:\\D2\\*.*");
    if (run == 0)
      first_run = all;
    else
      EXPECT_EQ(all, first_run);
  }
}

TEST(DosNames, MadeUnderAListedNameGetsTheListedHostName) {
  DosFixture f;
  f.tree.file("SRC/Makefile", "all:");
  f.tree.file("SRC/very long name.tar.gz", "data");
  f.tree.dir("OUT");
  EXPECT_EQ(f.dos_name_of("SRC", "Makefile"), "MAKEFILE");
  std::string alias = f.dos_name_of("SRC", "very long name.tar.gz");
  ASSERT_EQ(alias, "VERYLO~1.GZ");
  // As a copy makes it: the target path from the listed (folded) name.
  for (std::string target : {"A:\\OUT\\makefile    ", "A:\\OUT\\veryLO~1.gz"}) {
    uint16_t h = 0;
    ASSERT_EQ(dos::create_file(f.d(), target, 0, h), dos::OK) << target;
    dos::close_file(f.d(), h);
  }
  EXPECT_TRUE(f.host_exists("OUT/Makefile"));
  EXPECT_TRUE(f.host_exists("OUT/very long name.tar.gz"));
  // A move keeps the host name too.
  f.tree.dir("MOVED");
  ASSERT_EQ(dos::rename_entry(f.d(), "A:\\SRC\\" + alias, "A:\\MOVED\\" + alias), dos::OK);
  EXPECT_EQ(f.read_host("MOVED/very long name.tar.gz"), "data");
  // A case twin listed under an alias keeps that DOS name where it is made.
  f.tree.file("TWINS/README", "upper");
  f.tree.file("TWINS/readme", "lower");
  ASSERT_EQ(f.dos_name_of("TWINS", "readme"), "README~1");
  uint16_t twin = 0;
  ASSERT_EQ(dos::create_file(f.d(), "A:\\OUT\\README~1", 0, twin), dos::OK);
  dos::close_file(f.d(), twin);
  EXPECT_EQ(f.names("A:\\OUT\\README*.*", 0), std::vector<std::string>{"README~1"});
  EXPECT_EQ(dos::delete_file(f.d(), "A:\\OUT\\README~1"), dos::OK);
  // A real file named like an alias elsewhere is copied under its own name.
  f.tree.file("REAL/LONGFI~1.TXT", "real");
  f.tree.file("LONG/long file.txt", "long");
  ASSERT_EQ(f.dos_name_of("LONG", "long file.txt"), "LONGFI~1.TXT");
  ASSERT_EQ(f.dos_name_of("REAL", "LONGFI~1.TXT"), "LONGFI~1.TXT");
  uint16_t source = 0, target = 0;
  ASSERT_EQ(dos::open_file(f.d(), "A:\\REAL\\LONGFI~1.TXT", dos::OPEN_READ, source), dos::OK);
  ASSERT_EQ(dos::create_file(f.d(), "A:\\OUT\\LONGFI~1.TXT", 0, target), dos::OK);
  dos::close_file(f.d(), source);
  dos::close_file(f.d(), target);
  EXPECT_TRUE(f.host_exists("OUT/LONGFI~1.TXT"));
  EXPECT_FALSE(f.host_exists("OUT/long file.txt"));
  // A name never listed is made as written.
  uint16_t h = 0;
  ASSERT_EQ(dos::create_file(f.d(), "A:\\OUT\\New.Txt", 0, h), dos::OK);
  dos::close_file(f.d(), h);
  EXPECT_TRUE(f.host_exists("OUT/New.Txt"));
}

TEST(DosNames, AnAliasReachesOnlyTheListedFile) {
  DosFixture f;
  f.tree.file("D1/very long name.tar.gz", "listed");
  f.tree.file("D3/very long nice.tar.gz", "other");
  std::string alias = f.dos_name_of("D1", "very long name.tar.gz");
  ASSERT_EQ(alias, "VERYLO~1.GZ");
  // D3's file has the same basis but is another file: it gets another alias.
  EXPECT_EQ(f.dos_name_of("D3", "very long nice.tar.gz"), "VERYLO~2.GZ");
  uint16_t h = 0;
  EXPECT_EQ(dos::open_file(f.d(), "A:\\D3\\" + alias, dos::OPEN_READ, h),
            dos::ERROR_FILE_NOT_FOUND);
  // Copying the listed file there makes its own host name and leaves the other alone.
  ASSERT_EQ(dos::create_file(f.d(), "A:\\D3\\" + alias, 0, h), dos::OK);
  ASSERT_EQ(dos::write_text(f.d(), h, "copy"), dos::OK);
  dos::close_file(f.d(), h);
  EXPECT_EQ(f.read_host("D3/very long name.tar.gz"), "copy");
  EXPECT_EQ(f.read_host("D3/very long nice.tar.gz"), "other");
}

TEST(DosNames, ANameOnceShownKeepsItsEntryWhenANewcomerClaimsIt) {
  DosFixture f;
  f.tree.file("D/Long File Name.txt", "long");
  f.tree.file("D/readme", "lower");
  ASSERT_EQ(f.dos_name_of("D", "Long File Name.txt"), "LONGFI~1.TXT");
  ASSERT_EQ(f.dos_name_of("D", "readme"), "README");
  // Newcomers that a fresh reading would give these names: a host file named like the alias,
  // and an upper-case twin, which sorts first.
  f.tree.file("D/LONGFI~1.TXT", "newcomer");
  f.tree.file("D/README", "upper");
  // Many other directories read meanwhile do not make the directory forget.
  for (int i = 0; i < 40; ++i) {
    f.tree.file("OTHER" + std::to_string(i) + "/FILE.TXT");
    f.names("A:\\OTHER" + std::to_string(i) + "\\*.*");
  }
  struct Reach {
    const char* dos;
    const char* content;
  };
  auto reads = [&f](const Reach& r) {
    uint16_t h = 0;
    if (dos::open_file(f.d(), std::string("A:\\D\\") + r.dos, dos::OPEN_READ, h) != dos::OK)
      return std::string("(not found)");
    char buffer[16] = {};
    uint16_t done = 0;
    dos::read_file(f.d(), h, buffer, sizeof buffer, done);
    dos::close_file(f.d(), h);
    return std::string(buffer, done);
  };
  for (const Reach& r : {Reach{"LONGFI~1.TXT", "long"}, Reach{"README", "lower"},
                         Reach{"LONGFI~2.TXT", "newcomer"}, Reach{"README~1", "upper"}})
    EXPECT_EQ(reads(r), r.content) << "this run: " << r.dos;
  // A new run over the same tree names it afresh.
  f.start();
  for (const Reach& r : {Reach{"LONGFI~1.TXT", "newcomer"}, Reach{"README", "upper"},
                         Reach{"LONGFI~2.TXT", "long"}, Reach{"README~1", "lower"}})
    EXPECT_EQ(reads(r), r.content) << "next run: " << r.dos;
}

TEST(DosNames, AnEntryMadeUnderAnAliasIsListedUnderIt) {
  DosFixture f;
  f.tree.file("SRC/LONGNA~1", "real");  // pushes the long name to ~2 here only
  f.tree.file("SRC/Long Name", "data");
  f.tree.dir("OUT");
  ASSERT_EQ(f.dos_name_of("SRC", "Long Name"), "LONGNA~2");
  // As a copy makes it; OUT alone would number the name ~1.
  uint16_t h = 0;
  ASSERT_EQ(dos::create_file(f.d(), "A:\\OUT\\LONGNA~2", 0, h), dos::OK);
  dos::close_file(f.d(), h);
  EXPECT_TRUE(f.host_exists("OUT/Long Name"));
  EXPECT_EQ(f.names("A:\\OUT\\*.*", 0), std::vector<std::string>{"LONGNA~2"});
  EXPECT_EQ(dos::host_path_of(f.d(), dos::DosPath("A:\\OUT\\LONGNA~2")).text,
            f.host("OUT/Long Name"));
  f.start();
  EXPECT_EQ(f.names("A:\\OUT\\*.*", 0), std::vector<std::string>{"LONGNA~1"});
}

TEST(DosNames, AliasesDoNotDependOnTheOrderDirectoriesAreVisitedIn) {
  // Each directory numbers its own names. Only two host names that would share an alias in
  // one run cannot both have it: the one listed later takes the next free number.
  DosFixture f;
  for (const char* name : {"ONE/Long Name A", "ONE/Shared Name", "ONE/OTHERN~1", "ONE/Other Name",
                           "TWO/Long Name B", "TWO/Shared Name", "TWO/Other Name"})
    f.tree.file(name, name);
  struct Expected {
    const char* dir;
    const char* host;
    const char* first;   // the directory is listed first in the run
    const char* second;  // it is listed after the other one
  } rows[] = {
      {"ONE", "Long Name A", "LONGNA~1", "LONGNA~2"},  // a clash: the later one moves on
      {"TWO", "Long Name B", "LONGNA~1", "LONGNA~2"},
      {"ONE", "Shared Name", "SHARED~1", "SHARED~1"},  // one host name: one alias
      {"TWO", "Shared Name", "SHARED~1", "SHARED~1"},
      {"ONE", "Other Name", "OTHERN~2", "OTHERN~2"},  // ~1 is a real file here...
      {"TWO", "Other Name", "OTHERN~1", "OTHERN~1"},  // ...and free here, in either order
  };
  for (const char* first : {"ONE", "TWO"}) {
    SCOPED_TRACE(std::string(first) + " listed first");
    f.start();
    const char* second = std::string(first) == "ONE" ? "TWO" : "ONE";
    std::map<std::string, std::string> shown;
    for (const char* dir : {first, second, first}) {  // a second look changes nothing
      for (const Expected& row : rows) {
        if (std::string(row.dir) != dir) continue;
        std::string name = f.dos_name_of(dir, row.host);
        EXPECT_EQ(name, std::string(row.dir) == first ? row.first : row.second)
            << row.dir << "/" << row.host;
        auto [it, fresh] = shown.emplace(std::string(dir) + "/" + row.host, name);
        EXPECT_EQ(it->second, name) << "changed within the run: " << row.dir << "/" << row.host;
      }
    }
  }
}

TEST(DosNames, AnAliasStaysWithItsHostNameWhenTheEntryIsGone) {
  DosFixture f;
  f.tree.file("ONE/Long Name A", "a");
  f.tree.dir("TWO");
  ASSERT_EQ(f.dos_name_of("ONE", "Long Name A"), "LONGNA~1");
  ASSERT_EQ(std::remove(f.tree.path("ONE/Long Name A").c_str()), 0);
  EXPECT_EQ(f.names("A:\\ONE\\*.*", 0), std::vector<std::string>{});
  // Another host name does not take the alias over, in either directory.
  f.tree.file("TWO/Long Name B", "b");
  f.tree.file("ONE/Long Name C", "c");
  EXPECT_EQ(f.dos_name_of("TWO", "Long Name B"), "LONGNA~2");
  EXPECT_EQ(f.dos_name_of("ONE", "Long Name C"), "LONGNA~3");
  // The host name that had it gets it again.
  f.tree.file("ONE/Long Name A", "back");
  EXPECT_EQ(f.dos_name_of("ONE", "Long Name A"), "LONGNA~1");
}

// An entry replaced on the host by another long name before its directory is read again: the
// newcomer gets an alias of its own, and the old alias reaches nothing.
TEST(DosNames, AReplacedEntrysAliasIsNotTheNewcomers) {
  DosFixture f;
  f.tree.file("ONE/Long Name A", "a");
  ASSERT_EQ(f.dos_name_of("ONE", "Long Name A"), "LONGNA~1");
  ASSERT_EQ(std::remove(f.tree.path("ONE/Long Name A").c_str()), 0);
  f.tree.file("ONE/Long Name C", "c");
  EXPECT_EQ(f.dos_name_of("ONE", "Long Name C"), "LONGNA~2");
  EXPECT_EQ(dos::host_path_of(f.d(), dos::DosPath("A:\\ONE\\LONGNA~1")).text, "");
}

// A path of one side never stands where the other's is meant.
static_assert(!std::is_convertible_v<dos::HostPath, dos::DosPath>);
static_assert(!std::is_convertible_v<dos::DosPath, dos::HostPath>);
static_assert(!std::is_convertible_v<std::string, dos::DosPath>);
static_assert(!std::is_convertible_v<std::string, dos::HostPath>);

// A walk down a path finds its way through a directory from its last reading while the entry
// on the way is still there, however the rest of the directory changed on the host; a name the
// reading lacks, or an entry gone since, has the directory read again.
TEST(DosNames, WalksThroughADirectoryThatChangesOnTheHost) {
  DosFixture f;
  f.tree.file("Busy/Long Directory/one.txt", "1");
  f.tree.file("Busy/SUB/two.txt", "2");
  auto reach = [&f](const char* dos_path) {
    return dos::host_path_of(f.d(), dos::DosPath(dos_path)).text;
  };
  ASSERT_EQ(reach("A:\\BUSY\\LONGDI~1\\ONE.TXT"), f.host("Busy/Long Directory/one.txt"));
  struct stat busy {};
  ASSERT_EQ(stat(f.host("Busy").c_str(), &busy), 0);
  const uint64_t first = f.d().listings.last_reading(busy)->sequence;

  // Others come and go beside the way down: the reading still leads through.
  f.tree.file("Busy/newcomer.tmp");
  ASSERT_EQ(stat(f.host("Busy").c_str(), &busy), 0);
  EXPECT_EQ(reach("A:\\BUSY\\SUB\\TWO.TXT"), f.host("Busy/SUB/two.txt"));
  EXPECT_EQ(f.d().listings.last_reading(busy)->sequence, first) << "read again";

  // A directory made since, and one put in the place of another, are reached all the same.
  f.tree.file("Busy/NEW/three.txt", "3");
  EXPECT_EQ(reach("A:\\BUSY\\NEW\\THREE.TXT"), f.host("Busy/NEW/three.txt"));
  ASSERT_EQ(std::rename(f.host("Busy/SUB").c_str(), f.host("Busy/OLD").c_str()), 0);
  f.tree.file("Busy/SUB/four.txt", "4");
  EXPECT_EQ(reach("A:\\BUSY\\SUB\\FOUR.TXT"), f.host("Busy/SUB/four.txt"));
  EXPECT_EQ(reach("A:\\BUSY\\OLD\\TWO.TXT"), f.host("Busy/OLD/two.txt"));

  // An alias whose directory is gone leads nowhere, and back to it once it is there again.
  ASSERT_EQ(std::rename(f.host("Busy/Long Directory").c_str(), f.host("Busy/Moved").c_str()), 0);
  EXPECT_EQ(reach("A:\\BUSY\\LONGDI~1\\ONE.TXT"), "");
  ASSERT_EQ(std::rename(f.host("Busy/Moved").c_str(), f.host("Busy/Long Directory").c_str()), 0);
  EXPECT_EQ(reach("A:\\BUSY\\LONGDI~1\\ONE.TXT"), f.host("Busy/Long Directory/one.txt"));
}

TEST(DosNames, ResolutionIgnoresCaseAndTakesBothSeparators) {
  DosFixture f;
  f.tree.file("Sub/Dir/File.txt", "x");
  for (const char* path :
       {"A:\\SUB\\DIR\\FILE.TXT", "a:/sub/dir/file.txt", "A:\\Sub\\.\\Dir\\..\\Dir\\file.TXT",
        "A:\\SUB\\DIR\\FILE    .TXT", "\\sub\\dir\\file.txt"}) {
    EXPECT_EQ(dos::host_path_of(f.d(), dos::DosPath(path)).text, f.host("Sub/Dir/File.txt"))
        << path;
  }
}

TEST(DosNames, TailsPastNineShortenThePrimaryWithoutSplittingACharacter) {
  // Eleven names of one basis in each directory, and a real file that a tail steps over.
  // From ~10 on the primary gives up a byte, and a double-byte character goes whole.
  DosFixture f;
  const std::string kanji = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE";  // 日本語の
  for (int i = 0; i < 11; ++i) {
    std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    f.tree.file("ASCII/entry number " + n + ".txt", n);
    f.tree.file("KANJI/" + kanji + "file " + n + ".txt", n);
  }
  f.tree.file("ASCII/ENTRY~11.TXT", "real");
  const std::string nihongo = "\x93\xFA\x96\x7B\x8C\xEA", nihon = "\x93\xFA\x96\x7B";
  struct DirCase {
    const char* dir;
    std::vector<std::string> names;  // in host-name order
  } cases[] = {
      {"ASCII",
       {"ENTRY~11.TXT", "ENTRYN~1.TXT", "ENTRYN~2.TXT", "ENTRYN~3.TXT", "ENTRYN~4.TXT",
        "ENTRYN~5.TXT", "ENTRYN~6.TXT", "ENTRYN~7.TXT", "ENTRYN~8.TXT", "ENTRYN~9.TXT",
        "ENTRY~10.TXT", "ENTRY~12.TXT"}},
      {"KANJI",
       {nihongo + "~1.TXT", nihongo + "~2.TXT", nihongo + "~3.TXT", nihongo + "~4.TXT",
        nihongo + "~5.TXT", nihongo + "~6.TXT", nihongo + "~7.TXT", nihongo + "~8.TXT",
        nihongo + "~9.TXT", nihon + "~10.TXT", nihon + "~11.TXT"}},
  };
  for (const DirCase& c : cases) {
    SCOPED_TRACE(c.dir);
    const std::string dir = std::string("A:\\") + c.dir + "\\";
    EXPECT_EQ(f.names(dir + "*.*", 0), c.names);
    // Each alias reaches the file it was listed for.
    for (size_t i = 0; i < c.names.size(); ++i) {
      uint16_t h = 0;
      ASSERT_EQ(dos::open_file(f.d(), dir + c.names[i], dos::OPEN_READ, h), dos::OK) << c.names[i];
      char buffer[8] = {};
      uint16_t done = 0;
      dos::read_file(f.d(), h, buffer, sizeof buffer, done);
      dos::close_file(f.d(), h);
      bool real = c.names[i] == "ENTRY~11.TXT";
      size_t n = std::string(c.dir) == "ASCII" ? i - 1 : i;
      std::string want = real ? "real" : (n < 10 ? "0" : "") + std::to_string(n);
      EXPECT_EQ(std::string(buffer, done), want) << c.names[i];
    }
  }
}

}  // namespace
