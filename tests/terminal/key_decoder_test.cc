// The key decoder over real byte streams: each case is the bytes a terminal sends, in chunks
// that arrive at given times, and the keys the machine must receive, written compactly
// (UP, F3+S, TEXT 41+S, SHIFT_PRESS ...). An empty chunk is a read that found nothing
// waiting. After the last chunk the clock runs on past every timeout with nothing waiting, so
// a pending lone ESC is resolved, a broken sequence dropped and an unfinished paste ended.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using pc98::KeyEvent;
using pc98::KeyKind;
using terminal::KeyClock;

// Builds the notation the expected keys are written in: the kind's name, then its payload, then +S
// when SHIFT was down. A shifted F3 is put together from F, 3 and +S, and a two-byte CP932
// character gives TEXT 82a0. Since the tests compare these strings, any change to the format here
// must be made in the tables too.
std::string describe(const KeyEvent& e) {
  // Indexed by the numeric value of KeyKind, so the entries must keep the order of that enum. A
  // kind numbered beyond PASTE needs a name here first, or the lookup reads past the array.
  static const char* const NAMES[] = {"TEXT", "ROLL_UP", "ROLL_DOWN",   "INS",           "DEL",
                                      "UP",   "LEFT",    "RIGHT",       "DOWN",          "HOME_CLR",
                                      "HELP", "F",       "SHIFT_PRESS", "SHIFT_RELEASE", "PASTE"};
  std::string s = NAMES[static_cast<int>(e.kind)];
  if (e.kind == KeyKind::PASTE) {
    // Pasted text as it reads, other bytes as \xNN.
    s += " \"";
    for (unsigned char c : e.bytes) {
      // Room for a backslash, the x, two hex digits and the terminating null.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      // Only 20h to 7Eh are copied as they are. A quote or backslash inside the paste is not
      // escaped, so an expected string shows it bare.
      s += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    s += '"';
  }
  if (e.kind == KeyKind::TEXT) {
    s += ' ';
    // The bytes must be taken as unsigned: where char is signed, 82h would be extended to ffffff82
    // and cut to "ff" by the three-byte buffer.
    for (unsigned char c : e.bytes) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", c);
      s += hex;
    }
  }
  // The number follows the name without a blank, which turns F and 10 into F10.
  if (e.kind == KeyKind::FUNCTION) s += std::to_string(e.number);
  if (e.shift) s += "+S";
  return s;
}

// One read from the terminal. at_ms counts from the start of the case, not from the chunk before,
// so the values must not decrease within a case.
struct Chunk {
  int at_ms;
  std::string bytes;
};

// The name is what a failing test prints to tell the cases apart. The keys must match in number
// and order as well as in text, so an empty list asserts that nothing is delivered.
struct Case {
  const char* name;
  std::vector<Chunk> chunks;
  std::vector<std::string> keys;
};

// Feeds the chunks in order, collects the events of all of them in one list and describes them
// only at the end. The decoder belongs to the caller and keeps its state afterwards, which lets a
// test look at recorded replies or decode again with the same object. Every call starts at the
// same t0, so a second call steps the clock back; the closing tick has by then settled what was
// pending.
std::vector<std::string> decode(terminal::KeyDecoder& decoder, const std::vector<Chunk>& chunks) {
  // A fixed start, so that no result depends on the real clock, and an hour past the epoch, so
  // that no chunk arrives at a default-constructed time point.
  const auto t0 = KeyClock::time_point{} + std::chrono::hours(1);
  std::vector<KeyEvent> events;
  int last = 0;
  for (const Chunk& c : chunks) {
    decoder.feed(c.bytes, t0 + std::chrono::milliseconds(c.at_ms), events);
    last = c.at_ms;
  }
  // Counted from the last chunk, not from t0. A paste left open by a last chunk at 500 ms is thus
  // still ended here, and a lone ESC at 0 ms becomes TEXT 1b.
  decoder.tick(t0 + std::chrono::milliseconds(last) + 2 * terminal::PASTE_TIMEOUT, events);
  std::vector<std::string> out;
  for (const KeyEvent& e : events) out.push_back(describe(e));
  return out;
}

// Kept as separate strings because a hex escape takes in every hex digit after it: "\x1bA" in one
// literal would not be ESC followed by A. They must also stay above CASES, whose initialisation
// uses them.
const std::string ESC = "\x1b";
const std::string CSI = "\x1b[";

