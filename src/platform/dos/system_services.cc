// The small system calls: switch character (37h), break checking (33h), vectors (25h, 35h),
// the environment, and host paths beside DOS paths.
#include <sys/stat.h>

#include "platform/dos/cp932.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/path_resolution.h"
#include "platform/pc98/keyboard.h"

namespace dos {

// Every call here first notes activity on the machine, even when it then fails, and works on state
// held by the Dos object. The two path conversions run in opposite directions and report failure
// as a default-constructed path, without the reason.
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
  // The pointer leads into the stored string, so it holds only while that entry stays unchanged;
  // an absent name gives null, a present but empty value gives "".
  return it == dos.options.environment.end() ? nullptr : it->second.c_str();
}

HostPath host_path_of(Dos& dos, const DosPath& dos_path) {
  pc98::note_activity(dos.machine);
  ResolvedPath r;
  if (resolve_path(dos, dos_path.bytes, ResolveOptions{}, r) != OK) return HostPath();
  return HostPath(r.host_path());
}

DosPath dos_path_of(Dos& dos, const HostPath& host_path) {
  pc98::note_activity(dos.machine);
  std::vector<std::string> parts;
  // The 3 bytes held back are for the drive prefix added below: drive 2 gives "C:\".
  int drive = drive_reaching(dos, host_path.text, FULL_PATH_MAX - 3, parts);
  if (drive < 0) return DosPath();
  return DosPath(std::string(1, static_cast<char>('A' + drive)) + ":\\" + joined_dos_path(parts));
}

}  // namespace dos
