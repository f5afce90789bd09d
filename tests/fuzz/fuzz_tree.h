// The host tree the DOS-layer harnesses run over, made once per process: names a DOS name
// holds as they are, names that need aliases, Japanese names whose CP932 has 5Ch trail bytes,
// bytes that are no UTF-8, links, and a chain of directories deeper than a DOS path reaches.
// KAVMOUNT texts in inputs write its root as "@".
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/dos/dos_startup.h"
#include "platform/pc98/machine.h"
#include "support/temp_tree.h"

namespace fuzz_support {

inline const testing_support::TempTree& fuzz_tree() {
  static const testing_support::TempTree tree;
  static const bool made = [] {
    tree.file("FILE.TXT", "text\r\n");
    tree.file("lower.txt");
    tree.file("Long Name File.text");
    tree.file("\xe8\xa1\xa8\xe7\xa4\xba.txt");                         // 表示: 955Ch 8EA6h
    tree.file("\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88/\xe8\x83\xbd.c");  // ソフト/能.c
    tree.file("a b;c,d=e+f[g]");
    tree.file("\xff\xfe.bin");
    tree.file(".hidden");
    tree.file("DIR/A.B");
    tree.file("DIR/SUB/DEEP/END.DAT", "x");
    tree.file("ro.txt");
    chmod(tree.path("ro.txt").c_str(), 0444);
    symlink("DIR", tree.path("link").c_str());
    symlink("nowhere", tree.path("dangling").c_str());
    std::string chain = "CHAIN";
    for (int i = 0; i < 10; ++i) chain += "/ABCDEFGH";
    tree.dir(chain);
    tree.dir("CONFIG");
    return true;
  }();
  (void)made;
  return tree;
}

// text with each "@" as the tree's root.
inline std::string with_tree_root(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '@')
      out += fuzz_tree().root();
    else
      out += c;
  }
  return out;
}

// A DOS machine over the fuzz tree with the drives of kavmount ("@" its root) and the tree's
// root as the working directory; a tree that will not mount is a broken rule.
inline std::unique_ptr<dos::Dos> fuzz_dos_over_tree(pc98::Machine& machine,
                                                    std::string_view kavmount) {
  dos::DosOptions options;
  options.kavmount = with_tree_root(kavmount);
  options.host_cwd = fuzz_tree().root();
  std::string error;
  std::unique_ptr<dos::Dos> d = dos::make_dos(machine, options, error);
  if (!d) broken_rule(__FILE__, __LINE__, "the fuzz tree mounts", error);
  return d;
}

}  // namespace fuzz_support