// In the modifier parameter, the value is 1 plus a bit sum: 2 is SHIFT (1+1), 3 ALT (1+2), 5 CTRL
// (1+4), and 66 is SHIFT with a lock bit (1+1+64). After a colon, 2 marks a repeat and 3 a
// release. The times probe the ESC timeout from both sides: an empty read at 49 ms leaves ESC
// pending, so the x at 60 ms joins it as ALT and both vanish, while an empty read at 55 ms
// delivers ESC and x stays a key of its own.
const Case CASES[] = {
    // Cursor and editing keys, legacy and application forms.
    {"arrows",
     {{0, CSI + "A" + CSI + "B" + ESC + "OC" + ESC + "OD"}},
     {"UP", "DOWN", "RIGHT", "LEFT"}},
    {"editing keys",
     {{0, CSI + "2~" + CSI + "3~" + CSI + "5~" + CSI + "6~" + CSI + "H" + CSI + "F" + CSI + "1~" +
              CSI + "4~" + ESC + "OH"}},
     {"INS", "DEL", "ROLL_UP", "ROLL_DOWN", "HOME_CLR", "HELP", "HOME_CLR", "HELP", "HOME_CLR"}},
    {"shifted editing keys",
     {{0, CSI + "1;2H" + CSI + "1;2A" + CSI + "5;2~" + CSI + "3;2~"}},
     {"HOME_CLR+S", "UP+S", "ROLL_UP+S", "DEL+S"}},
    {"ctrl on a cursor key is the key", {{0, CSI + "1;5C"}}, {"RIGHT"}},
    {"alt on a cursor key drops it", {{0, CSI + "1;3C"}}, {}},
    {"function keys",
     {{0, ESC + "OP" + ESC + "OQ" + ESC + "OR" + ESC + "OS" + CSI + "15~" + CSI + "17~" + CSI +
              "18~" + CSI + "19~" + CSI + "20~" + CSI + "21~"}},
     {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}},
    {"shifted function keys",
     {{0, CSI + "1;2P" + CSI + "1;2S" + CSI + "15;2~" + CSI + "21;2~"}},
     {"F1+S", "F4+S", "F5+S", "F10+S"}},
    {"F11 and F12 are no PC-98 keys", {{0, CSI + "23~" + CSI + "24~"}}, {}},
    {"Linux console F1-F5", {{0, CSI + "[A" + CSI + "[E"}}, {"F1", "F5"}},
    {"Linux console SHIFT+F3-F10 as F13-F20",
     {{0, CSI + "25~" + CSI + "26~" + CSI + "28~" + CSI + "29~" + CSI + "31~" + CSI + "32~" + CSI +
              "33~" + CSI + "34~" + CSI + "27~" + CSI + "30~"}},
     {"F3+S", "F4+S", "F5+S", "F6+S", "F7+S", "F8+S", "F9+S", "F10+S"}},
    {"F3 as CSI 13~, a cursor report dropped",
     {{0, CSI + "13~" + CSI + "24;80R" + CSI + "13;2~" + CSI + "1;2R"}},
     {"F3", "F3+S", "F3+S"}},
    {"Shift+Tab in three forms",
     {{0, CSI + "Z" + CSI + "27;2;9~" + CSI + "9;2u"}},
     {"TEXT 09+S", "TEXT 09+S", "TEXT 09+S"}},
    {"modifyOtherKeys ctrl and shift",
     {{0, CSI + "27;5;99~" + CSI + "27;2;65~"}},
     {"TEXT 03", "TEXT 41+S"}},
    // Split across reads, within the timeout.
    {"sequence split across reads", {{0, ESC}, {10, "["}, {20, "1;2"}, {30, "A"}}, {"UP+S"}},
    {"kitty key split", {{0, CSI + "5744"}, {5, "1;2u"}}, {"SHIFT_PRESS"}},
    {"UTF-8 split across reads", {{0, "\xe3\x81"}, {5, "\x82"}}, {"TEXT 82a0"}},
    // ESC alone, resolved by the clock.
    {"lone ESC after the timeout", {{0, ESC}}, {"TEXT 1b"}},
    {"ESC, a pause with nothing waiting, then a key",
     {{0, ESC}, {55, ""}, {60, "x"}},
     {"TEXT 1b", "TEXT 78"}},
    {"a read that comes too early resolves nothing", {{0, ESC}, {49, ""}, {60, "x"}}, {}},
    // A busy program reads late: what waited since just after the ESC still belongs to it.
    {"burst: the rest of a sequence read after the timeout",
     {{0, "kk" + ESC}, {400, "[F"}},
     {"TEXT 6b", "TEXT 6b", "HELP"}},
    {"burst: a late key after ESC is ALT with it", {{0, ESC}, {400, "x"}}, {}},
    {"burst: a late CSI split twice", {{0, CSI}, {200, "1;2"}, {400, "A"}}, {"UP+S"}},
    {"ESC twice", {{0, ESC + ESC}}, {"TEXT 1b", "TEXT 1b"}},
    {"alt with a key is dropped", {{0, ESC + "x" + ESC + "\xc3\xa9" + "y"}}, {"TEXT 79"}},
    {"unfinished sequence dropped at the timeout",
     {{0, CSI + "1;2"}, {55, ""}, {60, "b"}},
     {"TEXT 62"}},
    // The kitty keyboard protocol.
    {"kitty shift press, repeat, release",
     {{0, CSI + "57441;2u" + CSI + "57441;2:2u" + CSI + "57441;1:3u"}},
     {"SHIFT_PRESS", "SHIFT_RELEASE"}},
    {"kitty shift with lock bits",
     {{0, CSI + "57447;66u" + CSI + "57447;193:3u"}},
     {"SHIFT_PRESS", "SHIFT_RELEASE"}},
    {"kitty both shifts: up only when both are",
     {{0, CSI + "57441;2u" + CSI + "57447;2u" + CSI + "57441;2:3u" + CSI + "57447;1:3u"}},
     {"SHIFT_PRESS", "SHIFT_RELEASE"}},
    {"kitty other modifiers ignored",
     {{0, CSI + "57442;5u" + CSI + "57442;1:3u" + CSI + "57358;65u"}},
     {}},
    {"kitty text keys",
     {{0, CSI + "97;;97u" + CSI + "97;2;65u" + CSI + "97;2:3u" + CSI + "97;1:2;97u"}},
     {"TEXT 61", "TEXT 41+S", "TEXT 61"}},
    {"kitty keys without text",
     {{0, CSI + "97:65;2u" + CSI + "99;5u" + CSI + "97;3u" + CSI + "49u"}},
     {"TEXT 41+S", "TEXT 03", "TEXT 31"}},
    {"CTRL+Z, typed and in kitty's and modifyOtherKeys' forms",
     {{0, "\x1a" + CSI + "122;5u" + CSI + "27;5;122~"}},
     {"TEXT 1a", "TEXT 1a", "TEXT 1a"}},
    {"kitty Enter, Tab, Backspace, Escape",
     {{0, CSI + "13u" + CSI + "9u" + CSI + "127u" + CSI + "27u"}},
     {"TEXT 0d", "TEXT 09", "TEXT 08", "TEXT 1b"}},
    {"kitty release of a cursor key ignored", {{0, CSI + "1;1:3A" + CSI + "1;1:2A"}}, {"UP"}},
    {"kitty keypad",
     {{0, CSI + "57400u" + CSI + "57414u" + CSI + "57419u" + CSI + "57425;2u"}},
     {"TEXT 31", "TEXT 0d", "UP", "INS+S"}},
    {"kitty Japanese text", {{0, CSI + "0;;12354u"}}, {"TEXT 82a0"}},
    {"query replies among keys",
     {{0, "a" + CSI + "?27u" + "b"}, {5, CSI + "?62;22c" + "c"}},
     {"TEXT 61", "TEXT 62", "TEXT 63"}},
    // Bracketed paste: one event, never keys.
    {"paste",
     {{0, CSI + "200~hello kls world" + CSI + "201~x"}},
     {"PASTE \"hello kls world\"", "TEXT 78"}},
    {"paste in CP932, its first line only",
     {{0, CSI + "200~\r\nあｱ\xc3\xa9\t漢\r\nrm -rf\r" + CSI + "201~"}},
     {"PASTE \"\\x82\\xa0\\xb1\\x8a\\xbf\""}},
    {"escape sequences inside a paste are its text",
     {{0, CSI + "200~a" + CSI + "Ab" + CSI + "20xc" + ESC + ESC + "[201~"}},
     {"PASTE \"a[Ab[20xc\""}},
    {"paste and its end marker split across reads",
     {{0, CSI + "20"}, {400, "0~a\xe3\x81"}, {800, "\x82" + ESC + "[20"}, {1200, "1~b"}},
     {"PASTE \"a\\x82\\xa0\"", "TEXT 62"}},
    {"a paste outlives the ESC timeout",
     {{0, CSI + "200~ab"}, {60, ""}, {500, "cd"}, {900, ""}, {1000, CSI + "201~"}},
     {"PASTE \"abcd\""}},
    {"a paste without its end marker ends after a long pause",
     {{0, CSI + "200~ab"}, {500, ""}},
     {"PASTE \"ab\""}},
    {"an empty paste", {{0, CSI + "200~" + CSI + "201~"}}, {"PASTE \"\""}},
    {"an end marker alone is nothing", {{0, CSI + "201~z"}}, {"TEXT 7a"}},
    // Mouse reports, never asked for, are consumed whole.
    {"X10 mouse reports", {{0, CSI + "M !!" + CSI + "M\xff\xff\xff" + CSI + "M#~~x"}}, {"TEXT 78"}},
    {"SGR and urxvt mouse reports",
     {{0, CSI + "<0;10;5M" + CSI + "<0;10;5m" + CSI + "<64;200;100M" + CSI + "32;10;5M" + "y"}},
     {"TEXT 79"}},
    {"X10 mouse report cut short", {{0, CSI + "M !"}, {60, ""}, {100, "q"}}, {"TEXT 71"}},
    // Text and control bytes.
    {"ASCII, upper case with SHIFT", {{0, "aZ 9"}}, {"TEXT 61", "TEXT 5a+S", "TEXT 20", "TEXT 39"}},
    {"control bytes",
     {{0, std::string("\r\x7f\x08\x03\x13\x10\t\x00", 8)}},
     {"TEXT 0d", "TEXT 08", "TEXT 08", "TEXT 03", "TEXT 13", "TEXT 10", "TEXT 09"}},
    {"UTF-8 to CP932",
     {{0, "あｱ漢\xe2\x91\xa0"}},
     {"TEXT 82a0", "TEXT b1", "TEXT 8abf", "TEXT 8740"}},
    {"characters CP932 lacks are dropped",
     {{0,
       "\xc3\xa9\xf0\x9f\x98\x80"
       "a"}},
     {"TEXT 61"}},
    // Garbage: consumed, never delivered as text.
    {"invalid UTF-8",
     {{0, "\xff\xfe\x80\xbf\xc0\xaf\xc3(\xed\xa0\x80\xf4\x90\x80\x80\xf8\x88\x80\x80\x80"}},
     {"TEXT 28"}},
    {"truncated UTF-8 at the end", {{0, "\xe3\x81"}}, {}},
    {"unknown and broken sequences",
     {{0, CSI + "1;2;3$x" + CSI + "?1049h" + CSI + ">0;95;0c" + CSI + "12\x03" + CSI + "I" + ESC +
              "]0;title\x07" + ESC + "P1$r\x1b\\" + ESC + "Ox"}},
     {}},
    {"overlong sequence", {{0, CSI + std::string(300, '1') + "A" + "q"}}, {"TEXT 71"}},
    {"malformed parameters", {{0, CSI + "1?2A" + CSI + "1;2:3:4:5:6;7;8;9u"}}, {}},
};

