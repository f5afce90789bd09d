// Where the separators of a Shift-JIS path are: a byte is read as a separator only when it
// does not belong to a double-byte character, whose trail byte may be 5Ch ("\").
#pragma once

#include <string>
#include <string_view>

namespace kavri {

inline bool is_path_separator(char c) {
  return c == '\\' || c == '/';
}

// The last character of text when it is a single-byte one, else '\0' (empty text, or text
// ending in a double-byte character or a lone lead byte).
char last_single_byte(std::string_view text);
// Index of the last "\" or "/" outside double-byte characters; with colon_too also ":".
// std::string::npos when there is none.
size_t last_separator(std::string_view text, bool colon_too = false);
// The last max bytes of text at most, starting on a character boundary, for a path shown by
// its end.
std::string path_tail(const std::string& text, size_t max);
inline bool ends_with_separator(std::string_view text) {
  return is_path_separator(last_single_byte(text));
}
// path with a closing backslash, added unless it ends in a separator already (a trail byte 5Ch
// is none).
inline std::string with_separator(std::string path) {
  if (!ends_with_separator(path)) path += '\\';
  return path;
}

}  // namespace kavri
