// Output goes through a cache of converted glyphs, keyed by glyph and width, since a screen
// repeats a few hundred of them. On a multibyte terminal other than UTF-8 a character's width
// is its bytes' form: one byte (or EUC's SS2 half-width kana) one cell, more bytes two cells.
// Input of such sets is cut into characters by their lead bytes and converted whole.
#include "platform/terminal/terminal_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "text/sjis.h"

namespace terminal {
namespace {

constexpr char32_t GETA = U'\u3013';  // the stand-in for a two-cell character
constexpr uint8_t EUC_SS2 = 0x8E, EUC_SS3 = 0x8F;

TerminalCharset::Kind kind_of(std::string_view codeset) {
  const std::string name = text::ascii_upper(codeset);
  if (name.empty() || name == "UTF-8" || name == "UTF8" || name == "ANSI_X3.4-1968" ||
      name == "ASCII" || name == "US-ASCII")
    return TerminalCharset::Kind::UTF8;
  for (const char* sjis : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"}) {
    if (name == sjis) return TerminalCharset::Kind::CP932;
  }
  return TerminalCharset::Kind::OTHER;
}

// The cells a character in a multibyte set other than UTF-8 takes on its terminal. 8Eh leads
// a one-cell character only in EUC (its SS2); in Shift-JIS it is an ordinary lead byte.
int cells_of(std::string_view bytes, bool euc) {
  if (bytes.size() == 1) return 1;
  if (euc && bytes.size() == 2 && static_cast<uint8_t>(bytes[0]) == EUC_SS2) return 1;
  return 2;
}

// An ASCII character that reads like a one-cell glyph: lines of the box-drawing block as
// their direction, blocks as '#'.
char ascii_stand_in(char32_t glyph) {
  if (glyph >= 0x2500 && glyph <= 0x257F) {
    switch (glyph) {
      case U'─':
      case U'━':
      case U'═':
      case U'╌':
      case U'╍':
      case U'┄':
      case U'┅':
        return '-';
      case U'│':
      case U'┃':
      case U'║':
      case U'╎':
      case U'╏':
      case U'┆':
      case U'┇':
        return '|';
      case U'╱':
        return '/';
      case U'╲':
        return '\\';
      case U'╳':
        return 'X';
      default:
        return '+';
    }
  }
  if ((glyph >= 0x2580 && glyph <= 0x259F) || (glyph >= 0x25E2 && glyph <= 0x25E5)) return '#';
  return '?';
}

// The locale that sets the character type, by the environment's order of precedence.
std::string_view ctype_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "";
}

// True when a locale's name alone says its set is UTF-8, or ASCII (the C locale), which are
// taken alike. Loading a locale's data takes about a tenth of a millisecond.
bool named_utf8_or_ascii(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX") return true;
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string codeset =
      text::ascii_upper(name.substr(dot + 1, name.find('@', dot) - dot - 1));
  return codeset == "UTF-8" || codeset == "UTF8";
}

}  // namespace

std::string locale_codeset() {
  if (named_utf8_or_ascii(ctype_locale_name())) return "UTF-8";
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  std::string codeset;
  if (setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  setlocale(LC_CTYPE, saved.c_str());
  return codeset;
}

TerminalCharset::TerminalCharset(Cp932& cp932, std::string_view codeset)
    : cp932_(cp932),
      kind_(kind_of(codeset)),
      name_(kind_ == Kind::UTF8    ? "UTF-8"
            : kind_ == Kind::CP932 ? "CP932"
                                   : std::string(codeset)),
      euc_(kind_ == Kind::OTHER && text::ascii_upper(name_).starts_with("EUC")) {
  if (kind_ == Kind::OTHER) code_points_.emplace(name_.c_str());
}

bool TerminalCharset::ok() const {
  return kind_ != Kind::OTHER || code_points_->ok();
}

std::string TerminalCharset::encode(char32_t glyph) {
  if (kind_ == Kind::CP932) return cp932_.encode(glyph);
  return code_points_ ? code_points_->encode(glyph) : std::string();
}

void TerminalCharset::append(std::string& out, char32_t glyph, int cells) {
  // ASCII is the same byte in every set the terminal may speak, and most of a screen.
  if (glyph < 0x80) {
    out += static_cast<char>(glyph);
    return;
  }
  if (kind_ == Kind::UTF8) {
    text::append_utf8(out, glyph);
    return;
  }
  const char32_t key = glyph << 1 | (cells == 2 ? 1 : 0);
  auto found = encoded_.find(key);
  if (found == encoded_.end()) {
    std::string bytes = encode(glyph);
    if (bytes.empty() || cells_of(bytes, euc_) != cells) bytes = stand_in(glyph, cells);
    found = encoded_.emplace(key, std::move(bytes)).first;
  }
  out += found->second;
}

std::string TerminalCharset::stand_in(char32_t glyph, int cells) {
  if (cells != 2) return std::string(1, ascii_stand_in(glyph));
  std::string geta = encode(GETA);
  return !geta.empty() && cells_of(geta, euc_) == 2 ? geta : "??";
}

size_t TerminalCharset::sequence_length(uint8_t lead) const {
  if (kind_ == Kind::CP932) return text::is_lead_byte(lead) ? 2 : 1;
  if (!euc_) return 1;
  if (lead == EUC_SS2) return 2;
  if (lead == EUC_SS3) return 3;
  return lead >= 0xA1 && lead <= 0xFE ? 2 : 1;
}

TerminalCharset::Result TerminalCharset::decode_pending() {
  const std::string bytes = pending_;
  pending_.clear();
  if (kind_ == Kind::CP932) {
    const uint8_t lead = static_cast<uint8_t>(bytes[0]);
    if (bytes.size() == 2) {
      value_ = cp932_.decode(lead, static_cast<uint8_t>(bytes[1]));
    } else {
      value_ = lead >= 0xA1 && lead <= 0xDF ? U'\uFF61' + (lead - 0xA1) : 0;  // half-width kana
    }
    return value_ != 0 ? Result::CHAR : Result::INVALID;
  }
  value_ = code_points_ ? code_points_->decode(bytes) : 0;
  return value_ != 0 ? Result::CHAR : Result::INVALID;
}

TerminalCharset::Result TerminalCharset::feed(uint8_t byte) {
  if (kind_ == Kind::UTF8) return utf8_.feed(byte);
  if (!pending_.empty()) {
    // A byte that cannot continue the character breaks it and starts afresh.
    const bool continues = kind_ == Kind::CP932 ? text::is_trail_byte(byte) : byte >= 0xA1;
    if (!continues) {
      pending_.clear();
      return Result::RESTART;
    }
    pending_ += static_cast<char>(byte);
    return pending_.size() < pending_length_ ? Result::PENDING : decode_pending();
  }
  if (byte < 0x80) {
    value_ = byte;
    return Result::CHAR;
  }
  pending_ = std::string(1, static_cast<char>(byte));
  pending_length_ = sequence_length(byte);
  return pending_length_ > 1 ? Result::PENDING : decode_pending();
}

void TerminalCharset::reset() {
  utf8_.reset();
  pending_.clear();
}

}  // namespace terminal
