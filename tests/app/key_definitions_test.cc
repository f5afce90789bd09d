// The key tables: browse_keys from the KeyTable, and command_keys from "kavkey.def" read
// through the DOS layer from the program directory.
#include "app/key_definitions.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/pc98/console_driver.h"
#include "support/program_fixture.h"

namespace {

using pc98::EditKey;
using testing_support::ProgramFixture;

// Returns the slot at full width, zero bytes included, so a comparison also catches leftovers
// behind a short definition.
std::string slot(const pc98::FunctionKeyTable& table, int n) {
  const char* bytes = reinterpret_cast<const char*>(table.data() + pc98::function_key_offset(n));
  return std::string(bytes, pc98::FUNCTION_KEY_SLOT_SIZE);
}

// Fills value with zero bytes to the width slot() returns, so the two compare equal only when the
// whole slot matches.
std::string padded(std::string value) {
  value.resize(pc98::FUNCTION_KEY_SLOT_SIZE, '\0');
  return value;
}

TEST(BrowseKeys, EditingKeysSendKeyTableCodesAndFunctionKeysNothing) {
  ProgramFixture f;
  kavri::Program& p = f.start();
  pc98::FunctionKeyTable found = pc98::default_function_keys();
  // This makes the table differ from the defaults, so the check of user_keys below shows that the
  // keys were read from the machine.
  std::copy_n("\x1bS", 2, found.begin());  // f.1 defined before the program starts
  pc98::set_function_keys(f.machine, found);

  kavri::program_browse_keys(p);

  // Two tables are in play: the one found on the machine is kept in user_keys, while the machine
  // now holds browse_keys.
  EXPECT_EQ(p.user_keys, found);
  EXPECT_EQ(f.machine.keys, p.browse_keys);
  const std::pair<EditKey, std::string> sends[] = {
      {EditKey::ROLL_UP, "\x12"},
      {EditKey::ROLL_DOWN, "\x03"},
      {EditKey::INS, "\xfd"},
      {EditKey::DEL, "\xfc"},
      {EditKey::UP, "\x05"},
      {EditKey::LEFT, "\x13"},
      {EditKey::RIGHT, "\x04"},
      {EditKey::DOWN, "\x18"},
      {EditKey::HOME_CLR, "\x1c"},
      {EditKey::HELP, "\x0a"},
      {EditKey::SHIFT_HOME_CLR, "\x0b"},
  };
  for (auto& [key, bytes] : sends) {
    EXPECT_EQ(pc98::edit_key_bytes(p.browse_keys, key), bytes) << static_cast<int>(key);
  }
  // No function key may send anything while browsing, not even f.1, which was defined above.
  for (int n = 0; n < pc98::FUNCTION_KEY_SLOTS; ++n) EXPECT_EQ(slot(p.browse_keys, n), padded(""));
}

// One "kavkey.def" per case; expected holds the first entries (the rest must be empty).
struct DefinitionCase {
  // Also the test's name in the suite, so it holds only letters, digits and underscores.
  const char* name;
  std::optional<std::string> file;  // nullopt: no file
  std::vector<std::string> expected;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const DefinitionCase& c, std::ostream* os) {
  *os << c.name;
}

// Definitions go to slots by their order, not by the name before "=": "F9=a" on the first line
// fills slot 0. Blank and comment lines take no slot, but a line without a usable "=" uses one up
// and leaves it empty. A value holds at most 15 bytes, and a pair is never split: 14 characters
// followed by CR LF would need 16, so both are dropped and 14 remain. A backslash before a letter
// with no special meaning yields that letter, in lower case.
const DefinitionCase DEFINITION_CASES[] = {
    {"empty_file", "", {}},
    {"name_is_not_interpreted", "F1=dir\\r\n", {"dir\r\n"}},
    {"second_line_sets_second_key", "F9=a\nwhatever = b\n", {"a", " b"}},
    {"comments_and_empty_lines", "# f1\n\n   \t# f2\n\t\nF1=x\r\n  \nF2=y\n", {"x", "y"}},
    {"escapes", "a=\\e[\\f\\\\\\q\n", {"\x1b[\xfe\\q"}},
    {"capital_escapes",
     "a=\\E\\R\\F\\A\\Z\n",
     {"\x1b\r\n\xfe"
      "az"}},
    {"backslash_before_newline", "a=cd\\\nb=2\n", {"cd\n", "2"}},
    {"crlf_file", "a=one\r\nb=two\r\n", {"one", "two"}},
    {"no_newline_at_end", "a=1\nb=last", {"1", "last"}},
    {"line_without_equals_defines_nothing_but_counts", "nothing here\nb=2\n", {"", "2"}},
    {"equals_beyond_50_characters", std::string(50, 'k') + "=v\nb=2\n", {"", "2"}},
    {"equals_at_50th_character", std::string(49, 'k') + "=v\n", {"v"}},
    {"value_cut_to_15_bytes", "a=0123456789abcdefgh\n", {"0123456789abcde"}},
    {"cut_keeps_cr_lf_whole", "a=0123456789abcd\\r\n", {"0123456789abcd"}},
    {"cut_keeps_double_byte_whole", "a=01234567890123\x82\xa0\n", {"01234567890123"}},
    {"double_byte_trail_5c_is_no_escape", "a=\x83\x5cn\n", {"\x83\x5cn"}},
    {"escaped_double_byte", "a=\\\x82\xa0!\n", {"\x82\xa0!"}},
    {"escaped_lead_byte_before_newline", "a=x\\\x82\nb=2\n", {"x\x82", "2"}},
    {"ctrl_z_ends_file",
     "a=1\n\x1a"
     "b=2\n",
     {"1"}},
    {"nul_ends_the_line", std::string("a=1\0xyz\nb=2\n", 12), {"1", "2"}},
};

class DefinitionTable : public testing::TestWithParam<DefinitionCase> {};

TEST_P(DefinitionTable, CommandKeys) {
  const DefinitionCase& c = GetParam();
  ProgramFixture f;
  f.mount_config();
  kavri::Program& p = f.start();
  p.program_dir = "K:\\";
  p.user_keys = pc98::default_function_keys();
  // Slot 0 gets a user definition that no case expects, so one carried over into command_keys
  // would fail the comparison, even for the empty file.
  std::copy_n("user f1", 7, p.user_keys.begin());
  if (c.file) f.config.file("kavkey.def", *c.file);

  kavri::build_command_keys(p);

  for (int n = 0; n < pc98::FUNCTION_KEY_SLOTS; ++n) {
    // Slots past the end of expected must be empty, not merely unchecked.
    std::string want = n < static_cast<int>(c.expected.size()) ? c.expected[n] : "";
    EXPECT_EQ(slot(p.command_keys, n), padded(want)) << "slot " << n;
  }
  // The file defines function keys only; the editing keys behind them must come over from
  // user_keys unchanged.
  EXPECT_TRUE(std::equal(p.command_keys.begin() + pc98::EDIT_KEY_OFFSET, p.command_keys.end(),
                         p.user_keys.begin() + pc98::EDIT_KEY_OFFSET));
}

// Names each test after its case, so a failure or a filter shows the case and not an index.
INSTANTIATE_TEST_SUITE_P(KeyDefinitions, DefinitionTable, testing::ValuesIn(DEFINITION_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file differs from an empty one: here the user's whole table is kept, whereas the
// empty_file case above clears every function key.
TEST(KeyDefinitionFile, MissingFileKeepsTheUsersFunctionKeys) {
  ProgramFixture f;
  kavri::Program& p = f.start();
  p.program_dir = "A:\\NOWHERE\\";
  p.user_keys = pc98::default_function_keys();
  // Each slot gets its own number in the text, so a slot copied to the wrong place would show.
  for (int n = 0; n < pc98::FUNCTION_KEY_SLOTS; ++n) {
    std::string text =
        "\xfe"
        "L" +
        std::to_string(n) +
        "  \x1b"
        "S";  // a labelled slot
    std::copy(text.begin(), text.end(), p.user_keys.begin() + pc98::function_key_offset(n));
  }
  kavri::build_command_keys(p);
  EXPECT_EQ(p.command_keys, p.user_keys);
}

TEST(KeyDefinitionFile, LongLinesAndMoreThanTwentyDefinitions) {
  ProgramFixture f;
  f.mount_config();
  kavri::Program& p = f.start();
  p.program_dir = "K:\\";
  // 66 characters are one read: the rest of a 70-character line is read as a line of its own.
  std::string file = "a=" + std::string(64, 'x') + "tail\n";
  // The long line has used up slots 0 and 1, so "k=1" lands in slot 2 and "k=18" in slot 19; the
  // definitions after that must be ignored.
  for (int n = 1; n <= 30; ++n) file += "k=" + std::to_string(n) + "\n";
  f.config.file("kavkey.def", file);

  kavri::build_command_keys(p);

  // The first read holds "a=" and 64 times "x", of which 15 are kept.
  EXPECT_EQ(slot(p.command_keys, 0), padded(std::string(15, 'x')));
  EXPECT_EQ(slot(p.command_keys, 1), padded(""));  // "tail\n" has no "="
  EXPECT_EQ(slot(p.command_keys, 2), padded("1"));
  EXPECT_EQ(slot(p.command_keys, 19), padded("18"));
}

TEST(KeyDefinitionFile, BinaryBytesNeverOverrun) {
  ProgramFixture f;
  f.mount_config();
  kavri::Program& p = f.start();
  p.program_dir = "K:\\";
  std::string noise;
  // A fixed seed gives the same noise on every run, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition.
  uint32_t x = 12345;
  for (int i = 0; i < 5000; ++i) {
    x = x * 1103515245 + 12345;
    // Takes the bits from 16 up, since the low bits of such a generator repeat after short
    // periods.
    noise.push_back(static_cast<char>(x >> 16));
  }
  f.config.file("kavkey.def", noise);
  kavri::build_command_keys(p);
  for (int n = 0; n < pc98::FUNCTION_KEY_SLOTS; ++n) {
    // Checks both stages: the definition as parsed stays within its limit, and the table built
    // from it keeps a zero at byte 15, behind the longest possible value.
    EXPECT_LE(p.key_definitions[n].size(), kavri::KEY_DEFINITION_MAX);
    EXPECT_EQ(p.command_keys[pc98::function_key_offset(n) + 15], 0);
  }
}

}  // namespace