TEST(KeyDecoder, Streams) {
  terminal::Cp932 cp932;
  terminal::TerminalCharset utf8(cp932);
  for (const Case& c : CASES) {
    // A new decoder for each case, so that a held SHIFT, a pending ESC or an open paste cannot
    // reach the next one. The character set objects are shared by all cases.
    terminal::KeyDecoder decoder(utf8);
    EXPECT_EQ(decode(decoder, c.chunks), c.keys) << c.name;
  }
}

// Cuts every chunk into single bytes with the chunk's own arrival time, so "1;2" at 20 ms becomes
// three reads at 20 ms. The expected keys stay the same, which shows that the decoder may not
// depend on where a read happens to end.
TEST(KeyDecoder, ByteByByteGivesTheSameKeys) {
  terminal::Cp932 cp932;
  terminal::TerminalCharset utf8(cp932);
  for (const Case& c : CASES) {
    std::vector<Chunk> bytes;
    for (const Chunk& chunk : c.chunks) {
      // The loop below adds nothing for an empty chunk, and without this copy the cases that rely
      // on an idle read to resolve a pending ESC would lose it.
      if (chunk.bytes.empty()) bytes.push_back(chunk);  // a read that found nothing stays one
      for (char b : chunk.bytes) bytes.push_back({chunk.at_ms, std::string(1, b)});
    }
    terminal::KeyDecoder decoder(utf8);
    EXPECT_EQ(decode(decoder, bytes), c.keys) << c.name;
  }
}

