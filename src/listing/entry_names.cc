// Name forms: folding walks Shift-JIS text a character at a time, so a trail byte that looks
// like an ASCII letter is never changed; the stored form of a file name is always 12 columns.
#include "listing/entry_names.h"

#include <algorithm>

#include "text/sjis.h"

namespace kavri {

namespace {

// Folds the ASCII letters of s[0, n) in place, passing over the trail byte of each double-byte
// character. Every listed name passes here, so no string is built a byte at a time.
void fold_in_place(bool upper, char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (text::is_lead_byte(c)) {
      ++i;
    } else if (upper && c >= 'a' && c <= 'z') {
      s[i] = static_cast<char>(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      s[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
}

}  // namespace

std::string fold_name_case(const Program& p, std::string_view name) {
  std::string out(name.substr(0, std::min(name.find('\0'), name.size())));
  fold_in_place(p.settings.upper_case_names, out.data(), out.size());
  return out;
}

std::string pad_entry_name(const Program& p, std::string_view name) {
  // A 12-blank template filled from the left: the base, blanks up to column 8 when a dot
  // follows, the dot and the extension. Shorter names keep their trailing blanks, and nothing
  // longer than a name block holds is ever stored.
  std::string padded(12, ' ');
  size_t n = 0;
  auto put = [&padded, &n](char c) {
    if (n < padded.size()) padded[n] = c;
    ++n;
  };
  for (size_t i = 0; i < name.size() && name[i] != '\0'; ++i) {
    if (name[i] == '.') {
      n = std::max<size_t>(n, 8);
      put('.');
      for (++i; i < name.size() && name[i] != '\0'; ++i) put(name[i]);
      break;
    }
    put(name[i]);
  }
  fold_in_place(p.settings.upper_case_names, padded.data(), std::min(n, padded.size()));
  return padded;
}

std::string entry_plain_name(std::string_view stored) {
  std::string out;
  for (char c : stored) {
    if (c == '\0') break;
    if (c != ' ') out += c;
  }
  return out;
}

}  // namespace kavri
