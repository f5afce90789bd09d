// Separator scanning over Shift-JIS paths, one character (one or two bytes) at a time.
#include "listing/path_scan.h"

#include "listing/entry_names.h"
#include "text/sjis.h"

namespace kavri {

char last_single_byte(std::string_view text) {
  char last = '\0';
  for (size_t i = 0; i < text.size(); ++i) {
    if (text::is_lead_byte(text[i])) {
      // Forgets the byte before, so 41h 83h 5Ch yields '\0' and not 'A' or a backslash.
      last = '\0';
      ++i;
    } else {
      last = text[i];
    }
  }
  return last;
}

size_t last_separator(std::string_view text, bool colon_too) {
  size_t found = std::string::npos;
  // Runs forward from the start, since a 5Ch met from the end could be a trail byte.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text::is_lead_byte(text[i])) {
      ++i;
    } else if (is_path_separator(text[i]) || (colon_too && text[i] == ':')) {
      found = i;
    }
  }
  return found;
}

std::string path_tail(const std::string& text, size_t max) {
  if (text.size() <= max) return text;
  // The return above keeps this subtraction from wrapping; a cut inside a double-byte character
  // moves forward, leaving max - 1 bytes.
  return text.substr(text::boundary_at_or_after(text, text.size() - max));
}

}  // namespace kavri
