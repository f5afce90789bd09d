// The real terminal as the PC-98's screen and keyboard: the machine's VRAM is drawn on the
// controlling terminal and its keys are decoded into PC-98 key events. open() checks the
// terminal before it changes anything; the destructor gives it back as it was found. Whether
// the terminal has the kitty keyboard protocol is asked at open and answered among the keys,
// so the first frame never waits for the terminal.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc98/host.h"
#include "platform/pc98/key_event.h"
#include "platform/pc98/machine.h"
#include "platform/terminal/cp932.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_charset.h"
#include "platform/terminal/tty.h"

namespace terminal {

class TerminalHost : public pc98::Host {
 public:
  // Takes the controlling terminal: raw mode, the alternate screen, bracketed paste, the
  // question for the keyboard protocol, and the signal handlers. Returns nullptr with
  // error set (one line for standard error, without its newline) when TERM names a terminal
  // without cursor addressing (or is unset), when there is no terminal, or when it is smaller
  // than 80 x 25; the terminal is then untouched. NO_COLOR set and not empty: no colours. The
  // character set is the locale's.
  static std::unique_ptr<TerminalHost> open(std::string& error);
  ~TerminalHost() override;

  void present(const pc98::Machine& machine) override;
  void read_keys(std::vector<pc98::KeyEvent>& out, int timeout_ms) override;
  // False until the terminal has answered that it reports SHIFT.
  bool reports_shift() const override { return reports_shift_; }
  void bell() override;
  void release_terminal() override;
  void reclaim_terminal() override;
  void suspend() override;

 private:
  TerminalHost(ColourMode colours, std::string_view codeset)
      : charset_(cp932_, codeset), renderer_(charset_, colours), decoder_(charset_) {}
  bool start(std::string& error);
  void push_keyboard();
  void pop_keyboard();
  void enter_alternate_screen();
  void update_restore_bytes();
  void handle_signals();
  void end_after_child_view();
  void decode_input(std::vector<pc98::KeyEvent>& out);
  // The keyboard protocol's queries: the first asks whether the terminal has it, the second
  // (once the flags are pushed) which of them it kept.
  enum class Asked { NOTHING, PROTOCOL, KEPT_FLAGS };
  void ask(Asked what);
  // Acts on the answer to the query in flight once it is complete.
  void take_answer();
  // Waits for the answers still to come, before the terminal goes to someone else.
  void finish_answers();
  void write(const std::string& bytes);
  [[noreturn]] void terminal_gone();

  Tty tty_;
  Cp932 cp932_;
  TerminalCharset charset_;
  Renderer renderer_;
  KeyDecoder decoder_;
  std::vector<pc98::KeyEvent> waiting_;  // keys decoded before the program asked
  std::string frame_;                    // scratch: one frame's bytes
  std::string input_;                    // scratch: bytes read
  TerminalSize size_;
  const pc98::Machine* machine_ = nullptr;  // the machine last presented
  Asked asked_ = Asked::NOTHING;            // the query whose answer has not come yet
  KeyClock::time_point asked_at_{};
  bool kitty_ = false;            // the terminal speaks the kitty keyboard protocol
  bool reports_shift_ = false;    // ... and kept the flags that report SHIFT
  bool keyboard_pushed_ = false;  // bracketed paste on, and the kitty flags pushed if kitty_
  bool alternate_ = false;        // the alternate screen is shown
  bool released_ = false;         // a child program has the terminal
  bool child_view_ = false;       // the terminal still shows what a child left on it
  bool signals_ = false;
};

}  // namespace terminal
