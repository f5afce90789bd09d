// DOS path resolution over the fuzz tree, mounted as local, read-only, substituted, network
// and medium-less drives. The input is a run of calls: an op byte (60h, 4Eh/4Fh with the next
// byte as attribute mask, 3Bh, 4300h, 0Eh with the next byte as drive), a length byte and the
// path. Canonical names are canonical (drive and backslashes, upper case, valid 8.3
// components, none "." or "..", within MS-DOS's lengths) and name themselves; every search hit
// is a valid name that the search pattern matches, within the attribute mask, and reachable
// under the searched directory with the same attributes; a directory that 3Bh enters is the
// current directory 47h gives, within its length, and can be searched; an entry 4300h reaches
// is found by a search for it.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_tree.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_startup.h"
#include "platform/dos/path_resolution.h"
#include "platform/dos/short_names.h"
#include "text/sjis.h"

namespace {

using fuzz_support::printable;

// A, N and B reach the same host files as a local drive, a share and a read-only mount of DIR,
// while C reaches DIR through A. D starts one ABCDEFGH down the chain, so paths through it go
// deeper than their own text shows. E has an empty directory and no substitution, which makes it
// the drive without a medium.
constexpr const char* MOUNTS =
    "A=@;B=@/DIR,ro,label=DATA;C=,subst=A:\\DIR;D=,subst=A:\\CHAIN\\ABCDEFGH;"
    "N=@,net=\\\\SERVER\\SHARE;E=";
// A search that never ends fails at this bound instead of hanging the run.
constexpr int MAX_HITS = 10000;

std::string drive_root(int drive) {
  return std::string(1, static_cast<char>('A' + drive)) + ":\\";
}

// The components after a canonical prefix, split at backslashes outside double-byte characters.
std::vector<std::string> components(std::string_view rest) {
  // Starting with one empty part means that a doubled or trailing backslash shows up as an empty
  // component: "A\\B" gives "A", "" and "B", which the caller rejects.
  std::vector<std::string> parts(1);
  // Stepping by whole characters keeps a 5Ch trail byte, as in 955Ch, from being taken for a
  // separator.
  for (size_t i = 0; i < rest.size(); i += text::char_length(rest, i)) {
    if (rest[i] == '\\')
      parts.emplace_back();
    else
      parts.back().append(rest.substr(i, text::char_length(rest, i)));
  }
  return parts;
}

void check_canonical_components(std::string_view rest, const std::string& name) {
  // A drive's root has nothing after its prefix, and components() would turn that into one empty
  // part and fail the check.
  if (rest.empty()) return;
  for (const std::string& part : components(rest)) {
    dos::PathComponent c;
    FUZZ_CHECK(!part.empty() && part != "." && part != "..",
               "a true name holds no empty, \".\" or \"..\" component: " + printable(name));
    // The name rebuilt from the parsed component must equal the text, so a component that parsing
    // shortens or alters fails too.
    FUZZ_CHECK(dos::parse_component(part, true, c) == dos::ComponentError::NONE && c.name() == part,
               "a true name's components are 8.3 names: " + printable(name));
    FUZZ_CHECK(text::ascii_upper(part) == part, "a true name is upper case: " + printable(name));
  }
}

// A path that DOS refuses is no failure; the rules hold only for names that get_true_name gives.
void true_name(dos::Dos& d, const std::string& path) {
  std::string name;
  if (dos::get_true_name(d, path, name) != dos::OK) return;
  std::string_view rest;
  const int drive = dos::drive_prefix(path, d.current_drive, rest);
  const dos::Drive& drv = d.drives[drive];
  using Kind = decltype(drv.kind);
  // On C, which stands for A:\DIR, the path C:\SUB must give a name starting with A:\DIR, not C:\.
  const std::string prefix = drv.kind == Kind::LOCAL ? drive_root(drive) : drv.true_prefix;
  FUZZ_CHECK(name.rfind(prefix, 0) == 0, "a true name starts with its drive's root: " +
                                             printable(path) + " -> " + printable(name));
  std::string_view tail = std::string_view(name).substr(prefix.size());
  // A local prefix ends in a backslash, but one such as A:\DIR does not. Only one separator is
  // dropped, so a doubled one still shows up as an empty component.
  if (!tail.empty() && tail[0] == '\\') tail.remove_prefix(1);
  check_canonical_components(tail, name);
  FUZZ_CHECK(tail.size() <= dos::ENTRY_PATH_MAX - 3, "a true name stays within MS-DOS's lengths");
  if (drv.kind == Kind::NETWORK) return;  // a share's name is no path of this machine
  std::string again;
  // For a substituted drive this second call goes through the drive that the name leads to, so
  // both routes must agree.
  FUZZ_CHECK(dos::get_true_name(d, name, again) == dos::OK && again == name,
             "a true name is its own true name: " + printable(name) + " -> " + printable(again));
}

void search(dos::Dos& d, const std::string& spec, uint8_t mask) {
  dos::SearchBlock block{};
  dos::set_dta(d, &block);
  int e = dos::find_first(d, spec, mask);
  // Finding nothing is a valid outcome, but the transfer area must be unset first because block
  // ends with this function.
  if (e != dos::OK) {
    dos::set_dta(d, nullptr);
    return;
  }
  // cut ends up just past the last separator or the drive's colon, so dir + name is a usable path.
  // "B:SUB\*.*" splits into "B:SUB\" and "*.*", and "C:*.*" into "C:" and "*.*".
  size_t cut = spec.size() >= 2 && spec[1] == ':' ? 2 : 0;
  for (size_t i = cut; i < spec.size(); i += text::char_length(spec, i))
    if (spec[i] == '\\' || spec[i] == '/') cut = i + 1;
  const std::string dir = spec.substr(0, cut);
  dos::PathComponent pattern_part;
  FUZZ_CHECK(
      dos::parse_component(spec.substr(cut), true, pattern_part) == dos::ComponentError::NONE,
      "a search runs only for a valid pattern");
  const dos::FcbName pattern = dos::pattern_of(pattern_part);
  // 1Eh keeps the hidden, system, label and directory bits and drops read-only and archive, so a
  // mask of 29h still counts as a search for the label alone.
  const uint8_t search_bits = mask & 0x1E;
  int hits = 0;
  for (; e == dos::OK; e = dos::find_next(d)) {
    FUZZ_CHECK(++hits <= MAX_HITS, "a search ends");
    const uint8_t* r = block.data() + dos::FIND_RECORD_OFFSET;
    const char* raw = dos::record_name(r);
    // This must come before the std::string is built, which reads up to the first NUL.
    FUZZ_CHECK(std::memchr(raw, 0, 13) != nullptr, "a hit's name ends within its 13 bytes");
    const std::string name = raw;
    const uint8_t attr = dos::record_attr(r);
    FUZZ_CHECK(!name.empty(), "a hit has a name");
    // A label is no directory entry that a path can reach, so the name and attribute checks below
    // do not apply to it.
    if (attr & dos::ATTR_VOLUME) {
      FUZZ_CHECK(mask & dos::ATTR_VOLUME, "a label is found only when asked for");
      continue;
    }
    FUZZ_CHECK(search_bits != dos::ATTR_VOLUME, "a search for the label alone finds only it");
    // With mask 02h, a hidden directory (12h) leaves 10h here and fails. Read-only and archive are
    // not tested, as they exclude no entry.
    FUZZ_CHECK((attr & (dos::ATTR_HIDDEN | dos::ATTR_SYSTEM | dos::ATTR_DIRECTORY) & ~mask) == 0,
               "a hit's attributes are within the mask: " + printable(name));
    FUZZ_CHECK(dos::pattern_matches(pattern, dos::fcb_form(name)),
               "a hit matches the pattern: " + printable(spec) + " -> " + printable(name));
    if (name == "." || name == "..") continue;
    dos::PathComponent c;
    FUZZ_CHECK(dos::parse_component(name, false, c) == dos::ComponentError::NONE,
               "a hit's name is a valid 8.3 name: " + printable(name));
    uint16_t reached = 0;
    // find_next continues from the state in this block, so the attribute call made between two
    // hits must not disturb it.
    const dos::SearchBlock saved = block;
    const int got = dos::get_attributes(d, dir + name, reached);
    FUZZ_CHECK(
        got == dos::OK && reached == attr,
        "a hit is reached under its directory with its attributes: " + printable(dir + name));
    FUZZ_CHECK(block == saved, "4300h leaves the transfer area alone");
  }
  FUZZ_CHECK(e == dos::ERROR_NO_MORE_FILES, "a search ends with no more files");
  FUZZ_CHECK(dos::find_next(d) == dos::ERROR_NO_MORE_FILES, "an ended search stays ended");
  dos::set_dta(d, nullptr);
}

// The new directory stays in d, so later relative paths in the same input resolve from it.
void change_dir(dos::Dos& d, const std::string& path) {
  if (dos::change_directory(d, path) != dos::OK) return;
  std::string_view rest;
  const int drive = dos::drive_prefix(path, d.current_drive, rest);
  std::string cwd;
  // Function 47h counts drives from 1 and takes 0 as the current one, hence drive + 1.
  FUZZ_CHECK(dos::get_current_directory(d, drive + 1, cwd) == dos::OK,
             "the drive entered has a current directory");
  FUZZ_CHECK(cwd.size() <= dos::DIRECTORY_PATH_MAX, "a current directory stays within its limit");
  check_canonical_components(cwd, cwd);
  using Kind = decltype(d.drives[drive].kind);
  // Other kinds give a true name that starts with their prefix, so comparing with the drive's own
  // root holds only for local drives.
  if (d.drives[drive].kind == Kind::LOCAL) {
    std::string name;
    const std::string here = std::string(1, static_cast<char>('A' + drive)) + ":.";
    FUZZ_CHECK(dos::get_true_name(d, here, name) == dos::OK && name == drive_root(drive) + cwd,
               "the current directory is where \".\" leads: " + printable(name));
  }
  dos::SearchBlock block{};
  dos::set_dta(d, &block);
  // The separator is added only below the root: "DIR" gives "A:\DIR\*.*", while an empty cwd gives
  // "A:\*.*".
  const int e =
      dos::find_first(d, drive_root(drive) + cwd + (cwd.empty() ? "" : "\\") + "*.*", 0x37);
  FUZZ_CHECK(e == dos::OK || e == dos::ERROR_NO_MORE_FILES,
             "the directory entered can be searched: " + printable(cwd));
  dos::set_dta(d, nullptr);
}

void attributes(dos::Dos& d, const std::string& path) {
  uint16_t attr = 0;
  if (dos::get_attributes(d, path, attr) != dos::OK) return;
  size_t cut = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  for (size_t i = cut; i < path.size(); i += text::char_length(path, i))
    if (path[i] == '\\' || path[i] == '/') cut = i + 1;
  const std::string last = path.substr(cut);
  if (last.empty() || dos::is_dot_component(last)) return;  // a root or a dot name
  dos::SearchBlock block{};
  dos::set_dta(d, &block);
  // 37h asks for hidden, system and directory entries but leaves out the label bit (08h), so a
  // label cannot be the first hit in place of the entry.
  FUZZ_CHECK(dos::find_first(d, path, 0x37) == dos::OK &&
                 dos::record_attr(block.data() + dos::FIND_RECORD_OFFSET) == attr,
             "an entry 4300h reaches is found by a search for it: " + printable(path));
  dos::set_dta(d, nullptr);
}

}  // namespace

// One Dos serves the whole input, so directory and drive changes carry over to later calls. The
// bytes 01h 37h 03h followed by "*.*" run one search for "*.*" with mask 37h.
FUZZ_ENTRY {
  fuzz_support::InputReader in(data, size);
  pc98::Machine machine;
  std::unique_ptr<dos::Dos> made = fuzz_support::fuzz_dos_over_tree(machine, MOUNTS);
  dos::Dos& d = *made;
  while (!in.empty()) {
    const uint8_t op = in.byte() % 5;
    const uint8_t arg = op == 1 || op == 4 ? in.byte() : 0;
    // The path is read for a drive change too, where it goes unused, so each op has its length
    // byte and path in the same place.
    const std::string path(in.bytes(in.byte()));
    switch (op) {
      case 0:
        true_name(d, path);
        break;
      case 1:
        search(d, path, arg);
        break;
      case 2:
        change_dir(d, path);
        break;
      case 3:
        attributes(d, path);
        break;
      case 4:
        dos::set_current_drive(d, arg % dos::DRIVE_LETTERS);
        break;
    }
  }
  return 0;
}
