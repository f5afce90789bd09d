// File control blocks: parsing a name into one (29h) and renaming through an extended FCB
// (17h) in the current directory of its drive, where '?' in the new name keeps the old
// name's character and the search attribute decides whether directories take part.
#include <sys/stat.h>

#include <cstring>

#include "platform/dos/cp932.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/entry_info.h"
#include "platform/dos/path_resolution.h"
#include "platform/dos/rename_host.h"
#include "platform/pc98/keyboard.h"
#include "text/sjis.h"

namespace dos {
namespace {

// Turns text into the fixed 11-byte name of a file control block and renames directory entries by
// such names. parse_filename runs parse_field for the name and again for the extension; both runs
// advance one index and raise one wildcard flag, and pos receives the stopping place. fcb_rename
// walks one listing of the directory and builds, checks and carries out each rename in turn. A
// failure ends the walk, and entries already renamed keep their new names.
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
// Control characters are tested first, which also keeps a zero byte from matching the terminator
// that strchr counts as part of its string.
bool ends_field(uint8_t c) {
  return c < 0x20 || std::strchr(" \t/\\\"[]<>|.:;,=+", c) != nullptr;
}

// Parses one field of width bytes into out; returns whether anything was given.
bool parse_field(const std::string& text, size_t& i, uint8_t* out, size_t width, bool& wild) {
  size_t j = 0;
  bool given = false;
  std::memset(out, ' ', width);
  while (i < text.size()) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    // Both bytes go in unexamined, since a Shift-JIS trail byte can equal a backslash or a
    // lower-case letter. With one column left the character is dropped and the field closed: seven
    // letters and a two-byte character give seven letters and a blank.
    if (text::is_lead_byte(c) && i + 1 < text.size()) {
      if (j + 2 <= width) {
        out[j++] = c;
        out[j++] = static_cast<uint8_t>(text[i + 1]);
      } else {
        j = width;
      }
      i += 2;
      given = true;
      continue;
    }
    if (ends_field(c)) break;
    given = true;
    ++i;
    if (c == '*') {
      wild = true;
      while (j < width) out[j++] = '?';
      continue;
    }
    if (c == '?') wild = true;
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (j < width) out[j++] = c;
  }
  return given;
}

}  // namespace

uint8_t parse_filename(Dos& dos, const std::string& text, size_t& pos, uint8_t options,
                       uint8_t* fcb) {
  pc98::note_activity(dos.machine);
  size_t i = pos;
  if (options & 0x01) {
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i < text.size() && std::strchr(":;,=+", text[i])) ++i;
    while (i < text.size() && is_blank(text[i])) ++i;
  }
  uint8_t result = 0;
  if (i + 1 < text.size() && text[i + 1] == ':' &&
      ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) {
    int drive = (text[i] & ~0x20) - 'A';
    // An unmounted drive does not stop the parsing: the FCB and pos are filled in as usual, and
    // 0xFF outranks the wildcard result at the end.
    if (!dos.drives[drive].mounted) result = 0xFF;
    fcb[0] = static_cast<uint8_t>(drive + 1);
    i += 2;
  } else if (!(options & 0x02)) {
    fcb[0] = 0;
  }
  bool wild = false;
  uint8_t name[8], ext[3];
  bool name_given, ext_given = false;
  size_t dots = 0;
  while (i + dots < text.size() && dots < 2 && text[i + dots] == '.') ++dots;
  if (dots && (i + dots == text.size() || ends_field(static_cast<uint8_t>(text[i + dots])))) {
    // "." and ".." are names of their own.
    std::memset(name, ' ', 8);
    name[0] = '.';
    ++i;
    if (i < text.size() && text[i] == '.') name[1] = '.', ++i;
    name_given = true;
    std::memset(ext, ' ', 3);
  } else {
    name_given = parse_field(text, i, name, 8, wild);
    if (i < text.size() && text[i] == '.') {
      ++i;
      ext_given = parse_field(text, i, ext, 3, wild);
    } else {
      std::memset(ext, ' ', 3);
    }
  }
  // parse_field blanks what it is not given, so without option 04h an absent name clears the one
  // in the FCB, and with it the old name stays. Option 08h does the same for the extension.
  if (name_given || !(options & 0x04)) std::memcpy(fcb + 1, name, 8);
  if (ext_given || !(options & 0x08)) std::memcpy(fcb + 9, ext, 3);
  pos = i;
  if (result == 0xFF) return result;
  return wild ? 1 : 0;
}

uint8_t fcb_rename(Dos& dos, ExtendedFcb& fcb) {
  pc98::note_activity(dos.machine);
  uint8_t search_attr = fcb.flag() == 0xFF ? fcb.attribute() : 0;
  int drive = fcb.drive() == 0 ? dos.current_drive : fcb.drive() - 1;
  if (check_drive_usable(dos, drive, true) || dos.drives[drive].read_only) return 0xFF;
  ResolvedPath cwd;
  std::string here = std::string(1, static_cast<char>('A' + drive)) + ":.";
  if (resolve_path(dos, here, ResolveOptions{}, cwd) != OK) return 0xFF;
  std::string host_dir = cwd.has_last ? cwd.host_path() : cwd.host_parent;
  if (host_dir.empty()) return 0xFF;
  int error = 0;
  auto snapshot = dos.listings.get(host_dir, error);
  if (!snapshot) return 0xFF;
  FcbName old_pattern, new_template;
  std::memcpy(old_pattern.data(), fcb.name(), 11);
  std::memcpy(new_template.data(), fcb.new_name(), 11);

  int renamed = 0;
  constexpr uint8_t EXCLUDABLE = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY;
  for (const ListedEntry& e : snapshot->entries()) {
    if (!pattern_matches(old_pattern, e.fcb)) continue;
    EntryInfo info;
    const std::string host_name_before = snapshot->host_name_of(e);
    std::string host = host_join(host_dir, host_name_before);
    if (!entry_info(host, host_name_before, dos.user, info)) continue;
    // One attribute of these three that the search did not ask for is enough to pass an entry
    // over; a hidden directory needs both bits in search_attr.
    if (info.attr & EXCLUDABLE & ~search_attr) continue;
    if (info.attr & ATTR_READ_ONLY) return 0xFF;
    FcbName made;
    // Template "NEW?    BAK" over "OLD1    TXT" makes "NEW1    BAK".
    for (size_t k = 0; k < made.size(); ++k)
      made[k] = new_template[k] == '?' ? e.fcb[k] : new_template[k];
    std::string new_name = name_of_fcb(made.data());
    ResolvedPath target;
    target.drive = drive;
    target.host_parent = host_dir;
    target.has_last = true;
    if (made[0] == ' ' || parse_component(new_name, false, target.last) != ComponentError::NONE)
      return 0xFF;
    auto now = dos.listings.get(host_dir, error);
    // The listing is asked for again because each rename changes the directory. A name already
    // taken, even by the entry being renamed, ends the call.
    if (!now || now->find(key_of(new_name))) return 0xFF;
    std::string host_name;
    if (host_name_for_new(dos, target, host_name) != OK) return 0xFF;
    int failed = rename_no_replace(host, host_join(host_dir, host_name));
    directory_changed(dos, host_dir);
    if (failed) return 0xFF;
    entry_made(dos, target, host_name);
    ++renamed;
  }
  return renamed ? 0 : 0xFF;
}

}  // namespace dos
