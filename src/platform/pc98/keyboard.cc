// Host keys become console input one key at a time: a key's bytes enter the input buffer only
// when it is empty, so SHIFT can change between two keys. A key that comes with SHIFT waits for
// one poll that finds SHIFT down and no key, so a loop that waits on SHIFT sees it before the
// key. An idle program's polls sleep in the host until input comes; a key is answered at once.
#include "platform/pc98/keyboard.h"

#include <time.h>

#include <chrono>
#include <vector>

#include "platform/pc98/console_driver.h"

namespace pc98 {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto IDLE_AFTER = std::chrono::milliseconds(5);
constexpr auto PRESENT_WHILE_BUSY = std::chrono::milliseconds(40);
constexpr uint8_t NO_KEYBOARD_BYTE = 0x1B;
constexpr const char* SUSPEND_KEY = "\x1a";  // CTRL+Z

// The monotonic clock at the resolution of the scheduler's tick, which costs a memory read
// where the steady clock reads the time-stamp counter: note_activity asks it on every DOS call
// to refresh the screen only every few tens of milliseconds. Same epoch as the steady clock.
Clock::time_point coarse_now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return Clock::time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
}

void set_shift(Machine& machine, bool down) {
  machine.shift = down;
  if (down)
    machine.bios.b053a |= 0x01;
  else
    machine.bios.b053a &= ~0x01;
}

bool host_reports_shift(const Machine& machine) {
  return machine.host && machine.host->reports_shift();
}

// The host keys that send an editing key's slot.
struct EditKeyOf {
  KeyKind kind;
  EditKey key;
};
constexpr EditKeyOf EDIT_KEYS[] = {
    {KeyKind::ROLL_UP, EditKey::ROLL_UP}, {KeyKind::ROLL_DOWN, EditKey::ROLL_DOWN},
    {KeyKind::INS, EditKey::INS},         {KeyKind::DEL, EditKey::DEL},
    {KeyKind::UP, EditKey::UP},           {KeyKind::LEFT, EditKey::LEFT},
    {KeyKind::RIGHT, EditKey::RIGHT},     {KeyKind::DOWN, EditKey::DOWN},
    {KeyKind::HELP, EditKey::HELP},
};

std::string key_bytes(const FunctionKeyTable& keys, const KeyEvent& event) {
  switch (event.kind) {
    case KeyKind::TEXT:
      return event.bytes;
    case KeyKind::HOME_CLR:
      return edit_key_bytes(keys, event.shift ? EditKey::SHIFT_HOME_CLR : EditKey::HOME_CLR);
    case KeyKind::FUNCTION:
      if (event.number < 1 || event.number > 10) return {};
      return function_key_bytes(keys, (event.shift ? 10 : 0) + event.number - 1);
    default:
      for (const EditKeyOf& row : EDIT_KEYS) {
        if (row.kind == event.kind) return edit_key_bytes(keys, row.key);
      }
      return {};  // SHIFT itself sends nothing
  }
}

bool is_shift_event(const KeyEvent& event) {
  return event.kind == KeyKind::SHIFT_PRESS || event.kind == KeyKind::SHIFT_RELEASE;
}

// Whether a key counts as typed with SHIFT: the real state where the host reports it,
// otherwise the key's own flag.
bool key_is_shifted(const Machine& machine, const KeyEvent& event) {
  return host_reports_shift(machine) ? machine.shift : event.shift;
}

uint64_t screen_stamp(const Machine& machine) {
  const ConsoleState& c = machine.console;
  uint64_t cursor =
      static_cast<uint64_t>(c.cursor_row * 80 + c.cursor_column) * 2 + (c.cursor_visible ? 1 : 0);
  return machine.vram.generation * 4096 + cursor;
}

// How long an empty poll may wait in the host: not at all until the program has done nothing
// but poll, with the screen unchanged, for IDLE_AFTER; from then on until input comes, since
// nothing but a key, a resize or a signal can give such a program anything to do.
int idle_wait_ms(Machine& machine) {
  auto now = Clock::now();
  uint64_t stamp = screen_stamp(machine);
  if (!machine.idle || stamp != machine.idle_screen) {
    machine.idle = true;
    machine.idle_since = now;
    machine.idle_screen = stamp;
    return 0;
  }
  return now - machine.idle_since >= IDLE_AFTER ? WAIT_UNTIL_INPUT : 0;
}

void present(Machine& machine) {
  machine.last_present = Clock::now();
  machine.host->present(machine);
}

void fetch_host_keys(Machine& machine, int timeout_ms) {
  if (!machine.host) return;
  present(machine);
  std::vector<KeyEvent> events;
  machine.host->read_keys(events, timeout_ms);
  for (KeyEvent& event : events) machine.key_events.push_back(std::move(event));
}

