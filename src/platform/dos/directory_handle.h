// The host directory whose entries a search is reporting, held open so that each entry is
// looked up relative to it instead of through its whole path. One directory at a time: the
// searches of a listing run one after the other. The descriptor closes with its owner and is
// never inherited by a child program.
#pragma once

#include <sys/types.h>

#include <string>

namespace dos {

class DirectoryHandle {
 public:
  DirectoryHandle() = default;
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  ~DirectoryHandle() { close(); }

  // A descriptor of host_dir while that path leads to the directory dev/ino, else -1 (the
  // caller then goes by path).
  int open(const std::string& host_dir, dev_t dev, ino_t ino);
  void close();

 private:
  int fd_ = -1;
  std::string path_;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

}  // namespace dos
