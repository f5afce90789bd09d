// Signals while the program owns the terminal. Whatever ends the run (any signal whose default
// action ends the process, the real-time ones included; a crash; exit() without the host's
// destructor) first writes the restore bytes and puts back the modes found at start, then ends
// as that signal would have (a signal ignored at start stays ignored); SIGINT, SIGQUIT, SIGPIPE
// and SIGXFSZ are ignored; SIGWINCH and SIGCONT wake the key wait through a pipe; SIGTSTP gives
// the terminal back before stopping. One set per process.
#pragma once

#include <termios.h>

#include <string_view>

namespace terminal::signals {

// Installs the handlers for a terminal on tty_fd whose original modes are saved. False when the
// wake pipe cannot be made.
bool install(int tty_fd, const termios& saved);
// Puts back the handlers found at install.
void uninstall();

// The bytes that hand the terminal back as it is now (keyboard protocol popped, bracketed
// paste off, cursor shown, main screen); empty while a child program has it. Not to be called from
// a handler.
void set_restore_bytes(std::string_view bytes);
// Whether the terminal is the program's now (raw mode to undo); false while a child has it.
void set_owned(bool owned);

// Readable after SIGWINCH or SIGCONT; drained by take_resized / take_continued.
int wake_fd();
// Empties the wake pipe. A wait that the pipe woke calls it before the take_ functions, so that
// a byte written after its flag was taken cannot keep waking every later wait.
void drain_wake();
bool take_resized();
// SIGCONT: stopped_by_us is true when the SIGTSTP handler had given the terminal back.
bool take_continued(bool& stopped_by_us);

// Stops the process group, as SIGTSTP from the terminal would: the terminal is given back
// first, and the call returns once continued (take_continued then says so). False, with
// nothing done, where SIGTSTP was ignored at start.
bool stop();

// What a fatal handler does, for the host when it finds the terminal gone.
void restore_now();

}  // namespace terminal::signals
