// Runs part of a test as a user whom file permissions bind. The tests run as root in CI,
// where a mode of 000 stops nothing; there the body runs in a forked child that has given up
// root for nobody (uid and gid 65534) and reports every failure back to the test in the
// parent. As any other user the body runs directly.
//
//   TEST(Area, AnUnreadableDirectory) {
//     testing_support::run_unprivileged([] {
//       testing_support::TempTree tree;  // made inside: it belongs to the user the body runs as
//       ...                              // EXPECT_* and ASSERT_* as anywhere
//     });
//   }
//
// Make what the body uses inside it: a temporary tree made by root before the call is 0700
// and out of nobody's reach. When the child cannot be made (no fork, or root cannot be given
// up) the test is skipped with the reason, and run_unprivileged returns at once.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace testing_support {

inline constexpr uid_t UNPRIVILEGED_ID = 65534;  // nobody

namespace unprivileged_detail {

// One record on the pipe: kind ('F' failure, 'S' skip), line, then file and message with
// their lengths.
inline void put_record(int fd, char kind, const char* file, int line, const std::string& text) {
  std::string record(1, kind);
  auto put_int = [&record](uint32_t v) { record.append(reinterpret_cast<const char*>(&v), 4); };
  std::string where = file ? file : "";
  put_int(static_cast<uint32_t>(line));
  put_int(static_cast<uint32_t>(where.size()));
  record += where;
  put_int(static_cast<uint32_t>(text.size()));
  record += text;
  for (size_t done = 0; done < record.size();) {
    ssize_t n = ::write(fd, record.data() + done, record.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Sends every failure and skip of the child to the parent.
class Reporter : public ::testing::EmptyTestEventListener {
 public:
  explicit Reporter(int fd) : fd_(fd) {}
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.skipped()) {
      put_record(fd_, 'S', result.file_name(), result.line_number(), result.message());
    } else if (result.failed()) {
      put_record(fd_, 'F', result.file_name(), result.line_number(), result.message());
    }
  }

 private:
  int fd_;
};

inline bool read_all(int fd, std::string& out) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace unprivileged_detail

inline void run_unprivileged(const std::function<void()>& body) {
  namespace d = unprivileged_detail;
  if (geteuid() != 0) {
    body();
    return;
  }
  int channel[2];
  if (pipe(channel) != 0) GTEST_SKIP() << "no pipe to an unprivileged child: " << strerror(errno);
  pid_t child = fork();
  if (child < 0) {
    int e = errno;
    ::close(channel[0]);
    ::close(channel[1]);
    GTEST_SKIP() << "cannot fork an unprivileged child: " << strerror(e);
  }
  if (child == 0) {
    ::close(channel[0]);
    const gid_t id = UNPRIVILEGED_ID;
    if (setgroups(1, &id) != 0 || setgid(id) != 0 || setuid(UNPRIVILEGED_ID) != 0) {
      d::put_record(channel[1], 'S', __FILE__, __LINE__,
                    std::string("root cannot become uid 65534 here: ") + strerror(errno));
      _exit(0);
    }
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());  // the parent prints
    listeners.Append(new d::Reporter(channel[1]));
    body();
    // No exit handlers: what the child inherited from the parent is the parent's to free.
    _exit(0);
  }
  ::close(channel[1]);
  std::string records;
  d::read_all(channel[0], records);
  ::close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::string skip;
  for (size_t at = 0; at + 13 <= records.size();) {
    char kind = records[at++];
    auto get_int = [&records, &at] {
      uint32_t v = 0;
      std::memcpy(&v, records.data() + at, 4);
      at += 4;
      return v;
    };
    int line = static_cast<int>(get_int());
    std::string file = records.substr(at, get_int());
    at += file.size();
    std::string message = records.substr(at, get_int());
    at += message.size();
    if (kind == 'S') {
      skip = message;
    } else {
      ADD_FAILURE_AT(file.c_str(), line) << "(as uid 65534) " << message;
    }
  }
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the unprivileged child ended with signal " << WTERMSIG(status);
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the unprivileged child ended with status " << WEXITSTATUS(status);
  } else if (!skip.empty()) {
    GTEST_SKIP() << skip;
  }
}

}  // namespace testing_support
