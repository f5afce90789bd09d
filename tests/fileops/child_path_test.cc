// Child paths of tree removal: 79 characters fit, one more is refused with what fitted.
#include "fileops/child_path.h"

#include <gtest/gtest.h>

namespace {

TEST(JoinChildPath, SeventyNineCharactersAtMost) {
  struct Case {
    size_t parent, name;
    int result;
  };
  // The separator counts as one character: 66 + 1 + 12 makes 79 and fits, 66 + 1 + 13 makes 80 and
  // gives -4.
  const Case cases[] = {{3, 8, 0}, {66, 12, 0}, {77, 1, 0}, {66, 13, -4}, {78, 1, -4}, {79, 1, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.parent) + " + 1 + " + std::to_string(c.name));
    const std::string parent(c.parent, 'p'), name(c.name, 'n');
    // Starts non-empty so that stale text shows: "old" is no prefix of a path that begins with p.
    std::string out = "old";
    EXPECT_EQ(kavri::join_child_path(out, parent, name), c.result);
    if (c.result == 0) {
      EXPECT_EQ(out, parent + "\\" + name);
    } else {
      EXPECT_LE(out.size(), kavri::CHILD_PATH_MAX + 1);
      EXPECT_EQ(out, (parent + "\\" + name).substr(0, out.size())) << "a prefix of the path";
    }
  }
}

}  // namespace
