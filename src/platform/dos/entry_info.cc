// Host metadata in DOS terms. Links report what they lead to, plus bit 40h; a link that
// leads nowhere counts as a special file, since it cannot be opened.
#include "platform/dos/entry_info.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos/dos_types.h"

namespace dos {

// Turns host metadata into DOS attributes, sizes and packed times. entry_info_at looks at an
// entry, looks again through it when it is a link, and builds the attribute byte, asking
// mode_read_only about the rights of the HostUser gathered here. entry_info wraps it for a full
// path. Times pass through pack_dos_time, directly or by way of a DosTimePacker, and
// unpack_dos_time goes the other way.
HostUser HostUser::of_this_process() {
  HostUser user;
  user.uid = geteuid();
  user.gid = getegid();
  // A size of 0 asks for the count alone. The second call may return fewer groups, or -1, so the
  // list is resized once more to what was really filled in.
  int n = getgroups(0, nullptr);
  if (n > 0) {
    user.groups.resize(static_cast<size_t>(n));
    n = getgroups(n, user.groups.data());
    user.groups.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  return user;
}

bool mode_read_only(const struct stat& st, const HostUser& user) {
  if (user.uid == 0) return (st.st_mode & 0222) == 0;
  // One class of permission bits decides, as on the host: an owner with mode 0466 counts as
  // read-only although group and others may write.
  if (st.st_uid == user.uid) return (st.st_mode & S_IWUSR) == 0;
  bool member = st.st_gid == user.gid ||
                std::find(user.groups.begin(), user.groups.end(), st.st_gid) != user.groups.end();
  return (st.st_mode & (member ? S_IWGRP : S_IWOTH)) == 0;
}

void pack_dos_time(time_t t, uint16_t& time, uint16_t& date) {
  std::tm tm{};
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
    time = 0;
    date = (0 << 9) | (1 << 5) | 1;
    return;
  }
  // tm_year counts from 1900 and the DOS year field has seven bits from 1980, so 207 (the year
  // 2107) is the last that fits. Later times are held at 2107-12-31 23:59:58.
  if (tm.tm_year > 207) {
    time = static_cast<uint16_t>(23 << 11 | 59 << 5 | 29);
    date = static_cast<uint16_t>(127 << 9 | 12 << 5 | 31);
    return;
  }
  // Seconds are stored halved: 13:45:31 packs 13, 45 and 15, and unpacks as 13:45:30.
  time = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  date = static_cast<uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

void DosTimePacker::pack(time_t t, uint16_t& time, uint16_t& date) {
  // known_ is needed because the initial last_ of 0 is itself a valid time.
  if (!known_ || t != last_) {
    pack_dos_time(t, time_, date_);
    last_ = t;
    known_ = true;
  }
  time = time_;
  date = date_;
}

time_t unpack_dos_time(uint16_t time, uint16_t date) {
  std::tm tm{};
  tm.tm_year = (date >> 9) + 80;
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  // -1 lets mktime work out whether daylight saving time applied on that date.
  tm.tm_isdst = -1;
  return mktime(&tm);
}

bool entry_info_at(int dir_fd, const char* host_name, const HostUser& user, EntryInfo& out,
                   DosTimePacker* packer) {
  auto pack = [packer](time_t t, uint16_t& time, uint16_t& date) {
    if (packer) {
      packer->pack(t, time, date);
    } else {
      pack_dos_time(t, time, date);
    }
  };
  out = EntryInfo{};
  bool hidden = host_name[0] == '.';
  struct stat st {};
  if (fstatat(dir_fd, host_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    out.is_link = true;
    out.attr |= ATTR_LINK;
    struct stat target {};
    if (fstatat(dir_fd, host_name, &target, 0) == 0) {
      // From here on the size, the time and the read-only bit are those of the target, not of the
      // link.
      st = target;
    } else {
      out.attr |= ATTR_SYSTEM;
      out.dangling = true;
      pack(st.st_mtime, out.time, out.date);
      if (hidden) out.attr |= ATTR_HIDDEN;
      return true;
    }
  }
  if (S_ISDIR(st.st_mode)) {
    out.is_dir = true;
    out.attr |= ATTR_DIRECTORY;
  } else if (S_ISREG(st.st_mode)) {
    out.is_regular = true;
    out.attr |= ATTR_ARCHIVE;
    out.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
  } else {
    out.attr |= ATTR_SYSTEM;
  }
  if (mode_read_only(st, user)) out.attr |= ATTR_READ_ONLY;
  if (hidden) out.attr |= ATTR_HIDDEN;
  pack(st.st_mtime, out.time, out.date);
  return true;
}

bool entry_info(const std::string& host_path, std::string_view host_name, const HostUser& user,
                EntryInfo& out) {
  if (!entry_info_at(AT_FDCWD, host_path.c_str(), user, out)) return false;
  // The hidden bit follows the entry's own name, not the path's first byte.
  out.attr &= static_cast<uint8_t>(~ATTR_HIDDEN);
  if (!host_name.empty() && host_name[0] == '.') out.attr |= ATTR_HIDDEN;
  return true;
}

}  // namespace dos
