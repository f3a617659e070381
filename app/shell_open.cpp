#include "app/shell_open.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr std::string_view kPrefix = "[open(\"";
constexpr std::string_view kSuffix = "\")]";

// A folder of our own: made 0700, or already there, ours and closed to
// others.
bool PrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  return info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::string FormatShellOpenCommand(const std::string& path) {
  return std::string(kPrefix) + path + std::string(kSuffix);
}

std::optional<std::string> ParseShellOpenCommand(std::string_view command) {
  if (command.size() < kPrefix.size() + kSuffix.size()) return std::nullopt;
  if (command.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  if (command.substr(command.size() - kSuffix.size()) != kSuffix) return std::nullopt;
  std::string path(command.substr(kPrefix.size(), command.size() - kPrefix.size() - kSuffix.size()));
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

std::optional<std::string> ShellOpenSocketPath() {
  std::string base;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    base = std::string(runtime) + "/tavro-orvane";
  } else {
    const char* temp = std::getenv("TMPDIR");
    base = std::string(temp != nullptr && temp[0] == '/' ? temp : "/tmp") + "/tavro-orvane-" +
           std::to_string(getuid());
  }
  if (!PrivateFolder(base)) return std::nullopt;
  return base + "/shell-open";
}
