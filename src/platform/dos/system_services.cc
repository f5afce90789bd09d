// The small system calls: switch character (37h), break checking (33h), vectors (25h, 35h),
// the environment, and host paths beside DOS paths.
#include <sys/stat.h>

#include "platform/dos/cp932.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/path_resolution.h"
#include "platform/pc98/keyboard.h"

namespace dos {

char get_switch_char(Dos& dos) {
  pc98::note_activity(dos.machine);
  return '/';
}

void set_break_checking(Dos& dos, bool on) {
  pc98::note_activity(dos.machine);
  dos.machine.break_checking = on;
}

uint32_t get_vector(Dos& dos, uint8_t number) {
  pc98::note_activity(dos.machine);
  return dos.machine.vectors[number];
}

void set_vector(Dos& dos, uint8_t number, uint32_t vector) {
  pc98::note_activity(dos.machine);
  dos.machine.vectors[number] = vector;
}

const char* get_environment(Dos& dos, const char* name) {
  pc98::note_activity(dos.machine);
  if (!name) return nullptr;
  auto it = dos.options.environment.find(name);
  return it == dos.options.environment.end() ? nullptr : it->second.c_str();
}

std::string host_path_of(Dos& dos, const std::string& dos_path) {
  pc98::note_activity(dos.machine);
  ResolvedPath r;
  if (resolve_path(dos, dos_path, ResolveOptions{}, r) != OK) return "";
  return r.host_path();
}

std::string dos_path_of(Dos& dos, const std::string& host_path) {
  pc98::note_activity(dos.machine);
  // A local drive before another kind, then the drive whose root holds the path most closely.
  int best = -1;
  std::vector<std::string> best_parts;
  for (int d = 0; d < DRIVE_LETTERS; ++d) {
    std::vector<std::string> parts;
    if (!dos.drives[d].mounted || !dos_components_of(dos, d, host_path, parts)) continue;
    bool local = dos.drives[d].kind == DriveKind::LOCAL;
    bool best_local = best >= 0 && dos.drives[best].kind == DriveKind::LOCAL;
    bool better = best < 0 || (local && !best_local) ||
                  (local == best_local && parts.size() < best_parts.size());
    if (better) best = d, best_parts = parts;
  }
  if (best < 0) return "";
  std::string dos_path = std::string(1, static_cast<char>('A' + best)) + ":\\";
  for (size_t i = 0; i < best_parts.size(); ++i) dos_path += (i ? "\\" : "") + best_parts[i];
  return dos_path.size() > FULL_PATH_MAX ? "" : dos_path;
}

}  // namespace dos
