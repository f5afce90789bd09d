// A byte-at-a-time state machine over the terminal's input. Complete sequences are looked up in
// tables (final letter, CSI n ~ number, kitty key code); modifiers follow the xterm encoding
// 1 + bits (shift 1, alt 2, ctrl 4, super 8, hyper 16, meta 32, caps lock 64, num lock 128).
#include "platform/terminal/key_decoder.h"

#include <algorithm>

namespace terminal {
namespace {

using pc98::KeyEvent;
using pc98::KeyKind;

constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4;
constexpr int MOD_LOCKS = 64 | 128;
// A key held with one of these is no PC-98 key: it is dropped rather than delivered bare, so
// that a desktop shortcut never runs a command letter.
constexpr int MOD_FOREIGN = MOD_ALT | 8 | 16 | 32;

constexpr size_t MAX_SEQUENCE = 64;

// Bracketed paste: CSI 200 ~ text CSI 201 ~.
constexpr int PASTE_START = 200;
constexpr std::string_view PASTE_END = "\x1b[201~";
// An X10 mouse report: CSI M and three bytes of button and position.
constexpr int X10_MOUSE_BYTES = 3;

struct SpecialKey {
  KeyKind kind;
  int number = 0;
};

struct LetterKey {
  char final_byte;
  SpecialKey key;
};
// CSI 1;m X and SS3 X.
constexpr LetterKey LETTER_KEYS[] = {
    {'A', {KeyKind::UP}},          {'B', {KeyKind::DOWN}},        {'C', {KeyKind::RIGHT}},
    {'D', {KeyKind::LEFT}},        {'H', {KeyKind::HOME_CLR}},    {'F', {KeyKind::HELP}},
    {'P', {KeyKind::FUNCTION, 1}}, {'Q', {KeyKind::FUNCTION, 2}}, {'R', {KeyKind::FUNCTION, 3}},
    {'S', {KeyKind::FUNCTION, 4}},
};

struct NumberedKey {
  int number;
  SpecialKey key;
  bool shifted = false;  // the number itself says SHIFT
};
// CSI n;m ~ (xterm, VT220, rxvt and kitty numbers). The Linux console and rxvt send SHIFT+F3 to
// SHIFT+F10 as F13-F20 (25~-34~); their SHIFT+F1 and F2 coincide with F11 and F12 elsewhere.
constexpr NumberedKey TILDE_KEYS[] = {
    {1, {KeyKind::HOME_CLR}},
    {2, {KeyKind::INS}},
    {3, {KeyKind::DEL}},
    {4, {KeyKind::HELP}},
    {5, {KeyKind::ROLL_UP}},
    {6, {KeyKind::ROLL_DOWN}},
    {7, {KeyKind::HOME_CLR}},
    {8, {KeyKind::HELP}},
    {11, {KeyKind::FUNCTION, 1}},
    {12, {KeyKind::FUNCTION, 2}},
    {13, {KeyKind::FUNCTION, 3}},
    {14, {KeyKind::FUNCTION, 4}},
    {15, {KeyKind::FUNCTION, 5}},
    {17, {KeyKind::FUNCTION, 6}},
    {18, {KeyKind::FUNCTION, 7}},
    {19, {KeyKind::FUNCTION, 8}},
    {20, {KeyKind::FUNCTION, 9}},
    {21, {KeyKind::FUNCTION, 10}},
    {25, {KeyKind::FUNCTION, 3}, true},
    {26, {KeyKind::FUNCTION, 4}, true},
    {28, {KeyKind::FUNCTION, 5}, true},
    {29, {KeyKind::FUNCTION, 6}, true},
    {31, {KeyKind::FUNCTION, 7}, true},
    {32, {KeyKind::FUNCTION, 8}, true},
    {33, {KeyKind::FUNCTION, 9}, true},
    {34, {KeyKind::FUNCTION, 10}, true},
};
// kitty's own codes for the keypad's editing keys.
constexpr NumberedKey KITTY_KEYS[] = {
    {57417, {KeyKind::LEFT}},     {57418, {KeyKind::RIGHT}},   {57419, {KeyKind::UP}},
    {57420, {KeyKind::DOWN}},     {57421, {KeyKind::ROLL_UP}}, {57422, {KeyKind::ROLL_DOWN}},
    {57423, {KeyKind::HOME_CLR}}, {57424, {KeyKind::HELP}},    {57425, {KeyKind::INS}},
    {57426, {KeyKind::DEL}},
};

struct KeypadText {
  int code;
  char32_t ch;
};
// kitty's codes for keypad keys that type a character.
constexpr KeypadText KITTY_KEYPAD_TEXT[] = {
    {57399, U'0'}, {57400, U'1'}, {57401, U'2'}, {57402, U'3'},  {57403, U'4'}, {57404, U'5'},
    {57405, U'6'}, {57406, U'7'}, {57407, U'8'}, {57408, U'9'},  {57409, U'.'}, {57410, U'/'},
    {57411, U'*'}, {57412, U'-'}, {57413, U'+'}, {57414, U'\r'}, {57415, U'='}, {57416, U','},
};

constexpr int KITTY_LEFT_SHIFT = 57441, KITTY_RIGHT_SHIFT = 57447;
constexpr int KITTY_PRIVATE_FIRST = 57344, KITTY_PRIVATE_LAST = 63743;
constexpr int EVENT_RELEASE = 3;

template <typename Table>
const NumberedKey* find_numbered(const Table& table, int number) {
  for (const auto& row : table) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

// The parameters of a CSI sequence: fields split at ';', sub-fields at ':'; -1 where empty.
struct CsiParams {
  char marker = 0;  // '<', '=', '>' or '?' before the parameters
  bool intermediates = false;
  bool malformed = false;
  std::vector<std::vector<int>> fields{{}};

  int get(size_t field, size_t sub, int fallback) const {
    if (field < fields.size() && sub < fields[field].size() && fields[field][sub] >= 0) {
      return fields[field][sub];
    }
    return fallback;
  }
};

CsiParams parse_params(std::string_view s) {
  CsiParams p;
  size_t i = 0;
  if (!s.empty() && s[0] >= '<' && s[0] <= '?') p.marker = s[i++];
  int number = -1;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      number = std::min((number < 0 ? 0 : number) * 10 + (c - '0'), 10'000'000);
    } else if (c == ':') {
      p.fields.back().push_back(number);
      number = -1;
    } else if (c == ';') {
      p.fields.back().push_back(number);
      p.fields.emplace_back();
      number = -1;
    } else if (c >= 0x20 && c <= 0x2F) {
      p.intermediates = true;
    } else {
      p.malformed = true;
    }
  }
  p.fields.back().push_back(number);
  return p;
}

int modifier_bits(int encoded) {
  return encoded >= 1 ? (encoded - 1) & ~MOD_LOCKS : 0;
}

void special_key(const SpecialKey& key, int mods, int event, std::vector<KeyEvent>& out) {
  if (event == EVENT_RELEASE || (mods & MOD_FOREIGN)) return;
  KeyEvent e;
  e.kind = key.kind;
  e.number = key.number;
  e.shift = mods & MOD_SHIFT;
  out.push_back(e);
}

void text_event(std::string bytes, bool shift, std::vector<KeyEvent>& out) {
  KeyEvent e;
  e.kind = KeyKind::TEXT;
  e.bytes = std::move(bytes);
  e.shift = shift;
  out.push_back(std::move(e));
}

// A control byte as the machine takes it: DEL is the host's Backspace, so 08h; NUL is no key.
void control_key(uint8_t byte, bool shift, std::vector<KeyEvent>& out) {
  if (byte == 0x00) return;
  text_event(std::string(1, static_cast<char>(byte == 0x7F ? 0x08 : byte)), shift, out);
}

// CTRL with an ASCII key, as terminals map it; -1 where CTRL leaves the key alone.
int ctrl_byte(char32_t ch) {
  if (ch >= U'a' && ch <= U'z') return static_cast<int>(ch - U'a' + 1);
  if (ch >= U'@' && ch <= U'_') return static_cast<int>(ch - U'@');
  switch (ch) {
    case U' ':
    case U'2':
      return 0x00;
    case U'3':
      return 0x1B;
    case U'4':
      return 0x1C;
    case U'5':
      return 0x1D;
    case U'6':
    case U'~':
      return 0x1E;
    case U'7':
    case U'/':
      return 0x1F;
    case U'8':
    case U'?':
      return 0x7F;
    default:
      return -1;
  }
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, KeyClock::time_point now,
                      std::vector<KeyEvent>& out) {
  // Bytes read late after an ESC may have waited since just after it (a long burst, a busy
  // program): they continue its sequence, and only an empty read lets the pause count.
  if (bytes.empty()) {
    tick(now, out);
    return;
  }
  for (char c : bytes) {
    last_byte_ = now;
    step(static_cast<uint8_t>(c), out);
  }
}

void KeyDecoder::tick(KeyClock::time_point now, std::vector<KeyEvent>& out) {
  if (state_ == State::GROUND || !deadline() || now < *deadline()) return;
  if (state_ == State::ESCAPE) text_event("\x1b", false, out);
  if (state_ == State::PASTE) end_paste(out);
  state_ = State::GROUND;
  drop_char_ = false;
  charset_.reset();
}

std::optional<KeyClock::time_point> KeyDecoder::deadline() const {
  if (state_ == State::GROUND) return std::nullopt;
  return last_byte_ + (state_ == State::PASTE ? PASTE_TIMEOUT : ESC_TIMEOUT);
}

void KeyDecoder::text_key(char32_t ch, bool shift, std::vector<KeyEvent>& out) {
  if (ch < 0x20 || ch == 0x7F) {
    control_key(static_cast<uint8_t>(ch), shift, out);
    return;
  }
  if (ch >= 0x80 && ch < 0xA0) return;  // C1 controls are no keys
  std::string bytes =
      ch < 0x80 ? std::string(1, static_cast<char>(ch)) : charset_.cp932().encode(ch);
  if (bytes.empty()) return;  // CP932 has no such character
  // Capitals, and the underscore on every common layout, are typed with SHIFT.
  text_event(std::move(bytes), shift || (ch >= U'A' && ch <= U'Z') || ch == U'_', out);
}

void KeyDecoder::step(uint8_t byte, std::vector<KeyEvent>& out) {
  switch (state_) {
    case State::GROUND:
      ground(byte, out);
      return;
    case State::ESCAPE:
      sequence_.clear();
      overlong_ = false;
      if (byte == '[') {
        state_ = State::CSI;
      } else if (byte == 'O') {
        state_ = State::SS3;
      } else if (byte == 0x1B) {
        text_event("\x1b", false, out);  // ESC typed twice: the first one stands alone
      } else if (byte == 'P' || byte == ']' || byte == 'X' || byte == '^' || byte == '_') {
        state_ = State::STRING;  // DCS, OSC, SOS, PM, APC: skipped up to BEL or ST
      } else if (byte >= 0x80) {
        state_ = State::GROUND;
        drop_char_ = true;  // Alt with a non-ASCII character
        ground(byte, out);
      } else {
        state_ = State::GROUND;  // Alt with an ASCII key
      }
      return;
    case State::CSI:
      if (byte >= 0x20 && byte <= 0x3F) {
        if (sequence_.size() < MAX_SEQUENCE) {
          sequence_ += static_cast<char>(byte);
        } else {
          overlong_ = true;
        }
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::GROUND;
        if (byte == '[' && sequence_.empty()) {
          state_ = State::SS3;  // the Linux console's F1-F5: ESC [ [ A-E
          sequence_ = "[";
        } else if (!overlong_) {
          finish_csi(byte, out);
        }
      } else {
        state_ = byte == 0x1B ? State::ESCAPE : State::GROUND;  // broken: dropped
      }
      return;
    case State::SS3:
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        if (sequence_.size() < MAX_SEQUENCE) sequence_ += static_cast<char>(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::GROUND;
        if (sequence_ == "[") {
          if (byte >= 'A' && byte <= 'E') {
            special_key({KeyKind::FUNCTION, byte - 'A' + 1}, 0, 1, out);
          }
          return;
        }
        for (const LetterKey& row : LETTER_KEYS) {
          if (row.final_byte == static_cast<char>(byte)) {
            const CsiParams p = parse_params(sequence_);
            special_key(row.key, modifier_bits(p.get(p.fields.size() - 1, 0, 1)), 1, out);
          }
        }
      } else {
        state_ = byte == 0x1B ? State::ESCAPE : State::GROUND;
      }
      return;
    case State::STRING:
      if (byte == 0x07) state_ = State::GROUND;
      if (byte == 0x1B) state_ = State::STRING_ESCAPE;
      return;
    case State::STRING_ESCAPE:
      if (byte == '\\') {
        state_ = State::GROUND;
      } else {
        state_ = State::ESCAPE;  // the string was cut short by a new sequence
        step(byte, out);
      }
      return;
    case State::PASTE:
      paste_byte(byte, out);
      return;
    case State::MOUSE:
      if (--mouse_left_ == 0) state_ = State::GROUND;
      return;
    case State::MULTIBYTE:
      switch (charset_.feed(byte)) {
        case TerminalCharset::Result::PENDING:
          return;
        case TerminalCharset::Result::CHAR:
          state_ = State::GROUND;
          finish_char(out);
          return;
        case TerminalCharset::Result::INVALID:
          state_ = State::GROUND;
          drop_char_ = false;
          return;
        case TerminalCharset::Result::RESTART:
          state_ = State::GROUND;
          drop_char_ = false;
          ground(byte, out);  // the broken character is dropped; this byte starts afresh
          return;
      }
      return;
  }
}

void KeyDecoder::ground(uint8_t byte, std::vector<KeyEvent>& out) {
  if (byte == 0x1B) {
    state_ = State::ESCAPE;
  } else if (byte < 0x80) {
    drop_char_ = false;
    text_key(byte, false, out);
  } else {
    switch (charset_.feed(byte)) {
      case TerminalCharset::Result::PENDING:
        state_ = State::MULTIBYTE;
        return;
      case TerminalCharset::Result::CHAR:
        finish_char(out);  // a single-byte character of its own (half-width kana)
        return;
      default:
        drop_char_ = false;  // a byte that cannot start a character
        return;
    }
  }
}

void KeyDecoder::finish_char(std::vector<KeyEvent>& out) {
  if (drop_char_) {
    drop_char_ = false;
    return;
  }
  text_key(charset_.value(), false, out);
}

void KeyDecoder::finish_csi(uint8_t final_byte, std::vector<KeyEvent>& out) {
  const CsiParams p = parse_params(sequence_);
  if (p.malformed || p.intermediates) return;
  if (p.marker == '?') {
    if (final_byte == 'u') kitty_flags_ = p.get(0, 0, 0);
    if (final_byte == 'c') ++device_attribute_replies_;
    return;
  }
  if (p.marker != 0) return;
  const int mods = modifier_bits(p.get(1, 0, 1));
  const int event = p.get(1, 1, 1);
  switch (final_byte) {
    case 'u':
      kitty_key(p.fields, out);
      return;
    case '~': {
      const int number = p.get(0, 0, -1);
      if (number == PASTE_START && p.fields.size() == 1) {
        state_ = State::PASTE;
        paste_.clear();
        paste_end_ = 0;
        paste_full_ = false;
        charset_.reset();
      } else if (number == 27) {
        // modifyOtherKeys: CSI 27 ; modifiers ; character ~
        std::vector<std::vector<int>> fields = {{p.get(2, 0, -1)}, {p.get(1, 0, 1)}};
        kitty_key(fields, out);
      } else if (const NumberedKey* row = find_numbered(TILDE_KEYS, number)) {
        special_key(row->key, mods | (row->shifted ? MOD_SHIFT : 0), event, out);
      }
      return;
    }
    case 'M':
      // X10 mouse report: three raw bytes follow. (urxvt's CSI b;x;y M has parameters and
      // ends here, as no key uses M.)
      if (sequence_.empty()) {
        state_ = State::MOUSE;
        mouse_left_ = X10_MOUSE_BYTES;
      }
      return;
    case 'Z':
      if (event != EVENT_RELEASE && !(mods & MOD_FOREIGN)) text_event("\t", true, out);
      return;
    case 'R':
      // Never asked for here, a cursor-position report (CSI row ; column R) is dropped; only
      // row 1 can be F3 with modifiers (CSI 1 ; m R).
      if (p.fields.size() >= 2 && p.get(0, 0, 1) != 1) return;
      break;
    default:
      break;
  }
  for (const LetterKey& row : LETTER_KEYS) {
    if (row.final_byte == static_cast<char>(final_byte)) {
      special_key(row.key, mods, event, out);
      return;
    }
  }
}

void KeyDecoder::kitty_key(const std::vector<std::vector<int>>& fields,
                           std::vector<KeyEvent>& out) {
  CsiParams p;
  p.fields = fields;
  int code = p.get(0, 0, -1);
  const int shifted = p.get(0, 1, -1);
  const int mods = modifier_bits(p.get(1, 0, 1));
  const int event = p.get(1, 1, 1);
  if (code == KITTY_LEFT_SHIFT || code == KITTY_RIGHT_SHIFT) {
    const bool before = left_shift_ || right_shift_;
    (code == KITTY_LEFT_SHIFT ? left_shift_ : right_shift_) = event != EVENT_RELEASE;
    const bool after = left_shift_ || right_shift_;
    if (before != after) {
      KeyEvent e;
      e.kind = after ? KeyKind::SHIFT_PRESS : KeyKind::SHIFT_RELEASE;
      out.push_back(e);
    }
    return;
  }
  if (const NumberedKey* row = find_numbered(KITTY_KEYS, code)) {
    special_key(row->key, mods, event, out);
    return;
  }
  for (const KeypadText& row : KITTY_KEYPAD_TEXT) {
    if (row.code == code) code = static_cast<int>(row.ch);
  }
  if (code < 0 || (code >= KITTY_PRIVATE_FIRST && code <= KITTY_PRIVATE_LAST)) return;
  if (event == EVENT_RELEASE) return;
  const bool shift = mods & MOD_SHIFT;
  // The text the key typed, when the terminal sends it, is what the user meant.
  bool had_text = false;
  if (fields.size() >= 3) {
    for (int ch : fields[2]) {
      if (ch > 0) {
        text_key(static_cast<char32_t>(ch), shift, out);
        had_text = true;
      }
    }
  }
  if (had_text || (mods & MOD_FOREIGN)) return;
  char32_t ch = static_cast<char32_t>(code);
  if (mods & MOD_CTRL) {
    const int byte = ctrl_byte(ch);
    if (byte >= 0) {
      control_key(static_cast<uint8_t>(byte), shift, out);
      return;
    }
  }
  if (shift) {
    if (shifted > 0) {
      ch = static_cast<char32_t>(shifted);
    } else if (ch >= U'a' && ch <= U'z') {
      ch = ch - U'a' + U'A';
    }
  }
  text_key(ch, shift, out);
}

// Inside a paste, the end marker is looked for byte by byte; bytes that began to match it but
// did not finish are text of the paste. The marker's first byte, ESC, occurs in it only once.
void KeyDecoder::paste_byte(uint8_t byte, std::vector<KeyEvent>& out) {
  if (byte == static_cast<uint8_t>(PASTE_END[paste_end_])) {
    if (++paste_end_ == PASTE_END.size()) end_paste(out);
    return;
  }
  if (paste_end_ > 0) {
    const std::string_view matched = PASTE_END.substr(0, paste_end_);
    paste_end_ = 0;
    for (char c : matched) paste_text_byte(static_cast<uint8_t>(c));
    if (byte == static_cast<uint8_t>(PASTE_END[0])) {
      paste_end_ = 1;
      return;
    }
  }
  paste_text_byte(byte);
}

void KeyDecoder::paste_text_byte(uint8_t byte) {
  switch (charset_.feed(byte)) {
    case TerminalCharset::Result::PENDING:
    case TerminalCharset::Result::INVALID:
      return;
    case TerminalCharset::Result::CHAR:
      paste_char(charset_.value());
      return;
    case TerminalCharset::Result::RESTART:
      paste_text_byte(byte);
      return;
  }
}

// The paste keeps its first line of text: line breaks before any text are skipped, the first
// one after text ends it; other control characters, and characters CP932 lacks, are dropped.
void KeyDecoder::paste_char(char32_t ch) {
  if (paste_full_) return;
  if (ch == U'\r' || ch == U'\n') {
    paste_full_ = !paste_.empty();
    return;
  }
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return;
  const std::string bytes =
      ch < 0x80 ? std::string(1, static_cast<char>(ch)) : charset_.cp932().encode(ch);
  if (paste_.size() + bytes.size() > pc98::PASTE_MAX) {
    paste_full_ = true;
    return;
  }
  paste_ += bytes;
}

void KeyDecoder::end_paste(std::vector<KeyEvent>& out) {
  state_ = State::GROUND;
  charset_.reset();
  KeyEvent e;
  e.kind = KeyKind::PASTE;
  e.bytes = std::move(paste_);
  paste_.clear();
  out.push_back(std::move(e));
}

}  // namespace terminal
