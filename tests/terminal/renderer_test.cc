// The renderer through a terminal model: whatever VRAM holds, the model must end up showing it
// (glyph, colours, effects, cursor), frame after frame, while unchanged frames send nothing and
// small changes send little. Expected glyphs come from a table of tokens written here, not
// from the renderer's own tables.
#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc98/vram_text.h"
#include "screen_model.h"

namespace {

using pc98::Machine;
using testing_support::ModelCell;
using testing_support::ModelSgr;
using testing_support::ScreenModel;

// Attributes with the rendition the terminal must show for them, in colour and without
// (NO_COLOR): there the reverse colours are reverse video, bold for the warm ones and
// underlined for the cool ones, and other colours bold.
struct AttrCase {
  pc98::TextAttr attr;
  ModelSgr sgr;
  ModelSgr no_colour;
  bool hidden = false;
};
// A rendition: colours and effects by letter (u underline, k blink, r reverse, b bold).
ModelSgr sgr(int foreground, int background, std::string_view effects = "") {
  ModelSgr m;
  m.foreground = foreground;
  m.background = background;
  m.underline = effects.find('u') != std::string_view::npos;
  m.blink = effects.find('k') != std::string_view::npos;
  m.reverse = effects.find('r') != std::string_view::npos;
  m.bold = effects.find('b') != std::string_view::npos;
  return m;
}
ModelSgr effects(std::string_view letters) {
  return sgr(-1, -1, letters);
}
const AttrCase ATTRS[] = {
    {0xE1, sgr(-1, -1), effects("")},            // white: the terminal's own colours
    {0xE9, sgr(-1, -1, "u"), effects("u")},      // white underlined
    {0xE5, sgr(-1, -1, "r"), effects("r")},      // white reverse: the terminal's reverse video
    {0xC5, sgr(0, 3), effects("rb")},            // yellow reverse
    {0xC7, sgr(0, 3, "k"), effects("rbk")},      // yellow reverse blinking
    {0xA5, sgr(0, 6), effects("ru")},            // cyan reverse
    {0xA7, sgr(0, 6, "k"), effects("ruk")},      // cyan reverse blinking
    {0x41, sgr(1, -1), effects("b")},            // red
    {0x81, sgr(2, -1), effects("b")},            // green
    {0x21, sgr(4, -1), effects("b")},            // blue
    {0x6D, sgr(0, 5, "u"), effects("rbu")},      // magenta reverse underlined
    {0xEF, sgr(-1, -1, "ukr"), effects("ukr")},  // white reverse underlined blinking
    {0x01, sgr(0, -1), effects("")},             // black
    {0xE0, sgr(-1, -1), effects(""), true},      // white, hidden
    {0xC4, sgr(-1, -1), effects(""), true},      // yellow reverse, hidden
};

// Characters as code words, with the glyph they must show as.
struct Token {
  std::vector<uint16_t> words;
  const char* glyph;
};
const Token TOKENS[] = {
    {{pc98::code_word(0x04, 0x22), pc98::code_word(0x84, 0x22)}, "あ"},
    {{pc98::code_word(0x14, 0x41), pc98::code_word(0x94, 0x41)}, "漢"},
    {{pc98::code_word(0x06, 0x41), pc98::code_word(0x86, 0x41)}, "α"},   // width disputed
    {{pc98::code_word(0x0D, 0x21), pc98::code_word(0x8D, 0x21)}, "①"},   // NEC row 13
    {{pc98::code_word(0x0C, 0x21), pc98::code_word(0x8C, 0x21)}, "〓"},  // PC-98 box drawing
    {{pc98::code_word(0x09, 0x21)}, "!"},                                // one-cell row 9
    {{pc98::code_word(0x0A, 0x31)}, "ｱ"},                                // one-cell row 10
    {{pc98::code_word(0xB1, 0)}, "ｱ"},                                   // half-width kana
    {{pc98::code_word(0x95, 0)}, "─"},
    {{pc98::code_word(0x80, 0)}, "▁"},
    {{pc98::code_word(0xA0, 0)}, " "},
    {{pc98::code_word(0xFD, 0)}, " "},
    {{pc98::code_word(0x5C, 0)}, "\\"},
    {{pc98::code_word(0x00, 0)}, " "},
    // IBM extensions: their JIS rows wrap, and both halves are the same word.
    {{pc98::code_word(0xF6, 0x7E), pc98::code_word(0xF6, 0x7E)}, "髙"},  // FBFCh
    {{pc98::code_word(0xF3, 0x21), pc98::code_word(0xF3, 0x21)}, "ⅰ"},   // FA40h, width disputed
};

const Token* token_at(const pc98::TextVram& vram, int index, bool& left_of_pair) {
  left_of_pair = false;
  const uint16_t word = vram.code[index];
  const int column = index % pc98::TEXT_COLUMNS;
  for (const Token& t : TOKENS) {
    if (t.words[0] != word) continue;
    if (t.words.size() == 1) return &t;
    if (column + 1 < pc98::TEXT_COLUMNS && vram.code[index + 1] == t.words[1]) {
      left_of_pair = true;
      return &t;
    }
    return nullptr;  // a left half without its right half
  }
  return nullptr;
}

const AttrCase& attr_case(pc98::TextAttr attr) {
  for (const AttrCase& a : ATTRS) {
    if (a.attr == attr) return a;
  }
  ADD_FAILURE() << "attribute not in the table: " << int(attr);
  return ATTRS[0];
}

// The model must show the machine's screen. The right cell of a two-cell glyph is either the
// glyph's own right half or a blank in the same rendition (a disputed glyph drawn narrow).
void expect_shows(const ScreenModel& model, const Machine& m, const std::string& where,
                  terminal::ColourMode mode = terminal::ColourMode::COLOUR) {
  ASSERT_TRUE(model.errors.empty()) << where << ": " << model.errors.front();
  for (int row = 0; row < pc98::TEXT_ROWS; ++row) {
    for (int col = 0; col < pc98::TEXT_COLUMNS; ++col) {
      const int index = row * pc98::TEXT_COLUMNS + col;
      const AttrCase& a = attr_case(m.vram.attr[index]);
      bool pair = false;
      uint16_t word = m.vram.code[index];
      const Token* t = nullptr;
      if (pc98::second_byte(word) == 0 && pc98::first_byte(word) >= 0x21 &&
          pc98::first_byte(word) <= 0x7E && pc98::first_byte(word) != 0x5C) {
        static std::string ascii;
        static Token ascii_token{{}, nullptr};
        ascii = std::string(1, static_cast<char>(pc98::first_byte(word)));
        ascii_token.glyph = ascii.c_str();
        t = &ascii_token;
      } else {
        t = token_at(m.vram, index, pair);
      }
      const ModelSgr& sgr = mode == terminal::ColourMode::COLOUR ? a.sgr : a.no_colour;
      ModelCell want{t && !a.hidden ? t->glyph : " ", a.hidden ? ModelSgr{} : sgr};
      const ModelCell& got = model.cell(row, col);
      EXPECT_EQ(got, want) << where << " at row " << row << " column " << col << ": shows '"
                           << got.text << "'";
      if (pair) {
        const ModelCell& right = model.cell(row, col + 1);
        EXPECT_TRUE(right.text.empty() || (right.text == " " && right.sgr == want.sgr))
            << where << " right half at row " << row << " column " << col + 1;
        ++col;
      }
    }
  }
  EXPECT_EQ(model.cursor_visible, m.console.cursor_visible) << where;
  if (m.console.cursor_visible) {
    EXPECT_EQ(model.row, m.console.cursor_row) << where;
    EXPECT_EQ(model.column, m.console.cursor_column) << where;
  }
}

void write_token(Machine& m, int index, const Token& t, pc98::TextAttr attr) {
  for (size_t i = 0; i < t.words.size(); ++i) {
    pc98::write_cell(m.vram, index + static_cast<int>(i), t.words[i], attr);
  }
}

// Random changes of every kind: text, two-cell characters (also across a row end, so that
// they split), attributes alone, the bottom-right cell, the cursor.
void change_randomly(Machine& m, std::mt19937& rng) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int changes = 1 + pick(30);
  for (int i = 0; i < changes; ++i) {
    const pc98::TextAttr attr = ATTRS[pick(std::size(ATTRS))].attr;
    const int index = pick(pc98::TEXT_CELLS);
    switch (pick(5)) {
      case 0:
        pc98::write_cell(m.vram, index, pc98::code_word(static_cast<uint8_t>(0x21 + pick(94)), 0),
                         attr);
        break;
      case 1:
        write_token(m, std::min(index, pc98::TEXT_CELLS - 2), TOKENS[pick(std::size(TOKENS))],
                    attr);
        break;
      case 2:
        pc98::write_cell(m.vram, index, m.vram.code[index], attr);
        break;
      case 3:
        write_token(m, pc98::TEXT_CELLS - 1, TOKENS[5 + pick(std::size(TOKENS) - 5)], attr);
        break;
      case 4:
        m.console.cursor_visible = pick(2);
        m.console.cursor_column = pick(pc98::TEXT_COLUMNS);
        m.console.cursor_row = pick(pc98::TEXT_ROWS);
        break;
    }
  }
}

