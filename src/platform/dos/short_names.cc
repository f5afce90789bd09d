// 8.3 names: valid characters after the FAT rules (plus double-byte CP932 characters),
// alias bases after the usual basis-name steps, the 11-byte form and pattern matching.
#include "platform/dos/short_names.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/dos/cp932.h"
#include "text/sjis.h"

namespace dos {
namespace {

// The single bytes an 8.3 name cannot hold besides controls and the blank, as a table:
// every host name is checked byte by byte.
constexpr std::array<bool, 256> FORBIDDEN = [] {
  std::array<bool, 256> table{};
  for (const char* c = "\"*+,./:;<=>?[\\]|"; *c; ++c) table[static_cast<uint8_t>(*c)] = true;
  return table;
}();

bool is_forbidden(uint8_t b) {
  return FORBIDDEN[b];
}

// The length of text cut to at most n bytes without splitting a double-byte character.
size_t cut_length(std::string_view text, size_t n) {
  size_t i = 0;
  while (i < text.size()) {
    size_t len = text::char_length(text, i);
    if (i + len > n) break;
    i += len;
  }
  return i;
}
std::string cut_sjis(std::string_view text, size_t n) {
  return std::string(text.substr(0, cut_length(text, n)));
}

// Splits a name at its one dot outside double-byte characters; false when it has more.
bool split_at_dot(std::string_view text, std::string_view& base, std::string_view& ext) {
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < text.size(); i += text::char_length(text, i)) {
    if (text[i] != '.') continue;
    if (dot != std::string_view::npos) return false;
    dot = i;
  }
  base = text.substr(0, dot);
  ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  return true;
}

enum class PartScan { VALID, WILDCARD, INVALID };

// Checks every character of a base or extension: double-byte characters must be whole,
// single bytes ones a short name may hold, '*' and '?' reported as wildcards.
PartScan scan_part(std::string_view part) {
  bool wild = false;
  for (size_t i = 0; i < part.size();) {
    uint8_t b = static_cast<uint8_t>(part[i]);
    if (text::is_lead_byte(b)) {
      if (i + 1 >= part.size() || !text::is_trail_byte(static_cast<uint8_t>(part[i + 1])))
        return PartScan::INVALID;
      i += 2;
      continue;
    }
    if (b == '*' || b == '?') {
      wild = true;
    } else if (!is_short_name_byte(b)) {
      return PartScan::INVALID;
    }
    ++i;
  }
  return wild ? PartScan::WILDCARD : PartScan::VALID;
}

}  // namespace

bool is_short_name_byte(uint8_t b) {
  if (b < 0x20 || b == ' ' || b == 0x7F) return false;
  return !is_forbidden(b);
}

bool is_device_name(std::string_view base) {
  if (base.size() != 3) return false;
  std::string upper = text::ascii_upper(base);
  return upper == "CON" || upper == "NUL";
}

std::optional<std::string> natural_short_name(std::string_view host_name) {
  if (host_name.empty()) return std::nullopt;
  Cp932Name sjis = host_to_cp932(host_name);
  if (!sjis.exact) return std::nullopt;
  std::string_view bytes = sjis.bytes;
  std::string_view base, ext;
  if (!split_at_dot(bytes, base, ext)) return std::nullopt;
  if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
  if (ext.empty() && base.size() != bytes.size()) return std::nullopt;  // a dot ends the name
  if (scan_part(base) != PartScan::VALID || scan_part(ext) != PartScan::VALID) return std::nullopt;
  if (is_device_name(base)) return std::nullopt;
  return text::ascii_upper(bytes);
}

