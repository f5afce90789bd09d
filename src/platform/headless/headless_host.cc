// The headless host hands out its script one key at a time, as a typist who waits for the
// screen would: after each key the program must once find nothing waiting before the next key
// comes, so that a question's flush of typed-ahead keys never swallows its own answer. A check
// waits at the front of the script until the machine's console input is empty, then runs when
// the program asks next; a wait holds the script until the screen is ready for what follows.
// With type-ahead on, keys come one per call without that pause.
#include "platform/headless/headless_host.h"

#include <stdexcept>
#include <string>

#include "platform/pc98/vram_text.h"
#include "text/sjis.h"

namespace headless {

void HeadlessHost::type(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    pc98::KeyEvent e;
    e.kind = pc98::KeyKind::TEXT;
    const size_t length = text::char_length(text, i);
    e.bytes = std::string(text.substr(i, length));
    i += length - 1;
    script_.push_back(e);
  }
}

void HeadlessHost::shifted(std::string_view text) {
  const size_t first = script_.size();
  type(text);
  for (size_t i = first; i < script_.size(); ++i) std::get<pc98::KeyEvent>(script_[i]).shift = true;
}

void HeadlessHost::key(const pc98::KeyEvent& event) {
  script_.push_back(event);
}

void HeadlessHost::key(pc98::KeyKind kind, bool shift) {
  pc98::KeyEvent e;
  e.kind = kind;
  e.shift = shift;
  script_.push_back(e);
}

void HeadlessHost::paste(std::string_view text) {
  script_.push_back(pc98::KeyEvent{pc98::KeyKind::PASTE, std::string(text), 0, false});
}

void HeadlessHost::shift_down() {
  key(pc98::KeyKind::SHIFT_PRESS);
}
void HeadlessHost::shift_up() {
  key(pc98::KeyKind::SHIFT_RELEASE);
}

void HeadlessHost::then(Check check) {
  script_.push_back(std::move(check));
}

void HeadlessHost::when(Ready ready) {
  script_.push_back(Wait{std::move(ready)});
}

void HeadlessHost::present(const pc98::Machine& machine) {
  machine_ = &machine;
  ++presents;
}

void HeadlessHost::read_keys(std::vector<pc98::KeyEvent>& out, int) {
  bool checked = false;
  while (!script_.empty() && !std::holds_alternative<pc98::KeyEvent>(script_.front())) {
    // Earlier keys still in the console input: the program has not taken them yet.
    if (machine_ == nullptr || !machine_->input.empty()) break;
    if (Wait* wait = std::get_if<Wait>(&script_.front())) {
      if (!wait->ready(*machine_)) break;
      script_.pop_front();
      checked = true;
      continue;
    }
    Check check = std::move(std::get<Check>(script_.front()));
    script_.pop_front();
    check(*machine_);
    checked = true;
  }
  // The key after a check is typed once the program has seen the screen the check read.
  const bool paused = (delivered_last_ || checked) && !type_ahead_;
  delivered_last_ = false;
  if (!paused && !script_.empty() && std::holds_alternative<pc98::KeyEvent>(script_.front())) {
    out.push_back(std::move(std::get<pc98::KeyEvent>(script_.front())));
    script_.pop_front();
    empty_reads_ = 0;
    delivered_last_ = true;
    return;
  }
  if (++empty_reads_ > patience_) {
    throw std::runtime_error(script_.empty()
                                 ? "headless host: the script ran out and the program still "
                                   "asks for keys"
                                 : "headless host: a check waits for console input the program "
                                   "never takes");
  }
}

}  // namespace headless
