// The exit sequence, the one way out of every run: it undoes what start-up changed, in the
// reverse of the order in which start-up took the console.
#include "app/run_sequences.h"
#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "console/standard_output.h"
#include "platform/dos/dos.h"
#include "platform/pc98/console_driver.h"

namespace kavri {

int exit_sequence(Program& p, int status) {
  LoopState& s = p.loop;
  show_cursor(p, true);
  console_write(p, CONSOLE_LEAVE);
  pc98::set_function_keys(p.machine, p.user_keys);
  set_line_mode(p, s.initial_lines);
  if (s.fkey_line_shown) show_function_key_line(p, true);
  set_console_mode(p, 0, false);
  dos::set_vector(p.dos, 0x06, s.saved_vector_06);
  dos::set_vector(p.dos, 0x23, s.saved_vector_23);
  dos::set_vector(p.dos, 0x24, s.saved_vector_24);
  restore_stdout(p);
  if (s.saved_stdout >= 0) {
    dos::close_file(p.dos, static_cast<uint16_t>(s.saved_stdout));
    s.saved_stdout = -1;
  }
  for (void*& buffer : s.heap_buffers) {
    if (buffer) dos::heap_free(p.dos, buffer);
    buffer = nullptr;
  }
  return status;
}

}  // namespace kavri
