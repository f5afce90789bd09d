// EXEC (4Bh 00h). The command interpreter (COMSPEC, default A:\COMMAND.COM) is the host
// shell ($SHELL, else /bin/sh) with "<switch>C" as -c, unless COMSPEC names a host
// executable; another program is a DOS path of a host executable, or a bare name looked up
// along PATH. The child runs in the host directory of the DOS current directory, on the
// real terminal, and the directory readings are dropped afterwards, since it may have
// changed anything.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/command_words.h"
#include "platform/dos/cp932.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/path_resolution.h"
#include "platform/dos/process_runner.h"
#include "platform/pc98/keyboard.h"

namespace dos {
namespace {

constexpr size_t COMMAND_TAIL_MAX = 126;
// The program builds command lines of up to 127 characters; the host shell takes them whole.
constexpr size_t INTERPRETER_LINE_MAX = 127;

bool is_executable_file(const std::string& host) {
  struct stat st {};
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(host.c_str(), X_OK) == 0;
}

bool names_a_directory(const std::string& program) {
  return program.find_first_of("\\/:") != std::string::npos;
}

std::string environment(const Dos& dos, const char* name, const char* fallback) {
  auto it = dos.options.environment.find(name);
  return it == dos.options.environment.end() || it->second.empty() ? fallback : it->second;
}

// The host file a program name stands for; "" when none. found says whether the name
// reached a file at all (for a file that is not executable).
std::string host_program(Dos& dos, const std::string& program, bool& found) {
  found = false;
  if (names_a_directory(program)) {
    std::string host = host_path_of_word(dos, program);
    if (host.empty() && program[0] == '/') host = program;
    struct stat st {};
    found = !host.empty() && stat(host.c_str(), &st) == 0;
    return is_executable_file(host) ? host : "";
  }
  std::string name = host_text(program);
  std::string path = environment(dos, "PATH", "/usr/local/bin:/usr/bin:/bin");
  size_t start = 0;
  while (start <= path.size()) {
    size_t colon = path.find(':', start);
    std::string dir =
        path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    start = colon == std::string::npos ? path.size() + 1 : colon + 1;
    if (dir.empty()) continue;
    std::string candidate = host_join(dir, name);
    if (is_executable_file(candidate)) {
      found = true;
      return candidate;
    }
  }
  return "";
}

// The real terminal lent to the child for the owner's lifetime, taken back on every way out;
// the directory readings are dropped then, since the child may have changed anything.
class TerminalLent {
 public:
  explicit TerminalLent(Dos& dos) : dos_(dos) {
    if (dos_.machine.host) dos_.machine.host->release_terminal();
  }
  ~TerminalLent() {
    if (dos_.machine.host) dos_.machine.host->reclaim_terminal();
    dos_.listings.all_changed();
  }
  TerminalLent(const TerminalLent&) = delete;
  TerminalLent& operator=(const TerminalLent&) = delete;

 private:
  Dos& dos_;
};

bool same_name(const std::string& a, const std::string& b) {
  return dos_key(a) == dos_key(b);
}

// "/C line" -> sh -c line; nothing -> an interactive shell. The names are shifted with the
// line. ERROR_BAD_ENVIRONMENT when the line is too long (the 127 characters of the program's
// command buffer after the switch, or a tail of more than 126 without one), ERROR_INVALID_DATA
// when it holds a name where its quoting cannot be followed.
int shell_command(Dos& dos, const std::string& tail, const std::vector<NameSpan>& names,
                  std::vector<std::string>& argv) {
  argv = {environment(dos, "SHELL", "/bin/sh")};
  size_t i = tail.find_first_not_of(" \t");
  if (i == std::string::npos) return tail.size() <= COMMAND_TAIL_MAX ? OK : ERROR_BAD_ENVIRONMENT;
  char sw = get_switch_char(dos);
  size_t cut = i;
  if (tail.size() >= i + 2 && tail[i] == sw && (tail[i + 1] == 'C' || tail[i + 1] == 'c') &&
      (tail.size() == i + 2 || tail[i + 2] == ' ' || tail[i + 2] == '\t')) {
    size_t rest = tail.find_first_not_of(" \t", i + 2);
    cut = rest == std::string::npos ? tail.size() : rest;
    if (tail.size() - cut > INTERPRETER_LINE_MAX) return ERROR_BAD_ENVIRONMENT;
  } else if (tail.size() > COMMAND_TAIL_MAX) {
    return ERROR_BAD_ENVIRONMENT;
  }
  std::vector<NameSpan> shifted;
  for (const NameSpan& name : names) {
    if (name.start >= cut) shifted.push_back({name.start - cut, name.length});
  }
  std::optional<std::string> line = shell_line_for_host(dos, tail.substr(cut), shifted);
  if (!line) return ERROR_INVALID_DATA;
  argv.push_back("-c");
  argv.push_back(std::move(*line));
  return OK;
}

}  // namespace

int exec_program(Dos& dos, const std::string& program, const std::string& tail, int& status,
                 const std::vector<NameSpan>& names) {
  pc98::note_activity(dos.machine);
  status = 0;
  if (program.empty()) return ERROR_FILE_NOT_FOUND;
  std::string comspec = environment(dos, "COMSPEC", "A:\\COMMAND.COM");
  bool found = false;
  std::string host = host_program(dos, program, found);
  std::vector<std::string> argv;
  if (!host.empty()) {
    if (tail.size() > COMMAND_TAIL_MAX) return ERROR_BAD_ENVIRONMENT;
    argv.push_back(host);
    for (std::string& word : arguments_for_host(dos, tail)) argv.push_back(std::move(word));
  } else if (same_name(program, comspec)) {
    if (int e = shell_command(dos, tail, names, argv)) return e;
  } else {
    return found ? ERROR_BAD_FORMAT : ERROR_FILE_NOT_FOUND;
  }

  std::string cwd = host_path_of_word(dos, ".");
  if (cwd.empty()) {
    const Drive& d = dos.drives[dos.current_drive];
    cwd = d.host_root.empty() ? dos.options.host_cwd : d.host_root;
  }
  const std::shared_ptr<OpenFile>& out = dos.handles[1];
  bool on_terminal = !dos.options.stdout_is_console && out && out->kind == HandleKind::CONSOLE;
  ProcessRunner& runner = *dos.runner;
  int result = -1;
  {
    const TerminalLent lent(dos);
    result = on_terminal ? runner.run_on_terminal(argv, cwd) : runner.run(argv, cwd);
  }
  if (result < 0) return ERROR_BAD_FORMAT;
  status = result;
  return OK;
}

}  // namespace dos
