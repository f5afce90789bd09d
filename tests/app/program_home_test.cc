// The DOS path of the program directory through the mounted drives: plain names, aliases of
// names that are no 8.3 names, the deepest drive, and directories no drive reaches.
#include "app/program_home.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "support/program_fixture.h"

namespace {

TEST(ProgramHome, DosPathOfTheConfigurationDirectory) {
  testing_support::ProgramFixture f;
  f.tree.dir("home/user/.config/kavri");
  f.tree.dir("very long directory name/kavri");
  f.tree.dir("deep");
  f.options.kavmount += ";D=" + f.tree.path("deep");
  f.start();
  dos::Dos& dos = *f.dos;

  EXPECT_EQ(kavri::dos_directory_of(dos, f.tree.path("home/user"), 67), "A:\\HOME\\USER\\");
  const std::string config =
      kavri::dos_directory_of(dos, f.tree.path("home/user/.config/kavri"), 67);
  ASSERT_EQ(config.substr(0, 13), "A:\\HOME\\USER\\");
  EXPECT_EQ(config.substr(config.size() - 7), "\\KAVRI\\");
  // The alias reaches the same host directory.
  EXPECT_EQ(dos::host_path_of(dos, dos::DosPath(config.substr(0, config.size() - 1))).text,
            f.tree.path("home/user/.config/kavri"));
  const std::string long_name =
      kavri::dos_directory_of(dos, f.tree.path("very long directory name/kavri"), 67);
  EXPECT_EQ(dos::host_path_of(dos, dos::DosPath(long_name.substr(0, long_name.size() - 1))).text,
            f.tree.path("very long directory name/kavri"));

  EXPECT_EQ(kavri::dos_directory_of(dos, f.tree.path("deep"), 67), "D:\\");
  EXPECT_EQ(kavri::dos_directory_of(dos, f.tree.root(), 67), "A:\\");
  EXPECT_EQ(kavri::dos_directory_of(dos, f.tree.path("missing"), 67), "");
  EXPECT_EQ(kavri::dos_directory_of(dos, "/", 67), "");  // above every drive
  EXPECT_EQ(kavri::dos_directory_of(dos, f.tree.path("home/user"), 10), "");
}

}  // namespace
