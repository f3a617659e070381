#pragma once
// The real program started as a user starts it, for the tests that watch it
// from outside: its own home folder, its output kept in a file, its exit
// awaited.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// The program started with `arguments` and `extra` put before the
// environment (so they win), its output going to `log` when one is named;
// -1 when it could not be started.
pid_t Start(const std::vector<std::string>& arguments, const std::vector<std::string>& extra,
            const std::string& log = "");

// The exit status of `pid` within `seconds` (0: now); -1 when it is still
// running.
int WaitFor(pid_t pid, int seconds);

// Whether `condition` holds within `seconds`, looked at every 20 ms.
template <class Condition>
bool WaitUntil(int seconds, Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// A home folder of the test's own, with the user folders under it and a
// private run-time folder, and the environment that points the program at
// them; removed with everything in it at the end.
struct PrivateHome {
  explicit PrivateHome(const std::string& name);
  ~PrivateHome();
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

  std::string home;
  std::vector<std::string> env;
};

std::string ReadLog(const std::string& path);
