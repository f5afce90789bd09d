// The terminal's character set both ways: glyphs written as EUC-JP and Shift-JIS (each in the
// cells the screen gives it, stand-ins where the set lacks it or would take another width),
// typed bytes of both read into CP932 keys, and a frame drawn on an EUC-JP terminal landing
// in the right columns.
#include "platform/terminal/terminal_charset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc98/vram_text.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "screen_model.h"
#include "text/iconv_converter.h"

namespace {

using terminal::TerminalCharset;

std::string hex(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    char h[4];
    std::snprintf(h, sizeof h, "%02x", c);
    s += h;
  }
  return s;
}

TEST(TerminalCharset, NamesFromTheLocale) {
  terminal::Cp932 cp932;
  const struct {
    const char* codeset;
    TerminalCharset::Kind kind;
  } cases[] = {
      {"UTF-8", TerminalCharset::Kind::UTF8},
      {"ANSI_X3.4-1968", TerminalCharset::Kind::UTF8},
      {"", TerminalCharset::Kind::UTF8},
      {"SHIFT_JIS", TerminalCharset::Kind::CP932},
      {"CP932", TerminalCharset::Kind::CP932},
      {"EUC-JP", TerminalCharset::Kind::OTHER},
      {"ISO-8859-1", TerminalCharset::Kind::OTHER},
  };
  for (const auto& c : cases) {
    TerminalCharset charset(cp932, c.codeset);
    EXPECT_EQ(charset.kind(), c.kind) << c.codeset;
    EXPECT_TRUE(charset.ok()) << c.codeset;
  }
  EXPECT_FALSE(TerminalCharset(cp932, "NO-SUCH-CHARSET").ok());
}

// The locale is taken from LC_ALL, then LC_CTYPE, then LANG (an empty value skipped); a UTF-8
// or C locale is told by its name, installed here or not. Another one is asked of the C
// library, which knows it (SHIFT_JIS) or not (empty), but never calls it UTF-8.
TEST(TerminalCharset, LocaleFromTheEnvironmentInItsOrder) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"LC_ALL", {}}, {"LC_CTYPE", {}}, {"LANG", {}}};
  for (Saved& v : saved) {
    if (const char* now = std::getenv(v.name)) v.value = now;
  }
  const struct {
    const char *lc_all, *lc_ctype, *lang;
    bool utf8;
  } cases[] = {
      {"xx_YY.UTF-8", "ja_JP.SJIS", "ja_JP.eucJP", true},
      {"", "de_DE.utf8@euro", "ja_JP.SJIS", true},
      {nullptr, nullptr, "POSIX", true},
      {nullptr, nullptr, nullptr, true},
      {"ja_JP.SJIS", nullptr, "C.UTF-8", false},
      {nullptr, "ja_JP.eucJP", "C", false},
  };
  for (const auto& c : cases) {
    const char* values[] = {c.lc_all, c.lc_ctype, c.lang};
    for (size_t i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(saved[i].name, values[i], 1);
      } else {
        unsetenv(saved[i].name);
      }
    }
    EXPECT_EQ(terminal::locale_codeset() == "UTF-8", c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
  for (const Saved& v : saved) {
    if (v.value) {
      setenv(v.name, v.value->c_str(), 1);
    } else {
      unsetenv(v.name);
    }
  }
}

TEST(TerminalCharset, GlyphsInEucJpAndShiftJis) {
  terminal::Cp932 cp932;
  TerminalCharset euc(cp932, "EUC-JP"), sjis(cp932, "SHIFT_JIS"), utf8(cp932, "UTF-8");
  const struct {
    char32_t glyph;
    int cells;
    const char *euc, *sjis, *utf8;
  } cases[] = {
      {U'a', 1, "61", "61", "61"},
      {U'\\', 1, "5c", "5c", "5c"},
      {U'あ', 2, "a4a2", "82a0", "e38182"},
      {U'時', 2, "bbfe", "8e9e", "e69982"},  // Shift-JIS lead 8Eh, EUC's SS2 byte
      {U'ｱ', 1, "8eb1", "b1", "efbdb1"},
      {U'α', 2, "a6c1", "83bf", "ceb1"},
      {U'─', 2, "a8a1", "849f", "e29480"},  // the double-byte box line
      {U'─', 1, "2d", "2d", "e29480"},      // the single-byte one: no one-cell form there
      {U'│', 1, "7c", "7c", "e29482"},
      {U'┼', 1, "2b", "2b", "e294bc"},
      {U'▁', 1, "23", "23", "e29681"},
      {U'①', 2, "a2ae", "8740", "e291a0"},  // EUC-JP lacks it: the geta mark
      {U'\U0001F600', 2, "a2ae", "81ac", "f09f9880"},
      {U'é', 1, "3f", "3f", "c3a9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<uint32_t>(c.glyph)) + " in " + std::to_string(c.cells) +
                 " cells");
    std::string e, s, u;
    // Twice each: the second answer comes from the cache.
    for (int i = 0; i < 2; ++i) {
      euc.append(e, c.glyph, c.cells);
      sjis.append(s, c.glyph, c.cells);
      utf8.append(u, c.glyph, c.cells);
    }
    EXPECT_EQ(hex(e), std::string(c.euc) + c.euc);
    EXPECT_EQ(hex(s), std::string(c.sjis) + c.sjis);
    EXPECT_EQ(hex(u), std::string(c.utf8) + c.utf8);
  }
}

