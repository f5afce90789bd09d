// The terminal's character set, as the locale names it: UTF-8 (also for the C locale, since
// terminals are UTF-8 nowadays), CP932 for the Shift_JIS family (the program's own bytes), or
// any other set iconv knows (EUC-JP). The renderer writes glyphs in it, each in exactly the
// cells the screen gives it; the key decoder reads typed characters in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/terminal/cp932.h"
#include "text/code_points.h"
#include "text/utf8.h"

namespace terminal {

// The character set of the locale of the environment (LC_ALL, LC_CTYPE, LANG), as
// nl_langinfo(CODESET) names it; empty when the locale cannot be set. The program's own
// locale is left as it was (the C locale), so that nothing else changes with it.
std::string locale_codeset();

class TerminalCharset {
 public:
  enum class Kind { UTF8, CP932, OTHER };
  // Input, one byte at a time, as text::Utf8Stream answers it.
  using Result = text::Utf8Stream::Result;

  // codeset: a name as nl_langinfo gives it; empty or ASCII means UTF-8.
  explicit TerminalCharset(Cp932& cp932, std::string_view codeset = "UTF-8");
  TerminalCharset(const TerminalCharset&) = delete;
  TerminalCharset& operator=(const TerminalCharset&) = delete;

  // False when iconv cannot convert between the set and Unicode.
  bool ok() const;
  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  Cp932& cp932() { return cp932_; }

  // Appends glyph in the terminal's bytes, taking cells (1 or 2) columns there. A glyph the set
  // lacks, or whose form there has another width, shows as a stand-in of the same width.
  void append(std::string& out, char32_t glyph, int cells);

  // Typed bytes: CHAR when a character is complete (value()), as for UTF-8.
  Result feed(uint8_t byte);
  char32_t value() const { return kind_ == Kind::UTF8 ? utf8_.value() : value_; }
  void reset();

 private:
  std::string encode(char32_t glyph);
  std::string stand_in(char32_t glyph, int cells);
  size_t sequence_length(uint8_t lead) const;
  Result decode_pending();

  Cp932& cp932_;
  Kind kind_;
  std::string name_;
  bool euc_;  // an EUC set, whose SS2 characters take one cell
  // For OTHER only: the others never open it.
  std::optional<text::CodePoints> code_points_;
  std::unordered_map<char32_t, std::string> encoded_;  // glyphs already converted
  text::Utf8Stream utf8_;
  std::string pending_;  // bytes of a multibyte character being read (CP932, OTHER)
  size_t pending_length_ = 0;
  char32_t value_ = 0;
};

}  // namespace terminal