void fill_vram(Machine& m) {
  for (int i = 0; i < pc98::TEXT_CELLS; ++i) {
    pc98::write_cell(m.vram, i, pc98::code_word(' ', 0), pc98::ATTR_VISIBLE | 0xE0);
  }
}

struct RoundTrip {
  bool disputed_wide;
  terminal::ColourMode mode;
};

class RendererRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RendererRoundTrip, RandomFramesShowVram) {
  terminal::Cp932 cp932;
  terminal::TerminalCharset utf8(cp932);
  const terminal::ColourMode mode = GetParam().mode;
  terminal::Renderer renderer(utf8, mode);
  ScreenModel model(GetParam().disputed_wide);
  Machine m;
  fill_vram(m);
  std::mt19937 rng(20240601);
  std::string out;
  for (int frame = 0; frame < 400; ++frame) {
    const std::string where = "frame " + std::to_string(frame);
    if (frame % 97 == 50) {
      // Someone else wrote to the terminal: cursor and rendition are no longer known.
      renderer.lose_track();
      model.row = 3;
      model.column = 7;
      model.sgr = ModelSgr{5, 2, true, true, true};
    }
    if (frame % 131 == 70) {
      renderer.forget();
      for (int r = 0; r < ScreenModel::ROWS; ++r) model.cell(r, r) = ModelCell{"x", {1, 1}};
    }
    change_randomly(m, rng);
    out.clear();
    renderer.frame(m, 80, 25, out);
    model.feed(out);
    expect_shows(model, m, where, mode);
    if (HasFailure()) return;
    out.clear();
    renderer.frame(m, 80, 25, out);
    EXPECT_EQ(out, "") << where << ": an unchanged frame sends nothing";
  }
  if (mode == terminal::ColourMode::NO_COLOUR) {
    EXPECT_EQ(model.colour_codes, 0) << "no colour sequence at all";
  } else {
    EXPECT_GT(model.colour_codes, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(WidthsAndColours, RendererRoundTrip,
                         ::testing::Values(RoundTrip{false, terminal::ColourMode::COLOUR},
                                           RoundTrip{true, terminal::ColourMode::COLOUR},
                                           RoundTrip{false, terminal::ColourMode::NO_COLOUR},
                                           RoundTrip{true, terminal::ColourMode::NO_COLOUR}),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) {
                           return std::string(info.param.disputed_wide ? "DisputedWide"
                                                                       : "DisputedNarrow") +
                                  (info.param.mode == terminal::ColourMode::COLOUR ? "InColour"
                                                                                   : "NoColour");
                         });

// The listing's attributes stay apart without colour: a file, a directory, a mark, the cursor,
// and the cursor on a mark.
TEST(Renderer, ListingAttributesDifferWithoutColour) {
  const pc98::TextAttr listing[] = {0xE1, 0xE9, 0xA5, 0xC5, 0xE5};
  for (size_t i = 0; i < std::size(listing); ++i) {
    for (size_t j = i + 1; j < std::size(listing); ++j) {
      EXPECT_FALSE(terminal::sgr_of(listing[i], terminal::ColourMode::NO_COLOUR) ==
                   terminal::sgr_of(listing[j], terminal::ColourMode::NO_COLOUR))
          << int(listing[i]) << " and " << int(listing[j]);
    }
  }
}

TEST(Renderer, OneChangedCellSendsAShortUpdate) {
  terminal::Cp932 cp932;
  terminal::TerminalCharset utf8(cp932);
  terminal::Renderer renderer(utf8);
  ScreenModel model;
  Machine m;
  fill_vram(m);
  m.console.cursor_visible = false;
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) write_token(m, static_cast<int>(rng() % 1990), TOKENS[i % 5], 0xA5);
  std::string out;
  renderer.frame(m, 80, 25, out);
  model.feed(out);
  struct Change {
    int index;
    uint16_t word;
    pc98::TextAttr attr;
  };
  const Change changes[] = {
      {1000, pc98::code_word('Q', 0), 0xC7},
      {pc98::TEXT_CELLS - 1, pc98::code_word('Z', 0), 0xE9},
      {0, pc98::code_word('A', 0), 0xE1},
  };
  for (const Change& c : changes) {
    pc98::write_cell(m.vram, c.index, c.word, c.attr);
    out.clear();
    renderer.frame(m, 80, 25, out);
    EXPECT_LE(out.size(), 24u) << "cell " << c.index << ": " << out.size() << " bytes";
    model.feed(out);
    expect_shows(model, m, "cell " + std::to_string(c.index));
  }
}

TEST(Renderer, JapaneseTextInItsColumns) {
  terminal::Cp932 cp932;
  terminal::TerminalCharset utf8(cp932);
  terminal::Renderer renderer(utf8);
  ScreenModel model;
  Machine m;
  fill_vram(m);
  // "日本語のファイル髙﨑" in Shift-JIS (the last two IBM extensions), then ASCII after it.
  const std::string sjis =
      "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\xfb\xfc\xfa\xb1";
  int index = 3 * pc98::TEXT_COLUMNS + 10;
  for (size_t i = 0; i < sjis.size(); i += 2) {
    const uint16_t jis =
        pc98::sjis_to_jis(static_cast<uint8_t>(sjis[i]), static_cast<uint8_t>(sjis[i + 1]));
    const uint8_t first = static_cast<uint8_t>((jis >> 8) - 0x20), second = jis & 0xFF;
    pc98::write_cell(m.vram, index++, pc98::code_word(first, second), 0xE1);
    pc98::write_cell(m.vram, index++, pc98::code_word(first | 0x80, second), 0xE1);
  }
  pc98::write_cell(m.vram, index, pc98::code_word('!', 0), 0xE1);
  std::string out;
  renderer.frame(m, 80, 25, out);
  model.feed(out);
  ASSERT_TRUE(model.errors.empty()) << model.errors.front();
  const char* const glyphs[] = {"日", "本", "語", "の", "フ", "ァ", "イ", "ル", "髙", "﨑"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(model.cell(3, 10 + 2 * i).text, glyphs[i]) << "column " << 10 + 2 * i;
    EXPECT_EQ(model.cell(3, 11 + 2 * i).text, "") << "column " << 11 + 2 * i;
  }
  EXPECT_EQ(model.cell(3, 30).text, "!");
  EXPECT_EQ(model.cell(3, 9).text, " ");
}

TEST(Renderer, SmallTerminalGetsANoticeThenTheScreenAgain) {
  terminal::Cp932 cp932;
  terminal::TerminalCharset utf8(cp932);
  terminal::Renderer renderer(utf8);
  Machine m;
  fill_vram(m);
  pc98::write_cell(m.vram, 0, pc98::code_word('K', 0), 0xE1);
  std::string out;
  renderer.frame(m, 79, 24, out);
  EXPECT_NE(out.find("the terminal must be at least 80 x 25 (it is 79 x 24)"), std::string::npos);
  out.clear();
  renderer.frame(m, 79, 24, out);
  EXPECT_EQ(out, "") << "the notice is sent once";
  ScreenModel model;
  model.cell(0, 0) = ModelCell{"k", {}};
  out.clear();
  renderer.frame(m, 100, 30, out);
  model.feed(out);
  expect_shows(model, m, "after the notice");
}

}  // namespace