std::vector<std::string> keys_of(TerminalCharset& charset, const std::vector<std::string>& reads) {
  terminal::KeyDecoder decoder(charset);
  std::vector<pc98::KeyEvent> events;
  auto t = terminal::KeyClock::now();
  for (const std::string& bytes : reads) {
    decoder.feed(bytes, t, events);
    t += std::chrono::milliseconds(5);
  }
  decoder.feed("", t + terminal::PASTE_TIMEOUT * 2, events);
  std::vector<std::string> out;
  for (const pc98::KeyEvent& e : events) {
    out.push_back((e.kind == pc98::KeyKind::PASTE ? "P" : "") + hex(e.bytes) +
                  (e.shift ? "+S" : ""));
  }
  return out;
}

TEST(TerminalCharset, TypedEucJpAndShiftJisBecomeCp932) {
  terminal::Cp932 cp932;
  TerminalCharset euc(cp932, "EUC-JP"), sjis(cp932, "SHIFT_JIS");
  const std::string paste_start = "\x1b[200~", paste_end = "\x1b[201~";
  const struct {
    const char* what;
    TerminalCharset& charset;
    std::vector<std::string> reads;
    std::vector<std::string> keys;
  } cases[] = {
      {"EUC-JP kanji, kana, ASCII",
       euc,
       {"\xa4\xa2\x8e\xb1"
        "a"},
       {"82a0", "b1", "61"}},
      {"EUC-JP split across reads", euc, {"\xa4", "\xa2"}, {"82a0"}},
      {"EUC-JP broken by ASCII",
       euc,
       {"\xa4"
        "A"},
       {"41+S"}},
      {"JIS X 0212, which CP932 lacks",
       euc,
       {"\x8f\xb0\xa1"
        "b"},
       {"62"}},
      {"EUC-JP paste", euc, {paste_start + "\xa4\xa2" + "x" + paste_end}, {"P82a078"}},
      {"Shift-JIS as typed", sjis, {"\x82\xa0\xb1\\"}, {"82a0", "b1", "5c"}},
      {"Shift-JIS trail byte 5Ch", sjis, {"\x83", "\x5c"}, {"835c"}},
      {"Shift-JIS lead broken by RET", sjis, {"\x82\r"}, {"0d"}},
      {"Shift-JIS bytes that are no character",
       sjis,
       {"\x80\xa0\xfd"
        "c"},
       {"63"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keys_of(c.charset, c.reads), c.keys) << c.what;
  }
}

// A frame on an EUC-JP terminal, read back through iconv into the terminal model: every glyph
// in its columns, the stand-ins included.
TEST(TerminalCharset, FrameOnAnEucJpTerminal) {
  terminal::Cp932 cp932;
  TerminalCharset euc(cp932, "EUC-JP");
  terminal::Renderer renderer(euc);
  pc98::Machine m;
  const uint16_t words[] = {
      pc98::code_word(0x04, 0x22), pc98::code_word(0x84, 0x22),  // あ
      pc98::code_word(0xB1, 0),                                  // ｱ
      pc98::code_word(0x95, 0),                                  // ─, single-byte
      pc98::code_word(0x06, 0x41), pc98::code_word(0x86, 0x41),  // α, width disputed
      pc98::code_word(0x0D, 0x21), pc98::code_word(0x8D, 0x21),  // ①
      pc98::code_word('z', 0),
  };
  for (int i = 0; i < pc98::TEXT_CELLS; ++i)
    pc98::write_cell(m.vram, i, pc98::code_word(' ', 0), 0xE1);
  for (size_t i = 0; i < std::size(words); ++i)
    pc98::write_cell(m.vram, static_cast<int>(i), words[i], 0xE1);
  std::string out;
  renderer.frame(m, 80, 25, out);
  std::string shown;
  ASSERT_TRUE(text::IconvConverter("UTF-8", "EUC-JP").convert(out, shown));
  testing_support::ScreenModel model;
  model.feed(shown);
  ASSERT_TRUE(model.errors.empty()) << model.errors.front();
  const char* cells[] = {"あ", "", "ｱ", "-", "α", " ", "〓", "", "z"};
  for (size_t col = 0; col < std::size(cells); ++col) {
    EXPECT_EQ(model.cell(0, static_cast<int>(col)).text, cells[col]) << "column " << col;
  }
}

}  // namespace
