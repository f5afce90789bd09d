// Reopened whenever a search turns to another directory; the identity check keeps a path
// that now leads elsewhere from reporting another directory's entries.
#include "platform/dos/directory_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

int DirectoryHandle::open(const std::string& host_dir, dev_t dev, ino_t ino) {
  if (fd_ >= 0 && dev_ == dev && ino_ == ino && path_ == host_dir) return fd_;
  close();
  int fd = ::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_dev != dev || st.st_ino != ino) {
    ::close(fd);
    return -1;
  }
  fd_ = fd;
  path_ = host_dir;
  dev_ = dev;
  ino_ = ino;
  return fd_;
}

void DirectoryHandle::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace dos
