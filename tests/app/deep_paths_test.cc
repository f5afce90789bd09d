// Directories at the depth limit: every directory whose full DOS path holds at most 79
// characters lists, is entered and is left like any other; one character more refuses to be
// entered with the change-directory message and keeps the listing.
#include <gtest/gtest.h>

#include <string>

#include "core/program.h"
#include "support/program_fixture.h"
#include "support/screen_texts.h"

namespace {

using testing_support::ProgramFixture;

// A chain of directories below the tree whose DOS path ("A:\" and the components) is exactly
// length characters long: eight-character components, the last one as long as needed.
std::string chain_of_length(size_t length) {
  std::string path;
  size_t dos_length = 3;  // "A:\"
  while (dos_length < length) {
    const size_t room = length - dos_length - (path.empty() ? 0 : 1);
    // Keep the last component at least one character long.
    size_t n = room > 8 ? (room - 8 >= 2 ? 8 : room - 2) : room;
    if (!path.empty()) {
      path += '/';
      ++dos_length;
    }
    path += std::string(n, static_cast<char>('a' + path.size() % 26));
    dos_length += n;
  }
  return path;
}

std::string dos_of(const std::string& host) {
  std::string dos = "A:\\" + host;
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  return dos;
}

TEST(DeepPaths, DirectoriesUpToSeventyNineCharactersListEnterAndComeBack) {
  for (size_t length : {66u, 67u, 69u, 79u}) {
    SCOPED_TRACE("a directory of " + std::to_string(length) + " characters");
    ProgramFixture f;
    const std::string deep = chain_of_length(length);
    ASSERT_EQ(dos_of(deep).size(), length);
    f.tree.file(deep + "/inside.txt", "x");
    const std::string parent = deep.substr(0, deep.find_last_of('/'));
    kavri::Program& p = f.start();
    std::string inside, inside_names, back, back_cursor;
    f.host.key(pc98::KeyKind::DOWN);  // from ".." to the deep directory
    f.host.type("\r");
    f.host.then([&](const pc98::Machine&) {
      inside = p.loop.list_dir + p.loop.list_mask;
      for (int i = 0; i < p.store.count(); ++i) inside_names += std::string(p.store.name(i)) + "|";
    });
    f.host.type("\r");  // ".." is entry 0
    f.host.then([&](const pc98::Machine&) {
      back = p.loop.list_dir;
      back_cursor = p.store.name(p.view.cursor_index);
    });
    f.host.type("\x1b");
    EXPECT_EQ(f.run({dos_of(parent)}), 0);
    std::string listed = dos_of(deep) + "\\*.*";
    for (char& c : listed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string inside_upper = inside;
    for (char& c : inside_upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(inside_upper, listed);
    EXPECT_EQ(inside_names, "..|inside  .txt|");
    EXPECT_EQ(back.size(), parent.size() + 4);
    EXPECT_EQ(back_cursor, deep.substr(deep.find_last_of('/') + 1));
    EXPECT_TRUE(f.host.script_done());
  }
}

// "ドライブ、ディレクトリが変更できません。" at the cursor's RET, "パスが長すぎます。" at the
// path prompt, and the listing stays.
TEST(DeepPaths, OneCharacterMoreIsRefused) {
  ProgramFixture f;
  const std::string deep = chain_of_length(80);
  f.tree.file(deep + "/inside.txt", "x");
  const std::string parent = deep.substr(0, deep.find_last_of('/'));
  kavri::Program& p = f.start();
  std::string entering, prompt, listed_after;
  f.host.key(pc98::KeyKind::DOWN);
  f.host.type("\r");
  f.host.then([&](const pc98::Machine& m) { entering = pc98::row_text(m.vram, 24); });
  f.host.type(" ");  // the key wait
  f.host.type("p" + dos_of(deep) + "\r");
  f.host.then([&](const pc98::Machine& m) { prompt = pc98::row_text(m.vram, 24); });
  f.host.type(" ");
  f.host.then([&](const pc98::Machine&) { listed_after = p.loop.list_dir; });
  f.host.type("\x1b");
  EXPECT_EQ(f.run({dos_of(parent)}), 0);
  // "ドライブ、ディレクトリが変更できません。"
  EXPECT_NE(entering.find("\x83\x68\x83\x89\x83\x43\x83\x75\x81\x41"), std::string::npos)
      << entering;
  // "パスが長すぎます。"
  EXPECT_NE(prompt.find("\x83\x70\x83\x58\x82\xaa\x92\xb7\x82\xb7\x82\xac"), std::string::npos)
      << prompt;
  EXPECT_EQ(listed_after.size(), parent.size() + 4) << listed_after;
  EXPECT_TRUE(f.host.script_done());
}

}  // namespace