// The limit counts CP932 bytes, not the UTF-8 bytes that arrive.
TEST(KeyDecoder, PasteKeepsAtMostPasteMaxBytesOfWholeCharacters) {
  terminal::Cp932 cp932;
  terminal::TerminalCharset utf8(cp932);
  terminal::KeyDecoder decoder(utf8);
  std::vector<KeyEvent> events;
  const auto t0 = KeyClock::now();
  // One byte short of the limit, then a two-byte character that does not fit, then more text.
  decoder.feed(CSI + "200~" + std::string(pc98::PASTE_MAX - 1, 'a') + "あbc" + CSI + "201~", t0,
               events);
  // Stops the test here if the count is wrong, since the next lines index into the list.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, KeyKind::PASTE);
  // The two-byte character would make PASTE_MAX + 1 bytes and is left out whole. The b after it
  // would still fit in the last byte but is not taken either: the text ends at the first character
  // that does not fit.
  EXPECT_EQ(events[0].bytes, std::string(pc98::PASTE_MAX - 1, 'a'));
  // A paste of a megabyte costs no more.
  decoder.feed(CSI + "200~" + std::string(1 << 20, 'b') + CSI + "201~" + "z", t0, events);
  // The list was not cleared, so this counts the first paste, the second one and the z.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].bytes, std::string(pc98::PASTE_MAX, 'b'));
  // The z arrives as a key, so the decoder went on consuming the surplus text up to the end marker
  // instead of typing it.
  EXPECT_EQ(describe(events[2]), "TEXT 7a");
}

