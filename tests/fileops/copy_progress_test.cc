// The progress line of a long copy: nothing in the first second, then the figures at the end
// of row 24, renewed no more often than a few times a second, the rest of the row untouched.
#include "fileops/copy_progress.h"

#include <gtest/gtest.h>

#include "console/frame.h"
#include "console/screen_writer.h"
#include "support/program_fixture.h"

namespace {

using kavri::CopyProgressLine;
using namespace std::chrono_literals;

TEST(CopyProgress, Text) {
  struct Case {
    uint64_t done, size;
    int files_done, files_marked;
    std::string text;
  };
  const Case cases[] = {
      {0, 1000, 0, 1, "0 0% 0/1"},
      {536'870'912, 1'073'741'824, 2, 9, "536,870,912 50% 2/9"},
      {1'073'741'824, 1'073'741'824, 0, 1, "1,073,741,824 100% 0/1"},
      {uint64_t{6} << 30, uint64_t{8} << 30, 1, 3, "6,442,450,944 75% 1/3"},
      {5, 0, 0, 1, "5 100% 0/1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CopyProgressLine::text(c.done, c.size, c.files_done, c.files_marked), c.text);
  }
}

TEST(CopyProgress, ShownAfterASecondAndRenewedSparingly) {
  testing_support::ProgramFixture f;
  kavri::Program& p = f.start();
  kavri::show_function_key_line(p, false);
  kavri::open_message_line(p);
  kavri::console_write(p, "COPY to a:/out/big.bin");
  const auto start = CopyProgressLine::Clock::time_point{} + 100s;
  CopyProgressLine line(p, 1000, 0, 2, start);
  auto right_end = [&] { return f.row(24).substr(60); };
  line.update_at(100, start + 900ms);
  EXPECT_EQ(f.row(24).substr(0, 22), "COPY to a:/out/big.bin");
  EXPECT_EQ(right_end(), std::string(20, ' ')) << "nothing before a second has passed";
  line.update_at(200, start + 1s);
  EXPECT_EQ(right_end(), "         200 20% 0/2");
  line.update_at(300, start + 1100ms);
  EXPECT_EQ(right_end(), "         200 20% 0/2") << "not renewed within a quarter second";
  line.update_at(1000, start + 1300ms);
  EXPECT_EQ(right_end(), "      1,000 100% 0/2");
  EXPECT_EQ(f.row(24).substr(0, 22), "COPY to a:/out/big.bin") << "the message stays";
}

}  // namespace
