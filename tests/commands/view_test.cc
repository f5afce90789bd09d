// The view command: which pager runs with which argument words (PAGER, PAGER2 with SHIFT,
// "less" along PATH), the limits of the words, the report of a pager that cannot start or
// fails, and TAB on a directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "commands/command_rows.h"
#include "commands/external_fixture.h"
#include "platform/dos/dos_impl.h"

namespace {

using Argv = std::vector<std::string>;

struct ViewFixture : external_test::ExternalFixture {
  ViewFixture() {
    tree.file("bin/less", "#!/bin/sh\n");
    chmod(tree.path("bin/less").c_str(), 0755);
    options.environment["PATH"] = tree.path("none") + ":" + tree.path("bin");
  }
  std::string less() const { return root + "/bin/less"; }
  std::string x_c() const { return root + "/SRC/X.C"; }

  // TAB (with SHIFT when shift) on the entry named plain.
  kavri::Step view(const std::string& plain, bool shift = false) {
    list({});
    p().view.cursor_index = static_cast<int16_t>(index_of(plain));
    return run_row(kavri::VIEW_ROW, 0x09, shift);
  }
  bool screen_has(const std::string& text) const {
    for (int r = 0; r < 25; ++r) {
      if (row(r).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST(View, ThePagerAndItsWords) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    bool shift;
    std::function<Argv(const ViewFixture&)> expected;  // the one run; empty: none
    std::string error = "";                            // the line reported, if any
    int status = 0;                                    // what the pager ends with
  };
  const Case cases[] = {
      {"no PAGER: less along PATH with the full host path",
       {},
       false,
       [](auto& f) {
         return Argv{f.less(), f.x_c()};
       }},
      {"no PAGER2: SHIFT+TAB runs less too",
       {{"PAGER", "nosuch"}},
       true,
       [](auto& f) {
         return Argv{f.less(), f.x_c()};
       }},
      {"PAGER carries options",
       {{"PAGER", "less -m"}},
       false,
       [](auto& f) {
         return Argv{f.less(), "-m", f.x_c()};
       }},
      {"two blanks give an empty word",
       {{"PAGER", "less  -m"}},
       false,
       [](auto& f) {
         return Argv{f.less(), "", "-m", f.x_c()};
       }},
      {"SHIFT takes PAGER2",
       {{"PAGER", "less -1"}, {"PAGER2", "less -2"}},
       true,
       [](auto& f) {
         return Argv{f.less(), "-2", f.x_c()};
       }},
      {"nine words fit",
       {{"PAGER", "less a b c d e f g"}},
       false,
       [](auto& f) { return Argv{f.less(), "a", "b", "c", "d", "e", "f", "g", f.x_c()}; }},
      {"a word of 99 characters fits",
       {{"PAGER", "less " + std::string(99, 'w')}},
       false,
       [](auto& f) {
         return Argv{f.less(), std::string(99, 'w'), f.x_c()};
       }},
      {"a pager that is not found",
       {{"PAGER", "nosuch -x"}},
       false,
       [](auto&) { return Argv{}; },
       "kavri: No such file or directory"},
      {"a pager that ends with a non-zero status",
       {},
       false,
       [](auto& f) {
         return Argv{f.less(), f.x_c()};
       },
       "kavri: Error 0",
       1},
      {"ten words are refused, not cut",
       {{"PAGER", "less a b c d e f g h"}},
       false,
       [](auto&) { return Argv{}; },
       "kavri: Arg list too long"},
      {"a word of 100 characters is refused",
       {{"PAGER", "less " + std::string(100, 'w')}},
       false,
       [](auto&) { return Argv{}; },
       "kavri: Arg list too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewFixture f;
    for (const auto& [name, value] : c.env) f.options.environment[name] = value;
    f.runner.status = c.status;
    bool reported = false;
    f.watch([&] {
      reported |= !c.error.empty() && f.screen_has(c.error) &&
                  f.shows(23, 55, testing_support::PRESS_ANY_KEY);
    });
    EXPECT_EQ(f.view("x.c", c.shift), kavri::Step::REDRAW);
    const Argv expected = c.expected(f);
    if (expected.empty()) {
      EXPECT_TRUE(f.runner.runs.empty());
    } else {
      ASSERT_EQ(f.runner.runs.size(), 1u);
      EXPECT_EQ(f.runner.runs[0].argv, expected);
    }
    EXPECT_EQ(reported, !c.error.empty()) << "the error line with the key wait";
    EXPECT_EQ(f.dos->heap.used, 0u) << "the word buffers are given back";
  }
}

// The echo shows the command in display form; the pager's words keep the DOS path, which
// reaches the host as the host path.
TEST(View, TheCommandIsEchoed) {
  ViewFixture f;
  bool echoed = false;
  f.runner.during = [&] { echoed = f.shows(0, 0, "% less a:/src/x.c"); };
  f.view("x.c");
  EXPECT_TRUE(echoed) << f.row(0);
}

TEST(View, ADirectoryIsNotViewed) {
  ViewFixture f;
  EXPECT_EQ(f.view(".."), kavri::Step::DETAILS);
  EXPECT_TRUE(f.runner.runs.empty());
}

// Without room for the ten word buffers the view is abandoned after the heap message.
TEST(View, NoRoomForTheWordsAbandonsTheView) {
  ViewFixture f;
  f.options.heap_bytes = 950;
  bool shown = false;
  f.watch([&] { shown |= f.screen_has("\x83q\x81[\x83v"); });  // "ヒープ"
  f.respond([&] { return f.shows(24, 56, testing_support::PRESS_ANY_KEY); }, "k");
  f.view("x.c");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(f.runner.runs.empty());
  EXPECT_EQ(f.dos->heap.used, 0u);
}

}  // namespace
