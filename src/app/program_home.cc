// The program directory: found from the environment as the XDG rules say, created when
// missing, and reached through the DOS drives, with a drive of its own when none reaches it
// within the 67 characters that leave room for "kavpath.def" in a 79-character DOS path.
#include "app/program_home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/dos/dos.h"

namespace kavri {
namespace {

constexpr size_t PROGRAM_DIR_MAX = 67;

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

HomeEnvironment home_environment(const std::string& cwd) {
  HomeEnvironment env;
  env.kavhome = environment_value("KAVHOME");
  env.xdg_config_home = environment_value("XDG_CONFIG_HOME");
  env.home = environment_value("HOME");
  env.cwd = cwd;
  // The password database only when nothing before it names the directory: reading it means
  // opening its files, or asking a name service, at every start.
  const bool chosen =
      !env.kavhome.empty() || env.xdg_config_home.starts_with('/') || !env.home.empty();
  if (!chosen) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) env.passwd_home = pw->pw_dir;
  }
  return env;
}

std::optional<std::string> find_program_home(const HomeEnvironment& env, std::string& error) {
  namespace fs = std::filesystem;
  fs::path home;
  if (!env.kavhome.empty()) {
    home = fs::path(env.cwd) / env.kavhome;  // an absolute KAVHOME replaces the working directory
  } else if (!env.xdg_config_home.empty() && fs::path(env.xdg_config_home).is_absolute()) {
    home = fs::path(env.xdg_config_home) / "kavri";
  } else {
    const std::string& user_home = !env.home.empty() ? env.home : env.passwd_home;
    if (user_home.empty()) {
      error = "kavri: no home directory to keep the program directory in; set KAVHOME";
      return std::nullopt;
    }
    home = fs::path(user_home) / ".config" / "kavri";
  }
  home = home.lexically_normal();
  std::error_code ec;
  fs::create_directories(home, ec);
  std::error_code is_dir_ec;
  if (!fs::is_directory(home, is_dir_ec)) {
    const std::error_code& why = ec ? ec : is_dir_ec;
    error = "kavri: the program directory " + home.string() + " cannot be created" +
            (why ? ": " + why.message() : std::string());
    return std::nullopt;
  }
  // The drives are mounted on real paths, so the directory is compared in its real form.
  fs::path real = fs::weakly_canonical(home, ec);
  std::string text = (ec ? home : real).string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string dos_directory_of(dos::Dos& dos, const std::string& host_dir, size_t max_length) {
  std::string dos_path = dos::dos_path_of(dos, dos::HostPath(host_dir)).bytes;
  if (dos_path.empty()) return "";
  if (dos_path.back() != '\\') dos_path += '\\';
  return dos_path.size() <= max_length ? dos_path : "";
}

std::string reach_program_home(DosMachine& m, const std::string& home, std::string& error) {
  std::string program_dir = dos_directory_of(*m.dos, home, PROGRAM_DIR_MAX);
  if (!program_dir.empty()) return program_dir;
  program_dir = mount_on_free_letter(m, home, error);
  if (program_dir.empty()) {
    error = "kavri: no drive reaches the program directory " + home + " (" + error +
            "); set KAVHOME to a shorter path or mount it in KAVMOUNT";
  }
  return program_dir;
}

}  // namespace kavri
