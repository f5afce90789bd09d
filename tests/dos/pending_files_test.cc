// Pending files and file status on real temporary trees: the target untouched until the
// commit, the host name and permissions a target gets, refusals as create would give them,
// two runs that never share a pending file, quota accounts, links, and one host file known
// under every name that reaches it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "dos_fixture.h"

namespace {

using dos_testing::DosFixture;

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

void write(dos::Dos& d, uint16_t handle, const std::string& text) {
  ASSERT_EQ(dos::write_text(d, handle, text), dos::OK);
}

TEST(PendingFiles, TargetChangesOnlyAtTheCommit) {
  DosFixture f;
  dos::Dos& d = f.d();
  f.tree.file("keep.txt", "old");
  chmod(f.tree.path("keep.txt").c_str(), 0640);
  dos::PendingFile fresh, over;
  ASSERT_EQ(dos::create_pending_file(d, "A:\\NEW.TXT", fresh), dos::OK);
  ASSERT_EQ(dos::create_pending_file(d, "a:\\keep.txt", over), dos::OK);
  write(d, fresh.handle, "fresh");
  write(d, over.handle, "replaced");
  // Two pending files of one process, each a hidden name of its own; the targets as they were.
  const std::vector<std::string> names = entries(f.root);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].rfind(dos::PENDING_FILE_PREFIX, 0), 0u) << names[0];
  EXPECT_EQ(names[1].rfind(dos::PENDING_FILE_PREFIX, 0), 0u) << names[1];
  EXPECT_NE(names[0], names[1]);
  EXPECT_EQ(f.read_host("keep.txt"), "old");
  EXPECT_EQ(f.search("A:\\*.*", 0x37).size(), 3u) << "listed as hidden files";

  ASSERT_EQ(dos::commit_pending_file(d, fresh), dos::OK);
  ASSERT_EQ(dos::commit_pending_file(d, over), dos::OK);
  EXPECT_EQ(entries(f.root), (std::vector<std::string>{"NEW.TXT", "keep.txt"}));
  EXPECT_EQ(f.read_host("NEW.TXT"), "fresh");
  EXPECT_EQ(f.read_host("keep.txt"), "replaced");
  struct stat st {};
  ASSERT_EQ(stat(f.tree.path("keep.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
  EXPECT_EQ(dos::commit_pending_file(d, fresh), dos::ERROR_INVALID_HANDLE) << "only once";

  dos::PendingFile dropped;
  ASSERT_EQ(dos::create_pending_file(d, "A:\\KEEP.TXT", dropped), dos::OK);
  write(d, dropped.handle, "never");
  dos::discard_pending_file(d, dropped);
  EXPECT_EQ(entries(f.root), (std::vector<std::string>{"NEW.TXT", "keep.txt"}));
  EXPECT_EQ(f.read_host("keep.txt"), "replaced");
}

TEST(PendingFiles, RefusedAsCreateWouldRefuseTheTarget) {
  DosFixture f;
  f.tree.file("ro.txt", "ro");
  chmod(f.tree.path("ro.txt").c_str(), 0444);
  f.tree.dir("sub");
  f.tree.file("open.txt", "open");
  f.tree.dir("prot");
  f.options.kavmount += ";B=" + f.tree.path("prot") + ",ro;C=";
  dos::Dos& d = f.d();
  uint16_t reader = 0;
  ASSERT_EQ(dos::open_file(d, "A:\\OPEN.TXT", dos::OPEN_READ, reader), dos::OK);
  const std::pair<const char*, int> cases[] = {
      {"A:\\RO.TXT", dos::ERROR_ACCESS_DENIED},
      {"A:\\SUB", dos::ERROR_ACCESS_DENIED},
      {"A:\\NUL", dos::ERROR_ACCESS_DENIED},
      {"A:\\OPEN.TXT", dos::ERROR_SHARING_VIOLATION},
      {"A:\\NONE\\X.TXT", dos::ERROR_PATH_NOT_FOUND},
      {"B:\\X.TXT", dos::ERROR_WRITE_PROTECT},
      {"C:\\X.TXT", dos::ERROR_NOT_READY},
      {"A:\\", dos::ERROR_ACCESS_DENIED},
  };
  for (const auto& [target, error] : cases) {
    dos::PendingFile file;
    EXPECT_EQ(dos::create_pending_file(d, target, file), error) << target;
    EXPECT_FALSE(file.exists) << target;
  }
  dos::close_file(d, reader);
  EXPECT_EQ(entries(f.root), (std::vector<std::string>{"open.txt", "prot", "ro.txt", "sub"}));
  EXPECT_EQ(f.read_host("open.txt"), "open");
}

// Two runs of the same process id (here: two machines in one process) over one directory
// each get their own file; a target that appears while a copy is pending is never replaced.
TEST(PendingFiles, TwoRunsNeverShareAndNewcomersStay) {
  DosFixture f;
  pc98::Machine other_machine;
  std::string error;
  std::unique_ptr<dos::Dos> other = dos::make_dos(other_machine, f.options, error);
  ASSERT_TRUE(other) << error;
  dos::PendingFile mine, theirs;
  ASSERT_EQ(dos::create_pending_file(f.d(), "A:\\SAME.TXT", mine), dos::OK);
  ASSERT_EQ(dos::create_pending_file(*other, "A:\\SAME.TXT", theirs), dos::OK);
  EXPECT_NE(mine.host_path, theirs.host_path);
  write(f.d(), mine.handle, "mine");
  write(*other, theirs.handle, "theirs");
  ASSERT_EQ(dos::commit_pending_file(*other, theirs), dos::OK);
  EXPECT_NE(dos::commit_pending_file(f.d(), mine), dos::OK) << "SAME.TXT appeared meanwhile";
  EXPECT_EQ(entries(f.root), std::vector<std::string>{"SAME.TXT"});
  EXPECT_EQ(f.read_host("SAME.TXT"), "theirs");
}

TEST(PendingFiles, QuotaCountsThePendingFile) {
  DosFixture f;
  f.tree.file("q/old.bin", std::string(300, 'o'));
  f.options.kavmount += ";Q=" + f.tree.path("q") + ",quota=1000";
  dos::Dos& d = f.d();
  auto quota = [&] { return d.drives['Q' - 'A'].quota_left; };
  dos::PendingFile file;
  ASSERT_EQ(dos::create_pending_file(d, "Q:\\OLD.BIN", file), dos::OK);
  uint16_t done = 0;
  const std::string data(1200, 'n');
  EXPECT_EQ(dos::write_file(d, file.handle, data.data(), 1200, done), dos::OK);
  EXPECT_EQ(done, 1000u) << "the old file still takes its room";
  EXPECT_EQ(quota(), 0u);
  dos::discard_pending_file(d, file);
  EXPECT_EQ(quota(), 1000u);
  ASSERT_EQ(dos::create_pending_file(d, "Q:\\OLD.BIN", file), dos::OK);
  EXPECT_EQ(dos::write_file(d, file.handle, data.data(), 500, done), dos::OK);
  ASSERT_EQ(dos::commit_pending_file(d, file), dos::OK);
  EXPECT_EQ(quota(), 800u) << "the replaced 300 bytes came back";
}

TEST(PendingFiles, LinkTargetIsReplacedAsALink) {
  DosFixture f;
  f.tree.file("outside/real.txt", "real");
  std::filesystem::create_symlink(f.tree.path("outside/real.txt"), f.tree.path("link.txt"));
  dos::Dos& d = f.d();
  dos::PendingFile file;
  ASSERT_EQ(dos::create_pending_file(d, "A:\\LINK.TXT", file), dos::OK);
  write(d, file.handle, "new");
  ASSERT_EQ(dos::commit_pending_file(d, file), dos::OK);
  EXPECT_FALSE(std::filesystem::is_symlink(f.tree.path("link.txt")));
  EXPECT_EQ(f.read_host("link.txt"), "new");
  EXPECT_EQ(f.read_host("outside/real.txt"), "real");
}

// A room hint never shows as length: the target holds what was written.
TEST(PendingFiles, SizeHintIsNoLength) {
  DosFixture f;
  dos::Dos& d = f.d();
  dos::PendingFile file;
  ASSERT_EQ(dos::create_pending_file(d, "A:\\BIG.BIN", file, nullptr, 8u << 20), dos::OK);
  struct stat st {};
  ASSERT_EQ(stat(file.host_path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  write(d, file.handle, "small");
  ASSERT_EQ(dos::commit_pending_file(d, file), dos::OK);
  EXPECT_EQ(f.read_host("BIG.BIN"), "small");
  ASSERT_EQ(stat(f.tree.path("BIG.BIN").c_str(), &st), 0);
  EXPECT_LT(st.st_blocks * 512, 1 << 20) << "the room set aside past the data went back";
}

// A new target takes its source's permissions, writable by its owner, through the umask: a
// private file stays private.
TEST(PendingFiles, NewTargetTakesTheSourcesPermissions) {
  const mode_t saved = umask(022);
  DosFixture f;
  dos::Dos& d = f.d();
  const struct {
    mode_t source, target;
  } cases[] = {{0600, 0600}, {0644, 0644}, {0444, 0644}, {0755, 0755}, {0666, 0644}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source));
    f.tree.file("SRC.TXT", "s");
    chmod(f.tree.path("SRC.TXT").c_str(), c.source);
    uint16_t source = 0;
    ASSERT_EQ(dos::open_file(d, "A:\\SRC.TXT", dos::OPEN_READ, source), dos::OK);
    dos::PendingFile file;
    ASSERT_EQ(dos::create_pending_file(d, "A:\\NEW.TXT", file, nullptr, 0, source), dos::OK);
    ASSERT_EQ(dos::commit_pending_file(d, file), dos::OK);
    dos::close_file(d, source);
    struct stat st {};
    ASSERT_EQ(stat(f.tree.path("NEW.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.target);
    std::filesystem::remove(f.tree.path("NEW.TXT"));
    std::filesystem::remove(f.tree.path("SRC.TXT"));
  }
  umask(saved);
}

// A memo knows the directory as it was read and what was committed through it since; a file
// another program puts there meanwhile is seen (the memo reads the directory again), so it is
// neither replaced unasked nor given a twin that differs in case.
TEST(DirectoryMemo, SeesItsOwnFilesAndOthersChanges) {
  DosFixture f;
  f.tree.file("out/old.txt", "old");
  dos::Dos& d = f.d();
  dos::DirectoryMemo memo;
  dos::FileStatus status;
  EXPECT_EQ(dos::get_file_status(d, "A:\\OUT\\OLD.TXT", status, &memo), dos::OK);
  EXPECT_EQ(status.size, 3u);
  EXPECT_EQ(dos::get_file_status(d, "A:\\OUT\\NEW.TXT", status, &memo), dos::ERROR_FILE_NOT_FOUND);
  dos::PendingFile file;
  ASSERT_EQ(dos::create_pending_file(d, "A:\\OUT\\NEW.TXT", file, &memo), dos::OK);
  write(d, file.handle, "new!");
  ASSERT_EQ(dos::commit_pending_file(d, file, &memo), dos::OK);
  ASSERT_EQ(dos::get_file_status(d, "A:\\OUT\\NEW.TXT", status, &memo), dos::OK);
  EXPECT_EQ(status.size, 4u);

  // Another program's file; the directory's time is set on, as a later clock tick would.
  f.tree.file("out/late.txt", "late");
  timespec later[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  utimensat(AT_FDCWD, f.host("out").c_str(), later, 0);
  ASSERT_EQ(dos::get_file_status(d, "A:\\OUT\\LATE.TXT", status, &memo), dos::OK);
  EXPECT_EQ(status.size, 4u);
  EXPECT_EQ(entries(f.host("out")), (std::vector<std::string>{"NEW.TXT", "late.txt", "old.txt"}));

  // Another program's file made while a copy is pending is not taken for the copy's own change.
  ASSERT_EQ(dos::create_pending_file(d, "A:\\OUT\\PEND.TXT", file, &memo), dos::OK);
  f.tree.file("out/mid.txt", "mid");
  timespec other[2] = {{0, UTIME_OMIT}, {1, 0}};  // a time of its own, whatever the clock's tick
  utimensat(AT_FDCWD, f.host("out").c_str(), other, 0);
  ASSERT_EQ(dos::commit_pending_file(d, file, &memo), dos::OK);
  EXPECT_EQ(dos::get_file_status(d, "A:\\OUT\\MID.TXT", status, &memo), dos::OK);
  EXPECT_EQ(status.size, 3u);
}

TEST(FileStatus, OneHostFileUnderEveryNameThatReachesIt) {
  DosFixture f;
  f.tree.file("dir/Long File Name.txt", "x");
  f.tree.file("dir/other.txt", "y");
  std::filesystem::create_symlink("Long File Name.txt", f.tree.path("dir/link.txt"));
  f.options.kavmount += ";D=" + f.tree.path("dir");
  dos::Dos& d = f.d();
  const std::string alias = f.dos_name_of("DIR", "Long File Name.txt");
  ASSERT_FALSE(alias.empty());
  dos::FileStatus first, second;
  ASSERT_EQ(dos::get_file_status(d, "A:\\DIR\\" + alias, first), dos::OK);
  EXPECT_EQ(first.size, 1u);
  for (std::string name : {"a:\\dir\\" + alias, "D:\\" + alias, std::string("A:\\DIR\\LINK.TXT")}) {
    ASSERT_EQ(dos::get_file_status(d, name, second), dos::OK) << name;
    EXPECT_TRUE(first.same_file(second)) << name;
  }
  ASSERT_EQ(dos::get_file_status(d, "A:\\DIR\\OTHER.TXT", second), dos::OK);
  EXPECT_FALSE(first.same_file(second));
  EXPECT_EQ(dos::get_file_status(d, "A:\\DIR\\NONE.TXT", second), dos::ERROR_FILE_NOT_FOUND);
  // The full size of a file beyond what 32 bits hold (sparse, so it costs no disk).
  ASSERT_EQ(truncate(f.tree.path("dir/other.txt").c_str(), (int64_t{5} << 30) + 3), 0);
  ASSERT_EQ(dos::get_file_status(d, "A:\\DIR\\OTHER.TXT", second), dos::OK);
  EXPECT_EQ(second.size, (uint64_t{5} << 30) + 3);
}

}  // namespace
