// Name forms: folding walks Shift-JIS text a character at a time, so a trail byte that looks
// like an ASCII letter is never changed; the stored form of a file name is always 12 columns.
#include "listing/entry_names.h"

#include "text/sjis.h"

namespace kavri {

std::string fold_name_case(const Program& p, std::string_view name) {
  std::string out;
  out.reserve(name.size());
  const bool upper = p.settings.upper_case_names;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == 0) break;
    if (text::is_lead_byte(c)) {
      out += static_cast<char>(c);
      if (i + 1 < name.size() && name[i + 1] != '\0') out += name[++i];
      continue;
    }
    if (upper && c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string pad_entry_name(const Program& p, std::string_view name) {
  std::string padded;
  for (size_t i = 0; i < name.size() && name[i] != '\0'; ++i) {
    if (name[i] == '.') {
      if (padded.size() < 8) padded.append(8 - padded.size(), ' ');
      padded += '.';
      for (++i; i < name.size() && name[i] != '\0'; ++i) padded += name[i];
      break;
    }
    padded += name[i];
  }
  std::string folded = fold_name_case(p, padded);
  // A 12-blank template overwritten from the left: shorter names keep their trailing
  // blanks, and nothing longer than a name block holds is ever stored.
  std::string result(12, ' ');
  result.replace(0, std::min<size_t>(folded.size(), 12), folded, 0, 12);
  return result;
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
