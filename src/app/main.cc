// Entry point: the real terminal, the DOS machine over the host, and the program on them.
// The command line is read once before anything is taken, so that the usage is written to the
// untouched terminal. The program gets a DOS command line: argument 0 in the user's
// configuration directory, and the path argument as the DOS path of the host path it names.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/options.h"
#include "app/program.h"
#include "app/program_home.h"
#include "platform/dos/cp932.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_startup.h"
#include "platform/pc98/machine.h"
#include "platform/terminal/terminal_host.h"

extern char** environ;

namespace {

// program_dir + "kavpath.def" stays within the 79 characters of a DOS path.
constexpr size_t PROGRAM_DIR_MAX = 67;

void write_stderr(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(2, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// $KAVHOME, else $XDG_CONFIG_HOME/kavri, else ~/.config/kavri; created when missing. False,
// with the reason in error, when it is no directory and cannot be made one.
bool program_home(std::string& home_text, std::string& error) {
  namespace fs = std::filesystem;
  fs::path home;
  if (!environment_value("KAVHOME").empty()) {
    home = environment_value("KAVHOME");
  } else if (!environment_value("XDG_CONFIG_HOME").empty()) {
    home = fs::path(environment_value("XDG_CONFIG_HOME")) / "kavri";
  } else {
    std::string user_home = environment_value("HOME");
    if (user_home.empty()) {
      if (const passwd* pw = getpwuid(getuid())) user_home = pw->pw_dir;
    }
    home = fs::path(user_home) / ".config" / "kavri";
  }
  std::error_code ec;
  fs::create_directories(home, ec);
  if (!fs::is_directory(home)) {
    error = "kavri: the program directory " + home.string() + " cannot be created" +
            (ec ? ": " + ec.message() : std::string());
    return false;
  }
  // The drives are mounted on real paths, so the directory is compared in its real form.
  fs::path real = fs::weakly_canonical(fs::absolute(home, ec), ec);
  home_text = (ec ? fs::absolute(home).lexically_normal() : real).string();
  while (home_text.size() > 1 && home_text.back() == '/') home_text.pop_back();
  return true;
}

// A host directory that can stand in a KAVMOUNT entry: no ";" or "," that would split it.
bool mountable(const std::string& dir) {
  return dir.find_first_of(";,") == std::string::npos;
}

// The first letter from Z down that no drive uses.
char free_drive_letter(dos::Dos& dos) {
  for (char letter = 'Z'; letter >= 'A'; --letter) {
    std::string directory;
    if (dos::get_current_directory(dos, letter - 'A' + 1, directory) == dos::ERROR_INVALID_DRIVE) {
      return letter;
    }
  }
  return 0;
}

// The path argument as the DOS program takes it. A word that names an existing host file or
// directory, or whose directory part does before a pattern, becomes the DOS path that reaches
// it, so that long and Japanese host names are found; any other word (a DOS path, a pattern)
// only changes into CP932.
std::string dos_argument(dos::Dos& dos, const std::string& host_cwd, const std::string& word) {
  namespace fs = std::filesystem;
  auto reach = [&](const std::string& host) {
    std::error_code ec;
    fs::path real = fs::canonical(fs::path(host_cwd) / host, ec);  // an absolute host wins
    return ec ? std::string() : dos::dos_path_of(dos, dos::HostPath(real.string())).bytes;
  };
  auto with_separator = [](std::string dir) {
    if (dir.back() != '\\') dir += '\\';
    return dir;
  };
  if (std::string whole = reach(word); !whole.empty()) {
    // A closing separator asks for the directory's entries, as it does in a DOS path.
    return word.back() == '/' ? with_separator(whole) : whole;
  }
  size_t slash = word.find_last_of('/');
  if (slash != std::string::npos) {
    std::string dir = reach(word.substr(0, std::max<size_t>(slash, 1)));
    if (!dir.empty()) return with_separator(dir) + dos::host_to_cp932(word.substr(slash + 1)).bytes;
  }
  return dos::host_to_cp932(word).bytes;
}

}  // namespace

int main(int argc, char** argv) {
  // A dry pass over a copy: an unknown option ends here, before the terminal is touched, so
  // that the usage stays readable afterwards. It also finds the path argument.
  int path_index = -1;
  {
    std::vector<char*> copy(argv, argv + argc);
    copy.push_back(nullptr);
    kavri::OptionScan scan;
    bool posix_order = std::getenv("_POSIX_OPTION_ORDER") != nullptr;
    for (int letter; (letter = kavri::next_option(scan, argc, copy.data(), kavri::OPTION_LETTERS,
                                                  posix_order)) != -1;) {
      if (letter == '?') {
        write_stderr(kavri::USAGE_TEXT);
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
  options.host_stdout_fd = 1;
  options.stdout_is_console = isatty(1) != 0;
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
    write_stderr("kavri: " + error + "\n");
    return 1;
  }
  std::string home;
  if (!program_home(home, error)) {
    write_stderr(error + "\n");
    return 1;
  }
  std::string program_dir = kavri::dos_directory_of(*dos, home, PROGRAM_DIR_MAX);
  if (program_dir.empty()) {
    // No drive reaches the configuration directory within the DOS limits: it gets a drive
    // letter of its own, so that the key definitions and the history still have their home.
    // Without KAVMOUNT the drives are spelt out as they were: A: the host root, and B: the
    // working directory when A: could not reach it.
    std::string mounts = options.kavmount;
    bool fits = mountable(home);
    if (mounts.empty()) {
      mounts = "A=/";
      if (dos::get_current_drive(*dos) == 1) {
        mounts += ";B=" + options.host_cwd;
        fits = fits && mountable(options.host_cwd);
      }
    }
    char letter = free_drive_letter(*dos);
    if (!letter || !fits) {
      write_stderr("kavri: no drive reaches the program directory " + home +
                   "; set KAVHOME to a shorter path or mount it in KAVMOUNT\n");
      return 1;
    }
    dos.reset();
    options.kavmount = mounts + ";" + letter + "=" + home;
    dos = dos::make_dos(machine, options, error);
    if (!dos) {
      write_stderr("kavri: " + error + "\n");
      return 1;
    }
    program_dir = std::string(1, letter) + ":\\";
  }

  std::vector<std::string> words(argv, argv + argc);
  if (words.empty()) words.emplace_back();
  words[0] = program_dir + "KAVRI.EXE";
  if (path_index > 0 && !words[path_index].empty()) {
    words[path_index] = dos_argument(*dos, options.host_cwd, words[path_index]);
    if (words[path_index].size() >= kavri::PATH_BUFFER) {
      write_stderr(kavri::PATH_TOO_LONG_TEXT);
      return 1;
    }
  }

  std::unique_ptr<terminal::TerminalHost> host = terminal::TerminalHost::open(error);
  if (!host) {
    write_stderr(error + "\n");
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
  return status;
}
