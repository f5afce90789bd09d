// A whole program on the headless back end over a temporary tree mounted as drive A:, for
// integration tests: script keys on host, run, then read VRAM, files and standard output.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "core/program.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_startup.h"
#include "platform/headless/headless_host.h"
#include "platform/pc98/machine.h"
#include "platform/pc98/vram_text.h"
#include "support/temp_tree.h"

namespace testing_support {

struct ProgramFixture {
  TempTree tree;
  TempTree config;  // KAVHOME: where kavkey.def and kavpath.def live
  pc98::Machine machine;
  headless::HeadlessHost host;
  dos::DosOptions options;
  std::unique_ptr<dos::Dos> dos;
  std::unique_ptr<kavri::Program> program;
  std::string stdout_file;
  // Argument 0 of run(): the program file, whose directory is program_dir.
  std::string argv0 = "A:\\KAVRI.EXE";

  // mounts: extra KAVMOUNT entries after "A=<tree root>", e.g. ";B=/x,ro".
  explicit ProgramFixture(const std::string& extra_mounts = "", bool stdout_redirected = false) {
    machine.host = &host;
    options.kavmount = "A=" + tree.root() + extra_mounts;
    options.host_cwd = tree.root();
    options.environment["KAVHOME"] = config.root();
    if (stdout_redirected) {
      stdout_file = config.path("stdout.txt");
      options.host_stdout_fd = ::open(stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      options.stdout_is_console = false;
    }
  }
  ~ProgramFixture() {
    program.reset();
    dos.reset();
    if (!options.stdout_is_console && options.host_stdout_fd > 2) ::close(options.host_stdout_fd);
  }

  // Mounts the config directory as drive letter and makes it the program's directory, so
  // that kavkey.def and kavpath.def are read from config (call before start()).
  void mount_config(char letter = 'K') {
    options.kavmount += std::string(";") + letter + "=" + config.root();
    argv0 = std::string(1, letter) + ":\\KAVRI.EXE";
  }

  // Builds the DOS machine and the program (call after adjusting options).
  kavri::Program& start() {
    std::string error;
    dos = dos::make_dos(machine, options, error);
    if (!dos) throw std::runtime_error("make_dos: " + error);
    program = std::make_unique<kavri::Program>(machine, *dos);
    return *program;
  }

  // Runs the whole program with the command-line arguments after argument 0.
  int run(std::vector<std::string> args = {}) {
    if (!program) start();
    std::vector<std::string> words = {argv0};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return kavri::run_program(*program, static_cast<int>(words.size()), argv.data());
  }

  // Types the answer to a question (with SHIFT when shifted); the host hands it out only after
  // the question has discarded what was typed ahead.
  void answer(const std::string& key, bool shifted = false) {
    if (shifted) {
      host.shifted(key);
    } else {
      host.type(key);
    }
  }

  std::string row(int r) const { return pc98::row_text(machine.vram, r); }
  uint8_t attr(int column, int r) const { return machine.vram.attr[r * 80 + column]; }
  uint16_t code(int column, int r) const { return machine.vram.code[r * 80 + column]; }
  std::string stdout_text() const {
    std::ifstream in(stdout_file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace testing_support
