// The headless back end: key events come from a script, the screen is the machine's VRAM,
// which tests read directly. The program runs unchanged on it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/pc98/host.h"
#include "platform/pc98/key_event.h"
#include "platform/pc98/machine.h"

namespace headless {

class HeadlessHost : public pc98::Host {
 public:
  using Check = std::function<void(const pc98::Machine&)>;

  // Script: each byte of text a TEXT key (CP932 double-byte characters as one key).
  void type(std::string_view text);
  void key(const pc98::KeyEvent& event);
  void key(pc98::KeyKind kind, bool shift = false);
  // A key that arrives with SHIFT (a shifted letter, Shift+arrow).
  void shifted(std::string_view text);
  // Text pasted at once (CP932), as one PASTE event.
  void paste(std::string_view text);
  // SHIFT itself down and up (as a terminal that reports it would send them).
  void shift_down();
  void shift_up();
  // Runs check once the program has taken every key scripted before it and asks again.
  void then(Check check);
  // Holds the keys scripted after it until ready(machine) holds when the program asks for
  // keys (a question shown, a file copied); the next key comes at the ask after that.
  using Ready = std::function<bool(const pc98::Machine&)>;
  void when(Ready ready);
  // Polls after the script ran out before the host gives up (throws std::runtime_error), so a
  // test that forgets its ESC fails instead of hanging.
  void set_patience(uint64_t empty_polls) { patience_ = empty_polls; }
  void set_reports_shift(bool on) { reports_shift_ = on; }
  // Keys typed ahead: each read hands out the next key, without waiting for the program to
  // find the keyboard empty first (a flush then discards what was typed ahead).
  void set_type_ahead(bool on) { type_ahead_ = on; }

  // Host
  void present(const pc98::Machine& machine) override;
  void read_keys(std::vector<pc98::KeyEvent>& out, int timeout_ms) override;
  bool reports_shift() const override { return reports_shift_; }
  void bell() override { ++bells; }
  void release_terminal() override { ++releases; }
  void reclaim_terminal() override { ++reclaims; }
  void suspend() override { ++suspends; }

  uint64_t presents = 0, bells = 0, releases = 0, reclaims = 0, suspends = 0;
  bool script_done() const { return script_.empty(); }

 private:
  struct Wait {
    Ready ready;
  };
  using Step = std::variant<pc98::KeyEvent, Check, Wait>;
  std::deque<Step> script_;
  const pc98::Machine* machine_ = nullptr;
  bool reports_shift_ = false;
  bool type_ahead_ = false;
  bool delivered_last_ = false;
  uint64_t patience_ = 2'000'000;
  uint64_t empty_reads_ = 0;
};

}  // namespace headless
