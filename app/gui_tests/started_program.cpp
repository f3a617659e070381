/*
 * Starts the real program with posix_spawn, polls for its exit with waitpid, and sets up a
 * throwaway home that the start is pointed at through the environment. A pid from Start is reaped
 * by WaitFor, which returns -1 while the child still runs. PrivateHome must stay alive until the
 * program has ended, because its destructor deletes the folder.
 */
#include "app/gui_tests/started_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

pid_t Start(const std::vector<std::string>& arguments, const std::vector<std::string>& extra, const std::string& log) {
  std::vector<std::string> args = {ORVANE_PROGRAM};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = extra;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!log.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The file actions run in order, so fd 1 is opened on the log first and then copied to fd 2,
    // sending stdout and stderr to the same file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  const int started = posix_spawn(&pid, ORVANE_PROGRAM, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

int WaitFor(pid_t pid, int seconds) {
  int status = 0;
  pid_t ended = 0;
  // WNOHANG keeps each poll from blocking. `ended` holds the last result, so a child that is
  // reaped on the final check still counts.
  WaitUntil(seconds, [&] { return (ended = waitpid(pid, &status, WNOHANG)) == pid; });
  if (ended != pid) return -1;
  // A child ended by a signal reports 128, whatever the signal was.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

PrivateHome::PrivateHome(const std::string& name) {
  std::string pattern = "/tmp/orvane-" + name + "-XXXXXX";
  // On failure `home` stays empty. Callers check for that, and the destructor then removes
  // nothing.
  if (mkdtemp(pattern.data()) == nullptr) return;
  home = pattern;
  fs::create_directories(home + "/run");
  // The run-time folder gets owner-only access, as the XDG spec requires for XDG_RUNTIME_DIR.
  fs::permissions(home + "/run", fs::perms::owner_all);
  env = {"HOME=" + home,
         "XDG_RUNTIME_DIR=" + home + "/run",
         "XDG_DATA_HOME=" + home + "/data",
         "XDG_CONFIG_HOME=" + home + "/config",
         "XDG_TEMPLATES_DIR=" + home + "/Templates",
         "ASAN_OPTIONS=detect_leaks=0"};
}

PrivateHome::~PrivateHome() {
  std::error_code error;
  if (!home.empty()) fs::remove_all(home, error);
}

std::string ReadLog(const std::string& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}
