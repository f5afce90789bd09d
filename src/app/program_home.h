// Where the program directory lies: the host directory that holds kavkey.def and kavpath.def
// (the user's configuration directory), and the DOS path through which the program reaches it,
// mounted on a drive letter of its own when no drive does.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/host_mounts.h"

namespace kavri {

// What the program directory is found from; home_environment() reads it from the process.
struct HomeEnvironment {
  std::string kavhome;          // $KAVHOME
  std::string xdg_config_home;  // $XDG_CONFIG_HOME
  std::string home;             // $HOME
  std::string passwd_home;      // the password database's home directory, read only when
                                // none of the three above names the directory
  std::string cwd;              // the working directory at start
};
HomeEnvironment home_environment(const std::string& cwd);

// $KAVHOME (a relative one taken from the working directory at start), else
// $XDG_CONFIG_HOME/kavri when that is an absolute path, else ~/.config/kavri ($HOME, else the
// password database); created when missing. Its real absolute form, or nullopt with a message
// naming the directory in error.
std::optional<std::string> find_program_home(const HomeEnvironment& env, std::string& error);

// The DOS path ("X:\DIR\SUB\", closing backslash included) through which a mounted drive
// reaches the host directory host_dir (absolute, in its real form), each component under the
// DOS name the listing shows; "" when no drive reaches it or the path would be longer than
// max_length.
std::string dos_directory_of(dos::Dos& dos, const std::string& host_dir, size_t max_length);

// program_dir for the host directory home: its DOS path when a drive reaches it within the
// length the program's files allow; otherwise home is mounted on the first free letter from Z
// down (see mount_on_free_letter) and program_dir is that
// drive's root. "" with a message in error when neither can be done.
std::string reach_program_home(DosMachine& m, const std::string& home, std::string& error);

}  // namespace kavri
