// Drives: the mount table and its default, current drive and directories, making and
// removing directories, canonical names of the three drive kinds, and free space.
#include <sys/statvfs.h>

#include "dos_fixture.h"
#include "platform/dos/drive_table.h"

namespace {

using dos_testing::DosFixture;

TEST(DosDrives, MountTableSyntax) {
  struct Good {
    const char* text;
    int drive;
    const char* dir;
    bool ro;
    const char* label;
    int64_t quota;  // -1: none
    dos::MountKind kind;
    const char* prefix;
  } good[] = {
      {"A=/", 0, "/", false, "", -1, dos::MountKind::LOCAL, ""},
      {"b=/media/usb,ro", 1, "/media/usb", true, "", -1, dos::MountKind::LOCAL, ""},
      {"C=/srv/pc98,label=pc98disk", 2, "/srv/pc98", false, "PC98DISK", -1, dos::MountKind::LOCAL,
       ""},
      {"D=", 3, "", false, "", -1, dos::MountKind::LOCAL, ""},
      {"E=/x,quota=4096", 4, "/x", false, "", 4096, dos::MountKind::LOCAL, ""},
      {"F=/x,subst=c:/dir/", 5, "/x", false, "", -1, dos::MountKind::SUBST, "C:\\DIR"},
      {"G=/x,net=\\\\server\\share", 6, "/x", false, "", -1, dos::MountKind::NETWORK,
       "\\\\SERVER\\SHARE"},
  };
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
    EXPECT_EQ(s.quota ? int64_t(*s.quota) : -1, g.quota) << g.text;
    EXPECT_EQ(s.kind, g.kind) << g.text;
    EXPECT_EQ(s.true_prefix, g.prefix) << g.text;
  }
  std::vector<dos::MountSpec> specs;
  std::string error;
  ASSERT_TRUE(dos::parse_kavmount("A=/;B=/media/usb,ro;C=/srv/pc98,label=PC98DISK;", specs, error));
  EXPECT_EQ(specs.size(), 3u);

  for (const char* bad : {"A", "=/x", "1=/x", "A=relative", "A=/x;a=/y", "A=/x,rw", "A=/x,label=",
                          "A=/x,label=TWELVECHARSX", "A=/x,label=A*B", "A=/x,quota=1k",
                          "A=/x,quota=", "A=/x,subst=DIR", "A=/x,subst=A:\\DIR", "A=/x,net=server",
                          "A=/x,net=\\\\server", "A=/x,subst=C:\\,net=\\\\S\\T", ";"}) {
    std::string message;
    EXPECT_FALSE(dos::parse_kavmount(bad, specs, message)) << bad;
    EXPECT_EQ(message.find('\n'), std::string::npos) << bad;
    EXPECT_EQ(message.rfind("KAVMOUNT: ", 0), 0u) << bad << ": " << message;
  }
  pc98::Machine machine;
  dos::DosOptions options;
  options.kavmount = "A=/no/such/directory/here";
  std::string message;
  EXPECT_EQ(dos::make_dos(machine, options, message), nullptr);
  EXPECT_NE(message.find("/no/such/directory/here"), std::string::npos);
}

TEST(DosDrives, DefaultMountingFollowsTheWorkingDirectory) {
  DosFixture f;
  f.tree.dir("Work Dir");
  f.options.kavmount = "";
  f.options.host_cwd = f.tree.path("Work Dir");
  dos::Dos& d = f.d();
  std::string cwd;
  if (f.root.size() + 10 <= 60) {  // the usual short temporary directory
    EXPECT_EQ(dos::get_current_drive(d), 0);
    ASSERT_EQ(dos::get_current_directory(d, 0, cwd), dos::OK);
    EXPECT_EQ(dos::host_path_of(d, "A:\\" + cwd), f.host("Work Dir"));
    EXPECT_EQ(dos::host_path_of(d, "A:\\ETC"), "/etc");
  }
  // A working directory too deep for a DOS path gets a drive of its own.
  std::string deep = "Work Dir";
  for (int i = 0; i < 8; ++i) deep += "/subdirectory" + std::to_string(i);
  f.tree.dir(deep);
  f.options.host_cwd = f.tree.path(deep);
  f.start();
  EXPECT_EQ(dos::get_current_drive(*f.dos), 1);
  ASSERT_EQ(dos::get_current_directory(*f.dos, 0, cwd), dos::OK);
  EXPECT_EQ(cwd, "");
  EXPECT_EQ(dos::host_path_of(*f.dos, "B:\\"), f.host(deep));
  EXPECT_EQ(dos::host_path_of(*f.dos, "A:\\"), "/");
}

