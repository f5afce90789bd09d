// Handles and changes to entries: what works, and the MS-DOS error every kind of bad input
// and every drive fault gets, without any action on another file than the one named.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "dos_fixture.h"
#include "platform/pc98/vram_text.h"

namespace {

using dos_testing::DosFixture;

// The buffer is deliberately small, so that longer contents need several reads and the position
// must advance between them. A short read marks the end: 14 bytes would take three reads, of 7, 7
// and 0.
std::string read_all(dos::Dos& d, uint16_t h) {
  std::string out;
  char buffer[7];
  uint16_t done = 0;
  do {
    EXPECT_EQ(dos::read_file(d, h, buffer, sizeof buffer, done), dos::OK);
    out.append(buffer, done);
  } while (done == sizeof buffer);
  return out;
}

TEST(DosFiles, CreateWriteSeekReadAndDuplicate) {
  DosFixture f;
  dos::Dos& d = f.d();
  uint16_t h = 0, copy = 0;
  ASSERT_EQ(dos::create_file(d, "A:\\NEW.DAT", 0, h), dos::OK);
  EXPECT_GE(h, 3);  // 0, 1 and 2 are the standard handles
  ASSERT_EQ(dos::write_text(d, h, "hello world"), dos::OK);
  // Starts at a value that no seek here returns, so a position left unset would be noticed.
  uint32_t position = 99;
  ASSERT_EQ(dos::seek_file(d, h, 6, dos::SEEK_FROM_START, position), dos::OK);
  EXPECT_EQ(position, 6u);
  // A duplicate shares the position.
  ASSERT_EQ(dos::duplicate_handle(d, h, copy), dos::OK);
  // Reading through the copy starts at 6, where h was moved, and leaves both handles at 11, the
  // end.
  EXPECT_EQ(read_all(d, copy), "world");
  // Five back from the end at 11 gives 6 again, now asked through the first handle.
  ASSERT_EQ(dos::seek_file(d, h, -5, dos::SEEK_FROM_END, position), dos::OK);
  EXPECT_EQ(position, 6u);
  // A write of nothing cuts the file at the position.
  uint16_t done = 1;
  // The count of 0 is what cuts; the position is 6, so "hello " with its blank remains.
  ASSERT_EQ(dos::write_file(d, h, "", 0, done), dos::OK);
  dos::close_file(d, h);
  dos::close_file(d, copy);
  EXPECT_EQ(f.read_host("NEW.DAT"), "hello ");
  // Create on an existing file truncates it.
  ASSERT_EQ(dos::create_file(d, "a:\\new.dat", 0, h), dos::OK);
  dos::close_file(d, h);
  EXPECT_EQ(f.read_host("NEW.DAT"), "");
  ASSERT_EQ(dos::open_file(d, "A:\\NEW.DAT", dos::OPEN_READ, h), dos::OK);
  // The refusal comes from the mode the handle was opened with, as the file itself can be written.
  EXPECT_EQ(dos::write_file(d, h, "x", 1, done), dos::ERROR_ACCESS_DENIED);
  dos::close_file(d, h);
}

// The error tells which part of the path was bad: the drive gives ERROR_INVALID_DRIVE, a directory
// on the way ERROR_PATH_NOT_FOUND, and the last name ERROR_FILE_NOT_FOUND. A path that does reach
// a directory gives ERROR_ACCESS_DENIED.
TEST(DosFiles, BadInputGetsTheMsDosErrorCode) {
  DosFixture f;
  f.tree.file("FILE.TXT", "x");
  f.tree.file("readme.txt", "case");
  f.tree.dir("DIR");
  std::string deep = "A:";
  for (int i = 0; i < 8; ++i) deep += "\\DIRECTRY";  // 8 x 9 = 72 characters of directory
  struct BadCase {
    const char* what;
    std::string path;
    int open_error;
  } cases[] = {
      {"missing file", "A:\\NOFILE.TXT", dos::ERROR_FILE_NOT_FOUND},
      {"missing directory", "A:\\NODIR\\FILE.TXT", dos::ERROR_PATH_NOT_FOUND},
      {"a file as a directory", "A:\\FILE.TXT\\X", dos::ERROR_PATH_NOT_FOUND},
      {"no such drive", "Q:\\FILE.TXT", dos::ERROR_INVALID_DRIVE},
      {"not a drive letter", "1:\\FILE.TXT", dos::ERROR_INVALID_DRIVE},
      {"wildcard", "A:\\FILE.*", dos::ERROR_FILE_NOT_FOUND},
      {"wildcard in a directory", "A:\\D?R\\FILE.TXT", dos::ERROR_PATH_NOT_FOUND},
      {"forbidden character", "A:\\FI<E.TXT", dos::ERROR_FILE_NOT_FOUND},
      {"blank inside", "A:\\FI LE.TXT", dos::ERROR_FILE_NOT_FOUND},
      {"two dots", "A:\\FILE.TXT.TXT", dos::ERROR_FILE_NOT_FOUND},
      // Longer than 8.3 names another file under MS-DOS's cut: refused instead.
      {"base too long", "A:\\FILE.TXTX", dos::ERROR_FILE_NOT_FOUND},
      {"name too long", "A:\\FILETXTXX.TXT", dos::ERROR_FILE_NOT_FOUND},
      {"directory over 63", deep + "\\FILE.TXT", dos::ERROR_PATH_NOT_FOUND},
      {"above the root", "A:\\..\\FILE.TXT", dos::ERROR_PATH_NOT_FOUND},
      {"a directory", "A:\\DIR", dos::ERROR_ACCESS_DENIED},
      {"the root", "A:\\", dos::ERROR_ACCESS_DENIED},
  };
  for (const BadCase& c : cases) {
    uint16_t h = 0;
    EXPECT_EQ(dos::open_file(f.d(), c.path, dos::OPEN_READ, h), c.open_error) << c.what;
  }
  // Names that differ only in case reach the file.
  uint16_t h = 0;
  // The host's name is in lower case and the path in upper case.
  ASSERT_EQ(dos::open_file(f.d(), "A:\\README.TXT", dos::OPEN_READ, h), dos::OK);
  EXPECT_EQ(read_all(f.d(), h), "case");
  dos::close_file(f.d(), h);
  // The file exists and can be read, so only the access mode 7 can be the cause.
  EXPECT_EQ(dos::open_file(f.d(), "A:\\FILE.TXT", 7, h), dos::ERROR_INVALID_ACCESS);
  // Handles that are not open.
  uint16_t done = 0;
  char buffer[4];
  uint32_t position = 0;
  // The table has 20 places: 7 and 19 lie inside it but are closed, 20 is the first number past
  // its end, and 0xFFFF is the largest a handle can be.
  for (uint16_t bad : {uint16_t(7), uint16_t(19), uint16_t(20), uint16_t(0xFFFF)}) {
    EXPECT_EQ(dos::read_file(f.d(), bad, buffer, 4, done), dos::ERROR_INVALID_HANDLE);
    EXPECT_EQ(dos::write_file(f.d(), bad, buffer, 4, done), dos::ERROR_INVALID_HANDLE);
    EXPECT_EQ(dos::seek_file(f.d(), bad, 0, 0, position), dos::ERROR_INVALID_HANDLE);
    EXPECT_EQ(dos::close_file(f.d(), bad), dos::ERROR_INVALID_HANDLE);
  }
  // The handle table is finite.
  std::vector<uint16_t> open;
  // Twenty places less the three standard handles leave 17. The count also shows that none of the
  // failed opens above kept a place.
  int e = dos::OK;
  while ((e = dos::open_file(f.d(), "A:\\FILE.TXT", dos::OPEN_READ, h)) == dos::OK)
    open.push_back(h);
  EXPECT_EQ(e, dos::ERROR_TOO_MANY_OPEN_FILES);
  EXPECT_EQ(open.size(), 17u);
}

TEST(DosFiles, ChangesThatMsDosRefuses) {
  DosFixture f;
  f.tree.file("RO.TXT", "keep");
  // Clearing the host's write permission is what gives the file its read-only attribute.
  chmod(f.tree.path("RO.TXT").c_str(), 0444);
  f.tree.file("A.TXT", "a");
  f.tree.file("B.TXT", "b");
  f.tree.file("DIR/IN.TXT", "in");
  f.tree.dir("OTHER");
  f.options.kavmount += ";B=" + f.tree.dir("BDRIVE");
  dos::Dos& d = f.d();
  uint16_t h = 0;
  // The host would allow this, since deleting a file there depends on the permissions of its
  // directory; the DOS layer has to look at the attribute itself.
  EXPECT_EQ(dos::delete_file(d, "A:\\RO.TXT"), dos::ERROR_ACCESS_DENIED);
  EXPECT_EQ(dos::open_file(d, "A:\\RO.TXT", dos::OPEN_WRITE, h), dos::ERROR_ACCESS_DENIED);
  // Creating would empty an existing file, so the contents are checked as well as the error.
  EXPECT_EQ(dos::create_file(d, "A:\\RO.TXT", 0, h), dos::ERROR_ACCESS_DENIED);
  EXPECT_EQ(f.read_host("RO.TXT"), "keep");
  EXPECT_EQ(dos::delete_file(d, "A:\\DIR"), dos::ERROR_ACCESS_DENIED);
  // Deleting takes one name and does not expand a pattern, although three files match this one.
  EXPECT_EQ(dos::delete_file(d, "A:\\*.TXT"), dos::ERROR_FILE_NOT_FOUND);
  // Rename never replaces.
  EXPECT_EQ(dos::rename_entry(d, "A:\\A.TXT", "A:\\b.txt"), dos::ERROR_ACCESS_DENIED);
  // To a host that tells case apart, b.txt would be a free name beside B.TXT. The rename must find
  // the existing file without regard to case, and both keep their contents.
  EXPECT_EQ(f.read_host("A.TXT"), "a");
  EXPECT_EQ(f.read_host("B.TXT"), "b");
  // B: lies inside A:'s own tree, so the host could do this rename; what counts is that the drives
  // differ.
  EXPECT_EQ(dos::rename_entry(d, "A:\\A.TXT", "B:\\A.TXT"), dos::ERROR_NOT_SAME_DEVICE);
  EXPECT_EQ(dos::rename_entry(d, "A:\\A.TXT", "A:\\?.TXT"), dos::ERROR_PATH_NOT_FOUND);
  // A directory may change its name but not its parent, whereas the file below does move to OTHER.
  EXPECT_EQ(dos::rename_entry(d, "A:\\DIR", "A:\\OTHER\\DIR"), dos::ERROR_ACCESS_DENIED);
  // Nor does it give a name that would be reached as a device.
  for (const char* device : {"A:\\CON.C", "A:\\nul", "A:\\OTHER\\Con.txt"})
    EXPECT_EQ(dos::rename_entry(d, "A:\\A.TXT", device), dos::ERROR_ACCESS_DENIED) << device;
  // What is allowed: a file moves, a directory is renamed in place, read-only goes and comes.
  EXPECT_EQ(dos::rename_entry(d, "A:\\A.TXT", "A:\\OTHER\\C.TXT"), dos::OK);
  EXPECT_EQ(f.read_host("OTHER/C.TXT"), "a");
  EXPECT_EQ(dos::rename_entry(d, "A:\\DIR", "A:\\NEWDIR"), dos::OK);
  EXPECT_EQ(f.read_host("NEWDIR/IN.TXT"), "in");
  uint16_t attr = 0;
  ASSERT_EQ(dos::get_attributes(d, "A:\\RO.TXT", attr), dos::OK);
  EXPECT_EQ(attr, dos::ATTR_READ_ONLY | dos::ATTR_ARCHIVE);
  // Leaving out the read-only bit clears it, and the delete refused at the start now succeeds.
  ASSERT_EQ(dos::set_attributes(d, "A:\\RO.TXT", dos::ATTR_ARCHIVE), dos::OK);
  EXPECT_EQ(dos::delete_file(d, "A:\\RO.TXT"), dos::OK);
  EXPECT_FALSE(f.host_exists("RO.TXT"));
  // The root has no entry in a parent directory, yet it is reported as a plain directory.
  ASSERT_EQ(dos::get_attributes(d, "A:\\", attr), dos::OK);
  EXPECT_EQ(attr, dos::ATTR_DIRECTORY);
  EXPECT_EQ(dos::set_attributes(d, "A:\\B.TXT", dos::ATTR_VOLUME), dos::ERROR_ACCESS_DENIED);
}

// A create is checked against the files that are already open, by the host file they refer to and
// not by the path text.
TEST(DosFiles, ACreateNeverEmptiesAFileThatIsOpen) {
  // Three DOS paths of one host file: its own, through a drive on the same directory, and
  // through a link to that directory. A copy onto itself must fail, not empty its source.
  DosFixture f;
  f.tree.file("DATA/FILE.TXT", "precious");
  // The link gives the directory a second host path, so comparing host paths as text would not be
  // enough either.
  symlink(f.tree.path("DATA").c_str(), f.tree.path("LINK").c_str());
  f.options.kavmount += ";B=" + f.tree.path("DATA");
  dos::Dos& d = f.d();
  uint16_t source = 0, target = 0;
  ASSERT_EQ(dos::open_file(d, "A:\\DATA\\FILE.TXT", dos::OPEN_READ, source), dos::OK);
  // The last path is the opened one in other letters. After each try the contents are read from
  // the host, because an error returned after the file was cut would still lose the data.
  for (const char* other : {"B:\\FILE.TXT", "A:\\LINK\\FILE.TXT", "a:\\data\\file.txt"}) {
    EXPECT_EQ(dos::create_file(d, other, 0, target), dos::ERROR_SHARING_VIOLATION) << other;
    EXPECT_EQ(f.read_host("DATA/FILE.TXT"), "precious") << other;
  }
  dos::close_file(d, source);
  // With the source closed the same create succeeds and empties the file, so it was the open
  // handle that stood in the way.
  ASSERT_EQ(dos::create_file(d, "B:\\FILE.TXT", 0, target), dos::OK);
  dos::close_file(d, target);
  EXPECT_EQ(f.read_host("DATA/FILE.TXT"), "");
}

// Each change must report ERROR_WRITE_PROTECT, the drive's fault, and not the ERROR_ACCESS_DENIED
// that a read-only file on a writable drive gets. Reading goes on working.
TEST(DosFiles, AReadOnlyDriveRefusesEveryChange) {
  DosFixture f;
  f.tree.file("P/FILE.TXT", "data");
  f.tree.dir("P/DIR");
  f.options.kavmount += ";P=" + f.tree.path("P") + ",ro";
  dos::Dos& d = f.d();
  uint16_t h = 0;
  EXPECT_EQ(dos::create_file(d, "P:\\NEW.TXT", 0, h), dos::ERROR_WRITE_PROTECT);
  EXPECT_EQ(dos::create_file(d, "P:\\FILE.TXT", 0, h), dos::ERROR_WRITE_PROTECT);
  EXPECT_EQ(dos::open_file(d, "P:\\FILE.TXT", dos::OPEN_READ_WRITE, h), dos::ERROR_WRITE_PROTECT);
  EXPECT_EQ(dos::delete_file(d, "P:\\FILE.TXT"), dos::ERROR_WRITE_PROTECT);
  EXPECT_EQ(dos::rename_entry(d, "P:\\FILE.TXT", "P:\\X.TXT"), dos::ERROR_WRITE_PROTECT);
  EXPECT_EQ(dos::make_directory(d, "P:\\NEWDIR"), dos::ERROR_WRITE_PROTECT);
  EXPECT_EQ(dos::remove_directory(d, "P:\\DIR"), dos::ERROR_WRITE_PROTECT);
  EXPECT_EQ(dos::set_attributes(d, "P:\\FILE.TXT", dos::ATTR_READ_ONLY), dos::ERROR_WRITE_PROTECT);
  ASSERT_EQ(dos::open_file(d, "P:\\FILE.TXT", dos::OPEN_READ, h), dos::OK);
  EXPECT_EQ(read_all(d, h), "data");
  // The handle is valid and open for reading, but a new time is a change to the drive too. 0x21 is
  // month 1, day 1 of year 0 in the packed form, that is 1 January 1980.
  EXPECT_EQ(dos::set_file_time(d, h, 0, 0x21), dos::ERROR_WRITE_PROTECT);
  dos::close_file(d, h);
  // The FCB is filled by hand: 0xFF marks the extended form, attribute 10h lets it find
  // directories, and drive 16 is P:, counted from 1 for A:. Names take 8 + 3 bytes padded with
  // blanks, without a dot. A failure shows only as 0xFF, with no error code of its own.
  dos::ExtendedFcb fcb;
  fcb.flag() = 0xFF;
  fcb.attribute() = 0x10;
  fcb.drive() = 16;
  std::memcpy(fcb.name(), "DIR        ", 11);
  std::memcpy(fcb.new_name(), "DIR2       ", 11);
  EXPECT_EQ(dos::fcb_rename(d, fcb), 0xFF);
  EXPECT_EQ(f.read_host("P/FILE.TXT"), "data");
  EXPECT_TRUE(f.host_exists("P/DIR"));
  EXPECT_FALSE(f.host_exists("P/NEW.TXT"));
}

TEST(DosFiles, ADriveWithoutMediumIsNotReady) {
  DosFixture f;
  // Nothing after the equals sign: the drive is in the table but has no host directory behind it.
  f.options.kavmount += ";D=";
  dos::Dos& d = f.d();
  std::string dir;
  uint16_t h = 0;
  // Number 4 is D: here, counted from 1, while set_current_drive below takes 3 for the same drive.
  EXPECT_EQ(dos::get_current_directory(d, 4, dir), dos::ERROR_NOT_READY);
  EXPECT_EQ(dos::open_file(d, "D:\\X.TXT", dos::OPEN_READ, h), dos::ERROR_NOT_READY);
  EXPECT_EQ(dos::create_file(d, "D:\\X.TXT", 0, h), dos::ERROR_NOT_READY);
  EXPECT_EQ(dos::change_directory(d, "D:\\"), dos::ERROR_NOT_READY);
  // A search puts its result in the block set as the transfer area, so one is set before
  // find_first is called.
  dos::SearchBlock block{};
  dos::set_dta(d, &block);
  EXPECT_EQ(dos::find_first(d, "D:\\*.*", 0x37), dos::ERROR_NOT_READY);
  dos::DiskFree free;
  EXPECT_EQ(dos::get_disk_free(d, 4, free), dos::ERROR_NOT_READY);
  // The mark is the same as for an unknown drive; only the returned error tells the two apart.
  EXPECT_EQ(free.sectors_per_cluster, 0xFFFF);
  // The drive exists: it can be made current, and an unknown one cannot.
  dos::set_current_drive(d, 3);
  EXPECT_EQ(dos::get_current_drive(d), 3);
  // K: is not mounted, so the request changes nothing. The call returns a drive count and no
  // error, which is why the test asks for the current drive afterwards.
  dos::set_current_drive(d, 10);
  EXPECT_EQ(dos::get_current_drive(d), 3);
  EXPECT_EQ(dos::get_current_directory(d, 11, dir), dos::ERROR_INVALID_DRIVE);
}

TEST(DosFiles, AQuotaMakesWritesFallShort) {
  DosFixture f;
  // The option is appended to the last entry of the fixture's table, which makes it a quota on A:.
  f.options.kavmount += ",quota=10";
  dos::Dos& d = f.d();
  uint16_t h = 0, done = 0;
  ASSERT_EQ(dos::create_file(d, "A:\\FULL.DAT", 0, h), dos::OK);
  // A full drive is no error: the call succeeds and the count tells how much fitted, here 10 of 16
  // bytes. Callers must compare the count with what they asked for.
  ASSERT_EQ(dos::write_file(d, h, "0123456789abcdef", 16, done), dos::OK);
  EXPECT_EQ(done, 10);
  ASSERT_EQ(dos::write_file(d, h, "x", 1, done), dos::OK);
  EXPECT_EQ(done, 0);
  dos::DiskFree free;
  ASSERT_EQ(dos::get_disk_free(d, 1, free), dos::OK);
  // The free space reported is what the quota leaves, not what the host's disk has.
  EXPECT_EQ(free.free_bytes, 0u);
  // Rewriting what is there costs nothing (and a text of nothing cuts nothing off).
  uint32_t position = 0;
  dos::seek_file(d, h, 0, dos::SEEK_FROM_START, position);
  // write_text with an empty string must not reach write_file as a count of 0, which would cut the
  // file at position 0.
  ASSERT_EQ(dos::write_text(d, h, ""), dos::OK);
  // The five bytes replace existing ones, so the file does not grow and the full quota does not
  // matter. The position ends at 5.
  ASSERT_EQ(dos::write_file(d, h, "ABCDE", 5, done), dos::OK);
  EXPECT_EQ(done, 5);
  EXPECT_EQ(f.read_host("FULL.DAT"), "ABCDE56789");
  // Cutting the file and deleting it give the space back.
  ASSERT_EQ(dos::write_file(d, h, "", 0, done), dos::OK);
  // The cut is at position 5, where the last write ended. Five bytes of the quota of 10 are in
  // use, so five are free again.
  EXPECT_EQ(f.read_host("FULL.DAT"), "ABCDE");
  ASSERT_EQ(dos::get_disk_free(d, 1, free), dos::OK);
  EXPECT_EQ(free.free_bytes, 5u);
  dos::close_file(d, h);
  ASSERT_EQ(dos::delete_file(d, "A:\\FULL.DAT"), dos::OK);
  ASSERT_EQ(dos::get_disk_free(d, 1, free), dos::OK);
  EXPECT_EQ(free.free_bytes, 10u);
}

TEST(DosFiles, DateAndTimeRoundTripAtTwoSeconds) {
  DosFixture f;
  dos::Dos& d = f.d();
  // Seconds are stored in steps of two, so 29 stands for 58 and odd seconds cannot be kept. Years
  // count from 1980, so 26 is 2006.
  const uint16_t time = (13 << 11) | (45 << 5) | 29;  // 13:45:58
  const uint16_t date = (26 << 9) | (7 << 5) | 14;    // 2006-07-14
  uint16_t h = 0, t = 0, dt = 0, done = 0;
  ASSERT_EQ(dos::create_file(d, "A:\\STAMP.TXT", 0, h), dos::OK);
  ASSERT_EQ(dos::set_file_time(d, h, time, date), dos::OK);
  dos::write_file(d, h, "late write", 10, done);  // the set time survives the close
  dos::close_file(d, h);
  ASSERT_EQ(dos::open_file(d, "A:\\STAMP.TXT", dos::OPEN_READ, h), dos::OK);
  ASSERT_EQ(dos::get_file_time(d, h, t, dt), dos::OK);
  dos::close_file(d, h);
  EXPECT_EQ(t, time);
  EXPECT_EQ(dt, date);
  // The directory search must show the same stamp as the handle did.
  auto hits = f.search("A:\\STAMP.TXT", 0);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].time, time);
  EXPECT_EQ(hits[0].date, date);
}

