// Scans step over double-byte characters whole, so a trail byte 5Ch is never a separator.
#include "fileops/rename_paths.h"

#include "fileops/drive_state.h"
#include "listing/path_scan.h"
#include "platform/dos/dos.h"
#include "text/sjis.h"

namespace kavri {

// "longfilename.text" becomes "longfile.tex" and "a.b.c" stays as it is, since a later dot counts
// among the three bytes kept. A final dot is kept too.
void normalize_short_name(std::string& name) {
  const size_t dot = name.find('.');
  if (dot == std::string::npos) {
    if (name.size() > 8) name.resize(8);
    return;
  }
  std::string result = name.substr(0, dot < 8 ? dot : 8) + ".";
  result += name.substr(dot + 1, 3);
  name = result;
}

// The result points into path, so path must outlive it. A path ending in a separator gives an
// empty component.
std::string_view last_path_component(std::string_view path) {
  return path.substr(last_separator(path, true) + 1);  // npos + 1 is the whole path
}

void upper_case_path(std::string& path) {
  for (size_t i = 0; i < path.size(); i += text::char_length(path, i)) {
    // A trail byte can have the value of a small letter, and changing it would turn the character
    // into another.
    if (text::char_length(path, i) == 2) continue;
    char& c = path[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '/') c = '\\';
  }
}

int get_drive_directory(Program& p, char letter, std::string& out) {
  out.clear();
  int drive = 0;
  if (letter != '\0') {
    out = std::string(1, letter) + ":";
    drive = drive_number(letter);
  }
  out += '\\';
  std::string rest;
  // On failure out already holds the drive and backslash, so callers must test the result before
  // using it.
  if (dos::get_current_directory(p.dos, drive, rest) != dos::OK) return -1;
  out += rest;
  return 0;
}

}  // namespace kavri
