// Files are created with open and close only: empty, so that building 100,000 of them takes a
// second or two and the listing, not the disk, is what the runs measure.
#include "compare/bench_trees.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace bench {

ScratchRoot::ScratchRoot() {
  // A short root keeps every path well inside what a DOS path may hold.
  std::string tmpl = "/tmp/kavri-bench-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp " + tmpl + " failed");
  path_ = tmpl;
}

ScratchRoot::~ScratchRoot() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchRoot::directory(const std::string& name) const {
  const std::string dir = path_ + "/" + name;
  std::filesystem::create_directories(dir);
  return dir;
}

int subdirectories(int entries) {
  return entries >= 100 ? 10 : 0;
}

std::string ScratchRoot::listing_directory(int entries) const {
  const std::string dir = directory("e" + std::to_string(entries));
  const int dirs = subdirectories(entries);
  for (int i = 0; i < dirs; ++i) {
    const std::string sub = dir + "/dir" + std::to_string(i);
    if (mkdir(sub.c_str(), 0755) != 0) throw std::runtime_error("mkdir " + sub + " failed");
  }
  char name[64];
  for (int i = 0; i < entries - dirs; ++i) {
    switch (i % 3) {
      case 0:
        std::snprintf(name, sizeof name, "/f%06d.c", i);
        break;
      case 1:
        std::snprintf(name, sizeof name, "/Report %d.txt", i);
        break;
      default:
        std::snprintf(name, sizeof name, "/photo_%06d.jpeg", i);
        break;
    }
    const std::string file = dir + name;
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + file);
    close(fd);
  }
  return dir;
}

}  // namespace bench
