// Entry point: the real terminal, the DOS machine over the host, and the program on them.
// The command line is read once before anything is taken, so that --help and --version need
// no terminal and the usage is written to the untouched terminal. The program gets a DOS
// command line: argument 0 in the user's configuration directory, and the path argument as
// the DOS path of the host path it names.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/options.h"
#include "app/path_argument.h"
#include "app/program_home.h"
#include "core/program.h"
#include "platform/dos/cp932.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_startup.h"
#include "platform/pc98/machine.h"
#include "platform/terminal/terminal_host.h"

extern char** environ;

namespace {

void write_host(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void write_host_stderr(std::string_view text) {
  write_host(2, text);
}

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The whole run; every object that took something from the host (the terminal above all)
// gives it back as it goes, also when an exception passes through.
int run(int argc, char** argv) {
  // A dry pass over a copy: an unknown option ends here, before the terminal is touched, so
  // that the usage stays readable afterwards. It also finds the path argument.
  const bool posix_order = std::getenv("_POSIX_OPTION_ORDER") != nullptr;
  if (kavri::LongOption asked = kavri::find_long_option(argc, argv, posix_order);
      asked != kavri::LongOption::NONE) {
    // A reader that stops early (`kavri --help | head -1`) ends the output, not the status.
    signal(SIGPIPE, SIG_IGN);
    write_host(1, asked == kavri::LongOption::HELP ? kavri::HELP_TEXT : kavri::VERSION_TEXT);
    return 0;
  }
  int path_index = -1;
  {
    std::vector<char*> copy(argv, argv + argc);
    copy.push_back(nullptr);
    kavri::OptionScan scan;
    for (int letter; (letter = kavri::next_option(scan, argc, copy.data(), kavri::OPTION_LETTERS,
                                                  posix_order)) != -1;) {
      if (letter == '?') {
        write_host_stderr(kavri::USAGE_TEXT);
        return 0;
      }
    }
    if (scan.index < argc) {
      path_index = static_cast<int>(std::find(argv, argv + argc, copy[scan.index]) - argv);
    }
  }

  dos::DosOptions options;
  options.kavmount = environment_value("KAVMOUNT");
  std::error_code ec;
  options.host_cwd = std::filesystem::current_path(ec).string();
  // A standard handle closed by the caller (`kavri >&-`) is held open on /dev/null, so that no
  // file opened later takes its number; names for a closed standard output then fail to be
  // written, and say so.
  const bool stdout_closed = fcntl(1, F_GETFD) == -1;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) {
      const int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null_fd >= 0 && null_fd != fd) {
        dup2(null_fd, fd);
        ::close(null_fd);
      }
    }
  }
  options.host_stdout_fd = stdout_closed ? -1 : 1;
  options.stdout_is_console = !stdout_closed && isatty(1) != 0;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    size_t equals = entry.find('=');
    if (equals != std::string::npos && equals > 0) {
      options.environment[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
  }

  pc98::Machine machine;
  std::string error;
  std::unique_ptr<dos::Dos> dos = dos::make_dos(machine, options, error);
  if (!dos) {
    write_host_stderr("kavri: " + error + "\n");
    return 1;
  }
  const std::optional<std::string> home =
      kavri::find_program_home(kavri::home_environment(options.host_cwd), error);
  if (!home) {
    write_host_stderr(error + "\n");
    return 1;
  }
  kavri::DosMachine dos_machine{machine, options, dos};
  const std::string program_dir = kavri::reach_program_home(dos_machine, *home, error);
  if (program_dir.empty()) {
    write_host_stderr(error + "\n");
    return 1;
  }

  std::vector<std::string> words(argv, argv + argc);
  if (words.empty()) words.emplace_back();
  words[0] = program_dir + "KAVRI.EXE";
  if (path_index > 0 && !words[path_index].empty()) {
    words[path_index] = kavri::dos_argument(dos_machine, words[path_index], error);
    if (words[path_index].empty()) {
      write_host_stderr("kavri: " + error + "\n");
      return 1;
    }
    if (words[path_index].size() >= kavri::PATH_BUFFER) {
      write_host_stderr(kavri::PATH_TOO_LONG_TEXT);
      return 1;
    }
  }

  std::unique_ptr<terminal::TerminalHost> host = terminal::TerminalHost::open(error);
  if (!host) {
    write_host_stderr(error + "\n");
    return 1;
  }
  machine.host = host.get();

  std::vector<char*> dos_argv;
  for (std::string& word : words) dos_argv.push_back(word.data());
  dos_argv.push_back(nullptr);

  kavri::Program program(machine, *dos);
  program.process_id = static_cast<uint32_t>(getpid());
  int status = kavri::run_program(program, static_cast<int>(words.size()), dos_argv.data());
  machine.host = nullptr;
  host.reset();
  if (!program.exit_notice.empty()) write_host_stderr(program.exit_notice + "\n");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing is meant to throw; should something (memory running out, a library), the terminal
  // has been given back by the time the message is written, and the status says it failed.
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    write_host_stderr(std::string("kavri: ") + e.what() + "\n");
  } catch (...) {
    write_host_stderr("kavri: an unexpected error ended the run\n");
  }
  return 1;
}
