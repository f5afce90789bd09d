// "kavkey.def": the input is the file, read through the DOS layer from the program directory.
// Every definition fits its slot (15 bytes and the NUL), the command keys hold the definitions
// in the function-key slots and the user's editing keys unchanged, and the definitions are
// those of an in-memory reading of the same bytes (text mode: CR LF as LF, Ctrl-Z ends; reads
// of at most 66 characters). Each read on its own: its value is never cut between CR and LF,
// and a plain value (no backslash, whole double-byte characters) is its longest start of whole
// characters that fits.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/key_definitions.h"
#include "core/program.h"
#include "fuzz_support.h"
#include "fuzz_tree.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_startup.h"
#include "platform/pc98/function_key_table.h"
#include "text/sjis.h"

namespace {

using fuzz_support::printable;
using kavri::KEY_DEFINITION_MAX;
using kavri::KEY_DEFINITION_READ;
using kavri::KEY_DEFINITIONS;

// The reads a text-mode reader gives of bytes.
std::vector<std::string> text_mode_reads(std::string_view bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size() && bytes[i] != 0x1A; ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  std::vector<std::string> reads;
  for (size_t i = 0; i < text.size();) {
    size_t end = std::min(text.find('\n', i), text.size() - 1) + 1;
    end = std::min(end, i + KEY_DEFINITION_READ);
    reads.push_back(text.substr(i, end - i));
    i = end;
  }
  return reads;
}

// The text after "=" up to the newline when the read holds a plain value, else nothing.
bool plain_value(std::string_view read, std::string& out) {
  read = read.substr(0, std::min(read.find('\0'), read.size()));
  const size_t start = read.find_first_not_of(" \t");
  if (start == std::string_view::npos || read[start] == '#' || read[start] == '\n') return false;
  const size_t equals = read.find('=', start);
  if (equals == std::string_view::npos || equals - start >= kavri::KEY_NAME_SEARCH) return false;
  std::string_view value = read.substr(equals + 1);
  value = value.substr(0, std::min(value.find('\n'), value.size()));
  if (value.find('\\') != std::string_view::npos) return false;
  if (text::whole_prefix(value, value.size()) != value.size()) return false;  // a lone lead
  out = std::string(value);
  return true;
}

void check_read(std::string_view read) {
  std::string value;
  const bool defines = kavri::parse_key_definition(read, value);
  FUZZ_CHECK(value.size() <= KEY_DEFINITION_MAX, "a definition fits its slot");
  if (!defines) {
    FUZZ_CHECK(value.empty(), "a line that defines nothing gives no value");
    return;
  }
  if (read.find('\r') == std::string_view::npos)
    for (size_t i = 0; i < value.size(); ++i)
      if (value[i] == '\r')
        FUZZ_CHECK(i + 1 < value.size() && value[i + 1] == '\n',
                   "a value is never cut between CR and LF: " + printable(read));
  std::string plain;
  if (plain_value(read, plain))
    FUZZ_CHECK(value == plain.substr(0, text::whole_prefix(plain, KEY_DEFINITION_MAX)),
               "a plain value is its longest start of whole characters that fits: " +
                   printable(read) + " -> " + printable(value));
}

}  // namespace

FUZZ_ENTRY {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const testing_support::TempTree& tree = fuzz_support::fuzz_tree();
  std::ofstream(tree.path("CONFIG/kavkey.def"), std::ios::binary | std::ios::trunc) << file;

  pc98::Machine machine;
  std::unique_ptr<dos::Dos> d = fuzz_support::fuzz_dos_over_tree(machine, "A=@;K=@/CONFIG");
  kavri::Program p(machine, *d);
  p.program_dir = "K:\\";
  p.user_keys = pc98::default_function_keys();
  for (int n = 0; n < KEY_DEFINITIONS; ++n)
    std::fill_n(p.user_keys.begin() + pc98::function_key_offset(n),
                pc98::FUNCTION_KEY_SLOT_SIZE - 1, static_cast<uint8_t>('a' + n));
  kavri::build_command_keys(p);

  std::vector<std::string> expected;
  for (const std::string& read : text_mode_reads(file)) {
    check_read(read);
    std::string value;
    if (expected.size() < KEY_DEFINITIONS && kavri::parse_key_definition(read, value))
      expected.push_back(value);
  }
  expected.resize(KEY_DEFINITIONS);
  for (int n = 0; n < KEY_DEFINITIONS; ++n) {
    const std::string& definition = p.key_definitions[n];
    FUZZ_CHECK(definition == expected[n], "definition " + std::to_string(n + 1) +
                                              " is that of the file's " + std::to_string(n + 1) +
                                              "th defining line: " + printable(definition) +
                                              " instead of " + printable(expected[n]));
    const uint8_t* slot = p.command_keys.data() + pc98::function_key_offset(n);
    FUZZ_CHECK(std::equal(definition.begin(), definition.end(), slot,
                          [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; }) &&
                   std::all_of(slot + definition.size(), slot + pc98::FUNCTION_KEY_SLOT_SIZE,
                               [](uint8_t b) { return b == 0; }),
               "a function-key slot holds its definition and zeros");
  }
  FUZZ_CHECK(std::equal(p.command_keys.begin() + pc98::EDIT_KEY_OFFSET, p.command_keys.end(),
                        p.user_keys.begin() + pc98::EDIT_KEY_OFFSET),
             "the editing keys stay as the user had them");
  return 0;
}
