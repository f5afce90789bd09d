// The path argument from a host path: directories and patterns below it, long names through
// their aliases, DOS paths left as typed, and a directory deeper than any drive reaches mounted
// on a letter of its own.
#include "app/path_argument.h"

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "support/program_fixture.h"

namespace {

TEST(PathArgument, HostPathsBecomeTheDosPathsThatReachThem) {
  const std::string deep =
      "abcdefghij/abcdefghij/abcdefghij/abcdefghij/abcdefghij/abcdefghij/"
      "abcdefghij/abcdefghij/abcdefghij";
  struct Case {
    std::string word;
    std::string dos;  // "" when the word is mounted; see mounted_host
    std::string mounted_host = "";
  } cases[] = {
      {"sub", "A:\\SUB"},
      {"sub/", "A:\\SUB\\"},
      {"sub/*.c", "A:\\SUB\\*.c"},
      {"Long Name Dir", "A:\\LONGNA~1"},
      {"A:\\SUB\\*.C", "A:\\SUB\\*.C"},
      {"no/such/*.c", "no/such/*.c"},
      {deep, "Z:\\", deep},
      {deep + "/", "Z:\\", deep},
      {deep + "/*.c", "Z:\\*.c", deep},
      {deep + "/inner.txt", "Z:\\INNER.TXT", deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    testing_support::ProgramFixture f;
    f.tree.dir("sub");
    f.tree.dir("Long Name Dir");
    f.tree.file(deep + "/inner.txt");
    f.start();
    kavri::DosMachine m{f.machine, f.options, f.dos};
    std::string error;
    EXPECT_EQ(kavri::dos_argument(m, c.word, error), c.dos) << error;
    if (!c.mounted_host.empty()) {
      EXPECT_EQ(dos::host_path_of(*f.dos, dos::DosPath("Z:\\INNER.TXT")).text,
                f.tree.path(deep + "/inner.txt"));
      EXPECT_EQ(dos::host_path_of(*f.dos, dos::DosPath("A:\\SUB")).text, f.tree.path("sub"))
          << "A: stays as it was";
    } else {
      std::string root;
      EXPECT_EQ(dos::get_current_directory(*f.dos, 26, root), dos::ERROR_INVALID_DRIVE)
          << "nothing was mounted";
    }
  }
}

}  // namespace
