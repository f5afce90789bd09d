// A DOS machine over a temporary tree mounted as drive A: (plus any further KAVMOUNT
// entries), with a console that has no host, and helpers that list what searches return.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_startup.h"
#include "platform/pc98/machine.h"
#include "support/temp_tree.h"

namespace dos_testing {

struct Hit {
  std::string name;
  uint8_t attr = 0;
  uint16_t time = 0, date = 0;
  uint32_t size = 0;
};

class DosFixture {
 public:
  testing_support::TempTree tree;
  pc98::Machine machine;
  dos::DosOptions options;
  std::unique_ptr<dos::Dos> dos;

  std::string root;  // the tree's root as the host resolves it

  DosFixture() {
    options.kavmount = "A=" + tree.root();
    options.host_cwd = tree.root();
    char buffer[PATH_MAX];
    root = realpath(tree.root().c_str(), buffer) ? buffer : tree.root();
  }
  std::string host(const std::string& relative) const { return root + "/" + relative; }

  // Builds (or builds again: a new run over the same tree) the DOS machine.
  dos::Dos& start() {
    std::string error;
    dos.reset();
    dos = dos::make_dos(machine, options, error);
    if (!dos) throw std::runtime_error("make_dos: " + error);
    return *dos;
  }
  dos::Dos& d() { return dos ? *dos : start(); }

  // Every hit of a search, in search order; error receives the code that ended it.
  std::vector<Hit> search(const std::string& spec, uint16_t mask, int* error = nullptr) {
    std::vector<Hit> hits;
    dos::SearchBlock block{};
    dos::set_dta(d(), &block);
    int e = dos::find_first(d(), spec, mask);
    while (e == dos::OK) {
      const uint8_t* r = block.data() + dos::FIND_RECORD_OFFSET;
      hits.push_back({dos::record_name(r), dos::record_attr(r), dos::record_time(r),
                      dos::record_date(r), dos::record_size(r)});
      e = dos::find_next(d());
    }
    if (error) *error = e;
    return hits;
  }
  std::vector<std::string> names(const std::string& spec, uint16_t mask = 0x37) {
    std::vector<std::string> out;
    for (const Hit& h : search(spec, mask)) out.push_back(h.name);
    return out;
  }
  // The DOS name a search of DOS directory dir gives the entry with the host name ("": none).
  std::string dos_name_of(const std::string& dir, const std::string& host_name) {
    std::string prefix = "A:\\" + dir + (dir.empty() ? "" : "\\");
    std::string host_dir =
        dos::host_path_of(d(), dos::DosPath(prefix.empty() ? "A:\\" : prefix + ".")).text;
    if (dir.empty()) host_dir = root;
    for (const Hit& h : search(prefix + "*.*", 0x37)) {
      if (dos::host_path_of(d(), dos::DosPath(prefix + h.name)).text == host_dir + "/" + host_name)
        return h.name;
    }
    return "";
  }
  std::string read_host(const std::string& relative) const {
    std::ifstream in(tree.path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool host_exists(const std::string& relative) const {
    struct stat st {};
    return lstat(tree.path(relative).c_str(), &st) == 0;
  }
};

}  // namespace dos_testing
