// The DOS path of the program directory through the mounted drives: plain names, aliases of
// names that are no 8.3 names, the deepest drive, and directories no drive reaches.
#include "app/program_home.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/dos.h"
#include "support/program_fixture.h"
#include "support/unprivileged.h"

namespace {

// Which directory each environment names, relative to a temporary tree: KAVHOME first (a
// relative one from the working directory), then an absolute XDG_CONFIG_HOME, then HOME, then
// the password database's home.
TEST(ProgramHome, FoundFromTheEnvironmentAndCreated) {
  struct Case {
    const char* what;
    kavri::HomeEnvironment env;  // paths relative to the tree; cwd is the tree's "cwd"
    const char* expected;        // relative to the tree; nullptr: refused
  } cases[] = {
      {"KAVHOME", {"kav", "xdg", "home", "pw", ""}, "kav"},
      {"relative KAVHOME from the working directory",
       {"@rel/k", "xdg", "home", "pw", ""},
       "cwd/rel/k"},
      {"XDG_CONFIG_HOME", {"", "xdg", "home", "pw", ""}, "xdg/kavri"},
      {"relative XDG_CONFIG_HOME is ignored", {"", "@rel", "home", "pw", ""}, "home/.config/kavri"},
      {"HOME", {"", "", "home", "pw", ""}, "home/.config/kavri"},
      {"the password database", {"", "", "", "pw", ""}, "pw/.config/kavri"},
      {"no home at all", {"", "", "", "", ""}, nullptr},
      {"a file in the way", {"file", "", "", "", ""}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempTree tree;
    tree.dir("cwd");
    tree.file("file", "not a directory");
    auto place = [&](const std::string& v) {
      if (v.empty()) return v;
      return v[0] == '@' ? v.substr(1) : tree.path(v);  // "@" marks a relative value
    };
    kavri::HomeEnvironment env = c.env;
    env.kavhome = place(env.kavhome);
    env.xdg_config_home = place(env.xdg_config_home);
    env.home = place(env.home);
    env.passwd_home = place(env.passwd_home);
    env.cwd = tree.path("cwd");
    std::string error;
    const std::optional<std::string> home = kavri::find_program_home(env, error);
    if (!c.expected) {
      EXPECT_FALSE(home);
      EXPECT_NE(error.find("kavri: "), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(home) << error;
    EXPECT_EQ(*home, std::filesystem::canonical(tree.path(c.expected)).string());
    EXPECT_TRUE(std::filesystem::is_directory(*home));
  }
}

// A program directory below a directory the user may not enter: a message naming it, never an
// exception.
TEST(ProgramHome, AnUnreachableParentIsNamedInTheMessage) {
  testing_support::TempTree locked_tree;  // made by the test's own user: 0700
  const std::string locked = locked_tree.dir("locked");
  chmod(locked.c_str(), 0700);
  testing_support::run_unprivileged([&] {
    if (access(locked.c_str(), X_OK) == 0) GTEST_SKIP() << "this user may enter every directory";
    kavri::HomeEnvironment env;
    env.kavhome = locked + "/nope";
    env.cwd = "/";
    std::string error;
    EXPECT_FALSE(kavri::find_program_home(env, error));
    EXPECT_NE(error.find(locked + "/nope"), std::string::npos) << error;
  });
}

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