// Replies to terminal queries give no key events; the decoder stores them for its owner to ask
// for.
TEST(KeyDecoder, RecordsQueryReplies) {
  terminal::Cp932 cp932;
  terminal::TerminalCharset utf8(cp932);
  terminal::KeyDecoder decoder(utf8);
  EXPECT_EQ(decode(decoder, {{0, "x" + CSI + "?31u" + CSI + "?1;2c"}}),
            std::vector<std::string>{"TEXT 78"});
  EXPECT_EQ(decoder.kitty_flags(), 31);
  EXPECT_EQ(decoder.device_attribute_replies(), 1);
  // Without this the flags would still read 31 below and the count would be 2 instead of 1.
  decoder.clear_replies();
  EXPECT_EQ(decode(decoder, {{0, CSI + "?62c"}}), std::vector<std::string>{});
  // No flags reply has come since the clearing, and that is reported as an empty value, distinct
  // from a reply of 0.
  EXPECT_FALSE(decoder.kitty_flags().has_value());
  EXPECT_EQ(decoder.device_attribute_replies(), 1);
}

// Walks a lone ESC through its timeout by passing the times in by hand, so nothing waits and the
// exact boundary can be checked.
TEST(KeyDecoder, DeadlineOnlyWhileSomethingIsPending) {
  terminal::Cp932 cp932;
  terminal::TerminalCharset utf8(cp932);
  terminal::KeyDecoder decoder(utf8);
  std::vector<KeyEvent> events;
  const auto t0 = KeyClock::now();
  decoder.feed("a", t0, events);
  // A complete key leaves nothing to wait for.
  EXPECT_FALSE(decoder.deadline().has_value());
  decoder.feed(ESC, t0, events);
  ASSERT_TRUE(decoder.deadline().has_value());
  // Exact equality holds because the deadline is measured from the time given to feed(), not from
  // a clock the decoder reads itself.
  EXPECT_EQ(*decoder.deadline(), t0 + terminal::ESC_TIMEOUT);
  decoder.tick(t0 + terminal::ESC_TIMEOUT - std::chrono::milliseconds(1), events);
  EXPECT_EQ(events.size(), 1u);  // not yet
  // The boundary is inclusive: a tick exactly at the deadline delivers the ESC, so a caller that
  // sleeps until deadline() need not add anything.
  decoder.tick(t0 + terminal::ESC_TIMEOUT, events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(describe(events[1]), "TEXT 1b");
  EXPECT_FALSE(decoder.deadline().has_value());
}

}  // namespace
