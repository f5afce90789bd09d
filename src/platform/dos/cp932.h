// Shift-JIS (code page 932) bytes as DOS names hold them, and host names (UTF-8) beside them.
// Conversions go one character at a time, so that a character without an exact partner on
// the other side is known and never silently replaced by a look-alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/sjis.h"

namespace dos {

// A host name in CP932. Every character that is not valid UTF-8, has no CP932 form, or
// would come back from CP932 as another character becomes '_' and clears exact.
struct Cp932Name {
  std::string bytes;
  bool exact = true;
};
Cp932Name host_to_cp932(std::string_view utf8);

// CP932 bytes to UTF-8; false when a byte or pair has no Unicode form (80h, A0h, FDh-FFh,
// an unassigned pair, a lone lead byte).
bool cp932_to_host(std::string_view cp932, std::string& utf8);

// The spelling of a double-byte code that the host's CP932 gives back for its character
// (NEC-selected IBM codes become IBM codes and so on), so that both spellings name one file.
uint16_t canonical_dbcs(uint8_t lead, uint8_t trail);

// The lookup key of a DOS name: ASCII upper case (trail bytes untouched), double-byte codes
// in their canonical spelling.
std::string dos_key(std::string_view cp932);

}  // namespace dos
