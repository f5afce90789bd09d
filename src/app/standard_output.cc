// Standard output while the program runs: a redirected handle 1 is parked in saved_stdout
// and handle 1 writes to the console; at the quit it goes back, so that the marked names, and
// only they, reach the file or pipe.
#include <string>

#include "app/run_sequences.h"
#include "listing/entry_names.h"
#include "platform/dos/dos.h"

namespace kavri {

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
  dos::force_duplicate_handle(p.dos, static_cast<uint16_t>(s.saved_stdout), 1);
}

void write_marked_names(Program& p, QuitChoice choice) {
  const EntryStore& store = p.store;
  for (int i = 0; i <= store.last_index; ++i) {
    if (store.entry_state[i] != ENTRY_MARKED) continue;
    std::string name = entry_plain_name(store.entry_name[i]);
    std::string host = dos::host_path_of(p.dos, dos::DosPath(p.loop.list_dir + name)).text;
    std::string line;
    if (host.empty()) {
      // The file has gone from the host since it was listed: its DOS name is all there is.
      line = choice == QUIT_LIST_PATHS ? fold_name_case(p, p.loop.list_dir) + name : name;
    } else if (choice == QUIT_LIST_PATHS) {
      line = host;
    } else {
      line = host.substr(host.find_last_of('/') + 1);
    }
    dos::write_text(p.dos, 1, line + "\n");
  }
}

}  // namespace kavri