TEST(DosDrives, CurrentDirectoriesAndTheirLimits) {
  DosFixture f;
  // A directory path of exactly 63 characters.
  std::string dir63;
  for (int i = 0; i < 6; ++i) dir63 += "ABCDEFGH/";
  dir63 += "ABCDEFG.X";
  f.tree.file(dir63 + "/FILE.TXT", "deep");
  std::string dos63 = dir63;
  for (char& c : dos63)
    if (c == '/') c = '\\';
  ASSERT_EQ(dos63.size(), 63u);
  f.options.kavmount += ";B=" + f.tree.dir("BDRIVE");
  dos::Dos& d = f.d();
  ASSERT_EQ(dos::change_directory(d, "a:\\" + dos63), dos::OK);
  std::string cwd;
  ASSERT_EQ(dos::get_current_directory(d, 1, cwd), dos::OK);
  EXPECT_EQ(cwd, dos63);
  EXPECT_EQ(dos::host_path_of(d, "FILE.TXT"), f.host(dir63 + "/FILE.TXT"));
  EXPECT_EQ(dos::make_directory(d, "A:\\" + dos63 + "\\SUB"), dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dos::change_directory(d, ".."), dos::OK);
  ASSERT_EQ(dos::get_current_directory(d, 0, cwd), dos::OK);
  EXPECT_EQ(cwd, dos63.substr(0, 53));
  // Each drive keeps its own; a change on B: leaves A: and the current drive alone.
  ASSERT_EQ(dos::make_directory(d, "B:\\NEW"), dos::OK);
  ASSERT_EQ(dos::change_directory(d, "B:NEW"), dos::OK);
  EXPECT_EQ(dos::get_current_drive(d), 0);
  ASSERT_EQ(dos::get_current_directory(d, 2, cwd), dos::OK);
  EXPECT_EQ(cwd, "NEW");
  EXPECT_EQ(dos::remove_directory(d, "B:\\NEW"), dos::ERROR_CURRENT_DIRECTORY);
  EXPECT_EQ(dos::change_directory(d, "B:\\"), dos::OK);
  EXPECT_EQ(dos::change_directory(d, "B:\\NOSUCH"), dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dos::change_directory(d, "A:\\" + dir63.substr(0, 8) + "\\.."), dos::OK);
  f.tree.file("BDRIVE/NEW/FULL.TXT");
  EXPECT_EQ(dos::remove_directory(d, "B:\\NEW"), dos::ERROR_ACCESS_DENIED);
  EXPECT_EQ(dos::make_directory(d, "B:\\NEW"), dos::ERROR_ACCESS_DENIED);
  EXPECT_EQ(dos::make_directory(d, "B:\\BAD*"), dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dos::remove_directory(d, "B:\\NEW\\FULL.TXT"), dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dos::set_current_drive(d, 1), 26);
  EXPECT_EQ(dos::get_current_drive(d), 1);
}

TEST(DosDrives, CanonicalNamesForTheThreeKinds) {
  DosFixture f;
  f.tree.file("Data/Long Name.txt");
  f.options.kavmount += ";S=,subst=A:\\DATA;N=" + f.tree.path("Data") + ",net=\\\\Server\\Share";
  dos::Dos& d = f.d();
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
  EXPECT_EQ(dos::host_path_of(d, "S:\\" + alias), f.host("Data/Long Name.txt"));
  EXPECT_EQ(dos::get_true_name(d, "Q:\\X", out), dos::ERROR_INVALID_DRIVE);
  EXPECT_EQ(dos::get_true_name(d, "A:\\BAD|NAME", out), dos::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(dos::dos_path_of(d, f.host("Data/Long Name.txt")), "A:\\DATA\\" + alias);
}

TEST(DosDrives, FreeSpaceMatchesTheHostWithinOneCluster) {
  DosFixture f;
  dos::Dos& d = f.d();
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
  EXPECT_LE(free.free_bytes, high + cluster);
  uint64_t registers = uint64_t(free.free_clusters) * cluster;
  EXPECT_LE(registers, 0x7FFF8000u);
  EXPECT_GE(registers + cluster, std::min<uint64_t>(low, 0x7FFF8000u));
  EXPECT_LE(uint64_t(free.total_clusters) * cluster, 0x7FFF8000u);
  EXPECT_GE(free.total_clusters, free.free_clusters);
  EXPECT_EQ(dos::get_disk_free(d, 9, free), dos::ERROR_INVALID_DRIVE);
  EXPECT_EQ(free.sectors_per_cluster, 0xFFFF);
}

}  // namespace
