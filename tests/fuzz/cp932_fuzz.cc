// CP932 and the host's UTF-8, both ways. The input is taken as a host name (UTF-8) and as DOS
// bytes (CP932). A host name's CP932 form is never longer, always converts back, and converts
// back to the name itself when it is exact; DOS bytes that convert to UTF-8 come back exact
// with the same lookup key; lookup keys keep their length and are stable; and the terminal's
// converter types one character that shows, and agrees with the DOS layer wherever a host
// name's character has an exact CP932 form.
#include <string>

#include "fuzz_support.h"
#include "platform/dos/cp932.h"
#include "platform/terminal/cp932.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace {

using fuzz_support::printable;

bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t code = 0;
    const size_t n = text::decode_utf8(s, i, code);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void check_host_name(std::string_view utf8) {
  const dos::Cp932Name name = dos::host_to_cp932(utf8);
  FUZZ_CHECK(name.bytes.size() <= utf8.size(), "a CP932 name is never longer than its host name");
  std::string back;
  FUZZ_CHECK(dos::cp932_to_host(name.bytes, back),
             "a host name's CP932 form converts back: " + printable(name.bytes));
  if (name.exact)
    FUZZ_CHECK(back == utf8, "an exact CP932 name converts back to its host name: " +
                                 printable(utf8) + " -> " + printable(back));
  const dos::Cp932Name again = dos::host_to_cp932(back);
  FUZZ_CHECK(again.exact && again.bytes == name.bytes,
             "converting a converted name changes nothing: " + printable(name.bytes));
}

void check_dos_bytes(std::string_view cp932) {
  const std::string key = dos::dos_key(cp932);
  FUZZ_CHECK(key.size() == cp932.size(), "a lookup key keeps the name's length");
  FUZZ_CHECK(dos::dos_key(key) == key, "a lookup key is its own key");
  std::string utf8;
  if (!dos::cp932_to_host(cp932, utf8)) return;
  FUZZ_CHECK(valid_utf8(utf8), "CP932 converts to well-formed UTF-8");
  const dos::Cp932Name name = dos::host_to_cp932(utf8);
  FUZZ_CHECK(name.exact, "a DOS name converted to the host converts back exactly: " +
                             printable(cp932) + " -> " + printable(utf8));
  FUZZ_CHECK(dos::dos_key(name.bytes) == key,
             "a DOS name comes back from the host under its own key: " + printable(cp932) + " -> " +
                 printable(name.bytes));
}

// The terminal's converter on each double-byte code and each UTF-8 character of the input.
void check_terminal(terminal::Cp932& cp932, std::string_view input) {
  for (size_t i = 0; i + 1 < input.size(); ++i) {
    const uint8_t lead = static_cast<uint8_t>(input[i]);
    const uint8_t trail = static_cast<uint8_t>(input[i + 1]);
    if (!text::is_lead_byte(lead)) continue;
    check_dos_bytes(input.substr(i, 2));  // each code on its own, whatever surrounds it
    const char32_t ch = cp932.decode(lead, trail);
    if (ch == 0) continue;
    const std::string bytes = cp932.encode(ch);
    FUZZ_CHECK(bytes.size() == 2 && cp932.decode(static_cast<uint8_t>(bytes[0]),
                                                 static_cast<uint8_t>(bytes[1])) == ch,
               "a shown character is typed as a code that shows it again: " +
                   printable(input.substr(i, 2)));
    const uint16_t canonical = dos::canonical_dbcs(lead, trail);
    FUZZ_CHECK(
        static_cast<uint8_t>(bytes[0]) == canonical >> 8 &&
            static_cast<uint8_t>(bytes[1]) == (canonical & 0xFF),
        "the terminal types the DOS layer's spelling of a code: " + printable(input.substr(i, 2)));
  }
  for (size_t i = 0; i < input.size();) {
    char32_t ch = 0;
    const size_t n = text::decode_utf8(input, i, ch);
    if (n == 0) {
      ++i;
      continue;
    }
    const std::string bytes = ch < 0x80 ? std::string() : cp932.encode(ch);
    if (!bytes.empty()) {
      const bool one = bytes.size() == 1 && !text::is_lead_byte(bytes[0]);
      const bool two = bytes.size() == 2 && text::is_lead_byte(bytes[0]) &&
                       text::is_trail_byte(static_cast<uint8_t>(bytes[1]));
      FUZZ_CHECK(one || two, "a typed character is one CP932 character: " +
                                 printable(input.substr(i, n)) + " -> " + printable(bytes));
      // Typing is lenient where the host's CP932 is (a wave dash U+301C types 8160h, which
      // shows as U+FF5E): what it types must show as some character.
      if (two)
        FUZZ_CHECK(
            cp932.decode(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1])) != 0,
            "a typed double-byte character shows: " + printable(input.substr(i, n)));
    }
    const dos::Cp932Name exact = dos::host_to_cp932(input.substr(i, n));
    if (ch >= 0x80 && exact.exact)
      FUZZ_CHECK(bytes == exact.bytes,
                 "the terminal types what a host name holds: " + printable(input.substr(i, n)) +
                     " -> " + printable(bytes) + " / " + printable(exact.bytes));
    i += n;
  }
}

}  // namespace

FUZZ_ENTRY {
  static terminal::Cp932 terminal_cp932;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_host_name(input);
  check_dos_bytes(input);
  check_terminal(terminal_cp932, input);
  return 0;
}
