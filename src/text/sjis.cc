// Character walks over Shift-JIS text, one or two bytes at a time.
#include "text/sjis.h"

namespace text {

size_t whole_prefix(std::string_view text, size_t max) {
  size_t end = 0;
  while (end < text.size()) {
    // Unlike char_length, this counts two bytes for a lead byte even at the very end, so the next
    // check drops it: "a" and 82h with max 5 gives next = 3 past size 2, and the result is 1.
    const size_t next = end + (is_lead_byte(text[end]) ? 2 : 1);
    if (next > max || next > text.size()) break;
    end = next;
  }
  return end;
}

size_t boundary_at_or_after(std::string_view text, size_t cut) {
  size_t boundary = 0;
  while (boundary < cut && boundary < text.size()) boundary += char_length(text, boundary);
  // A cut past the end yields the size. For 82h A0h 41h and cut 1, boundary steps from 0 to 2.
  return boundary < text.size() ? boundary : text.size();
}

namespace {

std::string fold_ascii(std::string_view text, char from, char to) {
  std::string out(text);
  for (size_t i = 0; i < out.size();) {
    const size_t n = char_length(out, i);
    // Testing n keeps a trail byte such as the 61h of 83h 61h from being folded as "a".
    if (n == 1 && out[i] >= from && out[i] <= static_cast<char>(from + 25)) {
      out[i] = static_cast<char>(out[i] - from + to);
    }
    i += n;
  }
  return out;
}

}  // namespace

std::string ascii_upper(std::string_view text) {
  return fold_ascii(text, 'a', 'A');
}

std::string ascii_lower(std::string_view text) {
  return fold_ascii(text, 'A', 'a');
}

}  // namespace text
