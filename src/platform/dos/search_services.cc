// Find first / next (4Eh, 4Fh) and the transfer area (1Ah, 2Fh). The 21 reserved bytes of
// the search block: drive + 1, the 11-byte template, the mask, the search id (4 bytes) and
// the block's own position in the search (4 bytes). A search goes through the volume label
// (root only, mask 08h), "." and ".." (subdirectories only), then the entries in host-name
// order, each checked against the template and the attribute mask when it is reached. An
// entry is looked up on the host only when its name and entry type leave it a hit.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/cp932.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/entry_info.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/path_resolution.h"
#include "platform/pc98/keyboard.h"

namespace dos {
namespace {

constexpr int STATE_DRIVE = 0, STATE_TEMPLATE = 1, STATE_MASK = 12, STATE_ID = 13,
              STATE_POSITION = 17;
constexpr uint8_t MASK_BITS = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_VOLUME | ATTR_DIRECTORY;

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void fill_record(SearchBlock& block, uint8_t attr, uint16_t time, uint16_t date, uint32_t size,
                 const std::string& name) {
  uint8_t* r = block.data() + FIND_RECORD_OFFSET;
  r[0] = attr;
  r[1] = static_cast<uint8_t>(time), r[2] = static_cast<uint8_t>(time >> 8);
  r[3] = static_cast<uint8_t>(date), r[4] = static_cast<uint8_t>(date >> 8);
  put32(r + 5, size);
  std::memset(r + 9, 0, 13);
  std::memcpy(r + 9, name.data(), std::min<size_t>(name.size(), 12));
}

// The same for an entry's DOS name in the 11-byte form, written as name_of_fcb writes it
// (blanks dropped from the ends of both parts) without making a string of it: every hit of a
// search passes here.
void fill_record(SearchBlock& block, uint8_t attr, uint16_t time, uint16_t date, uint32_t size,
                 const FcbName& fcb) {
  uint8_t* r = block.data() + FIND_RECORD_OFFSET;
  r[0] = attr;
  r[1] = static_cast<uint8_t>(time), r[2] = static_cast<uint8_t>(time >> 8);
  r[3] = static_cast<uint8_t>(date), r[4] = static_cast<uint8_t>(date >> 8);
  put32(r + 5, size);
  uint8_t* name = r + 9;
  std::memset(name, 0, 13);
  size_t base = 8, ext = 3;
  while (base > 0 && fcb[base - 1] == ' ') --base;
  while (ext > 0 && fcb[8 + ext - 1] == ' ') --ext;
  std::memcpy(name, fcb.data(), base);
  if (ext > 0) {
    name[base] = '.';
    std::memcpy(name + base + 1, fcb.data() + 8, ext);
  }
}

bool dir_times(const std::string& host_dir, uint16_t& time, uint16_t& date) {
  struct stat st {};
  if (stat(host_dir.c_str(), &st) != 0) return false;
  pack_dos_time(st.st_mtime, time, date);
  return true;
}

FcbName label_fcb(const std::string& label) {
  FcbName f;
  f.fill(' ');
  for (size_t i = 0; i < label.size() && i < f.size(); ++i) f[i] = static_cast<uint8_t>(label[i]);
  return f;
}

const std::string& label_of(const Dos& dos, int drive) {
  const Drive& d = dos.drives[drive];
  if (d.label.empty() && d.kind == MountKind::SUBST) {
    int target = (d.true_prefix[0] & ~0x20) - 'A';
    if (target >= 0 && target < DRIVE_LETTERS) return dos.drives[target].label;
  }
  return d.label;
}

// True when the name and the entry type alone rule the entry out: an attribute it surely
// has that the mask leaves out, or a required one it surely lacks.
bool ruled_out_by_type(uint8_t type, const char* host_name, uint8_t mask, uint8_t required) {
  uint8_t on = 0, off = ATTR_VOLUME;
  (host_name[0] == '.' ? on : off) |= ATTR_HIDDEN;
  switch (type) {
    case DT_REG:
      on |= ATTR_ARCHIVE;
      off |= ATTR_DIRECTORY | ATTR_SYSTEM | ATTR_LINK;
      break;
    case DT_DIR:
      on |= ATTR_DIRECTORY;
      off |= ATTR_ARCHIVE | ATTR_SYSTEM | ATTR_LINK;
      break;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
      on |= ATTR_SYSTEM;
      off |= ATTR_DIRECTORY | ATTR_ARCHIVE | ATTR_LINK;
      break;
    case DT_LNK:
      on |= ATTR_LINK;
      break;
    default:  // the host did not say
      break;
  }
  return (on & MASK_BITS & ~mask) != 0 || (required & off) != 0;
}

// What the reading alone tells of an entry of a directory that can be read but not searched,
// whose entries the host will not describe: directory or file from the entry type, size 0,
// the directory's own time.
EntryInfo known_from_reading(const DirListing& listing, const ListedEntry& e,
                             const char* host_name) {
  EntryInfo info;
  switch (e.type) {
    case DT_DIR:
      info.attr = ATTR_DIRECTORY;
      info.is_dir = true;
      break;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
      info.attr = ATTR_SYSTEM;
      break;
    case DT_LNK:
      info.attr = ATTR_LINK | ATTR_ARCHIVE;
      info.is_link = true;
      break;
    default:
      info.attr = ATTR_ARCHIVE;
      break;
  }
  if (host_name[0] == '.') info.attr |= ATTR_HIDDEN;
  pack_dos_time(listing.mtime.tv_sec, info.time, info.date);
  return info;
}

// Moves the search of block to its next hit from the block's position.
int step(Dos& dos, SearchBlock& block) {
  const LiveSearch* s = dos.searches.find(get32(block.data() + STATE_ID));
  if (!s) return ERROR_NO_MORE_FILES;
  uint8_t m = s->mask & MASK_BITS;
  uint32_t position = get32(block.data() + STATE_POSITION);
  uint32_t label_items = s->label ? 1 : 0;
  uint32_t dot_items = s->dots ? 2 : 0;
  const DirListing& listing = *s->listing;
  uint32_t end = m == ATTR_VOLUME ? label_items
                                  : label_items + dot_items + static_cast<uint32_t>(listing.size());
  for (uint32_t i = position; i < end; ++i) {
    put32(block.data() + STATE_POSITION, i + 1);
    if (i < label_items) {
      if (!pattern_matches(s->pattern, label_fcb(s->label_name))) continue;
      uint16_t time = 0, date = 0;
      dir_times(s->host_dir, time, date);
      fill_record(block, ATTR_VOLUME, time, date, 0, name_of_fcb(label_fcb(s->label_name).data()));
      return OK;
    }
    if (i < label_items + dot_items) {
      bool parent = i - label_items == 1;
      std::string name = parent ? ".." : ".";
      if ((ATTR_DIRECTORY & ~m) || !pattern_matches(s->pattern, fcb_form(name))) continue;
      uint16_t time = 0, date = 0;
      if (!dir_times(parent ? s->host_parent : s->host_dir, time, date)) continue;
      fill_record(block, ATTR_DIRECTORY, time, date, 0, name);
      return OK;
    }
    const ListedEntry& e = listing.entries()[i - label_items - dot_items];
    if (!pattern_matches(s->pattern, e.fcb)) continue;
    const char* host_name = listing.host_name_of(e);
    if (ruled_out_by_type(e.type, host_name, m, s->required)) continue;
    EntryInfo info;
    int dir_fd = dos.search_dir.open(s->host_dir, listing.dev, listing.ino);
    bool there = dir_fd >= 0
                     ? entry_info_at(dir_fd, host_name, dos.user, info, &dos.search_times)
                     : entry_info(host_join(s->host_dir, host_name), host_name, dos.user, info);
    if (!there && errno != EACCES) continue;  // gone since the reading
    if (!there) info = known_from_reading(listing, e, host_name);
    if ((info.attr & MASK_BITS & ~m) || (info.attr & s->required) != s->required) continue;
    fill_record(block, info.attr, info.time, info.date, info.size, e.fcb);
    return OK;
  }
  put32(block.data() + STATE_POSITION, end);
  return ERROR_NO_MORE_FILES;
}

}  // namespace

void set_dta(Dos& dos, SearchBlock* block) {
  pc98::note_activity(dos.machine);
  dos.dta = block ? block : &dos.default_dta;
}

SearchBlock* get_dta(Dos& dos) {
  pc98::note_activity(dos.machine);
  return dos.dta;
}

int find_first(Dos& dos, const std::string& spec, uint16_t attr_mask) {
  return find_first_required(dos, spec, attr_mask, 0);
}

int find_first_required(Dos& dos, const std::string& spec, uint16_t attr_mask, uint8_t required) {
  pc98::note_activity(dos.machine);
  SearchBlock& block = *dos.dta;
  std::memset(block.data(), 0, FIND_RECORD_OFFSET);

  // The pattern is what follows the last separator (or the drive's colon).
  size_t cut = spec.size() >= 2 && spec[1] == ':' ? 2 : 0;
  for (size_t i = cut; i < spec.size(); i += text::char_length(spec, i))
    if (spec[i] == '\\' || spec[i] == '/') cut = i + 1;
  std::string dir_text = spec.substr(0, cut);
  std::string pattern_text = spec.substr(cut);

  ResolvedPath r;
  ResolveOptions o;
  o.last_error = ERROR_PATH_NOT_FOUND;
  if (int e = resolve_path(dos, dir_text, o, r)) return e;
  std::string host_dir = r.host_path();
  struct stat st {};
  if (r.has_last && (!r.exists || stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    return ERROR_PATH_NOT_FOUND;
  std::vector<std::string> parts = r.dos_parts();
  if (joined_dos_length(parts) > DIRECTORY_PATH_MAX) return ERROR_PATH_NOT_FOUND;

  PathComponent component;
  if (pattern_text.empty()) return ERROR_NO_MORE_FILES;
  if (parse_component(pattern_text, true, component) != ComponentError::NONE)
    return ERROR_FILE_NOT_FOUND;

  LiveSearch s;
  int error = 0;
  // The directory's stat, just taken, is the one its reading is checked against.
  s.listing =
      r.has_last ? dos.listings.get(host_dir, st, error) : dos.listings.get(host_dir, error);
  // A subdirectory the host will not let be read still has its "." and "..": the parent is
  // known, so a listing of it leads back.
  if (!s.listing && error == EACCES && !parts.empty()) s.listing = std::make_shared<DirListing>();
  if (!s.listing) return dos_error_of(error, ERROR_PATH_NOT_FOUND);
  s.host_dir = host_dir;
  s.host_parent = r.has_last ? r.host_parent : host_dir;
  s.pattern = pattern_of(component);
  s.mask = static_cast<uint8_t>(attr_mask);
  s.required = required;
  s.drive = r.drive;
  uint8_t m = s.mask & MASK_BITS;
  const std::string& label = label_of(dos, r.drive);
  // The label lives in the root; a search for the label alone finds it from anywhere.
  s.label = !label.empty() && (m & ATTR_VOLUME) && (m == ATTR_VOLUME || parts.empty()) &&
            (required & ~ATTR_VOLUME) == 0;
  s.label_name = label;
  // Network redirectors return no "." and ".." entries; local and substituted drives do.
  s.dots = !parts.empty() && dos.drives[r.drive].kind != MountKind::NETWORK &&
           (required & ~ATTR_DIRECTORY) == 0;
  if (m == ATTR_VOLUME) s.host_dir = dos.drives[r.drive].host_root;

  block[STATE_DRIVE] = static_cast<uint8_t>(r.drive + 1);
  std::memcpy(block.data() + STATE_TEMPLATE, s.pattern.data(), s.pattern.size());
  block[STATE_MASK] = s.mask;
  put32(block.data() + STATE_ID, dos.searches.add(std::move(s)));
  put32(block.data() + STATE_POSITION, 0);
  return step(dos, block);
}

int find_next(Dos& dos) {
  pc98::note_activity(dos.machine);
  return step(dos, *dos.dta);
}

}  // namespace dos
