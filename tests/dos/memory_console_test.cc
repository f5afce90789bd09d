// Memory against its limits, and console input: the key poll, a byte without echo, and the
// line editor of buffered input.
#include <cstring>
#include <vector>

#include "dos_fixture.h"
#include "platform/dos/dos_impl.h"
#include "platform/pc98/vram_text.h"

namespace {

using dos_testing::DosFixture;

TEST(DosMemory, ArenaAndHeapHonourTheirLimits) {
  DosFixture f;
  f.options.arena_bytes = 160;
  f.options.heap_bytes = 100;
  dos::Dos& d = f.d();
  void* a = nullptr;
  void* b = nullptr;
  ASSERT_EQ(dos::allocate_memory(d, 6, a), dos::OK);                       // 96 of 160
  EXPECT_EQ(dos::allocate_memory(d, 5, b), dos::ERROR_NOT_ENOUGH_MEMORY);  // 80 > 64 left
  EXPECT_EQ(b, nullptr);
  ASSERT_EQ(dos::allocate_memory(d, 4, b), dos::OK);  // exactly what is left
  for (int i = 0; i < 64; ++i) EXPECT_EQ(static_cast<uint8_t*>(b)[i], 0);
  EXPECT_EQ(dos::free_memory(d, a), dos::OK);
  EXPECT_EQ(dos::free_memory(d, a), dos::ERROR_INVALID_BLOCK);
  int local = 0;
  EXPECT_EQ(dos::free_memory(d, &local), dos::ERROR_INVALID_BLOCK);
  ASSERT_EQ(dos::allocate_memory(d, 6, a), dos::OK);

  void* h1 = dos::heap_alloc(d, 60);
  ASSERT_NE(h1, nullptr);
  EXPECT_EQ(dos::heap_alloc(d, 41), nullptr);
  void* h2 = dos::heap_alloc(d, 40);
  ASSERT_NE(h2, nullptr);
  dos::heap_free(d, h1);
  dos::heap_free(d, &local);  // never given out: left alone
  void* h3 = dos::heap_alloc(d, 60);
  EXPECT_NE(h3, nullptr);
  dos::heap_free(d, h2);
  // Blocks still held go back when the machine goes.
}

// Many blocks taken and given back in a mixed order: each is known until it goes back, and
// only then; what the pool counts comes back to nothing.
TEST(DosMemory, ManyBlocksComeAndGo) {
  DosFixture f;
  dos::Dos& d = f.d();
  std::vector<void*> blocks(3000);
  for (void*& b : blocks) ASSERT_EQ(dos::allocate_memory(d, 1, b), dos::OK);
  for (size_t i = 0; i < blocks.size(); i += 2) ASSERT_EQ(dos::free_memory(d, blocks[i]), dos::OK);
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(dos::free_memory(d, blocks[i]), i % 2 ? dos::OK : dos::ERROR_INVALID_BLOCK) << i;
  }
  for (void*& b : blocks) ASSERT_EQ(dos::allocate_memory(d, 2, b), dos::OK);
  for (size_t i = blocks.size(); i-- > 0;) ASSERT_EQ(dos::free_memory(d, blocks[i]), dos::OK) << i;
  for (void* b : blocks) EXPECT_EQ(dos::free_memory(d, b), dos::ERROR_INVALID_BLOCK);
  EXPECT_EQ(d.arena.used, 0u);
}

void queue(pc98::Machine& m, const std::string& bytes) {
  for (char c : bytes) m.input.push_back(static_cast<uint8_t>(c));
}

TEST(DosConsole, LineInputEchoesAndEdits) {
  struct LineCase {
    const char* what;
    uint8_t max;
    std::string keys;
    std::string text;
    uint64_t bells;
  } cases[] = {
      {"plain", 20, "abc\r", "abc", 0},
      {"backspace", 20, "ab\bc\r", "ac", 0},
      {"double-byte", 20, "\x82\xA0\x82\xA2\b\r", "\x82\xA0", 0},  // あい, BS takes い whole
      {"DEL key", 20,
       "abc\x1b"
       "D\r",
       "ab", 0},
      {"other editing keys", 20, "a\x1bPb\x1bSc\r", "abc", 0},
      {"ESC abandons", 20,
       "abc\x1b"
       "de\r",
       "de", 0},
      {"full line beeps", 4, "abcde\r", "abc", 2},
      {"no room for a double-byte", 4, "ab\x82\xA0\r", "ab", 1},
      {"control bytes", 20,
       "a\x01\x0b"
       "b\r",
       "ab", 0},
      {"BS on nothing", 20, "\b\bx\r", "x", 0},
  };
  for (const LineCase& c : cases) {
    DosFixture f;
    dos::Dos& d = f.d();
    queue(f.machine, c.keys);
    uint8_t buffer[2 + 256];
    std::memset(buffer, 0xCC, sizeof buffer);
    buffer[0] = c.max;
    dos::buffered_input(d, buffer);
    EXPECT_EQ(buffer[1], c.text.size()) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 2), buffer[1]), c.text) << c.what;
    EXPECT_EQ(buffer[2 + buffer[1]], 0x0D) << c.what;
    EXPECT_EQ(f.machine.console.bells, c.bells) << c.what;
    // The screen shows the line as it ended.
    std::string row = pc98::row_text(f.machine.vram, 0);
    EXPECT_EQ(row.substr(0, c.text.size()), c.text) << c.what;
    EXPECT_EQ(row.find_first_not_of(std::string(" \0", 2), c.text.size()), std::string::npos)
        << c.what;
  }
}

