// The key decoder: bytes from the terminal to PC-98 key events. It knows the sequences current
// terminals send (legacy xterm forms, modifyOtherKeys, the kitty keyboard protocol), keeps an
// unfinished sequence across reads, and resolves a lone ESC after a short pause by a clock the
// caller passes in. The pause counts only time in which no byte was waiting: bytes that arrive
// always continue what came before them, however late they are read. A bracketed paste
// becomes one PASTE event; mouse reports and garbage are consumed and never delivered as text.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc98/key_event.h"
#include "platform/terminal/terminal_charset.h"

namespace terminal {

using KeyClock = std::chrono::steady_clock;

// How long a lone ESC (or an unfinished sequence) waits for the rest before it is taken as
// typed: ESC on its own, a broken sequence dropped.
inline constexpr std::chrono::milliseconds ESC_TIMEOUT{50};
// A paste whose end marker has not come after this long with nothing waiting is taken as ended.
inline constexpr std::chrono::milliseconds PASTE_TIMEOUT{1000};

class KeyDecoder {
 public:
  // Typed text is read in the terminal's character set and delivered in CP932.
  explicit KeyDecoder(TerminalCharset& charset) : charset_(charset) {}

  // Decodes bytes read at time now, all that was waiting then, appending complete keys to out.
  // No bytes means that nothing was waiting at now: the same as tick.
  void feed(std::string_view bytes, KeyClock::time_point now, std::vector<pc98::KeyEvent>& out);
  // Resolves what has waited ESC_TIMEOUT since its last byte. Called only when nothing is
  // waiting to be read, so that the wait was a real pause and not a busy program.
  void tick(KeyClock::time_point now, std::vector<pc98::KeyEvent>& out);
  // When tick has something to resolve, or nothing when no sequence is pending.
  std::optional<KeyClock::time_point> deadline() const;
  // An ESC that may still begin a sequence is all that waits.
  bool holds_lone_escape() const { return state_ == State::ESCAPE; }

  // Answers to queries, which are never keys: the kitty flags (CSI ? flags u), and a count of
  // primary device attribute replies (CSI ? ... c), the sentinel after a query.
  std::optional<int> kitty_flags() const { return kitty_flags_; }
  int device_attribute_replies() const { return device_attribute_replies_; }
  void clear_replies() {
    kitty_flags_.reset();
    device_attribute_replies_ = 0;
  }

 private:
  enum class State { GROUND, ESCAPE, CSI, SS3, STRING, STRING_ESCAPE, MULTIBYTE, PASTE, MOUSE };

  void step(uint8_t byte, std::vector<pc98::KeyEvent>& out);
  void ground(uint8_t byte, std::vector<pc98::KeyEvent>& out);
  void finish_csi(uint8_t final_byte, std::vector<pc98::KeyEvent>& out);
  void finish_char(std::vector<pc98::KeyEvent>& out);
  void text_key(char32_t ch, bool shift, std::vector<pc98::KeyEvent>& out);
  void kitty_key(const std::vector<std::vector<int>>& fields, std::vector<pc98::KeyEvent>& out);
  void paste_byte(uint8_t byte, std::vector<pc98::KeyEvent>& out);
  void paste_text_byte(uint8_t byte);
  void paste_char(char32_t ch);
  void end_paste(std::vector<pc98::KeyEvent>& out);

  TerminalCharset& charset_;  // also assembles the multibyte character being typed
  State state_ = State::GROUND;
  std::string sequence_;    // bytes of the pending sequence after its introducer
  bool overlong_ = false;   // the pending sequence grew too long: dropped at its end
  bool drop_char_ = false;  // the pending multibyte character came with Alt: dropped
  KeyClock::time_point last_byte_{};
  std::string paste_;        // the paste so far, CP932
  size_t paste_end_ = 0;     // bytes of the paste's end marker matched so far
  bool paste_full_ = false;  // the paste's first line has ended or filled PASTE_MAX
  int mouse_left_ = 0;       // bytes of an X10 mouse report still to skip
  bool left_shift_ = false, right_shift_ = false;  // kitty: SHIFT keys held
  std::optional<int> kitty_flags_;
  int device_attribute_replies_ = 0;
};

}  // namespace terminal
