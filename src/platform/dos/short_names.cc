// 8.3 names: valid characters after the FAT rules (plus double-byte CP932 characters),
// alias bases after the usual basis-name steps, the 11-byte form and pattern matching.
#include "platform/dos/short_names.h"

#include <cstring>

#include "platform/dos/cp932.h"

namespace dos {
namespace {

bool is_forbidden(uint8_t b) {
  return std::strchr("\"*+,./:;<=>?[\\]|", b) != nullptr;
}

// Cuts text to at most n bytes without splitting a double-byte character.
std::string cut_sjis(std::string_view text, size_t n) {
  size_t i = 0;
  while (i < text.size()) {
    size_t len = sjis_char_length(text, i);
    if (i + len > n) break;
    i += len;
  }
  return std::string(text.substr(0, i));
}

// Splits a name at its one dot outside double-byte characters; false when it has more.
bool split_at_dot(std::string_view text, std::string_view& base, std::string_view& ext) {
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < text.size(); i += sjis_char_length(text, i)) {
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
    if (is_lead_byte(b)) {
      if (i + 1 >= part.size() || !is_trail_byte(static_cast<uint8_t>(part[i + 1])))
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
  std::string upper = sjis_upper(base);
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
  return sjis_upper(bytes);
}

AliasBasis alias_basis(std::string_view host_name) {
  std::string bytes = sjis_upper(host_to_cp932(host_name).bytes);
  std::string clean;
  for (size_t i = 0; i < bytes.size();) {
    size_t n = sjis_char_length(bytes, i);
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (n == 2) {
      if (is_trail_byte(static_cast<uint8_t>(bytes[i + 1]))) {
        clean.append(bytes, i, 2);
      } else {
        clean += "__";
      }
    } else if (b == ' ') {
      // blanks are left out
    } else if (b == '.') {
      if (!clean.empty()) clean += '.';  // leading dots are left out
    } else if (is_lead_byte(b) || !is_short_name_byte(b)) {
      clean += '_';
    } else {
      clean += static_cast<char>(b);
    }
    i += n;
  }
  AliasBasis basis;
  size_t first_dot = std::string::npos, last_dot = std::string::npos;
  for (size_t i = 0; i < clean.size(); i += sjis_char_length(clean, i)) {
    if (clean[i] == '.') {
      if (first_dot == std::string::npos) first_dot = i;
      last_dot = i;
    }
  }
  basis.primary = cut_sjis(std::string_view(clean).substr(0, first_dot), 8);
  if (last_dot != std::string::npos)
    basis.ext = cut_sjis(std::string_view(clean).substr(last_dot + 1), 3);
  if (basis.primary.empty()) basis.primary = "_";
  return basis;
}

std::string alias_name(const AliasBasis& basis, unsigned n) {
  std::string tail = "~" + std::to_string(n);
  std::string name = cut_sjis(basis.primary, tail.size() >= 8 ? 0 : 8 - tail.size()) + tail;
  if (!basis.ext.empty()) name += "." + basis.ext;
  return name;
}

FcbName fcb_form(std::string_view dos_name) {
  FcbName f;
  f.fill(' ');
  if (dos_name == "." || dos_name == "..") {
    for (size_t i = 0; i < dos_name.size(); ++i) f[i] = '.';
    return f;
  }
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < dos_name.size(); i += sjis_char_length(dos_name, i)) {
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
