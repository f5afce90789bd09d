// Host names and the DOS names searches give them, and the properties aliases keep: the
// same in every directory, every search and every run; a file made under a listed DOS name
// gets the listed host name; an alias reaches only the file it was listed for.
#include <fcntl.h>
#include <unistd.h>

#include <set>

#include "dos_fixture.h"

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
    EXPECT_EQ(std::string(buffer, done), c.host);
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

TEST(DosNames, ResolutionIgnoresCaseAndTakesBothSeparators) {
  DosFixture f;
  f.tree.file("Sub/Dir/File.txt", "x");
  for (const char* path :
       {"A:\\SUB\\DIR\\FILE.TXT", "a:/sub/dir/file.txt", "A:\\Sub\\.\\Dir\\..\\Dir\\file.TXT",
        "A:\\SUB\\DIR\\FILE    .TXT", "\\sub\\dir\\file.txt"}) {
    EXPECT_EQ(dos::host_path_of(f.d(), path), f.host("Sub/Dir/File.txt")) << path;
  }
}

TEST(DosNames, ManyNamesOfOneBasisGetDistinctAliases) {
  // 50,000 long names of one basis: every one gets an alias of its own.
  DosFixture f;
  std::string dir = f.tree.dir("BIG");
  for (int i = 0; i < 50000; ++i) {
    std::string name = dir + "/entry number " + std::to_string(i) + ".txt";
    int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  int error = 0;
  std::vector<dos_testing::Hit> hits = f.search("A:\\BIG\\*.TXT", 0, &error);
  EXPECT_EQ(error, dos::ERROR_NO_MORE_FILES);
  ASSERT_EQ(hits.size(), 50000u);
  std::set<std::string> distinct;
  for (const auto& h : hits) distinct.insert(h.name);
  EXPECT_EQ(distinct.size(), hits.size());
  EXPECT_EQ(hits.front().name, "ENTRYN~1.TXT");
}

}  // namespace