// Opening a FIFO for reading on the host normally waits for a writer, so an open that did not look
// at the kind of file first would hang this test instead of failing it.
TEST(DosFiles, SpecialFilesNeverBlockAndLinksGoAlone) {
  DosFixture f;
  mkfifo(f.tree.path("FIFO").c_str(), 0644);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock_path = f.tree.path("SOCK");
  // sun_path is a short fixed array. "Less than" leaves room for the terminating zero that strcpy
  // adds.
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sock_path.c_str());
  // Binding is what creates the socket's entry in the directory.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  f.tree.file("TARGET/KEEP.TXT", "kept");
  f.tree.file("DATA.TXT", "data");
  // Two links to one directory, because each of the two ways to remove a link uses one up.
  symlink(f.tree.path("TARGET").c_str(), f.tree.path("DLINK").c_str());
  symlink(f.tree.path("TARGET").c_str(), f.tree.path("DLINK2").c_str());
  symlink(f.tree.path("DATA.TXT").c_str(), f.tree.path("FLINK").c_str());
  symlink(f.tree.path("NOWHERE").c_str(), f.tree.path("BROKEN").c_str());
  dos::Dos& d = f.d();
  std::map<std::string, uint8_t> attr;
  // 0x37 asks for read-only, hidden, system, directory and archive entries, all but the volume
  // label. Without the system and directory bits the special files and DLINK would not be listed.
  for (const auto& h : f.search("A:\\*.*", 0x37)) attr[h.name] = h.attr;
  // A name that was not listed yields 0 from the map, so a missing entry fails these comparisons
  // too.
  EXPECT_EQ(attr["FIFO"], dos::ATTR_SYSTEM);
  EXPECT_EQ(attr["SOCK"] & dos::ATTR_SYSTEM, dos::ATTR_SYSTEM);
  EXPECT_EQ(attr["DLINK"], dos::ATTR_LINK | dos::ATTR_DIRECTORY);
  EXPECT_EQ(attr["FLINK"], dos::ATTR_LINK | dos::ATTR_ARCHIVE);
  EXPECT_EQ(attr["BROKEN"], dos::ATTR_LINK | dos::ATTR_SYSTEM);
  uint16_t h = 0;
  for (const char* special : {"A:\\FIFO", "A:\\SOCK"}) {
    EXPECT_EQ(dos::open_file(d, special, dos::OPEN_READ, h), dos::ERROR_ACCESS_DENIED) << special;
    EXPECT_EQ(dos::create_file(d, special, 0, h), dos::ERROR_ACCESS_DENIED) << special;
  }
  // The link is listed, but its target does not exist, so opening it gives the error of a missing
  // file.
  EXPECT_EQ(dos::open_file(d, "A:\\BROKEN", dos::OPEN_READ, h), dos::ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(dos::open_file(d, "A:\\FLINK", dos::OPEN_READ, h), dos::OK);
  EXPECT_EQ(read_all(d, h), "data");
  dos::close_file(d, h);
  // A link to a directory can be entered; removing it removes the link only.
  ASSERT_EQ(dos::open_file(d, "A:\\DLINK\\KEEP.TXT", dos::OPEN_READ, h), dos::OK);
  dos::close_file(d, h);
  // TARGET is not empty, and a real directory with contents would be refused. Success here means
  // that the link itself was removed.
  EXPECT_EQ(dos::remove_directory(d, "A:\\DLINK"), dos::OK);
  // Deleting as a file works on a link to a directory, though a directory proper is refused.
  EXPECT_EQ(dos::delete_file(d, "A:\\DLINK2"), dos::OK);
  EXPECT_FALSE(f.host_exists("DLINK"));
  EXPECT_FALSE(f.host_exists("DLINK2"));
  EXPECT_EQ(f.read_host("TARGET/KEEP.TXT"), "kept");
  close(sock);
}

