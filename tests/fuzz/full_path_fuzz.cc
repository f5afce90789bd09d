// The program's full-path conversion (navigation's full_path) from a DOS current directory.
// Byte 0 of the input picks the current drive, the text up to the first newline is the
// directory to enter there, and the rest is the path to convert. A path converted is at most
// 79 characters: a drive, a colon and a backslash (or a share's two backslashes), then
// non-empty components, none "." or "..", no "/" outside double-byte characters; converting
// it again gives it back. Where it is plain ASCII 8.3 names, the DOS layer's canonical name of
// the same input is the same path in upper case.
#include <memory>
#include <string>
#include <vector>

#include "core/program.h"
#include "fuzz_support.h"
#include "fuzz_tree.h"
#include "navigation/path_lines.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_startup.h"
#include "platform/dos/short_names.h"
#include "text/sjis.h"

namespace {

using fuzz_support::printable;

constexpr size_t FULL_PATH_MAX = 79;
constexpr const char* MOUNTS = "A=@;B=@/DIR;C=,subst=A:\\CHAIN;E=";

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

std::vector<std::string> components(std::string_view rest) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < rest.size(); i += text::char_length(rest, i)) {
    if (rest[i] == '\\')
      parts.emplace_back();
    else
      parts.back().append(rest.substr(i, text::char_length(rest, i)));
  }
  return parts;
}

// Plain ASCII 8.3 names as typed, without blanks or dots the DOS layer would drop.
bool plain_dos_names(const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    for (char c : part)
      if (static_cast<uint8_t>(c) >= 0x80) return false;
    dos::PathComponent c;
    if (dos::parse_component(part, false, c) != dos::ComponentError::NONE || c.name() != part)
      return false;
  }
  return true;
}

}  // namespace

FUZZ_ENTRY {
  fuzz_support::InputReader in(data, size);
  pc98::Machine machine;
  std::unique_ptr<dos::Dos> d = fuzz_support::fuzz_dos_over_tree(machine, MOUNTS);
  kavri::Program p(machine, *d);

  dos::set_current_drive(*d, in.byte() % dos::DRIVE_LETTERS);
  const std::string directory(in.until('\n'));
  if (!directory.empty()) dos::change_directory(*d, directory);
  const std::string input(in.rest());

  std::string out;
  if (!kavri::full_path(p, input, out)) return 0;  // callers take nothing from out then
  FUZZ_CHECK(out.size() <= FULL_PATH_MAX,
             "a full path has at most 79 characters: " + printable(out));
  const bool share = out.size() >= 2 && out[0] == '\\' && out[1] == '\\';
  const bool drive = out.size() >= 3 && std::isalpha(static_cast<unsigned char>(out[0])) &&
                     out[1] == ':' && out[2] == '\\';
  FUZZ_CHECK(share || drive, "a full path starts at a drive's root or a share: " + printable(out));
  const std::string_view rest = std::string_view(out).substr(share ? 2 : 3);
  const std::vector<std::string> parts =
      rest.empty() ? std::vector<std::string>{} : components(rest);
  for (const std::string& part : parts) {
    FUZZ_CHECK(!part.empty() && part != "." && part != "..",
               "a full path holds no empty, \".\" or \"..\" component: " + printable(out));
    for (size_t i = 0; i < part.size(); i += text::char_length(part, i))
      FUZZ_CHECK(!is_separator(part[i]), "a full path separates with backslashes only");
  }
  std::string again;
  FUZZ_CHECK(kavri::full_path(p, out, again) && again == out,
             "a full path converts to itself: " + printable(out) + " -> " + printable(again));

  if (share || !plain_dos_names(parts) || input.find_first_of("*?") != std::string::npos) return 0;
  const int letter = std::toupper(static_cast<unsigned char>(out[0])) - 'A';
  using Kind = decltype(d->drives[0].kind);
  if (d->drives[letter].kind != Kind::LOCAL) return 0;
  std::string true_name;
  if (dos::get_true_name(*d, input.empty() ? "." : input, true_name) != dos::OK) return 0;
  FUZZ_CHECK(true_name == text::ascii_upper(out),
             "the DOS layer names the same path: " + printable(input) + " -> " + printable(out) +
                 " / " + printable(true_name));
  return 0;
}
