// Drives are judged only by whether ordinary calls succeed: ready when the current directory
// can be read, writable when a file can be created in the root and deleted again.
#include "fileops/drive_state.h"

#include <cstdio>

#include "console/frame.h"
#include "core/dos_resources.h"
#include "platform/dos/dos.h"

namespace kavri {
namespace {

// "\aドライブの準備ができていません。"
constexpr const char* NOT_READY_MESSAGE =
    "\a\x83\x68\x83\x89\x83\x43\x83\x75\x82\xcc\x8f\x80\x94\xf5\x82\xaa\x82\xc5\x82\xab\x82\xc4\x82"
    "\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// "\a書き込み保護になっています。"
constexpr const char* WRITE_PROTECTED_MESSAGE =
    "\a\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x95\xdb\x8c\xec\x82\xc9\x82\xc8\x82\xc1\x82\xc4\x82\xa2\x82"
    "\xdc\x82\xb7\x81\x42";

bool exists(Program& p, const std::string& path) {
  uint16_t attr = 0;
  return dos::get_attributes(p.dos, path, attr) == dos::OK;
}

}  // namespace

int drive_number(char letter) {
  char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  return static_cast<unsigned char>(upper) - 64;
}

std::string write_test_name(Program& p, char letter) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(p.process_id % 1000000));
  std::string name = std::string(1, letter) + ":\\lf" + digits;
  if (!exists(p, name)) return name;
  for (char c = 'a'; c <= 'z'; ++c) {
    name[5] = c;
    if (!exists(p, name)) return name;
  }
  return "";
}

DriveProbe probe_drive(Program& p, char letter, int mode) {
  std::string directory;
  int drive = drive_number(letter);
  if (drive < 1 || drive > 26) return DriveProbe::NOT_READY;  // no drive letter at all
  if (dos::get_current_directory(p.dos, drive, directory) != dos::OK) return DriveProbe::NOT_READY;
  if (mode == DRIVE_READY) return DriveProbe::USABLE;
  std::string name = write_test_name(p, letter);
  if (name.empty()) return DriveProbe::NOT_WRITABLE;
  {
    DosFile file(p.dos);
    // Only a protected disk fails the test: a root the user may not write to (the host's "/")
    // says nothing of the directories below it, where each change meets its own permissions.
    if (const int error = file.create(name, 0); error != dos::OK)
      return error == dos::ERROR_WRITE_PROTECT ? DriveProbe::NOT_WRITABLE : DriveProbe::USABLE;
  }
  // A file that cannot be deleted again is no proof of a usable disk.
  return dos::delete_file(p.dos, name) == dos::OK ? DriveProbe::USABLE : DriveProbe::NOT_WRITABLE;
}

DriveCheck check_drive(Program& p, char letter, int mode) {
  switch (probe_drive(p, letter, mode)) {
    case DriveProbe::USABLE:
      return DriveCheck::USABLE;
    case DriveProbe::NOT_READY:
      if (mode == DRIVE_READY) show_message(p, NOT_READY_MESSAGE, "", 0);
      return DriveCheck::NOT_READY;
    case DriveProbe::NOT_WRITABLE:
      if (mode == DRIVE_WRITABLE) show_message(p, WRITE_PROTECTED_MESSAGE, "", 0);
      return DriveCheck::NOT_WRITABLE;
  }
  return DriveCheck::OTHER;
}

int make_drive_current(Program& p, int n) {
  dos::set_current_drive(p.dos, n - 1);
  return dos::get_current_drive(p.dos) == n - 1 ? 0 : -1;
}

int change_drive_and_directory(Program& p, const std::string& path) {
  int drive = path.size() >= 2 && path[1] == ':' ? drive_number(path[0]) : 0;
  if (int error = dos::change_directory(p.dos, path); error != dos::OK) return error;
  return drive ? make_drive_current(p, drive) : 0;
}

int change_to_listing_directory(Program& p, const std::string& list_dir) {
  std::string path = list_dir;
  if (!path.empty()) path.pop_back();
  if (!path.empty() && path.back() == ':') path += '\\';
  return change_drive_and_directory(p, path);
}

}  // namespace kavri
