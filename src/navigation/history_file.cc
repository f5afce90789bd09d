// Reading goes through the text-mode reader; writing through DOS handles with CR LF line ends.
// The scratch file is written whole and deleted before the file itself is rewritten in place,
// which keeps the file's own host name, links and permissions.
#include "navigation/history_file.h"

#include <string>

#include "core/dos_text_file.h"
#include "navigation/history_entries.h"
#include "platform/dos/dos.h"

namespace kavri {
namespace {

constexpr const char* SCRATCH_FILE_NAME = "kavpath.$$$";
constexpr size_t READ_CHARS = HISTORY_LINE_SIZE - 1;

// The history, oldest first, into a new or emptied file: true when every byte was written.
bool write_history(Program& p, const std::string& path) {
  DosFile file(p.dos);
  if (file.create(path, 0) != dos::OK) return false;
  for (int i = p.history.count() - 1; i >= 0; --i) {
    const std::string line = std::string(p.history.entry(i)) + "\r\n";
    uint16_t done = 0;
    const int error = dos::write_file(p.dos, file.handle(), line.data(),
                                      static_cast<uint16_t>(line.size()), done);
    if (error != dos::OK || done != line.size()) return false;
  }
  return file.close() == dos::OK;
}

}  // namespace

int load_history(Program& p) {
  p.history.set_count(0);
  DosTextFile file(p.dos);
  if (!file.open(p.program_dir + HISTORY_FILE_NAME)) return -1;
  std::string line;
  for (int taken = 0; taken < HISTORY_CAPACITY && file.read_line(line, READ_CHARS);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#' || line[start] == '\n') continue;
    if (line.back() == '\n') line.pop_back();
    history_add(p, std::string_view(line).substr(start));
    ++taken;
  }
  return 0;
}

int save_history(Program& p) {
  const std::string scratch = p.program_dir + SCRATCH_FILE_NAME;
  const bool fits = write_history(p, scratch);
  dos::delete_file(p.dos, scratch);
  if (!fits) return -1;
  return write_history(p, p.program_dir + HISTORY_FILE_NAME) ? 0 : -1;
}

}  // namespace kavri
