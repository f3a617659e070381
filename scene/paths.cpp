/*
 * Finds the program's folder through /proc/self/exe into one static buffer that every call
 * refills, and cuts names at the last "\" or "/" that FileNameStart finds.
 */
#include "scene/paths.h"

#include <unistd.h>

#include <climits>

namespace {

char g_exeDirectory[PATH_MAX + 1];

size_t FileNameStart(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

const char* GetExeDirectory() {
  const ssize_t length = readlink("/proc/self/exe", g_exeDirectory, PATH_MAX);
  // readlink writes no terminator and gives -1 on failure; a failure leaves end at 0, so the
  // result is the empty text.
  size_t end = length > 0 ? static_cast<size_t>(length) : 0;
  while (end > 0 && g_exeDirectory[end - 1] != '/') --end;
  g_exeDirectory[end] = '\0';
  return g_exeDirectory;
}

void SetCurrentDirectoryToFile(const std::string& path) {
  const size_t separator = path.rfind('/');
  if (separator == std::string::npos) return;
  // Its result is not looked at: a folder that cannot be entered leaves the
  // current directory as it was.
  [[maybe_unused]] int result = chdir(path.substr(0, separator + 1).c_str());
}

bool GetFileNamePart(std::string& out, const std::string& path) {
  out = path.substr(FileNameStart(path));
  return true;
}

bool GetBaseName(std::string& out, const std::string& path) {
  const std::string name = path.substr(FileNameStart(path));
  if (name.empty()) {
    out.clear();
    return false;
  }
  // Without a dot, rfind gives npos and the whole name stays; "a.tar.gz" gives "a.tar".
  out = name.substr(0, name.rfind('.'));
  return true;
}
