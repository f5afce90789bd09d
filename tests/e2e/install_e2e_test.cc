// Kavri as a user installs it: `make install DESTDIR=...` puts a stripped program and its
// manual page under the prefix, the installed program runs from another directory, `man -l`
// renders the page without a warning, and `make uninstall` takes both away. --help and
// --version answer without a terminal.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::SessionOptions;
using e2e::shell_quote;
using e2e::TmuxSession;

// Runs a shell command line; its standard output and error together.
std::string sh(const std::string& command, int* status = nullptr) {
  return e2e::run_command({"sh", "-c", "exec 2>&1; " + command}, status);
}

// The section names of an ELF file, empty when it is none.
std::vector<std::string> elf_sections(const fs::path& file) {
  const std::string bytes = e2e::read_text_file(file);
  Elf64_Ehdr header;
  if (bytes.size() < sizeof header || bytes.compare(0, SELFMAG, ELFMAG) != 0) return {};
  std::memcpy(&header, bytes.data(), sizeof header);
  auto section = [&](size_t i) {
    Elf64_Shdr s{};
    const size_t at = header.e_shoff + i * header.e_shentsize;
    if (at + sizeof s <= bytes.size()) std::memcpy(&s, bytes.data() + at, sizeof s);
    return s;
  };
  const Elf64_Shdr names = section(header.e_shstrndx);
  std::vector<std::string> out;
  for (size_t i = 0; i < header.e_shnum; ++i) {
    const size_t at = names.sh_offset + section(i).sh_name;
    if (at < bytes.size()) out.emplace_back(bytes.c_str() + at);
  }
  return out;
}

struct TempDir {
  fs::path path;
  TempDir() {
    char pattern[] = "/tmp/kavri-install-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// make, as a user runs it from a shell: nothing of the make that runs the tests (its
// jobserver, its flags) reaches it.
std::string make_in_source(const std::string& targets, int* status) {
  return sh("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C " + shell_quote(KAVRI_SOURCE_DIR) +
                " " + targets,
            status);
}

TEST(InstallEndToEnd, InstalledProgramRunsAnywhereItsPageRendersAndUninstallRemovesBoth) {
  TempDir temp;
  const fs::path dest = temp.path / "dest";
  int status = -1;
  const std::string destdir = "DESTDIR=" + shell_quote(dest.string());
  const std::string log = make_in_source("install " + destdir, &status);
  ASSERT_EQ(status, 0) << log;
  const fs::path program = dest / "usr/local/bin/kavri";
  const fs::path page = dest / "usr/local/share/man/man1/kavri.1";
  ASSERT_TRUE(fs::exists(program)) << log;
  ASSERT_TRUE(fs::exists(page)) << log;

  const std::vector<std::string> sections = elf_sections(program);
  ASSERT_FALSE(sections.empty()) << "not an ELF file";
  for (const std::string& name : sections) {
    EXPECT_NE(name, ".symtab") << "not stripped";
    EXPECT_NE(name.rfind(".debug", 0), 0u) << "debug information left: " << name;
  }
  // Stripping keeps the key table, so that the installed file can still be patched.
  EXPECT_NE(e2e::read_text_file(program).find("nb/tk:Key table start here \x81\xa8"),
            std::string::npos);

  // From a directory of its own, far from the source tree; the title shows the revision that
  // --version names.
  const fs::path elsewhere = temp.path / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "here.txt") << "x";
  std::string version = sh(shell_quote(program.string()) + " --version");
  ASSERT_EQ(version.rfind("kavri ", 0), 0u) << version;
  version = version.substr(6, version.find('\n') - 6);
  {
    SessionOptions options;
    options.binary = program.string();
    options.directory = elsewhere.string();
    TmuxSession s(options);
    ASSERT_TRUE(s.wait_for("here    .txt")) << s.screen();
    EXPECT_EQ(s.row(0).rfind("Kavri/286 " + version, 0), 0u) << s.screen();
    s.send_keys({"Escape"});
    EXPECT_EQ(s.wait_exit(), 0) << s.screen();
  }

  const std::string man = "env MANWIDTH=80 MANPAGER=cat LC_ALL=C.UTF-8 man --warnings=w -l " +
                          shell_quote(page.string());
  EXPECT_EQ(e2e::run_command({"sh", "-c", man + " 2>&1 >/dev/null"}), "") << "warnings";
  const std::string rendered = e2e::run_command({"sh", "-c", man + " 2>/dev/null"});
  for (const char* heading : {"KAVRI(1)", "SYNOPSIS", "KEYS", "ENVIRONMENT", "EXIT STATUS"}) {
    EXPECT_NE(rendered.find(heading), std::string::npos) << heading << "\n" << rendered;
  }

  const std::string removed = make_in_source("uninstall " + destdir, &status);
  EXPECT_EQ(status, 0) << removed;
  EXPECT_FALSE(fs::exists(program));
  EXPECT_FALSE(fs::exists(page));
}

// setsid leaves the commands without a controlling terminal: the plain start fails for want
// of one, while --help and --version answer on standard output with status 0.
TEST(InstallEndToEnd, HelpAndVersionNeedNoTerminal) {
  const std::string kavri = shell_quote(KAVRI_BINARY);
  std::string out = sh("setsid -w " + kavri + " </dev/null; echo status $?");
  EXPECT_NE(out.find("terminal"), std::string::npos) << out;
  EXPECT_NE(out.find("status 1"), std::string::npos) << out;

  out = sh("setsid -w sh -c " + shell_quote("\"$0\" --help | head -1") + " " + kavri);
  EXPECT_EQ(out, "kavri [-?scklevqr] [path]\n");
  out = sh("setsid -w sh -c " + shell_quote("\"$0\" --help >/dev/null; echo status $?") + " " +
           kavri);
  EXPECT_EQ(out, "status 0\n");

  out = sh("setsid -w " + kavri + " --version </dev/null; echo status $?");
  EXPECT_TRUE(out.rfind("kavri ", 0) == 0 && out.find('\n') + 1 == out.find("status 0\n")) << out;
}

}  // namespace