// A paste at a line prompt is typed into the line, cut where the line is full (one beep); the
// key poll and the byte read drop it whole, so pasted text never becomes keys.
TEST(DosConsole, PasteTypesIntoTheLineAndNowhereElse) {
  using pc98::KeyEvent;
  using pc98::KeyKind;
  const auto paste = [](const char* text) { return KeyEvent{KeyKind::PASTE, text, 0, false}; };
  const auto key = [](const char* text) { return KeyEvent{KeyKind::TEXT, text, 0, false}; };
  struct LineCase {
    const char* what;
    uint8_t max;
    std::vector<KeyEvent> keys;
    std::string text;
    uint64_t bells;
  } cases[] = {
      {"into an empty line", 20, {paste("hello kls world"), key("\r")}, "hello kls world", 0},
      {"among typed keys", 20, {key("a"), paste("bc"), key("\b"), key("d"), key("\r")}, "abd", 0},
      {"cut to what the line takes", 6, {paste("abcdefg"), key("\r")}, "abcde", 1},
      {"never inside a double-byte character",
       5,
       {paste("a\x82\xA0\x82\xA2"), key("\r")},
       "a\x82\xA0",
       1},
      {"an empty paste types nothing", 20, {paste(""), key("c"), key("\r")}, "c", 0},
  };
  for (const LineCase& c : cases) {
    DosFixture f;
    dos::Dos& d = f.d();
    f.machine.key_events.assign(c.keys.begin(), c.keys.end());
    uint8_t buffer[2 + 256] = {c.max};
    dos::buffered_input(d, buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 2), buffer[1]), c.text) << c.what;
    EXPECT_EQ(f.machine.console.bells, c.bells) << c.what;
    EXPECT_EQ(pc98::row_text(f.machine.vram, 0).substr(0, c.text.size()), c.text) << c.what;
  }

  DosFixture f;
  dos::Dos& d = f.d();
  f.machine.key_events = {paste("hello kls world"), key("x"), paste("y"), key("z")};
  EXPECT_EQ(dos::direct_console_input(d), 'x');
  EXPECT_EQ(dos::console_input_no_echo(d), 'z');
  EXPECT_EQ(dos::direct_console_input(d), 0);
  EXPECT_EQ(f.machine.console.bells, 2u);
  EXPECT_EQ(pc98::row_text(f.machine.vram, 0).find_first_not_of(std::string(" \0", 2)),
            std::string::npos);
}

TEST(DosConsole, PollAndByteWithoutEcho) {
  DosFixture f;
  dos::Dos& d = f.d();
  EXPECT_EQ(dos::direct_console_input(d), 0);
  queue(f.machine, "xy");
  EXPECT_EQ(dos::direct_console_input(d), 'x');
  EXPECT_EQ(dos::console_input_no_echo(d), 'y');
  EXPECT_EQ(pc98::row_text(f.machine.vram, 0).find_first_not_of(std::string(" \0", 2)),
            std::string::npos);
  dos::fast_console_output(d, 'Z');
  EXPECT_EQ(pc98::row_text(f.machine.vram, 0)[0], 'Z');
  // A cooked read of the console handle is a line with CR LF.
  queue(f.machine, "hi\r");
  char buffer[8];
  uint16_t done = 0;
  ASSERT_EQ(dos::read_file(d, 0, buffer, 3, done), dos::OK);
  EXPECT_EQ(std::string(buffer, done), "hi\r");
  ASSERT_EQ(dos::read_file(d, 0, buffer, 3, done), dos::OK);
  EXPECT_EQ(std::string(buffer, done), "\n");
  // Without a keyboard, a line ends empty instead of waiting for ever.
  uint8_t line[10] = {9};
  dos::buffered_input(d, line);
  EXPECT_EQ(line[1], 0);
}

}  // namespace