int take_input_byte(Machine& machine) {
  uint8_t byte = machine.input.front();
  machine.input.pop_front();
  machine.shift_idle_poll = false;
  machine.idle = false;
  return byte;
}

int no_key(Machine& machine) {
  machine.shift_idle_poll = machine.shift;
  return -1;
}

constexpr int PASTED = -2;

// Whether an empty poll may wait: only once the program is idle (a poll), or until input
// comes (a read that waits for its byte).
enum class Wait { WHEN_IDLE, UNTIL_INPUT };

// One poll. A paste is handed to a caller that takes pastes (answering PASTED), and dropped
// with a beep for any other.
int next_byte(Machine& machine, Wait wait, std::string* paste = nullptr) {
  if (!machine.input.empty()) return take_input_byte(machine);
  if (machine.key_events.empty())
    fetch_host_keys(machine, wait == Wait::WHEN_IDLE ? idle_wait_ms(machine) : WAIT_UNTIL_INPUT);
  while (!machine.key_events.empty()) {
    KeyEvent event = machine.key_events.front();
    if (event.kind == KeyKind::TEXT && event.bytes == SUSPEND_KEY && machine.suspend_key &&
        machine.host) {
      machine.key_events.pop_front();
      machine.idle = false;
      machine.host->suspend();
      continue;
    }
    if (event.kind == KeyKind::PASTE) {
      machine.key_events.pop_front();
      machine.idle = false;
      if (paste) {
        *paste = std::move(event.bytes);
        return PASTED;
      }
      sound_bell(machine);
      continue;
    }
    if (is_shift_event(event)) {
      bool was_down = machine.shift;
      machine.key_events.pop_front();
      feed_key(machine, event);
      if (machine.shift && !was_down) return no_key(machine);
      continue;
    }
    if (key_is_shifted(machine, event) && !machine.shift_idle_poll) {
      if (!machine.shift) {
        set_shift(machine, true);
        machine.shift_release_pending = true;
      }
      return no_key(machine);
    }
    machine.key_events.pop_front();
    feed_key(machine, event);
    if (!machine.input.empty()) return take_input_byte(machine);
  }
  if (machine.shift_release_pending) {
    set_shift(machine, false);
    machine.shift_release_pending = false;
  }
  return no_key(machine);
}

}  // namespace

void feed_key(Machine& machine, const KeyEvent& event) {
  if (is_shift_event(event)) {
    set_shift(machine, event.kind == KeyKind::SHIFT_PRESS);
    machine.shift_release_pending = false;
    return;
  }
  if (!host_reports_shift(machine)) {
    if (event.shift && !machine.shift) {
      set_shift(machine, true);
      machine.shift_release_pending = true;
    } else if (!event.shift && machine.shift_release_pending) {
      set_shift(machine, false);
      machine.shift_release_pending = false;
    }
  }
  for (char ch : key_bytes(machine.keys, event)) machine.input.push_back(static_cast<uint8_t>(ch));
}

void pump_host_keys(Machine& machine) {
  fetch_host_keys(machine, console_input_waiting(machine) ? 0 : idle_wait_ms(machine));
}

void note_activity(Machine& machine) {
  machine.idle = false;
  if (machine.host && coarse_now() - machine.last_present >= PRESENT_WHILE_BUSY) present(machine);
}

int poll_console_byte(Machine& machine) {
  return next_byte(machine, Wait::WHEN_IDLE);
}

// Without a keyboard nothing can ever arrive: the wait ends with ESC, the key that cancels
// every prompt, instead of hanging the program.
uint8_t wait_console_byte(Machine& machine) {
  for (;;) {
    int byte = next_byte(machine, Wait::UNTIL_INPUT);
    if (byte >= 0) return static_cast<uint8_t>(byte);
    if (!machine.host && machine.input.empty() && machine.key_events.empty())
      return NO_KEYBOARD_BYTE;
  }
}

int wait_line_input(Machine& machine, std::string& paste) {
  for (;;) {
    int byte = next_byte(machine, Wait::UNTIL_INPUT, &paste);
    if (byte >= 0) return byte;
    if (byte == PASTED) return -1;
    if (!machine.host && machine.input.empty() && machine.key_events.empty())
      return NO_KEYBOARD_BYTE;
  }
}

uint8_t shift_status(Machine& machine) {
  set_shift(machine, machine.shift);
  return machine.bios.b053a;
}

bool console_input_waiting(const Machine& machine) {
  return !machine.input.empty() || !machine.key_events.empty();
}

}  // namespace pc98
