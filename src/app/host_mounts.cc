// A new mount is one more KAVMOUNT entry: without KAVMOUNT the default drives are spelt out
// first (A: the host root, and B: the working directory when A: could not reach it), so the
// letters already in use stay as they were.
#include "app/host_mounts.h"

#include "platform/dos/dos.h"

namespace kavri {
namespace {

// A host directory that can stand in a KAVMOUNT entry: no ";" or "," that would split it.
bool mountable(const std::string& dir) {
  return dir.find_first_of(";,") == std::string::npos;
}

char free_drive_letter(dos::Dos& dos) {
  for (char letter = 'Z'; letter >= 'A'; --letter) {
    std::string directory;
    if (dos::get_current_directory(dos, letter - 'A' + 1, directory) == dos::ERROR_INVALID_DRIVE) {
      return letter;
    }
  }
  return 0;
}

}  // namespace

std::string mount_on_free_letter(DosMachine& m, const std::string& host_dir, std::string& error) {
  std::string mounts = m.options.kavmount;
  bool fits = mountable(host_dir);
  if (mounts.empty()) {
    mounts = "A=/";
    if (dos::get_current_drive(*m.dos) == 1) {
      mounts += ";B=" + m.options.host_cwd;
      fits = fits && mountable(m.options.host_cwd);
    }
  }
  const char letter = free_drive_letter(*m.dos);
  if (!letter || !fits) {
    error = letter ? "no drive can be mounted on " + host_dir + ", whose name holds ; or ,"
                   : "no free drive letter is left for " + host_dir;
    return "";
  }
  const std::string before = m.options.kavmount;
  m.options.kavmount = mounts + ";" + letter + "=" + host_dir;
  std::string why;
  std::unique_ptr<dos::Dos> remade = dos::make_dos(m.machine, m.options, why);
  if (!remade) {
    m.options.kavmount = before;
    error = why;
    return "";
  }
  m.dos = std::move(remade);
  return std::string(1, letter) + ":\\";
}

}  // namespace kavri
