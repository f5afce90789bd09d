// Shift-JIS (code page 932) byte strings as the program and the machine hold them: a lead byte
// (81h-9Fh, E0h-FCh) and the byte after it form one double-byte character; every other byte is
// a character of its own. Walking a text by characters keeps a trail byte that looks like ASCII
// ("\" 5Ch, letters) from ever being read as one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

inline constexpr bool is_lead_byte(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline constexpr bool is_lead_byte(char c) {
  return is_lead_byte(static_cast<uint8_t>(c));
}

// A byte that may follow a lead byte: 40h-FCh without 7Fh.
inline constexpr bool is_trail_byte(uint8_t b) {
  return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Length of the character that starts at text[i]: 2 for a lead byte followed by a byte, else 1
// (a lead byte at the very end stands alone).
inline size_t char_length(std::string_view text, size_t i) {
  return is_lead_byte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

// The length of the longest start of text that holds at most max bytes and ends on a character
// boundary (a lone lead byte at the end is not a whole character).
size_t whole_prefix(std::string_view text, size_t max);

// The first character boundary at or after byte offset cut (text.size() at most): cutting the
// front of a text there drops a character that the cut would split.
size_t boundary_at_or_after(std::string_view text, size_t cut);

// ASCII letters of single-byte characters in upper (lower) case; double-byte characters, whose
// trail bytes may look like letters, unchanged.
std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);

}  // namespace text
