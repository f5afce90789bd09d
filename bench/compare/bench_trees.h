// The directories the comparison lists: a scratch root with one directory per size, each of
// ten subdirectories and empty files whose names take turns between an 8.3 name, a name with
// a blank and a long name with a four-letter extension (so that two in three need an alias).
#pragma once

#include <string>

namespace bench {

class ScratchRoot {
 public:
  ScratchRoot();  // throws std::runtime_error when no directory can be made
  ~ScratchRoot();
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

  const std::string& path() const { return path_; }
  // Makes root/e<entries> with that many entries (files and subdirectories) and returns it.
  std::string listing_directory(int entries) const;
  // A fresh empty directory below the root.
  std::string directory(const std::string& name) const;

 private:
  std::string path_;
};

// The number of subdirectories in a listing directory of that size.
int subdirectories(int entries);

}  // namespace bench
