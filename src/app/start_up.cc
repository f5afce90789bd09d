// Start-up: the console is taken (raw input, vectors, keys, 25 lines), the options are read
// and the start drive is checked before the first directory is listed. Every failure from
// here on ends through the exit sequence, which puts back what had been taken.
#include <cstring>
#include <string_view>

#include "app/key_definitions.h"
#include "app/options.h"
#include "app/run_sequences.h"
#include "console/frame.h"
#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "console/standard_output.h"
#include "fileops/drive_state.h"
#include "listing/listing_display.h"
#include "navigation/history_entries.h"
#include "navigation/history_file.h"
#include "navigation/path_lines.h"
#include "platform/dos/dos.h"

namespace kavri {
namespace {

// The six path buffers. Each failed allocation shows the heap-failure message; the run cannot go on
// without its buffers.
bool allocate_buffers(Program& p) {
  bool all = true;
  for (void*& buffer : p.loop.heap_buffers) {
    buffer = dos::heap_alloc(p.dos, PATH_BUFFER);
    if (!buffer) {
      show_heap_failure(p);
      all = false;
    }
  }
  return all;
}

}  // namespace

int start_up(Program& p, int argc, char** argv) {
  LoopState& s = p.loop;
  set_console_mode(p, 0, true);
  s.saved_vector_06 = dos::get_vector(p.dos, 0x06);
  s.saved_vector_23 = dos::get_vector(p.dos, 0x23);
  s.saved_vector_24 = dos::get_vector(p.dos, 0x24);
  ignore_interrupt(p, 0x06);
  ignore_interrupt(p, 0x23);
  install_critical_error_handler(p);
  int rows = reported_screen_rows(p);
  s.fkey_line_shown = rows != 25 && rows != 20;
  program_browse_keys(p);
  // CTRL+Z (1Ah) suspends the run, unless a command key is 1Ah.
  p.machine.suspend_key = std::memchr(&p.keys, 0x1A, sizeof p.keys) == nullptr;
  s.initial_lines = text_line_count(p);
  set_line_mode(p, 25);
  console_write(p, CONSOLE_ENTER);
  find_program_dir(p, argc > 0 ? argv[0] : "");
  point_stdout_at_console(p);
  // Ending at once is the safe course: every later step needs the buffers.
  if (!allocate_buffers(p)) return exit_sequence(p, 1);

  s.left_dir.clear();
  s.cursor_name.clear();
  apply_env_options(p);
  s.goto_path.clear();
  switch (read_command_line(p, argc, argv, s.goto_path)) {
    case CommandLine::OK:
      break;
    case CommandLine::USAGE:
      print_usage(p);
      return exit_sequence(p, 0);
    case CommandLine::PATH_TOO_LONG:
      write_stderr(p, PATH_TOO_LONG_TEXT);
      return exit_sequence(p, 1);
  }

  show_function_key_line(p, false);
  clear_screen(p);
  setup_cell_layout(p, p.settings.detail_layout);
  resolve_goto_path(p);
  // The drive the start path names itself, when it names one: a path whose resolution
  // failed (a drive without a medium) must meet the drive check, not list another drive.
  const std::string& named =
      s.goto_path.size() >= 2 && s.goto_path[1] == ':' ? s.goto_path : s.list_spec;
  char drive = named.empty() ? '\0' : named[0];
  if (check_drive(p, drive, DRIVE_READY) == DriveCheck::NOT_READY) {
    clear_screen(p);
    return exit_sequence(p, 0);
  }
  build_command_keys(p);
  // Without its line buffers the history cannot work: the run ends with status 1.
  if (!allocate_history(p)) return exit_sequence(p, 1);
  p.history.set_count(0);
  load_history(p);  // no file is no error: the history starts empty
  set_listing_mode(p);
  p.store.give_placeholder();  // without a block the first read reports the memory
  s.list_mask = "*.*";
  return KEEP_RUNNING;
}

}  // namespace kavri
