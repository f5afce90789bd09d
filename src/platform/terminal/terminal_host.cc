// TerminalHost runs on the alternate screen, so the shell's screen comes back at exit. Around
// a child program it switches to the main screen, shows the machine's screen there (so the
// child's output follows what the program wrote before it, as on the PC-98), and afterwards
// draws only what changes over the child's output, until a key is read or most of the screen
// changes; then it takes the alternate screen again and repaints.
#include "platform/terminal/terminal_host.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "platform/terminal/keyboard_protocol.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_type.h"

namespace terminal {
namespace {

constexpr const char* RESET_AND_SHOW_CURSOR = "\x1b[0m\x1b[?25h";
constexpr const char* ALTERNATE_ON = "\x1b[?1049h";
constexpr const char* ALTERNATE_OFF = "\x1b[?1049l";
// Bracketed paste: pasted text arrives marked, so that it is never taken for typed keys.
constexpr const char* PASTE_ON = "\x1b[?2004h";
constexpr const char* PASTE_OFF = "\x1b[?2004l";
// SHIFT is reported only when the terminal kept both event types and all keys as codes.
constexpr int SHIFT_REPORTING_FLAGS = 2 | 8;

// A terminal that does not tell its size is taken as big enough rather than refused.
TerminalSize usable_size(TerminalSize size) {
  if (size.columns == 0 || size.rows == 0) return {pc98::TEXT_COLUMNS, pc98::TEXT_ROWS};
  return size;
}

}  // namespace

std::unique_ptr<TerminalHost> TerminalHost::open(std::string& error) {
  error = terminal_type_problem(std::getenv("TERM"),
                                terminfo_directories(std::getenv("TERMINFO"), std::getenv("HOME"),
                                                     std::getenv("TERMINFO_DIRS")));
  if (!error.empty()) return nullptr;
  const char* no_color = std::getenv("NO_COLOR");
  const ColourMode colours = no_color && *no_color ? ColourMode::NO_COLOUR : ColourMode::COLOUR;
  std::unique_ptr<TerminalHost> host(new TerminalHost(colours, locale_codeset()));
  if (!host->cp932_.ok()) {
    error = "kavri: the host's iconv cannot convert CP932, which the screen is written in";
    return nullptr;
  }
  if (!host->charset_.ok()) {
    error = "kavri: the host's iconv cannot convert " + host->charset_.name() +
            ", the character set of the locale";
    return nullptr;
  }
  if (!host->tty_.open(error)) return nullptr;
  const TerminalSize size = usable_size(host->tty_.size());
  if (size.columns < pc98::TEXT_COLUMNS || size.rows < pc98::TEXT_ROWS) {
    error = too_small_message(size.columns, size.rows);
    return nullptr;
  }
  host->size_ = size;
  if (!host->start(error)) return nullptr;
  return host;
}

bool TerminalHost::start(std::string& error) {
  if (!signals::install(tty_.fd(), tty_.saved_modes())) {
    error = std::string("kavri: cannot set up signal handling (") + std::strerror(errno) + ")";
    return false;
  }
  signals_ = true;
  if (!tty_.enter_raw()) {
    error = std::string("kavri: cannot set the terminal's modes (") + std::strerror(errno) + ")";
    return false;
  }
  // What a fatal signal must undo is known before the modes are sent, so that a signal during
  // the write still undoes them; undoing a mode that never arrived changes nothing.
  alternate_ = true;
  keyboard_pushed_ = true;
  update_restore_bytes();
  signals::set_owned(true);
  // The alternate screen, the keyboard query and bracketed paste in one write: each write to
  // a terminal costs about as much as drawing a frame.
  decoder_.clear_replies();
  write(std::string(ALTERNATE_ON) + KITTY_QUERY + PASTE_ON);
  asked_ = Asked::PROTOCOL;
  asked_at_ = KeyClock::now();
  return true;
}

TerminalHost::~TerminalHost() {
  if (!signals_) return;
  if (!released_) {
    finish_answers();
    pop_keyboard();
    std::string bytes = RESET_AND_SHOW_CURSOR;
    if (alternate_) bytes += ALTERNATE_OFF;
    tty_.write_all(bytes);
    tty_.restore();
  }
  signals::set_owned(false);
  signals::uninstall();
}

void TerminalHost::update_restore_bytes() {
  std::string bytes;
  if (keyboard_pushed_) bytes += std::string(kitty_ ? KITTY_POP : "") + PASTE_OFF;
  bytes += RESET_AND_SHOW_CURSOR;
  if (alternate_) bytes += ALTERNATE_OFF;
  signals::set_restore_bytes(bytes);
}

void TerminalHost::push_keyboard() {
  if (keyboard_pushed_) return;
  keyboard_pushed_ = true;
  update_restore_bytes();
  write(std::string(PASTE_ON) + (kitty_ ? KITTY_PUSH : ""));
}

void TerminalHost::pop_keyboard() {
  if (!keyboard_pushed_) return;
  write(std::string(kitty_ ? KITTY_POP : "") + PASTE_OFF);
  keyboard_pushed_ = false;
  update_restore_bytes();
}

void TerminalHost::enter_alternate_screen() {
  alternate_ = true;
  update_restore_bytes();
  write(ALTERNATE_ON);
}

void TerminalHost::ask(Asked what) {
  if (!ask_kitty_flags(tty_, decoder_)) terminal_gone();
  asked_ = what;
  asked_at_ = KeyClock::now();
}

void TerminalHost::take_answer() {
  if (asked_ == Asked::NOTHING || !kitty_answer_complete(decoder_, asked_at_, KeyClock::now()))
    return;
  const std::optional<int> flags = decoder_.kitty_flags();
  const Asked answered = std::exchange(asked_, Asked::NOTHING);
  if (answered == Asked::PROTOCOL) {
    kitty_ = flags.has_value();
    // The keyboard is pushed from the start until the terminal is handed on, and the answers
    // are all in by then.
    if (kitty_ && keyboard_pushed_) {
      update_restore_bytes();
      write(KITTY_PUSH);
      // The terminal may keep only some of the flags; ask what it has now.
      ask(Asked::KEPT_FLAGS);
    }
  } else {
    reports_shift_ = !flags || (*flags & SHIFT_REPORTING_FLAGS) == SHIFT_REPORTING_FLAGS;
  }
}

void TerminalHost::finish_answers() {
  while (asked_ != Asked::NOTHING) {
    if (!wait_for_kitty_answer(tty_, decoder_, asked_at_, waiting_)) {
      asked_ = Asked::NOTHING;  // the terminal is gone: nothing more will come
      return;
    }
    take_answer();
  }
}

void TerminalHost::write(const std::string& bytes) {
  if (!tty_.write_all(bytes)) terminal_gone();
}

void TerminalHost::terminal_gone() {
  // As if the line had hung up: restore what can be restored and end of SIGHUP. Where SIGHUP is
  // ignored (nohup) the run ends all the same, since nothing can reach the user any more.
  raise(SIGHUP);
  signals::restore_now();
  _exit(128 + SIGHUP);
}

void TerminalHost::handle_signals() {
  if (signals::take_resized()) {
    size_ = usable_size(tty_.size());
    renderer_.forget();
  }
  bool stopped_by_us = false;
  if (signals::take_continued(stopped_by_us) && !released_) {
    // Whoever had the terminal while we were stopped may have changed its modes.
    tty_.enter_raw();
    if (stopped_by_us) {
      // The stop handler gave the terminal back: take it again as at the start.
      keyboard_pushed_ = false;
      alternate_ = false;
      child_view_ = false;
      signals::set_owned(true);
      enter_alternate_screen();
      push_keyboard();
    }
    size_ = usable_size(tty_.size());
    renderer_.forget();
  }
}

void TerminalHost::end_after_child_view() {
  child_view_ = false;
  // The keyboard flags belong to the screen they were pushed on.
  pop_keyboard();
  enter_alternate_screen();
  push_keyboard();
  renderer_.forget();
}

void TerminalHost::present(const pc98::Machine& machine) {
  machine_ = &machine;
  if (released_) return;
  handle_signals();
  if (child_view_ && renderer_.shadow().generation != machine.vram.generation &&
      renderer_.changed_cells(machine) > pc98::TEXT_COLUMNS) {
    end_after_child_view();
  }
  frame_.clear();
  renderer_.frame(machine, size_.columns, size_.rows, frame_);
  if (!frame_.empty()) write(frame_);
}

void TerminalHost::decode_input(std::vector<pc98::KeyEvent>& out) {
  input_.clear();
  if (!tty_.read_available(input_)) terminal_gone();
  decoder_.feed(input_, KeyClock::now(), out);
  take_answer();
}

void TerminalHost::read_keys(std::vector<pc98::KeyEvent>& out, int timeout_ms) {
  if (released_) return;
  const size_t before = out.size();
  handle_signals();
  out.insert(out.end(), waiting_.begin(), waiting_.end());
  waiting_.clear();
  decode_input(out);
  // Without a limit only an unfinished sequence (a lone ESC, a paste) ends the wait by time.
  std::optional<KeyClock::time_point> deadline;
  if (timeout_ms != pc98::WAIT_UNTIL_INPUT)
    deadline = KeyClock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  // An ESC read only now may have waited in the terminal while the program was busy: the poll
  // waits out its pause, so that a check for ESC between two files sees it at once.
  if (deadline && out.size() == before && decoder_.holds_lone_escape())
    deadline = std::max(*deadline, *decoder_.deadline());
  while (out.size() == before) {
    auto now = KeyClock::now();
    if (deadline && now >= *deadline) break;
    std::optional<KeyClock::time_point> until = deadline;
    if (auto pending = decoder_.deadline()) until = until ? std::min(*until, *pending) : *pending;
    int wait_ms = -1;  // poll's "no limit"
    if (until) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*until - now);
      wait_ms = static_cast<int>(std::max<int64_t>(wait.count(), 0));
    }
    pollfd fds[2] = {{tty_.fd(), POLLIN, 0}, {signals::wake_fd(), POLLIN, 0}};
    const int ready = poll(fds, 2, wait_ms);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) terminal_gone();
    // Signals first: a stop may have left the terminal in the modes found at start.
    const bool woken = ready > 0 && (fds[1].revents & POLLIN);
    if (woken) {
      signals::drain_wake();
      handle_signals();
    }
    decode_input(out);
    if (woken) break;  // a resize or a continue: the caller presents again at once
  }
  if (child_view_ && out.size() > before) end_after_child_view();
}

void TerminalHost::bell() {
  if (!released_) write("\a");
}

void TerminalHost::release_terminal() {
  if (released_) return;
  handle_signals();
  // An answer still to come would reach the child program.
  finish_answers();
  pop_keyboard();
  if (alternate_) {
    write(ALTERNATE_OFF);
    alternate_ = false;
    update_restore_bytes();
  }
  frame_.clear();
  if (machine_ != nullptr) {
    renderer_.forget();
    renderer_.frame(*machine_, size_.columns, size_.rows, frame_);
  }
  frame_ += RESET_AND_SHOW_CURSOR;
  write(frame_);
  renderer_.lose_track();
  tty_.restore();
  signals::set_owned(false);
  released_ = true;
  child_view_ = false;
}

void TerminalHost::reclaim_terminal() {
  if (!released_) return;
  released_ = false;
  tty_.enter_raw();
  signals::set_owned(true);
  size_ = usable_size(tty_.size());
  push_keyboard();
  update_restore_bytes();
  renderer_.lose_track();
  child_view_ = true;
}

void TerminalHost::suspend() {
  if (released_) return;
  finish_answers();  // else the shell would read it
  if (signals::stop()) handle_signals();
}

}  // namespace terminal