TEST(DosFiles, ConsoleHandlesAndStandardOutput) {
  DosFixture f;
  // The device name must win over this entry; its contents are checked at the end.
  f.tree.file("con", "a file named like the console");
  std::string out_path = f.tree.path("stdout.txt");
  // The test opens this descriptor and closes it itself; it is only lent to the Dos as its
  // standard output.
  int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  f.options.host_stdout_fd = fd;
  f.options.stdout_is_console = false;
  dos::Dos& d = f.d();
  uint16_t info = 0;
  ASSERT_EQ(dos::get_device_info(d, 1, info), dos::OK);
  EXPECT_EQ(info & dos::DEVICE_IS_CHAR, 0);  // redirected: a file
  ASSERT_EQ(dos::get_device_info(d, 0, info), dos::OK);
  // The raw bit is in the mask but not in the expected value, so it must be clear at first.
  EXPECT_EQ(info & (dos::DEVICE_IS_CHAR | dos::DEVICE_RAW | dos::DEVICE_STDIN | dos::DEVICE_STDOUT),
            dos::DEVICE_IS_CHAR | dos::DEVICE_STDIN | dos::DEVICE_STDOUT);
  // The raw bit is kept.
  ASSERT_EQ(dos::set_device_info(d, 0, (info & 0xFF) | dos::DEVICE_RAW), dos::OK);
  EXPECT_TRUE(f.machine.console_raw);
  // Raw mode belongs to the console and not to a handle: it was set through handle 0 and is seen
  // through handle 2.
  ASSERT_EQ(dos::get_device_info(d, 2, info), dos::OK);
  EXPECT_TRUE(info & dos::DEVICE_RAW);
  // 0x1A0 has a bit above the low byte, which is refused. That is why the call above masks info
  // with 0xFF.
  EXPECT_EQ(dos::set_device_info(d, 0, 0x1A0), dos::ERROR_INVALID_DATA);

  // Handle 1 pointed at CON and back, as the program does around its run.
  ASSERT_EQ(dos::write_text(d, 1, "before\n"), dos::OK);
  uint16_t saved = 0, con = 0;
  // The copy keeps the redirected file reachable while handle 1 points elsewhere; without it there
  // would be no way back.
  ASSERT_EQ(dos::duplicate_handle(d, 1, saved), dos::OK);
  ASSERT_EQ(dos::open_file(d, "CON", dos::OPEN_WRITE, con), dos::OK);
  ASSERT_EQ(dos::force_duplicate_handle(d, con, 1), dos::OK);
  ASSERT_EQ(dos::write_text(d, 1, "ON SCREEN"), dos::OK);
  ASSERT_EQ(dos::force_duplicate_handle(d, saved, 1), dos::OK);
  ASSERT_EQ(dos::write_text(d, 1, "after\n"), dos::OK);
  dos::close_file(d, con);
  dos::close_file(d, saved);
  // Only the text between the two switches is missing from the file; it is found in row 0 of the
  // screen instead.
  EXPECT_EQ(f.read_host("stdout.txt"), "before\nafter\n");
  EXPECT_EQ(pc98::row_text(f.machine.vram, 0).substr(0, 9), "ON SCREEN");
  EXPECT_EQ(f.read_host("con"), "a file named like the console");
  uint16_t nul = 0, done = 0;
  // NUL is the device even with a drive and directory in front. The write reports all four bytes
  // as taken, and no file appears.
  ASSERT_EQ(dos::open_file(d, "A:\\NUL", dos::OPEN_WRITE, nul), dos::OK);
  EXPECT_EQ(dos::write_file(d, nul, "gone", 4, done), dos::OK);
  EXPECT_EQ(done, 4);
  EXPECT_FALSE(f.host_exists("NUL"));
  // The Dos goes first, so that it is never left holding a closed descriptor as its standard
  // output.
  f.dos.reset();
  ::close(fd);
}

}  // namespace
