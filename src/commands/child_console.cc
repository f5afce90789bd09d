// The console around a child and the interpreter's command line. The real terminal changes
// hands inside EXEC itself; what is written here is the PC-98 console's part.
#include "commands/child_console.h"

#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "platform/pc98/console_driver.h"

namespace kavri {

std::string environment_or(Program& p, const char* name, const char* fallback) {
  const char* value = dos::get_environment(p.dos, name);
  return value && *value ? value : fallback;
}

// How the C library words a failed start.
std::string start_error_text(int error) {
  switch (error) {
    case dos::ERROR_FILE_NOT_FOUND:
    case dos::ERROR_PATH_NOT_FOUND:
      return "No such file or directory";
    case dos::ERROR_BAD_FORMAT:
      return "Exec format error";
    case dos::ERROR_NOT_ENOUGH_MEMORY:
      return "Not enough memory";
    case dos::ERROR_BAD_ENVIRONMENT:
      return "Arg list too long";
    case dos::ERROR_ACCESS_DENIED:
      return "Permission denied";
    case dos::ERROR_INVALID_DATA:
      return "A file name inside $( ), ` ` or ${ } cannot be quoted";
    default:
      return "Error " + std::to_string(error);
  }
}

void prepare_for_child(Program& p) {
  pc98::set_function_keys(p.machine, p.user_keys);
  set_line_mode(p, p.loop.initial_lines);
  if (p.loop.fkey_line_shown) show_function_key_line(p, true);
  show_cursor(p, true);
  set_console_mode(p, 0, false);
}

void run_command_line(Program& p, const CommandText& command) {
  std::string tail = "/C";
  tail[0] = dos::get_switch_char(p.dos);
  const std::string interpreter = environment_or(p, "COMSPEC", "A:\\COMMAND.COM");
  int status = 0;
  if (command.line.empty()) {
    dos::exec_program(p.dos, interpreter, "", status);
    return;
  }
  tail += ' ';
  std::vector<dos::NameSpan> names;
  for (const dos::NameSpan& name : command.names) {
    names.push_back({name.start + tail.size(), name.length});
  }
  tail += command.line;
  // The exit status is not looked at; a line the interpreter never got is told.
  const int error = dos::exec_program(p.dos, interpreter, tail, status, names);
  if (error != dos::OK) write_stderr(p, "kavri: " + start_error_text(error) + "\r\n");
}

}  // namespace kavri
