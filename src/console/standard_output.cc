// The redirection of handle 1 to "CON" and back, through MS-DOS handle duplication.
#include "console/standard_output.h"

#include "platform/dos/dos.h"

namespace kavri {

// Two LoopState handles carry the swap: saved_stdout keeps the parked target once it is set, and
// con_handle is 0 or more only while CON is held open, so the two functions can be called in turn
// repeatedly.
void point_stdout_at_console(Program& p) {
  LoopState& s = p.loop;
  if (s.saved_stdout < 0) {
    uint16_t info = 0;
    if (dos::get_device_info(p.dos, 1, info) != dos::OK || (info & dos::DEVICE_IS_CHAR)) return;
    uint16_t saved = 0;
    if (dos::duplicate_handle(p.dos, 1, saved) != dos::OK) return;
    s.saved_stdout = saved;
  }
  if (s.con_handle >= 0) return;
  uint16_t con = 0;
  if (dos::open_file(p.dos, "CON", dos::OPEN_WRITE, con) != dos::OK) return;
  s.con_handle = con;
  dos::force_duplicate_handle(p.dos, con, 1);
}

void restore_stdout(Program& p) {
  LoopState& s = p.loop;
  if (s.saved_stdout < 0) return;
  if (s.con_handle >= 0) {
    dos::close_file(p.dos, static_cast<uint16_t>(s.con_handle));
    s.con_handle = -1;
  }
  // saved_stdout stays set, so a later point_stdout_at_console skips the device test and only
  // reopens CON.
  dos::force_duplicate_handle(p.dos, static_cast<uint16_t>(s.saved_stdout), 1);
}

}  // namespace kavri
