// KAVMOUNT: entries separated by ';', each a drive letter, '=', a host directory and options
// after commas. Everything is checked here; mounting (which needs the host) is make_dos's.
#include "platform/dos/drive_table.h"

#include <cstring>

#include "platform/dos/cp932.h"

namespace dos {
namespace {

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
int drive_of(char c) {
  return (c & ~0x20) - 'A';
}

// "Y:\DIR\SUB" in upper case with backslashes, without a trailing backslash after a directory.
bool subst_target(const std::string& value, std::string& out) {
  if (value.size() < 3 || !is_letter(value[0]) || value[1] != ':' ||
      (value[2] != '\\' && value[2] != '/'))
    return false;
  out = sjis_upper(value);
  for (size_t i = 0; i < out.size(); i += sjis_char_length(out, i))
    if (out[i] == '/') out[i] = '\\';
  while (out.size() > 3 && out.back() == '\\') out.pop_back();
  return true;
}

bool network_share(const std::string& value, std::string& out) {
  if (value.size() < 5 || value[0] != '\\' || value[1] != '\\') return false;
  out = sjis_upper(value);
  while (out.size() > 2 && out.back() == '\\') out.pop_back();
  size_t sep = out.find('\\', 2);
  return sep != std::string::npos && sep > 2 && sep + 1 < out.size();
}

bool valid_label(const std::string& label) {
  if (label.empty() || label.size() > 11 || label[0] == ' ') return false;
  for (unsigned char c : label)
    if (c < 0x20 || std::strchr("\"*+./:;<=>?[\\]|", c)) return false;
  return true;
}

}  // namespace

bool parse_kavmount(const std::string& text, std::vector<MountSpec>& out, std::string& error) {
  out.clear();
  bool seen[DRIVE_LETTERS] = {};
  for (const std::string& entry : split(text, ';')) {
    if (entry.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "KAVMOUNT: " + why + " in \"" + entry + "\"";
      return false;
    };
    if (entry.size() < 2 || !is_letter(entry[0]) || entry[1] != '=')
      return fail("expected a drive letter and '='");
    MountSpec spec;
    spec.drive = drive_of(entry[0]);
    if (seen[spec.drive]) return fail("drive mounted twice");
    seen[spec.drive] = true;
    std::vector<std::string> fields = split(entry.substr(2), ',');
    spec.dir = fields[0];
    if (!spec.dir.empty() && spec.dir[0] != '/') return fail("the directory must be absolute");
    for (size_t i = 1; i < fields.size(); ++i) {
      const std::string& f = fields[i];
      size_t eq = f.find('=');
      std::string key = f.substr(0, eq);
      std::string value = eq == std::string::npos ? "" : f.substr(eq + 1);
      if (key == "ro" && eq == std::string::npos) {
        spec.read_only = true;
      } else if (key == "label" && eq != std::string::npos) {
        spec.label = sjis_upper(value);
        if (!valid_label(spec.label))
          return fail("a label has 1 to 11 characters a label may hold");
      } else if (key == "quota" && eq != std::string::npos) {
        if (value.empty() || value.size() > 19 ||
            value.find_first_not_of("0123456789") != std::string::npos)
          return fail("quota takes a number of bytes");
        spec.quota = std::stoull(value);
      } else if ((key == "subst" || key == "net") && spec.kind != MountKind::LOCAL) {
        return fail("a drive is either substituted or a network drive");
      } else if (key == "subst" && eq != std::string::npos) {
        if (!subst_target(value, spec.true_prefix))
          return fail("subst takes a path such as C:\\DIR");
        if (drive_of(spec.true_prefix[0]) == spec.drive)
          return fail("a drive cannot stand for itself");
        spec.kind = MountKind::SUBST;
      } else if (key == "net" && eq != std::string::npos) {
        if (!network_share(value, spec.true_prefix)) return fail("net takes \\\\SERVER\\SHARE");
        spec.kind = MountKind::NETWORK;
      } else {
        return fail("unknown option \"" + f + "\"");
      }
    }
    out.push_back(spec);
  }
  if (out.empty()) {
    error = "KAVMOUNT: no drive is mounted";
    return false;
  }
  return true;
}

}  // namespace dos
