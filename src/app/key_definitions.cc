// Key programming around the console driver's 386-byte table, and the reader of "kavkey.def",
// whose n-th defining line gives function-key slot n (f.1-f.10, then SHIFT+f.1-f.10).
#include "app/key_definitions.h"

#include <algorithm>

#include "core/dos_text_file.h"
#include "listing/entry_names.h"
#include "platform/pc98/console_driver.h"
#include "text/sjis.h"

namespace kavri {

using pc98::EditKey;

void program_browse_keys(Program& p) {
  pc98::get_function_keys(p.machine, p.user_keys);
  p.browse_keys = p.user_keys;
  const KeyTable& k = p.keys;
  const std::pair<EditKey, uint8_t> codes[] = {
      {EditKey::ROLL_UP, k.page_up},
      {EditKey::ROLL_DOWN, k.page_down},
      {EditKey::INS, 0xFD},
      {EditKey::DEL, 0xFC},
      {EditKey::UP, k.up},
      {EditKey::LEFT, k.left},
      {EditKey::RIGHT, k.right},
      {EditKey::DOWN, k.down},
      {EditKey::HOME_CLR, k.change_dir},
      {EditKey::HELP, k.refresh},
      {EditKey::SHIFT_HOME_CLR, k.reverse_marks},
  };
  for (auto [key, code] : codes) {
    p.browse_keys[pc98::edit_key_offset(key)] = code;
    p.browse_keys[pc98::edit_key_offset(key) + 1] = 0;
  }
  std::fill_n(p.browse_keys.begin(), pc98::EDIT_KEY_OFFSET, 0);
  pc98::set_function_keys(p.machine, p.browse_keys);
}

namespace {

// Appends bytes to value unless they would pass the slot's limit; false once it is full.
bool append_within_slot(std::string& value, std::string_view bytes) {
  if (value.size() + bytes.size() > KEY_DEFINITION_MAX) return false;
  value.append(bytes);
  return true;
}

char small_letter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool parse_key_definition(std::string_view line, std::string& value) {
  value.clear();
  line = line.substr(0, std::min(line.find('\0'), line.size()));  // text ends at a NUL byte
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] == '#' || line[start] == '\n') return false;
  size_t equals = line.find('=', start);
  if (equals == std::string_view::npos || equals - start >= KEY_NAME_SEARCH) return true;
  for (size_t i = equals + 1; i < line.size() && line[i] != '\n';) {
    char c = line[i];
    std::string bytes;
    if (c == '\\') {
      if (i + 1 >= line.size()) break;  // a backslash that ends the read stores nothing
      char e = small_letter(line[i + 1]);
      if (text::is_lead_byte(e) && i + 2 < line.size() && line[i + 2] != '\n') {
        bytes = line.substr(i + 1, 2);
        i += 3;
      } else {
        bytes = e == 'e' ? "\x1b" : e == 'r' ? "\r\n" : e == 'f' ? "\xfe" : std::string(1, e);
        i += 2;
      }
    } else if (text::is_lead_byte(c) && i + 1 < line.size() && line[i + 1] != '\n') {
      bytes = line.substr(i, 2);  // its trail byte may be 5Ch and is no escape
      i += 2;
    } else {
      bytes = std::string(1, c);
      ++i;
    }
    if (!append_within_slot(value, bytes)) break;
  }
  return true;
}

void read_key_definitions(Program& p) {
  for (auto& definition : p.key_definitions) definition.clear();
  DosTextFile file(p.dos);
  if (!file.open(p.program_dir + "kavkey.def")) {
    // The whole slot, so that the function keys send during command input exactly what
    // they sent before the program started.
    for (int n = 0; n < KEY_DEFINITIONS; ++n) {
      const uint8_t* slot = p.user_keys.data() + pc98::function_key_offset(n);
      p.key_definitions[n].assign(reinterpret_cast<const char*>(slot),
                                  pc98::FUNCTION_KEY_SLOT_SIZE);
    }
    return;
  }
  std::string line, value;
  for (int n = 0; n < KEY_DEFINITIONS && file.read_line(line, KEY_DEFINITION_READ);) {
    if (parse_key_definition(line, value)) p.key_definitions[n++] = value;
  }
}

void build_command_keys(Program& p) {
  read_key_definitions(p);
  p.command_keys = p.user_keys;
  for (int n = 0; n < KEY_DEFINITIONS; ++n) {
    uint8_t* slot = p.command_keys.data() + pc98::function_key_offset(n);
    std::fill_n(slot, pc98::FUNCTION_KEY_SLOT_SIZE, 0);
    const std::string& definition = p.key_definitions[n];
    std::copy_n(definition.begin(),
                std::min<size_t>(definition.size(), pc98::FUNCTION_KEY_SLOT_SIZE), slot);
  }
}

}  // namespace kavri
