// ESC between the steps of a command: only ESC interrupts, with its message and key wait; any
// other key is taken and forgotten.
#include "fileops/escape_key.h"

#include <gtest/gtest.h>

#include "console/keyboard_input.h"
#include "console/screen_writer.h"
#include "support/program_fixture.h"

namespace {

TEST(EscapePressed, OnlyEscapeInterruptsWithItsMessage) {
  testing_support::ProgramFixture f;
  kavri::Program& p = f.start();
  kavri::show_function_key_line(p, false);
  EXPECT_FALSE(kavri::escape_pressed(p)) << "no key";
  f.host.type("x");
  EXPECT_FALSE(kavri::escape_pressed(p)) << "another key";
  EXPECT_TRUE(f.host.script_done());
  EXPECT_EQ(kavri::poll_key(p), 0) << "the other key was consumed";
  std::string row;
  f.host.type("\x1b");
  f.host.then([&](const pc98::Machine& m) { row = pc98::row_text(m.vram, 24); });
  f.host.type(" ");  // the key wait of the message
  EXPECT_TRUE(kavri::escape_pressed(p));
  // "強制中断されました。"
  EXPECT_NE(row.find("\x8b\xad\x90\xa7\x92\x86\x92\x66\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd"),
            std::string::npos)
      << row;
  EXPECT_TRUE(f.host.script_done());
}

}  // namespace
