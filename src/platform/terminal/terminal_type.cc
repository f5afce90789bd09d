// Compiled terminfo entries: a header of six little-endian 16-bit counts (magic, name bytes,
// booleans, numbers, strings, string-table bytes), the names, one byte per boolean, a pad to an
// even offset, the numbers (16 bits, or 32 in the newer format), then one 16-bit offset per
// string capability, negative when it is absent. Entries are found at DIR/c/NAME, or at
// DIR/hh/NAME with the first letter in hexadecimal.
#include "platform/terminal/terminal_type.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "text/sjis.h"

namespace terminal {
namespace {

constexpr uint16_t MAGIC_16BIT = 0432, MAGIC_32BIT = 01036;
constexpr size_t HEADER_BYTES = 12;
constexpr size_t CURSOR_ADDRESS = 10;  // cup, in the order of the string capabilities
constexpr size_t ENTRY_MAX = 1 << 16;  // a real entry is a few kilobytes

constexpr const char* SYSTEM_DIRECTORIES[] = {"/etc/terminfo", "/lib/terminfo",
                                              "/usr/share/terminfo"};

// Families of terminals that speak the xterm sequences: a TERM that starts with one of these
// names, or (for the short ones) is it or continues it with '-'.
constexpr const char* XTERM_FAMILIES[] = {
    "xterm",   "screen",  "tmux",  "rxvt",  "kitty",   "foot",   "alacritty",
    "wezterm", "konsole", "gnome", "vte",   "putty",   "mintty", "mlterm",
    "ghostty", "contour", "iterm", "eterm", "termite", "cygwin", "ms-terminal",
};
constexpr const char* SHORT_XTERM_NAMES[] = {"linux", "st",    "stterm", "vt220",
                                             "vt320", "vt420", "vt520"};
// Names that stand for terminals without cursor addressing, whatever a database may say.
constexpr const char* WITHOUT_CURSOR_ADDRESSING[] = {"dumb", "unknown"};

bool speaks_xterm(std::string_view term) {
  const std::string name = text::ascii_lower(term);
  for (std::string_view family : XTERM_FAMILIES) {
    if (name.starts_with(family)) return true;
  }
  for (std::string_view family : SHORT_XTERM_NAMES) {
    if (name == family || (name.starts_with(family) && name[family.size()] == '-')) return true;
  }
  return false;
}

uint16_t read16(const std::string& data, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1])
                                                                    << 8);
}

// Whether a compiled entry has cup; nothing when the bytes are no entry.
std::optional<bool> entry_has_cursor_address(const std::string& data) {
  if (data.size() < HEADER_BYTES) return std::nullopt;
  const uint16_t magic = read16(data, 0);
  if (magic != MAGIC_16BIT && magic != MAGIC_32BIT) return std::nullopt;
  const size_t names = read16(data, 2), booleans = read16(data, 4), numbers = read16(data, 6),
               strings = read16(data, 8);
  size_t offset = HEADER_BYTES + names + booleans;
  offset += offset % 2;
  offset += numbers * (magic == MAGIC_32BIT ? 4 : 2);
  if (offset + strings * 2 > data.size()) return std::nullopt;
  if (strings <= CURSOR_ADDRESS) return false;
  return static_cast<int16_t>(read16(data, offset + CURSOR_ADDRESS * 2)) >= 0;
}

bool read_small_file(const std::string& path, std::string& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad() && data.size() <= ENTRY_MAX;
}

// TERM as it may be shown in a message: control bytes as '?'.
std::string printable(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

}  // namespace

std::vector<std::string> terminfo_directories(const char* terminfo, const char* home,
                                              const char* terminfo_dirs) {
  std::vector<std::string> dirs;
  if (terminfo && *terminfo) dirs.emplace_back(terminfo);
  if (home && *home) dirs.push_back(std::string(home) + "/.terminfo");
  if (terminfo_dirs && *terminfo_dirs) {
    std::string_view list = terminfo_dirs;
    for (;;) {
      const size_t colon = list.find(':');
      const std::string_view dir = list.substr(0, colon);
      if (dir.empty()) {
        dirs.insert(dirs.end(), std::begin(SYSTEM_DIRECTORIES), std::end(SYSTEM_DIRECTORIES));
      } else {
        dirs.emplace_back(dir);
      }
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  dirs.insert(dirs.end(), std::begin(SYSTEM_DIRECTORIES), std::end(SYSTEM_DIRECTORIES));
  return dirs;
}

std::optional<bool> terminfo_has_cursor_addressing(std::string_view name,
                                                   const std::vector<std::string>& directories) {
  // A name that could leave the directory names no entry.
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
    return std::nullopt;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(name[0]));
  for (const std::string& dir : directories) {
    for (const std::string& sub : {std::string(1, name[0]), std::string(hex)}) {
      std::string data;
      if (!read_small_file(dir + "/" + sub + "/" + std::string(name), data)) continue;
      if (std::optional<bool> cup = entry_has_cursor_address(data)) return cup;
    }
  }
  return std::nullopt;
}

std::string terminal_type_problem(const char* term, const std::vector<std::string>& directories) {
  const std::string message = "kavri: needs a terminal with cursor addressing, TERM is ";
  if (term == nullptr || *term == '\0') return message + "not set";
  const std::string_view name = term;
  if (speaks_xterm(name)) return {};
  bool without = false;
  for (std::string_view lacking : WITHOUT_CURSOR_ADDRESSING) without = without || name == lacking;
  without = without || terminfo_has_cursor_addressing(name, directories) == false;
  return without ? message + printable(name) : std::string();
}

}  // namespace terminal
