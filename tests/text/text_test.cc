// The shared text helpers: Shift-JIS character walks, UTF-8 in both directions, and the iconv
// owner.
#include <gtest/gtest.h>

#include "text/iconv_converter.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace {

TEST(Sjis, LeadAndTrailBytes) {
  for (int b = 0; b < 256; ++b) {
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(text::is_lead_byte(static_cast<uint8_t>(b)), lead) << std::hex << b;
    EXPECT_EQ(text::is_lead_byte(static_cast<char>(b)), lead) << std::hex << b;
    const bool trail = b >= 0x40 && b <= 0xFC && b != 0x7F;
    EXPECT_EQ(text::is_trail_byte(static_cast<uint8_t>(b)), trail) << std::hex << b;
  }
}

// 表 is 95h 5Ch: its trail byte is a backslash and must never be cut from its lead.
TEST(Sjis, CutsFallOnCharacterBoundaries) {
  const std::string mixed =
      "a\x95\x5c"
      "b\x95";  // a, 表, b, a lone lead byte at the end
  struct Case {
    size_t max, prefix;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 4}, {9, 4}};
  for (const Case& c : cases) EXPECT_EQ(text::whole_prefix(mixed, c.max), c.prefix) << c.max;
  struct Front {
    size_t cut, boundary;
  } fronts[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 4}, {5, 5}, {7, 5}};
  for (const Front& f : fronts) {
    EXPECT_EQ(text::boundary_at_or_after(mixed, f.cut), f.boundary) << f.cut;
  }
  EXPECT_EQ(text::char_length(mixed, 1), 2u);
  EXPECT_EQ(text::char_length(mixed, 4), 1u) << "a lead byte at the end stands alone";
}

// Trail bytes in the letter range (ｱ-like 61h after 83h) keep their case.
TEST(Sjis, CaseFoldingLeavesDoubleByteCharactersAlone) {
  EXPECT_EQ(text::ascii_upper("ab\x83\x61z.c"), "AB\x83\x61Z.C");
  EXPECT_EQ(text::ascii_lower("AB\x83\x41Z"), "ab\x83\x41z");
}

TEST(Utf8, DecodesOnlyWellFormedCharacters) {
  struct Case {
    std::string bytes;
    size_t length;
    char32_t code;
  } cases[] = {
      {"A", 1, U'A'},
      {"\xc3\xa9", 2, U'\u00e9'},
      {"\xe8\xa1\xa8", 3, U'\u8868'},
      {"\xf0\x9f\x98\x80", 4, U'\U0001F600'},
      {"\xf4\x8f\xbf\xbf", 4, U'\U0010FFFF'},
      {"\xc0\xaf", 0, 0},          // overlong "/"
      {"\xe0\x80\xaf", 0, 0},      // overlong, three bytes
      {"\xed\xa0\x80", 0, 0},      // a surrogate
      {"\xf4\x90\x80\x80", 0, 0},  // past 10FFFFh
      {"\x80", 0, 0},              // a continuation byte alone
      {"\xe8\xa1", 0, 0},          // cut short
      {"\xe8"
       "A",
       0, 0},  // broken by ASCII
  };
  for (const Case& c : cases) {
    char32_t code = 0;
    EXPECT_EQ(text::decode_utf8(c.bytes, 0, code), c.length) << testing::PrintToString(c.bytes);
    if (c.length) {
      EXPECT_EQ(code, c.code) << testing::PrintToString(c.bytes);
    }
  }
  for (char32_t ch : {U'A', U'\u00e9', U'\u8868', U'\U0001F600'}) {
    std::string encoded;
    text::append_utf8(encoded, ch);
    char32_t back = 0;
    EXPECT_EQ(text::decode_utf8(encoded, 0, back), encoded.size());
    EXPECT_EQ(back, ch);
  }
}

// A byte that breaks a character starts over: nothing typed after a broken character is lost.
TEST(Utf8, StreamRestartsOnTheByteThatBrokeACharacter) {
  text::Utf8Stream stream;
  EXPECT_EQ(stream.feed(0xE8), text::Utf8Stream::Result::PENDING);
  EXPECT_EQ(stream.feed('x'), text::Utf8Stream::Result::RESTART);
  EXPECT_EQ(stream.feed('x'), text::Utf8Stream::Result::CHAR);
  EXPECT_EQ(stream.value(), U'x');
  EXPECT_EQ(stream.feed(0xC3), text::Utf8Stream::Result::PENDING);
  EXPECT_EQ(stream.feed(0xA9), text::Utf8Stream::Result::CHAR);
  EXPECT_EQ(stream.value(), U'\u00e9');
}

TEST(IconvConverter, ConvertsWholeTextsAndRefusesBadBytes) {
  text::IconvConverter to_sjis("CP932", "UTF-8");
  ASSERT_TRUE(to_sjis.ok());
  std::string out;
  ASSERT_TRUE(to_sjis.convert("\xe8\xa1\xa8 a", out));  // 表 a
  EXPECT_EQ(out, "\x95\x5c a");
  // Longer than the converter's own buffer: still whole.
  std::string long_text(300, 'x');
  ASSERT_TRUE(to_sjis.convert(long_text, out));
  EXPECT_EQ(out, long_text);
  text::IconvConverter from_sjis("UTF-8", "CP932");
  EXPECT_FALSE(from_sjis.convert("\x95", out)) << "a lone lead byte is no character";
  ASSERT_TRUE(from_sjis.convert("\x95\x5c", out)) << "and the converter forgets the failure";
  EXPECT_EQ(out, "\xe8\xa1\xa8");
  text::IconvConverter missing("NO-SUCH-CHARSET", "UTF-8");
  EXPECT_FALSE(missing.ok());
  EXPECT_FALSE(missing.convert("a", out));
}

}  // namespace
