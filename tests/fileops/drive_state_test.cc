// Drive checks on mounted temporary trees: a ready drive, one without a medium, a
// write-protected one and an unmounted letter; and making the listed directory current.
#include "fileops/drive_state.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/screen_writer.h"
#include "support/program_fixture.h"

namespace {

using kavri::DriveCheck;

using testing_support::ProgramFixture;

// "ドライブの準備ができていません。" and "書き込み保護になっています。"
const std::string NOT_READY =
    "\x83\x68\x83\x89\x83\x43\x83\x75\x82\xcc\x8f\x80\x94\xf5\x82\xaa\x82\xc5\x82\xab\x82\xc4"
    "\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42";
const std::string WRITE_PROTECTED =
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x95\xdb\x8c\xec\x82\xc9\x82\xc8\x82\xc1\x82\xc4\x82\xa2"
    "\x82\xdc\x82\xb7\x81\x42";

// The mounts go into the options here because they have to be in place before a test calls
// start(). B has an empty path and stands for the drive without a medium; C is the ro subdirectory
// of A's tree.
struct Drives : ProgramFixture {
  Drives() {
    tree.dir("ro");
    tree.dir("sub");
    options.kavmount += ";B=;C=" + tree.path("ro") + ",ro";
  }
  // Counts only the entries directly under A's root, not those inside sub or ro.
  size_t root_entries() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(tree.root()),
                                             std::filesystem::directory_iterator()));
  }
};

TEST(CheckDrive, ResultsAndMessages) {
  struct Case {
    char letter;
    int mode;
    kavri::DriveCheck result;
    std::string message;  // "" when none may be shown
  };
  // B gives NOT_READY in both modes, but the message belongs to DRIVE_READY alone. C passes the
  // ready check and fails only when it has to be writable.
  const Case cases[] = {
      {'a', kavri::DRIVE_READY, DriveCheck::USABLE, ""},
      {'A', kavri::DRIVE_WRITABLE, DriveCheck::USABLE, ""},
      {'b', kavri::DRIVE_READY, DriveCheck::NOT_READY, NOT_READY},
      {'B', kavri::DRIVE_WRITABLE, DriveCheck::NOT_READY, ""},
      {'c', kavri::DRIVE_READY, DriveCheck::USABLE, ""},
      {'c', kavri::DRIVE_WRITABLE, DriveCheck::NOT_WRITABLE, WRITE_PROTECTED},
      {'Z', kavri::DRIVE_READY, DriveCheck::NOT_READY, NOT_READY},
  };
  for (const Case& c : cases) {
    Drives f;
    kavri::Program& p = f.start();
    kavri::show_function_key_line(p, false);  // as the run keeps it: row 24 takes the cursor
    size_t entries = f.root_entries();
    std::string row;
    // Queued before the call, since the message waits for a key: the script copies row 24 while
    // the text is still up, then types the space that lets check_drive return.
    if (!c.message.empty()) {
      f.host.then([&](const pc98::Machine& m) { row = pc98::row_text(m.vram, 24); });
      f.host.type(" ");
    }
    EXPECT_EQ(kavri::check_drive(p, c.letter, c.mode), c.result)
        << "row " << (&c - cases) << ": " << c.letter << c.mode;
    if (!c.message.empty()) {
      EXPECT_EQ(row.substr(0, c.message.size()), c.message) << c.letter << c.mode;
      EXPECT_TRUE(f.host.script_done());
    }
    EXPECT_EQ(f.root_entries(), entries) << "the write test leaves nothing behind";
  }
}

TEST(CheckDrive, WriteTestNameAvoidsExistingFiles) {
  Drives f;
  kavri::Program& p = f.start();
  // The name takes the last six digits, 1234123 giving lf234123. When that file exists, a letter
  // from a onwards replaces the first of the six: lfa34123, then lfb34123.
  p.process_id = 1234123;
  EXPECT_EQ(kavri::write_test_name(p, 'a'), "a:\\lf234123");
  EXPECT_EQ(kavri::write_test_name(p, 'A'), "A:\\lf234123");
  f.tree.file("lf234123");
  f.tree.file("lfa34123");
  EXPECT_EQ(kavri::write_test_name(p, 'a'), "a:\\lfb34123");
  // With lfa34123 already there, this uses up the last free letters, so no name is left and the
  // result is empty.
  for (char c = 'b'; c <= 'z'; ++c) f.tree.file(std::string("lf") + c + "34123");
  EXPECT_EQ(kavri::write_test_name(p, 'a'), "");
  // Without a free name the write test counts as failed, even on a writable drive; the ready check
  // needs no name and still passes.
  EXPECT_EQ(kavri::probe_drive(p, 'a', kavri::DRIVE_WRITABLE), kavri::DriveProbe::NOT_WRITABLE);
  EXPECT_EQ(kavri::probe_drive(p, 'a', kavri::DRIVE_READY), kavri::DriveProbe::USABLE);
}

TEST(ChangeDirectory, ListedDirectoryAndItsDriveBecomeCurrent) {
  struct Case {
    std::string list_dir;
    bool ok;
    int drive;              // current drive afterwards, 0 = A
    std::string directory;  // its current directory afterwards
  };
  const Case cases[] = {
      {"A:\\SUB\\", true, 0, "SUB"},     {"A:\\", true, 0, ""},
      {"a:/sub/", true, 0, "SUB"},       {"C:\\X\\", true, 2, "X"},
      {"A:\\NOSUCH\\", false, 0, "SUB"}, {"B:\\", false, 0, "SUB"},
  };
  for (const Case& c : cases) {
    Drives f;
    f.tree.dir("ro/x");
    // A starts in SUB, so the failing rows expect drive 0 and SUB, the state from before the call.
    f.options.host_cwd = f.tree.path("sub");
    kavri::Program& p = f.start();
    int result = kavri::change_to_listing_directory(p, c.list_dir);
    EXPECT_EQ(result == 0, c.ok) << c.list_dir << " " << result;
    EXPECT_EQ(dos::get_current_drive(*f.dos), c.drive) << c.list_dir;
    std::string directory;
    // Drive numbers here start at 1 for A, while get_current_drive starts at 0: C is 2 there and 3
    // here.
    EXPECT_EQ(dos::get_current_directory(*f.dos, c.drive + 1, directory), dos::OK);
    EXPECT_EQ(directory, c.directory) << c.list_dir;
  }
}

}  // namespace
