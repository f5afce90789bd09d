// INT 21h 29h, parsing a file name into an FCB. Byte 0 of the input holds the option bits,
// byte 1 where parsing starts, byte 2 what the FCB held before; the rest is the text. The
// parser writes the drive, name and extension fields and nothing past them, moves only
// forward within the text, answers 0, 1 or FFh as the text and the drives say, and fills the
// fields with upper-case characters a field can hold. A name it parsed, written out again,
// parses to the same FCB; and the same name as a path component gives the same search
// template.
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "fuzz_tree.h"
#include "platform/dos/cp932.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_startup.h"
#include "platform/dos/short_names.h"
#include "text/sjis.h"

namespace {

using fuzz_support::printable;

constexpr size_t FCB_FIELDS = 12;  // drive, 8-byte name, 3-byte extension
constexpr size_t GUARDED = 64;     // what the check looks at: fields and far beyond

dos::Dos& fuzz_dos() {
  static pc98::Machine machine;
  static std::unique_ptr<dos::Dos> d = [] {
    dos::DosOptions options;
    options.kavmount = fuzz_support::with_tree_root("A=@;C=@/DIR;E=");
    std::string error;
    auto made = dos::make_dos(machine, options, error);
    if (!made) fuzz_support::broken_rule(__FILE__, __LINE__, "make_dos", error);
    return made;
  }();
  return *d;
}

bool ends_field(uint8_t c) {
  return c < 0x20 || std::strchr(" \t/\\\"[]<>|.:;,=+", c) != nullptr;
}

// A field's characters: no field-ending byte, no small letter, every lead byte with a trail.
bool well_formed(const uint8_t* field, size_t width, bool& pairs_valid) {
  for (size_t i = 0; i < width;) {
    if (text::is_lead_byte(field[i]) && i + 1 < width) {
      if (!text::is_trail_byte(field[i + 1])) pairs_valid = false;
      i += 2;
      continue;
    }
    if (text::is_lead_byte(field[i])) pairs_valid = false;
    if (field[i] != ' ' && (ends_field(field[i]) || (field[i] >= 'a' && field[i] <= 'z')))
      return false;
    ++i;
  }
  return true;
}

std::string field_text(const uint8_t* field, size_t width) {
  std::string s(reinterpret_cast<const char*>(field), width);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

FUZZ_ENTRY {
  fuzz_support::InputReader in(data, size);
  const uint8_t options = in.byte() & 0x0F;
  const uint8_t start = in.byte();
  const uint8_t before = in.byte();
  const std::string text(in.rest());
  dos::Dos& d = fuzz_dos();

  uint8_t fcb[GUARDED];
  std::memset(fcb, before, sizeof fcb);
  const size_t from = start % (text.size() + 1);
  size_t pos = from;
  const uint8_t result = dos::parse_filename(d, text, pos, options, fcb);

  FUZZ_CHECK(result == 0 || result == 1 || result == 0xFF, "29h answers 0, 1 or FFh");
  FUZZ_CHECK(pos >= from && pos <= text.size(), "parsing moves forward within the text");
  for (size_t i = FCB_FIELDS; i < GUARDED; ++i)
    FUZZ_CHECK(fcb[i] == before, "29h writes nothing past the extension");
  const std::string_view parsed = std::string_view(text).substr(from, pos - from);
  if (fcb[0] != before || !(options & 0x02))
    FUZZ_CHECK(fcb[0] <= dos::DRIVE_LETTERS, "the drive byte is 0 to 26");
  if (result == 0xFF)
    FUZZ_CHECK(fcb[0] >= 1 && fcb[0] <= dos::DRIVE_LETTERS && !d.drives[fcb[0] - 1].mounted,
               "FFh names a drive letter that is not mounted");
  if (result == 1)
    FUZZ_CHECK(parsed.find_first_of("*?") != std::string_view::npos,
               "1 answers a wildcard in the name parsed: " + printable(parsed));

  const bool dots = fcb[1] == '.';
  bool pairs_valid = true;
  // Fields are written unless an option keeps them and nothing was given.
  auto written = [&](size_t first, size_t width, uint8_t keep_option) {
    if (!(options & keep_option)) return true;
    for (size_t i = first; i < first + width; ++i)
      if (fcb[i] != before) return true;
    return false;
  };
  if (!dots && written(1, 8, 0x04))
    FUZZ_CHECK(well_formed(fcb + 1, 8, pairs_valid),
               "the name field holds characters of a name: " +
                   printable(std::string_view(reinterpret_cast<char*>(fcb + 1), 8)));
  if (written(9, 3, 0x08))
    FUZZ_CHECK(well_formed(fcb + 9, 3, pairs_valid),
               "the extension field holds characters of a name: " +
                   printable(std::string_view(reinterpret_cast<char*>(fcb + 9), 3)));
  if (options != 0 || result == 0xFF || dots || !pairs_valid) return 0;

  // Written out again: drive, name and extension.
  std::string again;
  if (fcb[0]) again = std::string(1, static_cast<char>('A' + fcb[0] - 1)) + ":";
  const std::string name = field_text(fcb + 1, 8), ext = field_text(fcb + 9, 3);
  again += ext.empty() ? name : name + "." + ext;
  uint8_t fcb2[GUARDED];
  std::memset(fcb2, before, sizeof fcb2);
  size_t pos2 = 0;
  const uint8_t result2 = dos::parse_filename(d, again, pos2, 0, fcb2);
  // A '?' past a full field counts as a wildcard without reaching the FCB, as in MS-DOS.
  const bool wild_fields = std::memchr(fcb + 1, '?', FCB_FIELDS - 1) != nullptr;
  if (wild_fields) FUZZ_CHECK(result == 1, "a wildcard in the FCB answers 1");
  FUZZ_CHECK(result2 == (wild_fields ? 1 : 0) && std::memcmp(fcb, fcb2, FCB_FIELDS) == 0 &&
                 pos2 == again.size(),
             "a parsed name written out parses the same: " + printable(parsed) + " -> " +
                 printable(again));

  // The same name as the last component of a path, as a search takes it.
  dos::PathComponent component;
  if (name.empty() || dos::parse_component(ext.empty() ? name : name + "." + ext, true,
                                           component) != dos::ComponentError::NONE)
    return 0;
  const dos::FcbName pattern = dos::pattern_of(component);
  const std::string fields = dos::dos_key(std::string(reinterpret_cast<char*>(fcb + 1), 8)) +
                             dos::dos_key(std::string(reinterpret_cast<char*>(fcb + 9), 3));
  FUZZ_CHECK(std::memcmp(pattern.data(), fields.data(), pattern.size()) == 0,
             "29h and a path component give one search template: " + printable(parsed) + " -> " +
                 printable(fields) + " / " +
                 printable(std::string_view(reinterpret_cast<const char*>(pattern.data()), 11)));
  return 0;
}
