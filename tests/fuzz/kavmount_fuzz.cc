// KAVMOUNT, parsed and mounted. The input is a KAVMOUNT value ("@" standing for the root of
// the fuzz tree). A value that parses gives distinct drives with well-formed fields, and
// written out again it parses to the same mounts (and with any 64-bit quota); one that does not
// gives one short line that shows no control character. make_dos agrees with the parser; the drives
// it mounts each lead to a directory, give their canonical root name, and can be searched.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_tree.h"
#include "platform/dos/cp932.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_startup.h"
#include "platform/dos/drive_table.h"

namespace {

using dos::MountSpec;
using fuzz_support::printable;

// Longest a message may grow whatever the input: its words and two values cut short, each
// character of them perhaps written as \xNN.
constexpr size_t MESSAGE_MAX = 512;

void check_message(const std::string& error) {
  FUZZ_CHECK(error.rfind("KAVMOUNT: ", 0) == 0, "a message names KAVMOUNT: " + printable(error));
  FUZZ_CHECK(error.size() <= MESSAGE_MAX, "a message stays short: " + printable(error));
  for (unsigned char c : error)
    FUZZ_CHECK(c >= 0x20 && c != 0x7F, "a message shows no control character: " + printable(error));
}

std::string written_out(const std::vector<MountSpec>& specs) {
  std::string text;
  for (const MountSpec& s : specs) {
    using Kind = decltype(s.kind);
    if (!text.empty()) text += ';';
    text += static_cast<char>('A' + s.drive);
    text += '=' + s.dir;
    if (s.read_only) text += ",ro";
    // The label is held in Shift-JIS; KAVMOUNT gives it in the host's text.
    std::string label;
    if (!s.label.empty())
      text += ",label=" + (dos::cp932_to_host(s.label, label) ? label : s.label);
    if (s.quota) text += ",quota=" + std::to_string(*s.quota);
    if (s.kind == Kind::SUBST) text += ",subst=" + s.true_prefix;
    if (s.kind == Kind::NETWORK) text += ",net=" + s.true_prefix;
  }
  return text;
}

bool same(const MountSpec& a, const MountSpec& b) {
  return a.drive == b.drive && a.dir == b.dir && a.read_only == b.read_only && a.label == b.label &&
         a.quota == b.quota && a.kind == b.kind && a.true_prefix == b.true_prefix;
}

void check_specs(const std::vector<MountSpec>& specs) {
  FUZZ_CHECK(!specs.empty(), "a KAVMOUNT that parses mounts a drive");
  bool seen[dos::DRIVE_LETTERS] = {};
  for (const MountSpec& s : specs) {
    using Kind = decltype(s.kind);
    FUZZ_CHECK(s.drive >= 0 && s.drive < dos::DRIVE_LETTERS && !seen[s.drive],
               "each drive letter is mounted once");
    seen[s.drive] = true;
    FUZZ_CHECK(s.dir.empty() || s.dir[0] == '/', "a drive's directory is absolute");
    FUZZ_CHECK(s.label.size() <= 11, "a label holds at most 11 bytes");
    const std::string& p = s.true_prefix;
    if (s.kind == Kind::SUBST) {
      FUZZ_CHECK(p.size() >= 3 && p[0] >= 'A' && p[0] <= 'Z' && p[1] == ':' && p[2] == '\\',
                 "a substituted drive leads to a path X:\\...: " + printable(p));
      FUZZ_CHECK(p[0] - 'A' != s.drive, "a drive never stands for itself");
      FUZZ_CHECK(p.size() == 3 || p.back() != '\\', "a substituted path has no trailing '\\'");
    } else if (s.kind == Kind::NETWORK) {
      FUZZ_CHECK(p.size() >= 5 && p[0] == '\\' && p[1] == '\\', "a share is \\\\SERVER\\SHARE");
    } else {
      FUZZ_CHECK(p.empty(), "a local drive has no canonical prefix");
    }
  }
}

void check_mounted(dos::Dos& d, const std::vector<MountSpec>& specs) {
  FUZZ_CHECK(d.current_drive >= 0 && d.current_drive < dos::DRIVE_LETTERS &&
                 d.drives[d.current_drive].mounted,
             "the current drive is mounted");
  for (const MountSpec& s : specs) {
    using Kind = decltype(s.kind);
    const dos::Drive& drive = d.drives[s.drive];
    FUZZ_CHECK(drive.mounted, "every drive of KAVMOUNT is mounted");
    const std::string root = std::string(1, static_cast<char>('A' + s.drive)) + ":\\";
    std::string name;
    FUZZ_CHECK(dos::get_true_name(d, root, name) == dos::OK, "a drive's root has a true name");
    if (s.kind == Kind::LOCAL)
      FUZZ_CHECK(name == root, "a local drive's root is its own true name: " + printable(name));
    else
      FUZZ_CHECK(name.rfind(s.true_prefix, 0) == 0,
                 "a drive's true name starts with what it stands for: " + printable(name));
    if (drive.no_medium()) continue;
    struct stat st {};
    FUZZ_CHECK(
        drive.host_root[0] == '/' && stat(drive.host_root.c_str(), &st) == 0 && S_ISDIR(st.st_mode),
        "a drive with a medium leads to a host directory");
    dos::SearchBlock block{};
    dos::set_dta(d, &block);
    int hits = 0;
    for (int e = dos::find_first(d, root + "*.*", 0x37); e == dos::OK; e = dos::find_next(d))
      FUZZ_CHECK(++hits < 100000, "a search of a drive's root ends");
    dos::set_dta(d, nullptr);
  }
}

}  // namespace

FUZZ_ENTRY {
  const std::string text =
      fuzz_support::with_tree_root(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<MountSpec> specs;
  std::string error;
  const bool parsed = dos::parse_kavmount(text, specs, error);
  if (parsed) {
    check_specs(specs);
    std::vector<MountSpec> again;
    const std::string out = written_out(specs);
    FUZZ_CHECK(dos::parse_kavmount(out, again, error),
               "mounts written out parse again: " + printable(out) + " " + printable(error));
    FUZZ_CHECK(again.size() == specs.size(), "mounts written out give the same drives");
    for (size_t i = 0; i < specs.size(); ++i)
      FUZZ_CHECK(same(specs[i], again[i]),
                 "mounts written out give the same drives: " + printable(out));
    // Every 64-bit number is a quota: the first drive again with one taken from the input.
    uint64_t quota = 0;
    for (size_t i = 0; i < size && i < 8; ++i) quota = quota << 8 | data[size - 1 - i];
    std::vector<MountSpec> with_quota = {specs[0]};
    with_quota[0].quota = quota;
    const std::string quota_text = written_out(with_quota);
    FUZZ_CHECK(dos::parse_kavmount(quota_text, again, error) && again[0].quota == quota,
               "a quota takes every 64-bit number: " + printable(quota_text));
  } else {
    check_message(error);
  }

  pc98::Machine machine;
  dos::DosOptions options;
  options.kavmount = text;
  options.host_cwd = fuzz_support::fuzz_tree().root();
  std::string made_error;
  std::unique_ptr<dos::Dos> d = dos::make_dos(machine, options, made_error);
  if (!d) {
    FUZZ_CHECK(!text.empty(), "without KAVMOUNT the default mounting works");
    check_message(made_error);
    return 0;
  }
  FUZZ_CHECK(parsed || text.empty(), "make_dos mounts only what parses");
  check_mounted(*d, specs);
  return 0;
}
