// Drives: the mount table and its default, current drive and directories, making and
// removing directories, canonical names of the three drive kinds, and free space.
#include <sys/statvfs.h>

#include <optional>

#include "dos_fixture.h"
#include "platform/dos/drive_table.h"

namespace {

using dos_testing::DosFixture;

// The parser works on text alone: /srv/pc98 and /media/usb need not exist on the host. Drive
// letters become indices from 0 for A:, whatever their case, so "b=" gives 1. Labels come back in
// upper case and in Shift-JIS bytes.
TEST(DosDrives, MountTableSyntax) {
  // One mount entry and the spec it must give. An empty dir, as in "D=", is a drive without a
  // medium, which is accepted.
  struct Good {
    const char* text;
    int drive;
    const char* dir;
    bool ro;
    const char* label;
    // Empty when no quota= is given, which is not the same as a quota of 0; UINT64_MAX is the
    // largest value taken.
    std::optional<uint64_t> quota;
    dos::MountKind kind;
    // What true names on the drive begin with; empty for a plain local drive. The text is
    // normalised: "c:/dir/" becomes "C:\DIR", with the slashes turned, the letters raised and the
    // last separator dropped.
    const char* prefix;
  } good[] = {
      {"A=/", 0, "/", false, "", {}, dos::MountKind::LOCAL, ""},
      {"b=/media/usb,ro", 1, "/media/usb", true, "", {}, dos::MountKind::LOCAL, ""},
      {"C=/srv/pc98,label=pc98disk",
       2,
       "/srv/pc98",
       false,
       "PC98DISK",
       {},
       dos::MountKind::LOCAL,
       ""},
      {"D=", 3, "", false, "", {}, dos::MountKind::LOCAL, ""},
      {"E=/x,quota=4096", 4, "/x", false, "", 4096, dos::MountKind::LOCAL, ""},
      {"E=/x,quota=18446744073709551615", 4, "/x", false, "", UINT64_MAX, dos::MountKind::LOCAL,
       ""},
      {"H=/x,label=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\xA9\xE3\x83\x99",
       7,
       "/x",
       false,
       "\x93\xFA\x96\x7B\x8C\xEA\x83\x89\x83\x78",
       {},
       dos::MountKind::LOCAL,
       ""},  // 10 bytes
      {"F=/x,subst=c:/dir/", 5, "/x", false, "", {}, dos::MountKind::SUBST, "C:\\DIR"},
      {"G=/x,net=\\\\server\\share",
       6,
       "/x",
       false,
       "",
       {},
       dos::MountKind::NETWORK,
       "\\\\SERVER\\SHARE"},
  };
  // Fresh specs and error for each row, so that nothing an earlier row left behind can satisfy the
  // size check.
  for (const Good& g : good) {
    std::vector<dos::MountSpec> specs;
    std::string error;
    ASSERT_TRUE(dos::parse_kavmount(g.text, specs, error)) << g.text << ": " << error;
    ASSERT_EQ(specs.size(), 1u);
    const dos::MountSpec& s = specs[0];
    EXPECT_EQ(s.drive, g.drive) << g.text;
    EXPECT_EQ(s.dir, g.dir) << g.text;
    EXPECT_EQ(s.read_only, g.ro) << g.text;
    EXPECT_EQ(s.label, g.label) << g.text;
    EXPECT_EQ(s.quota, g.quota) << g.text;
    EXPECT_EQ(s.kind, g.kind) << g.text;
    EXPECT_EQ(s.true_prefix, g.prefix) << g.text;
  }
  std::vector<dos::MountSpec> specs;
  std::string error;
  // The semicolon at the end closes the third entry and does not open an empty fourth one.
  ASSERT_TRUE(dos::parse_kavmount("A=/;B=/media/usb,ro;C=/srv/pc98,label=PC98DISK;", specs, error));
  EXPECT_EQ(specs.size(), 3u);
}

// These rows go through make_dos and not the parser alone, because many of the refusals depend on
// the whole table (cycles, a substitute for an unmounted drive) or on what the host really has as
// directories. The messages are compared in full, so rewording one means changing its row.
TEST(DosDrives, MountTablesRefusedAtStartAndWhy) {
  DosFixture f;  // @ stands for its tree, which holds DATA
  f.tree.dir("Data");
  // With the slash in front this is a path of 61 bytes; the message keeps 48 of them, the slash
  // and 47 letters, and then puts "...".
  const std::string x60(60, 'x');
  // The cut counts bytes of the value, not of its escaped form: the slash and 47 bytes remain,
  // though each byte is printed as four characters.
  std::string escaped47;
  for (int i = 0; i < 47; ++i) escaped47 += "\\xB1";
  // Twenty characters of three bytes. After the slash, fifteen of them end at byte 46, so byte 48
  // falls inside the sixteenth; that one is kept whole, and the message shows 1 + 48 bytes.
  const std::string sun20 = [] {
    std::string t;
    for (int i = 0; i < 20; ++i) t += "\xE6\x97\xA5";  // 日
    return t;
  }();
  struct Row {
    std::string kavmount;
    std::string message;  // "" = accepted
  } rows[] = {
      {"A=@;S=,subst=A:\\DATA", ""},
      {"A=@;B=,subst=C:\\DATA;C=,subst=A:\\", ""},  // a chain, in any order
      {"A=@,label=ABCDEFGHIJK", ""},
      // A substituted drive stands for a directory of a mounted drive, with or without a
      // directory of its own.
      {"E=,subst=Q:\\X", "KAVMOUNT: E: stands for \"Q:\\X\", but drive Q: is not mounted."},
      {"A=/,subst=Q:\\X", "KAVMOUNT: A: stands for \"Q:\\X\", but drive Q: is not mounted."},
      {"A=;E=,subst=A:\\", "KAVMOUNT: E: stands for \"A:\\\", but drive A: has no medium."},
      {"A=@;S=,subst=A:\\NOPE", "KAVMOUNT: S: stands for \"A:\\NOPE\", which is not a directory."},
      {"A=@;T=@,subst=A:\\NOPE", "KAVMOUNT: T: stands for \"A:\\NOPE\", which is not a directory."},
      {"B=,subst=C:\\;C=,subst=B:\\",
       "KAVMOUNT: the substituted drives B: -> C: -> B: form a cycle."},
      {"A=/;B=,subst=C:\\;C=,subst=D:\\;D=,subst=C:\\X",
       "KAVMOUNT: the substituted drives C: -> D: -> C: form a cycle."},
      {"A=/,subst=A:\\DIR", "KAVMOUNT: A: cannot stand for itself (\"A:\\DIR\")."},
      // Labels in the bytes they take on the disk.
      {"A=/,label=TWELVECHARSX",
       "KAVMOUNT: the label \"TWELVECHARSX\" of A: has 12 bytes; a label has at most 11."},
      {"A=/,label=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB",
       "KAVMOUNT: the label "
       "\"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\xA9\xE3\x83\x99\xE3\x83\xAB\" of "
       "A: has 12 bytes; a label has at most 11."},
      {"A=/,label=", "KAVMOUNT: the label \"\" of A: is empty; a label has 1 to 11 bytes."},
      {"A=/,label=A*B",
       "KAVMOUNT: the label \"A*B\" of A: holds \"*\", which a label cannot hold."},
      {"A=/,label= X",
       "KAVMOUNT: the label \" X\" of A: begins with a blank, which a label cannot."},
      {"A=/,label=\xC2\xA5",
       "KAVMOUNT: the label \"\xC2\xA5\" of A: has a character that Shift-JIS cannot hold."},
      {"A=/,quota=18446744073709551616",
       "KAVMOUNT: the quota \"18446744073709551616\" of A: is not a number of bytes from 0 to "
       "18446744073709551615."},
      {"A=/,quota=1k",
       "KAVMOUNT: the quota \"1k\" of A: is not a number of bytes from 0 to 18446744073709551615."},
      // Values quoted, controls escaped, long ones cut between characters.
      {"A=/no/such\x01"
       "dir\x7f",
       "KAVMOUNT: the directory \"/no/such\\x01dir\\x7F\" of A: is not a directory."},
      {"A=/" + x60,
       "KAVMOUNT: the directory \"/" + x60.substr(0, 47) + "...\" of A: is not a directory."},
      {"A=/" + sun20,
       "KAVMOUNT: the directory \"/" + sun20.substr(0, 48) + "...\" of A: is not a directory."},
      // Bytes that begin no UTF-8 character (half-width kana in CP932, Latin-1) are escaped,
      // and a long run of them is cut like any value.
      {"A=/caf\xE9", "KAVMOUNT: the directory \"/caf\\xE9\" of A: is not a directory."},
      {"A=/" + std::string(60, '\xB1'),
       "KAVMOUNT: the directory \"/" + escaped47 + "...\" of A: is not a directory."},
      {"A=relative", "KAVMOUNT: the directory \"relative\" of A: is not an absolute path."},
      {"A", "KAVMOUNT: \"A\" does not begin with a drive letter and \"=\"."},
      {"1=/x", "KAVMOUNT: \"1=/x\" does not begin with a drive letter and \"=\"."},
      {"A=/;a=/", "KAVMOUNT: drive A: is mounted twice."},
      {"A=/,rw", "KAVMOUNT: A: has an unknown option \"rw\"."},
      {"A=/,subst=DIR", "KAVMOUNT: subst= of A: takes a path such as C:\\DIR, not \"DIR\"."},
      {"A=/,net=\\\\server", "KAVMOUNT: net= of A: takes \\\\SERVER\\SHARE, not \"\\\\server\"."},
      {"A=/,subst=C:\\,net=\\\\S\\T",
       "KAVMOUNT: A: is given both subst= and net=; a drive is one or the other."},
      {";", "KAVMOUNT: no drive is mounted."},
  };
  for (const Row& row : rows) {
    std::string kavmount = row.kavmount;
    // Every @ becomes the fixture's root, also where a row has two. The search starts again from
    // the front after each replacement, so it relies on the root's own path holding no @.
    for (size_t at; (at = kavmount.find('@')) != std::string::npos;)
      kavmount.replace(at, 1, f.root);
    // Each row gets its own machine, declared before d so that it is destroyed after the Dos that
    // was made on it.
    pc98::Machine machine;
    dos::DosOptions options;
    options.kavmount = kavmount;
    std::string message;
    std::unique_ptr<dos::Dos> d = dos::make_dos(machine, options, message);
    // A null result and a message must come together: a refused table gives both, an accepted one
    // gives neither.
    EXPECT_EQ(d == nullptr, !row.message.empty()) << "row " << row.kavmount;
    EXPECT_EQ(message, row.message) << "row " << row.kavmount;
  }
}

TEST(DosDrives, DefaultMountingFollowsTheWorkingDirectory) {
  DosFixture f;
  f.tree.dir("Work Dir");
  // An empty table selects the default mounting, which is derived from host_cwd; both are set
  // before the first f.d().
  f.options.kavmount = "";
  f.options.host_cwd = f.tree.path("Work Dir");
  dos::Dos& d = f.d();
  std::string cwd;
  // Under a longer temporary directory the working directory may itself be too deep and get its
  // own drive, as in the second half, so these checks are left out there.
  if (f.root.size() + 10 <= 60) {  // the usual short temporary directory
    EXPECT_EQ(dos::get_current_drive(d), 0);
    // Drive numbers count in two ways: here 0 is the current drive and 1 is A:, while
    // get_current_drive and set_current_drive use 0 for A:.
    ASSERT_EQ(dos::get_current_directory(d, 0, cwd), dos::OK);
    // "Work Dir" has a blank and so appears under a generated short name. The test does not spell
    // that name but maps it back to the host path.
    EXPECT_EQ(dos::host_path_of(d, dos::DosPath("A:\\" + cwd)).text, f.host("Work Dir"));
    // A path outside the fixture's tree shows that A: is the host's whole root directory.
    EXPECT_EQ(dos::host_path_of(d, dos::DosPath("A:\\ETC")).text, "/etc");
  }
  // A working directory too deep for a DOS path gets a drive of its own.
  std::string deep = "Work Dir";
  // Shortening the names does not help: eight levels of eight characters and a backslash already
  // take 72, before "Work Dir" and the temporary directory are added, and a directory may have 76
  // below the root.
  for (int i = 0; i < 8; ++i) deep += "/subdirectory" + std::to_string(i);
  f.tree.dir(deep);
  f.options.host_cwd = f.tree.path(deep);
  // The new host_cwd takes effect only with a new start. From here the code goes through f.dos,
  // since d was bound to the Dos of the first start.
  f.start();
  EXPECT_EQ(dos::get_current_drive(*f.dos), 1);
  ASSERT_EQ(dos::get_current_directory(*f.dos, 0, cwd), dos::OK);
  EXPECT_EQ(cwd, "");
  EXPECT_EQ(dos::host_path_of(*f.dos, dos::DosPath("B:\\")).text, f.host(deep));
  EXPECT_EQ(dos::host_path_of(*f.dos, dos::DosPath("A:\\")).text, "/");
}

TEST(DosDrives, CurrentDirectoriesAndTheirLimits) {
  DosFixture f;
  // A directory path of exactly 76 characters below the root: 79 as a full path.
  std::string dir76;
  // Eight times nine characters make 72, and "AB.X" brings them to 76.
  for (int i = 0; i < 8; ++i) dir76 += "ABCDEFGH/";
  dir76 += "AB.X";
  f.tree.file(dir76 + "/FILE.TXT", "deep");
  std::string dos76 = dir76;
  for (char& c : dos76)
    if (c == '/') c = '\\';
  ASSERT_EQ(dos76.size(), 76u);
  f.options.kavmount += ";B=" + f.tree.dir("BDRIVE");
  dos::Dos& d = f.d();
  ASSERT_EQ(dos::change_directory(d, "a:\\" + dos76), dos::OK);
  std::string cwd;
  ASSERT_EQ(dos::get_current_directory(d, 1, cwd), dos::OK);
  EXPECT_EQ(cwd, dos76);
  // A name without drive or directory is resolved against the current directory, even at its
  // greatest length.
  EXPECT_EQ(dos::host_path_of(d, dos::DosPath("FILE.TXT")).text, f.host(dir76 + "/FILE.TXT"));
  // "\SUB" would make 80 characters below the root, four over the limit, so the directory is
  // refused before it could become unreachable.
  EXPECT_EQ(dos::make_directory(d, "A:\\" + dos76 + "\\SUB"), dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dos::change_directory(d, ".."), dos::OK);
  ASSERT_EQ(dos::get_current_directory(d, 0, cwd), dos::OK);
  // Going up drops "\AB.X", five characters, and leaves 71.
  EXPECT_EQ(cwd, dos76.substr(0, 71));
  // Each drive keeps its own; a change on B: leaves A: and the current drive alone.
  ASSERT_EQ(dos::make_directory(d, "B:\\NEW"), dos::OK);
  // Without a backslash after the colon the path starts from B:'s own current directory, which is
  // still its root.
  ASSERT_EQ(dos::change_directory(d, "B:NEW"), dos::OK);
  EXPECT_EQ(dos::get_current_drive(d), 0);
  ASSERT_EQ(dos::get_current_directory(d, 2, cwd), dos::OK);
  EXPECT_EQ(cwd, "NEW");
  // A directory that is current on its drive cannot be removed, even while another drive is the
  // current one. The next step leaves it so that the later refusals have other causes.
  EXPECT_EQ(dos::remove_directory(d, "B:\\NEW"), dos::ERROR_CURRENT_DIRECTORY);
  EXPECT_EQ(dos::change_directory(d, "B:\\"), dos::OK);
  EXPECT_EQ(dos::change_directory(d, "B:\\NOSUCH"), dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dos::change_directory(d, "A:\\" + dir76.substr(0, 8) + "\\.."), dos::OK);
  // The file is put there from the host side, so the removal now fails because the directory is
  // not empty.
  f.tree.file("BDRIVE/NEW/FULL.TXT");
  EXPECT_EQ(dos::remove_directory(d, "B:\\NEW"), dos::ERROR_ACCESS_DENIED);
  EXPECT_EQ(dos::make_directory(d, "B:\\NEW"), dos::ERROR_ACCESS_DENIED);
  EXPECT_EQ(dos::make_directory(d, "B:\\BAD*"), dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dos::remove_directory(d, "B:\\NEW\\FULL.TXT"), dos::ERROR_PATH_NOT_FOUND);
  // The result is the count of drive letters, not an error code and not the number of mounted
  // drives.
  EXPECT_EQ(dos::set_current_drive(d, 1), 26);
  EXPECT_EQ(dos::get_current_drive(d), 1);
}

TEST(DosDrives, CanonicalNamesForTheThreeKinds) {
  DosFixture f;
  f.tree.file("Data/Long Name.txt");
  // S: has no directory of its own and stands for one on A:, while N: mounts the same host
  // directory under a network name. One file can thus be reached through three drives.
  f.options.kavmount += ";S=,subst=A:\\DATA;N=" + f.tree.path("Data") + ",net=\\\\Server\\Share";
  dos::Dos& d = f.d();
  // The short name is generated, so the test asks for it and does not assume its form.
  std::string alias = f.dos_name_of("DATA", "Long Name.txt");
  struct TrueCase {
    const char* path;
    std::string name;
  } cases[] = {
      {"a:/data/../data/./x.txt", "A:\\DATA\\X.TXT"},  // need not exist
      {"A:\\DATA\\*.C", "A:\\DATA\\????????.C"},
      {"A:", "A:\\"},
      {"S:\\", "A:\\DATA"},
      {"S:\\SUB\\FILE.TXT", "A:\\DATA\\SUB\\FILE.TXT"},
      {"N:\\", "\\\\SERVER\\SHARE\\"},
      {"n:\\dir\\file.txt", "\\\\SERVER\\SHARE\\DIR\\FILE.TXT"},
  };
  for (const TrueCase& c : cases) {
    std::string out;
    ASSERT_EQ(dos::get_true_name(d, c.path, out), dos::OK) << c.path;
    EXPECT_EQ(out, c.name) << c.path;
  }
  std::string out;
  ASSERT_EQ(dos::get_true_name(d, "S:\\" + alias, out), dos::OK);
  EXPECT_EQ(out, "A:\\DATA\\" + alias);
  EXPECT_EQ(dos::host_path_of(d, dos::DosPath("S:\\" + alias)).text, f.host("Data/Long Name.txt"));
  EXPECT_EQ(dos::get_true_name(d, "Q:\\X", out), dos::ERROR_INVALID_DRIVE);
  EXPECT_EQ(dos::get_true_name(d, "A:\\BAD|NAME", out), dos::ERROR_PATH_NOT_FOUND);
  // The way back from a host path is ambiguous here, since A:, S: and N: all reach the file; the
  // answer is the path on the plain local drive.
  EXPECT_EQ(dos::dos_path_of(d, dos::HostPath(f.host("Data/Long Name.txt"))).bytes,
            "A:\\DATA\\" + alias);
}

TEST(DosDrives, FreeSpaceMatchesTheHostWithinOneCluster) {
  DosFixture f;
  dos::Dos& d = f.d();
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize, not f_bsize.
  auto host_free = [&] {
    struct statvfs v {};
    statvfs(f.root.c_str(), &v);
    return uint64_t(v.f_bavail) * v.f_frsize;
  };
  uint64_t before = host_free();
  dos::DiskFree free;
  ASSERT_EQ(dos::get_disk_free(d, 0, free), dos::OK);
  uint64_t after = host_free();
  uint64_t cluster = uint64_t(free.sectors_per_cluster) * free.bytes_per_sector;
  uint64_t low = std::min(before, after), high = std::max(before, after);
  // Other work on the same disk may change it meanwhile: the figure lies between the two.
  EXPECT_GE(free.free_bytes + cluster, low);
  // One cluster of slack on either side allows for rounding to whole clusters.
  EXPECT_LE(free.free_bytes, high + cluster);
  // free_bytes carries the full figure, but the cluster counts stop at 0x7FFF8000 bytes, just
  // under 2 GiB. On a disk with 100 GB free the lower bound is therefore that cap and not the
  // host's figure.
  uint64_t registers = uint64_t(free.free_clusters) * cluster;
  EXPECT_LE(registers, 0x7FFF8000u);
  EXPECT_GE(registers + cluster, std::min<uint64_t>(low, 0x7FFF8000u));
  EXPECT_LE(uint64_t(free.total_clusters) * cluster, 0x7FFF8000u);
  EXPECT_GE(free.total_clusters, free.free_clusters);
  // Number 9 is I:, which is not mounted. The structure is still written: 0xFFFF replaces the
  // value from the successful call.
  EXPECT_EQ(dos::get_disk_free(d, 9, free), dos::ERROR_INVALID_DRIVE);
  EXPECT_EQ(free.sectors_per_cluster, 0xFFFF);
}

}  // namespace
