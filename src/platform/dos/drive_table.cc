// KAVMOUNT: entries separated by ';', each a drive letter, '=', a host directory and options
// after commas. Everything is checked here; mounting (which needs the host) is make_dos's.
#include "platform/dos/drive_table.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/dos/cp932.h"
#include "text/utf8.h"

namespace dos {
namespace {

// Turns the KAVMOUNT text into MountSpec entries, or into one sentence about the first fault
// found. parse_kavmount splits the text at ';' and each entry at ',', then passes option values to
// small checkers for labels, quotas, subst= targets and network shares. These judge the form of a
// value and never look at the host. quoted makes values fit to show in the messages. After a
// failure the output list may still hold the entries before the bad one, so the return value
// decides whether to use it.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    // Empty pieces are kept, so "a;;b" gives "a", "" and "b", and even an empty text gives one
    // part. parse_kavmount relies on that when it takes fields[0].
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Clearing bit 20h folds lower case into upper, so 'c' (63h) and 'C' (43h) both give 2. The
// argument must have passed is_letter: other characters give numbers outside 0 to 25, which would
// index past the drive arrays.
int drive_of(char c) {
  return (c & ~0x20) - 'A';
}

// "Y:\DIR\SUB" in upper case with backslashes, without a trailing backslash after a directory.
bool subst_target(const std::string& value, std::string& out) {
  if (value.size() < 3 || !is_letter(value[0]) || value[1] != ':' ||
      (value[2] != '\\' && value[2] != '/'))
    return false;
  // Trailing backslashes are removed down to three characters, which keeps the root: "c:/work/"
  // becomes "C:\WORK", while "c:/" becomes "C:\".
  out = text::ascii_upper(value);
  for (size_t i = 0; i < out.size(); i += text::char_length(out, i))
    if (out[i] == '/') out[i] = '\\';
  while (out.size() > 3 && out.back() == '\\') out.pop_back();
  return true;
}

bool network_share(const std::string& value, std::string& out) {
  if (value.size() < 5 || value[0] != '\\' || value[1] != '\\') return false;
  out = text::ascii_upper(value);
  while (out.size() > 2 && out.back() == '\\') out.pop_back();
  // The search starts behind the two leading backslashes. For "\\SRV\PUB" it finds position 5,
  // with a server before it and a share after it. "\\SRV\" has lost its last backslash by now, so
  // nothing is found and it is refused.
  size_t sep = out.find('\\', 2);
  return sep != std::string::npos && sep > 2 && sep + 1 < out.size();
}

// Why a label (CP932, upper case) cannot be used, "" when it can.
std::string label_fault(const std::string& label) {
  if (label.empty()) return "is empty; a label has 1 to 11 bytes";
  if (label.size() > LABEL_BYTES_MAX)
    return "has " + std::to_string(label.size()) + " bytes; a label has at most 11";
  if (label[0] == ' ') return "begins with a blank, which a label cannot";
  for (size_t i = 0; i < label.size(); i += text::char_length(label, i)) {
    // Unsigned, because bytes from 80h up would be negative in a signed char and pass for control
    // characters.
    unsigned char c = static_cast<unsigned char>(label[i]);
    if (text::char_length(label, i) == 1 &&
        (c < 0x20 || c == 0x7F || std::strchr("\"*+./:;<=>?[\\]|", c)))
      return "holds " + quoted(label.substr(i, 1)) + ", which a label cannot hold";
  }
  return "";
}

// A number of bytes in decimal, up to the largest 64-bit number.
bool parse_quota(const std::string& text, uint64_t& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = 0;
  for (char c : text) {
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests for overflow before multiplying. After 1844674407370955161 a digit 5 is accepted, as
    // (UINT64_MAX - 5) / 10 is that same number; with a digit 6 the limit is one lower and the
    // text is refused.
    if (out > (UINT64_MAX - digit) / 10) return false;
    out = out * 10 + digit;
  }
  return true;
}

}  // namespace

std::string quoted(std::string_view value) {
  constexpr size_t SHOWN_MAX = 48;  // bytes of the value
  std::string out = "\"";
  size_t shown = 0;
  for (size_t i = 0; i < value.size();) {
    // The limit is tested before a character is added, so the last one may run past it: 47 bytes
    // and a three-byte character show 50. A value of exactly 48 bytes ends the loop first and gets
    // no "...".
    if (shown >= SHOWN_MAX) {
      out += "...";
      break;
    }
    // A well-formed UTF-8 character shows as itself; a control character, and any byte that
    // begins no character (Shift-JIS, Latin-1, a broken sequence), as \xNN: the message stays
    // valid text and the cut falls between characters.
    char32_t code = 0;
    const size_t n = text::decode_utf8(value, i, code);
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (n > 1 || (n == 1 && c >= 0x20 && c != 0x7F)) {
      out.append(value.substr(i, n));
      i += n;
      shown += n;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
      // One byte is consumed, so decoding starts afresh at the next byte after a broken sequence.
      ++i;
      ++shown;
    }
  }
  return out + "\"";
}

std::string drive_name(int drive) {
  return std::string(1, static_cast<char>('A' + drive)) + ":";
}

bool parse_kavmount(const std::string& text, std::vector<MountSpec>& out, std::string& error) {
  out.clear();
  bool seen[DRIVE_LETTERS] = {};
  for (const std::string& entry : split(text, ';')) {
    // Skipping empty pieces lets the text end in ';' or hold two in a row.
    if (entry.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "KAVMOUNT: " + why + ".";
      return false;
    };
    if (entry.size() < 2 || !is_letter(entry[0]) || entry[1] != '=')
      return fail(quoted(entry) + " does not begin with a drive letter and \"=\"");
    MountSpec spec;
    spec.drive = drive_of(entry[0]);
    const std::string drive = drive_name(spec.drive);
    if (seen[spec.drive]) return fail("drive " + drive + " is mounted twice");
    seen[spec.drive] = true;
    // The split knows no quoting, so neither a directory nor an option value can contain ',' or
    // ';'. For "X=" the rest is empty and fields[0] is "", the drive without a medium.
    std::vector<std::string> fields = split(entry.substr(2), ',');
    spec.dir = fields[0];
    if (!spec.dir.empty() && spec.dir[0] != '/')
      return fail("the directory " + quoted(spec.dir) + " of " + drive +
                  " is not an absolute path");
    for (size_t i = 1; i < fields.size(); ++i) {
      const std::string& f = fields[i];
      size_t eq = f.find('=');
      // Without '=' eq is npos and the whole field becomes the key. The branches below test eq
      // again to tell a bare "label" from "label=" with an empty value.
      std::string key = f.substr(0, eq);
      std::string value = eq == std::string::npos ? "" : f.substr(eq + 1);
      if (key == "ro" && eq == std::string::npos) {
        spec.read_only = true;
      } else if (key == "label" && eq != std::string::npos) {
        // Labels are counted in the bytes the disk holds them in: CP932.
        Cp932Name sjis = host_to_cp932(value);
        if (!sjis.exact)
          return fail("the label " + quoted(value) + " of " + drive +
                      " has a character that Shift-JIS cannot hold");
        // Upper case comes first, so that label_fault judges the bytes that are stored; the
        // messages quote the value as it was typed.
        spec.label = text::ascii_upper(sjis.bytes);
        std::string fault = label_fault(spec.label);
        if (!fault.empty())
          return fail("the label " + quoted(value) + " of " + drive + " " + fault);
      } else if (key == "quota" && eq != std::string::npos) {
        uint64_t quota = 0;
        if (!parse_quota(value, quota))
          return fail("the quota " + quoted(value) + " of " + drive +
                      " is not a number of bytes from 0 to 18446744073709551615");
        // The field is optional, so quota=0 stays distinct from no quota at all. When the option
        // is repeated, the last value holds.
        spec.quota = quota;
      } else if ((key == "subst" || key == "net") && spec.kind != MountKind::LOCAL) {
        // This branch must stand before the two that set kind. It also catches a second subst= or
        // a second net=, which would otherwise replace the first prefix.
        return fail(drive + " is given both subst= and net=; a drive is one or the other");
      } else if (key == "subst" && eq != std::string::npos) {
        if (!subst_target(value, spec.true_prefix))
          return fail("subst= of " + drive + " takes a path such as C:\\DIR, not " + quoted(value));
        if (drive_of(spec.true_prefix[0]) == spec.drive)
          return fail(drive + " cannot stand for itself (" + quoted(value) + ")");
        spec.kind = MountKind::SUBST;
      } else if (key == "net" && eq != std::string::npos) {
        if (!network_share(value, spec.true_prefix))
          return fail("net= of " + drive + " takes \\\\SERVER\\SHARE, not " + quoted(value));
        spec.kind = MountKind::NETWORK;
      } else {
        return fail(drive + " has an unknown option " + quoted(f));
      }
    }
    out.push_back(spec);
  }
  // Reached with an empty text or one made of ';' alone, since any other entry was either added or
  // refused above.
  if (out.empty()) {
    error = "KAVMOUNT: no drive is mounted.";
    return false;
  }
  return true;
}

}  // namespace dos
