/*
 * Forks and execs the benchmark binary with `--single which path`, and returns whatever that child
 * writes to its standard output through a pipe. Separately scans this process's
 * `/proc/self/status` for the first line that starts with a given field name and reads the number
 * after it.
 */
#include "platform/fbx/bench/fresh_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace fbxbench {

std::string FreshRunOutput(const std::string& self, const std::string& which, const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // The child's standard output becomes the pipe's write end, so what the `--single` run prints
    // reaches the parent.
    dup2(fds[1], 1);
    close(fds[0]);
    execl(self.c_str(), self.c_str(), "--single", which.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char text[128] = {};
  // A single read of at most 127 bytes; the zeroed buffer always keeps a terminator.
  const ssize_t n = read(fds[0], text, sizeof(text) - 1);
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

long StatusKb(const char* field) {
  long kb = -1;
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return kb;
  char line[256];
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof(line), f)) {
    if (std::strncmp(line, field, length) == 0 && std::sscanf(line + length, "%ld", &kb) == 1) break;
  }
  std::fclose(f);
  return kb;
}

}  // namespace fbxbench