bool natural_fcb(std::string_view host_name, FcbName& out) {
  // An 8.3 name holds at most 12 bytes in CP932, and no character takes more than three times
  // its CP932 bytes in UTF-8; most long names need no closer look.
  if (host_name.size() > 36) return false;
  for (char c : host_name) {
    if (static_cast<uint8_t>(c) >= 0x80) {
      std::optional<std::string> natural = natural_short_name(host_name);
      if (natural) out = fcb_form(*natural);
      return natural.has_value();
    }
  }
  if (host_name.size() > 12) return false;
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < host_name.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(host_name[i]);
    if (b == '.' && dot == std::string_view::npos) {
      dot = i;
    } else if (!is_short_name_byte(b)) {
      return false;  // a second dot too
    }
  }
  size_t base = dot == std::string_view::npos ? host_name.size() : dot;
  size_t ext = dot == std::string_view::npos ? 0 : host_name.size() - dot - 1;
  if (base == 0 || base > 8 || ext > 3) return false;
  if (dot != std::string_view::npos && ext == 0) return false;  // a dot ends the name
  if (is_device_name(host_name.substr(0, base))) return false;
  auto upper = [](char c) {
    return static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  };
  out.fill(' ');
  for (size_t i = 0; i < base; ++i) out[i] = upper(host_name[i]);
  for (size_t i = 0; i < ext; ++i) out[8 + i] = upper(host_name[dot + 1 + i]);
  return true;
}

AliasBasis alias_basis(std::string_view host_name) {
  // ASCII needs no conversion: CP932 holds it unchanged.
  std::string converted;
  std::string_view bytes = host_name;
  bool ascii = true;
  for (char c : host_name) {
    if (static_cast<uint8_t>(c) >= 0x80) {
      converted = host_to_cp932(host_name).bytes;
      bytes = converted;
      ascii = false;
      break;
    }
  }
  // One pass over the cleaned characters: those before the first dot fill the primary, those
  // after the last dot the extension, each up to the first character that does not fit. Both
  // fill buffers of their full size, since every name of a listing that needs an alias comes
  // here.
  char primary[8], ext[3];
  size_t primary_size = 0, ext_size = 0;
  bool any = false, in_ext = false, primary_full = false, ext_full = false;
  auto add = [&](const char* c, size_t n) {
    any = true;
    char* part = in_ext ? ext : primary;
    size_t& size = in_ext ? ext_size : primary_size;
    bool& full = in_ext ? ext_full : primary_full;
    if (!full && size + n <= (in_ext ? sizeof ext : sizeof primary)) {
      std::memcpy(part + size, c, n);
      size += n;
    } else {
      full = true;
    }
  };
  if (ascii) {
    // The same steps for single bytes alone, as nearly every name of a listing is.
    for (const char ch : bytes) {
      const uint8_t b = static_cast<uint8_t>(ch);
      if (b == ' ') continue;
      if (b == '.') {
        if (any) {
          in_ext = true;
          ext_size = 0;
          ext_full = false;
        }
        continue;
      }
      any = true;
      const char c = b >= 'a' && b <= 'z'    ? static_cast<char>(b - 'a' + 'A')
                     : is_short_name_byte(b) ? ch
                                             : '_';
      if (in_ext) {
        if (ext_size < sizeof ext && !ext_full) {
          ext[ext_size++] = c;
        } else {
          ext_full = true;
        }
      } else if (primary_size < sizeof primary && !primary_full) {
        primary[primary_size++] = c;
      } else {
        primary_full = true;
      }
    }
  }
  for (size_t i = 0; !ascii && i < bytes.size();) {
    size_t n = text::char_length(bytes, i);
    char c = bytes[i];
    uint8_t b = static_cast<uint8_t>(c);
    if (n == 1 && b >= 'a' && b <= 'z') c = static_cast<char>(b - 'a' + 'A');
    if (n == 2) {
      if (text::is_trail_byte(static_cast<uint8_t>(bytes[i + 1]))) {
        add(bytes.data() + i, 2);
      } else {
        add("_", 1);
        add("_", 1);
      }
    } else if (b == ' ') {
      // blanks are left out
    } else if (b == '.') {
      if (any) {  // leading dots are left out
        in_ext = true;
        ext_size = 0;
        ext_full = false;
      }
    } else if (text::is_lead_byte(b) || !is_short_name_byte(b)) {
      add("_", 1);
    } else {
      add(&c, 1);
    }
    i += n;
  }
  AliasBasis basis;
  basis.primary.assign(primary, primary_size);
  basis.ext.assign(ext, ext_size);
  if (basis.primary.empty()) basis.primary = "_";
  return basis;
}

