// Parsing names into FCBs (29h) and renaming through the extended FCB (17h) as the rename
// of a directory uses them.
#include <cstring>

#include "dos_fixture.h"

namespace {

using dos_testing::DosFixture;

std::string field(const uint8_t* fcb) {
  return std::string(reinterpret_cast<const char*>(fcb + 1), 11);
}

TEST(DosFcb, ParseFilename) {
  DosFixture f;
  struct ParseCase {
    const char* text;
    uint8_t options;
    uint8_t result;
    uint8_t drive;
    const char* name;  // 11 bytes
    size_t stop;       // where parsing stopped
  } cases[] = {
      {"readme.txt", 0, 0, 0, "README  TXT", 10},
      {"LONGFI~1.TXT", 0, 0, 0, "LONGFI~1TXT", 12},
      {"averylongname.text", 0, 0, 0, "AVERYLONTEX", 18},  // extra characters are passed over
      {"*.C", 0, 1, 0, "????????C  ", 3},
      {"a?c", 0, 1, 0, "A?C        ", 3},
      {"a:x.y", 0, 0, 1, "X       Y  ", 5},
      {"q:x.y", 0, 0xFF, 17, "X       Y  ", 5},  // drive Q is not mounted
      {"..", 0, 0, 0, "..         ", 2},
      {"a.b.c", 0, 0, 0, "A       B  ", 3},      // stops at the second dot
      {"dir\\file", 0, 0, 0, "DIR        ", 3},  // paths are not taken
      {"  , name", 1, 0, 0, "NAME       ", 8},   // leading separators skipped
      {" name", 0, 0, 0, "           ", 0},      // ... only when asked
      {"\x93\xFA\x96\x7B.txt", 0, 0, 0, "\x93\xFA\x96\x7B    TXT", 8},
  };
  for (const ParseCase& c : cases) {
    uint8_t fcb[37];
    std::memset(fcb, 0x55, sizeof fcb);
    size_t pos = 0;
    EXPECT_EQ(dos::parse_filename(f.d(), c.text, pos, c.options, fcb), c.result) << c.text;
    EXPECT_EQ(fcb[0], c.drive) << c.text;
    EXPECT_EQ(field(fcb), c.name) << c.text;
    EXPECT_EQ(pos, c.stop) << c.text;
  }
  // Options 2-3 keep fields that the text does not give.
  uint8_t fcb[37];
  std::memcpy(fcb, "\x02OLDNAME OLD", 12);
  size_t pos = 0;
  dos::parse_filename(f.d(), ".EXT", pos, 0x0E, fcb);
  EXPECT_EQ(fcb[0], 2);
  EXPECT_EQ(field(fcb), "OLDNAME EXT");
  pos = 0;
  std::memcpy(fcb, "\x02OLDNAME OLD", 12);
  dos::parse_filename(f.d(), "", pos, 0x0E, fcb);
  EXPECT_EQ(field(fcb), "OLDNAME OLD");
}

// An extended FCB as the directory rename prepares it.
dos::ExtendedFcb rename_fcb(dos::Dos& d, uint8_t attr, const char* old_name, const char* new_name) {
  dos::ExtendedFcb fcb;
  fcb.flag() = 0xFF;
  fcb.attribute() = attr;
  size_t pos = 0;
  dos::parse_filename(d, old_name, pos, 0, fcb.normal());
  pos = 0;
  dos::parse_filename(d, new_name, pos, 0, fcb.normal() + 16);
  fcb.drive() = 1;
  return fcb;
}

TEST(DosFcb, RenameThroughTheExtendedFcb) {
  DosFixture f;
  f.tree.file("OLDDIR/INSIDE.TXT", "in");
  f.tree.file("FILE.TXT", "f");
  f.tree.file("RO.TXT", "r");
  chmod(f.tree.path("RO.TXT").c_str(), 0444);
  f.tree.file("TAKEN/X");
  dos::Dos& d = f.d();
  struct RenameCase {
    uint8_t attr;
    const char* from;
    const char* to;
    uint8_t result;
    const char* host_after;  // what exists afterwards
  } cases[] = {
      {0x21, "OLDDIR", "NEWDIR", 0xFF, "OLDDIR"},  // without 10h the directory is not found
      {0x31, "OLDDIR", "NEWDIR", 0x00, "NEWDIR/INSIDE.TXT"},
      {0x31, "NEWDIR", "??????XY", 0x00, "NEWDIRXY"},  // '?' keeps the old characters
      {0x31, "NEWDIRXY", "TAKEN", 0xFF, "NEWDIRXY"},   // never over an existing entry
      {0x21, "FILE.TXT", "*.DOC", 0x00, "FILE.DOC"},
      {0x21, "RO.TXT", "RW.TXT", 0xFF, "RO.TXT"},  // read-only
      {0x21, "NOSUCH", "OTHER", 0xFF, "FILE.DOC"},
      {0x31, "FILE.DOC", "", 0xFF, "FILE.DOC"},  // a blank new name
  };
  for (const RenameCase& c : cases) {
    dos::ExtendedFcb fcb = rename_fcb(d, c.attr, c.from, c.to);
    EXPECT_EQ(dos::fcb_rename(d, fcb), c.result) << c.from << " -> " << c.to;
    EXPECT_TRUE(f.host_exists(c.host_after)) << c.from << " -> " << c.to;
  }
  // The rename works in the drive's current directory.
  ASSERT_EQ(dos::change_directory(d, "A:\\NEWDIRXY"), dos::OK);
  dos::ExtendedFcb fcb = rename_fcb(d, 0x21, "INSIDE.TXT", "MOVED.TXT");
  EXPECT_EQ(dos::fcb_rename(d, fcb), 0);
  EXPECT_EQ(f.read_host("NEWDIRXY/MOVED.TXT"), "in");
}

}  // namespace
