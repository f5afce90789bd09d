// End-to-end harness: runs a program (the built kavri by default) in a tmux server of its own,
// on a pane of a given size, with keys sent by tmux and the screen read back with capture-pane.
// The pane runs a small script that records `stty -g` before the program and after it, and
// the program's exit status, then keeps the pane open, so that the screen and the terminal's
// modes stay as the program left them. The server's socket lives in the session's own
// temporary directory, which goes with the session. Every wait has a deadline; nothing sleeps
// for a screen.
//
//   e2e::TmuxSession s({.directory = tree});
//   ASSERT_TRUE(s.wait_for("kavri")) << s.screen();
//   s.send_keys({"Escape"});
//   EXPECT_EQ(s.wait_exit(), 0);
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace e2e {

using namespace std::chrono_literals;

struct SessionOptions {
  std::string binary = KAVRI_BINARY;
  std::vector<std::string> args;
  std::string directory;  // working directory of the program; empty: a fresh empty directory
  // Extra environment. KAVHOME defaults to a fresh directory, so no test reads or writes the
  // user's own configuration.
  std::vector<std::pair<std::string, std::string>> env;
  std::vector<std::string> unset_env;  // variables removed from the program's environment
  int columns = 80, rows = 25;
  std::string redirections;  // shell redirections after the command, e.g. "> /dev/full"
  // Keep every byte the pane receives (output()), from before the program starts.
  bool log_output = false;
};

// Quotes a word for sh.
inline std::string shell_quote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Runs argv, returns its standard output; exit status in *status when given. The output goes
// through a file, not a pipe: a tmux server started by the command keeps its descriptors, and a
// pipe would never see its end.
inline std::string run_command(const std::vector<std::string>& argv, int* status = nullptr) {
  char out_name[] = "/tmp/kavri-e2e-out-XXXXXX";
  const int out_fd = mkstemp(out_name);
  if (out_fd < 0) throw std::runtime_error("mkstemp failed");
  unlink(out_name);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // A tmux started from inside another tmux must not talk to that one.
  std::vector<std::string> env_strings;
  for (char** e = environ; e && *e; ++e) {
    if (std::string(*e).rfind("TMUX=", 0) != 0) env_strings.emplace_back(*e);
  }
  std::vector<char*> env;
  for (std::string& e : env_strings) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  int wstatus = 0;
  if (rc == 0) {
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
  }
  std::string output;
  char buf[4096];
  ssize_t n;
  off_t offset = 0;
  while ((n = pread(out_fd, buf, sizeof buf, offset)) > 0) {
    output.append(buf, static_cast<size_t>(n));
    offset += n;
  }
  close(out_fd);
  if (status) *status = rc == 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return output;
}

inline std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TmuxSession {
 public:
  explicit TmuxSession(const SessionOptions& options) {
    char pattern[] = "/tmp/kavri-e2e-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(dir_ / "cwd");
    const std::string cwd = options.directory.empty() ? (dir_ / "cwd").string() : options.directory;

    std::ofstream(dir_ / "tmux.conf") << "set -g status off\n"
                                         "set -g history-limit 100\n";
    std::string env;
    for (const std::string& name : options.unset_env) env += "-u " + shell_quote(name) + " ";
    env += "KAVHOME=" + shell_quote((dir_ / "home").string());
    for (const auto& [name, value] : options.env) env += " " + name + "=" + shell_quote(value);
    std::string command = shell_quote(options.binary);
    for (const std::string& a : options.args) command += " " + shell_quote(a);
    const std::string d = shell_quote(dir_.string());
    // With a log, the script waits at a FIFO until the pipe to the log is in place.
    if (options.log_output && mkfifo((dir_ / "go").c_str(), 0600) != 0)
      throw std::runtime_error("mkfifo failed");
    std::ofstream(dir_ / "run.sh")
        << "ulimit -c 0\n"
        << (options.log_output ? ": < " + d + "/go\n" : "") << "stty -g > " << d << "/stty.before\n"
        << "cd " << shell_quote(cwd) << " || exit 127\n"
        << "env " << env << " " << command << " " << options.redirections << "\n"
        << "status=$?\n"
        << "stty -g > " << d << "/stty.after\n"
        << "echo $status > " << d << "/status\n"
        << "exec sleep 100000\n";
    int status = 0;
    tmux({"new-session", "-d", "-s", "main", "-x", std::to_string(options.columns), "-y",
          std::to_string(options.rows), "sh " + shell_quote((dir_ / "run.sh").string())},
         &status);
    if (status != 0) throw std::runtime_error("tmux new-session failed");
    if (options.log_output) start_log();
  }

  ~TmuxSession() {
    tmux({"kill-server"});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Every byte the pane has received so far (SessionOptions::log_output).
  std::string output() const { return read_text_file(dir_ / "output"); }
  // Waits until the output satisfies pred; false at the deadline.
  bool wait_output(const std::function<bool(const std::string&)>& pred,
                   std::chrono::milliseconds deadline = 10s) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      if (pred(output())) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(10ms);
    }
  }

  // Runs a tmux command on this session's server.
  std::string tmux(std::vector<std::string> args, int* status = nullptr) const {
    args.insert(args.begin(), {"tmux", "-S", (dir_ / "tmux.socket").string(), "-f",
                               (dir_ / "tmux.conf").string()});
    return run_command(args, status);
  }

  // The pane as it shows now, one line per row (trailing blanks dropped by tmux).
  std::string screen() const { return tmux({"capture-pane", "-p", "-t", "main"}); }
  // Row r as capture-pane -e gives it: the row's text with SGR sequences, from default
  // attributes at its start.
  std::string row_with_attributes(int r) const {
    const std::string line = std::to_string(r);
    std::string out = tmux({"capture-pane", "-p", "-e", "-t", "main", "-S", line, "-E", line});
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // Row r of the pane (0-based), without trailing blanks.
  std::string row(int r) const {
    std::stringstream s(screen());
    std::string line;
    for (int i = 0; std::getline(s, line); ++i) {
      if (i == r) return line;
    }
    return {};
  }

  // tmux's view of the pane, e.g. "#{cursor_flag}" or "#{alternate_on}".
  std::string display(const std::string& format) const {
    std::string out = tmux({"display-message", "-p", "-t", "main", format});
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  bool cursor_visible() const { return display("#{cursor_flag}") == "1"; }
  // Whether the program has rung the bell since the session started.
  bool bell_rung() const { return display("#{window_bell_flag}") == "1"; }
  bool alternate_screen() const { return display("#{alternate_on}") == "1"; }

  // Keys by tmux name ("Escape", "Up", "F3", "C-c", "a"); text typed literally; raw bytes as
  // they are (any byte values, also invalid UTF-8).
  void send_keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> args = {"send-keys", "-t", "main"};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux(args);
  }
  void send_text(const std::string& text) const { tmux({"send-keys", "-t", "main", "-l", text}); }
  void send_bytes(const std::string& bytes) const {
    std::vector<std::string> args = {"send-keys", "-t", "main", "-H"};
    for (unsigned char b : bytes) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", b);
      args.emplace_back(hex);
    }
    tmux(args);
  }

  // Pastes text into the pane as one write, the way a terminal delivers a paste: raw, or
  // bracketed (ESC [200~ ... ESC [201~) when the program has asked for bracketed paste.
  void paste(const std::string& text, bool bracketed = false) const {
    tmux({"set-buffer", "-b", "e2e", "--", text});
    std::vector<std::string> args = {"paste-buffer", "-r", "-b", "e2e", "-t", "main"};
    if (bracketed) args.push_back("-p");
    tmux(args);
  }

  // Waits until the screen satisfies pred; false at the deadline.
  bool wait_until(const std::function<bool(const std::string&)>& pred,
                  std::chrono::milliseconds deadline = 10s) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      if (pred(screen())) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(10ms);
    }
  }
  bool wait_for(const std::string& text, std::chrono::milliseconds deadline = 10s) const {
    return wait_until([&](const std::string& s) { return s.find(text) != std::string::npos; },
                      deadline);
  }

  // The program's exit status once it has ended, or nothing at the deadline.
  std::optional<int> wait_exit(std::chrono::milliseconds deadline = 10s) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      const std::string text = read_text_file(dir_ / "status");
      if (!text.empty() && text.back() == '\n') return std::stoi(text);
      if (std::chrono::steady_clock::now() >= end) return std::nullopt;
      std::this_thread::sleep_for(10ms);
    }
  }
  bool exited() const { return !read_text_file(dir_ / "status").empty(); }

  // The terminal modes before the program started and after it ended (`stty -g`).
  std::string stty_before() const { return read_text_file(dir_ / "stty.before"); }
  std::string stty_after() const { return read_text_file(dir_ / "stty.after"); }

  // The pane's terminal modes now (`stty -g` on the pane's tty).
  std::string stty_now() const { return run_command({"stty", "-F", display("#{pane_tty}"), "-g"}); }

  // The program's process id (the child of the pane's shell), or 0 when it is not running.
  pid_t program_pid() const {
    const std::string pane = display("#{pane_pid}");
    if (pane.empty()) return 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string stat = read_text_file(entry.path() / "stat");
      const size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(stat.substr(close + 2));
      std::string state, ppid;
      fields >> state >> ppid;
      if (ppid == pane) return static_cast<pid_t>(std::stoi(name));
    }
    return 0;
  }

  // CPU time the process has used so far (user + system), from /proc.
  static std::chrono::milliseconds cpu_time(pid_t pid) {
    const std::string stat = read_text_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::chrono::milliseconds(-1);
    std::istringstream fields(stat.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;  // fields 3-13
    long long utime = 0, stime = 0;
    fields >> utime >> stime;
    const long ticks = sysconf(_SC_CLK_TCK);
    return std::chrono::milliseconds((utime + stime) * 1000 / ticks);
  }

  const std::filesystem::path& work_dir() const { return dir_; }

 private:
  // Pipes the pane's output into the log, then lets the script go on: the pipe exists before
  // the program writes anything, since the script is held at the FIFO until then.
  void start_log() const {
    tmux({"pipe-pane", "-t", "main", "cat >> " + shell_quote((dir_ / "output").string())});
    const auto end = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      // Opening without a reader fails at once (ENXIO): the script is not at the FIFO yet.
      const int fd = ::open((dir_ / "go").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        close(fd);
        return;
      }
      if (std::chrono::steady_clock::now() >= end) throw std::runtime_error("script never started");
      std::this_thread::sleep_for(10ms);
    }
  }

  std::filesystem::path dir_;
};

}  // namespace e2e