AliasForms::AliasForms(const AliasBasis& basis) {
  stem_.fill(' ');
  std::memcpy(stem_.data(), basis.primary.data(), std::min<size_t>(basis.primary.size(), 8));
  std::memcpy(stem_.data() + 8, basis.ext.data(), std::min<size_t>(basis.ext.size(), 3));
  // keep_[tail] is the last character boundary of the primary within 8 - tail bytes.
  size_t boundary = 0;
  for (size_t tail = keep_.size(); tail-- > 0;) {
    while (boundary < basis.primary.size()) {
      size_t after = boundary + text::char_length(basis.primary, boundary);
      if (after > 8 - tail) break;
      boundary = after;
    }
    keep_[tail] = static_cast<uint8_t>(boundary);
  }
}

FcbName AliasForms::without_tail(size_t tail_length) const {
  FcbName f = stem_;
  size_t keep = keep_[std::min<size_t>(tail_length, 8)];
  std::memset(f.data() + keep, ' ', 8 - keep);
  return f;
}

FcbName AliasForms::with_tail(unsigned n) const {
  char digits[12];
  size_t start = sizeof digits;
  do {
    digits[--start] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  digits[--start] = '~';
  size_t tail = std::min<size_t>(sizeof digits - start, 8);
  FcbName f = stem_;
  size_t keep = keep_[tail];
  std::memset(f.data() + keep, ' ', 8 - keep);
  std::memcpy(f.data() + keep, digits + start, tail);
  return f;
}

FcbName fcb_form(std::string_view dos_name) {
  FcbName f;
  f.fill(' ');
  if (dos_name == "." || dos_name == "..") {
    for (size_t i = 0; i < dos_name.size(); ++i) f[i] = '.';
    return f;
  }
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < dos_name.size(); i += text::char_length(dos_name, i)) {
    if (dos_name[i] == '.') {
      dot = i;
      break;
    }
  }
  std::string_view base = dos_name.substr(0, dot);
  std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : dos_name.substr(dot + 1);
  for (size_t i = 0; i < base.size() && i < 8; ++i) f[i] = static_cast<uint8_t>(base[i]);
  for (size_t i = 0; i < ext.size() && i < 3; ++i) f[8 + i] = static_cast<uint8_t>(ext[i]);
  return f;
}

std::string name_of_fcb(const uint8_t* fcb) {
  std::string base(reinterpret_cast<const char*>(fcb), 8);
  std::string ext(reinterpret_cast<const char*>(fcb + 8), 3);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext.empty() ? base : base + "." + ext;
}

bool is_dot_component(std::string_view text) {
  return text == "." || text == "..";
}

ComponentError parse_component(std::string_view text, bool allow_wildcards, PathComponent& out) {
  out = PathComponent{};
  if (is_dot_component(text)) {
    out.base = std::string(text);
    return ComponentError::NONE;
  }
  std::string_view base, ext;
  if (!split_at_dot(text, base, ext)) return ComponentError::INVALID;
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  while (!ext.empty() && ext.back() == ' ') ext.remove_suffix(1);
  if (base.empty()) return ComponentError::INVALID;
  PartScan base_scan = scan_part(base), ext_scan = scan_part(ext);
  if (base_scan == PartScan::INVALID || ext_scan == PartScan::INVALID)
    return ComponentError::INVALID;
  bool wild = base_scan == PartScan::WILDCARD || ext_scan == PartScan::WILDCARD;
  if (wild && !allow_wildcards) return ComponentError::WILDCARD;
  if (wild) {
    out.base = cut_sjis(base, 8);
    out.ext = cut_sjis(ext, 3);
  } else {
    if (base.size() > 8 || ext.size() > 3) return ComponentError::INVALID;
    out.base = std::string(base);
    out.ext = std::string(ext);
  }
  out.wildcard = wild;
  return ComponentError::NONE;
}

FcbName pattern_of(const PathComponent& component) {
  if (!component.wildcard && component.ext.empty() && is_dot_component(component.base))
    return fcb_form(component.base);
  FcbName f;
  f.fill(' ');
  auto fill = [&f](const std::string& part, size_t start, size_t width) {
    std::string upper = dos_key(part);
    for (size_t i = 0; i < upper.size() && i < width; ++i) {
      if (upper[i] == '*') {
        for (size_t k = i; k < width; ++k) f[start + k] = '?';
        return;
      }
      f[start + i] = static_cast<uint8_t>(upper[i]);
    }
  };
  fill(component.base, 0, 8);
  fill(component.ext, 8, 3);
  return f;
}

bool pattern_matches(const FcbName& pattern, const FcbName& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

}  // namespace dos
