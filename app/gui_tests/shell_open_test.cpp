#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kModel = "/usr/share/assimp/models/FBX/box.fbx";

// The program started with `arguments` and `extra` put before the
// environment (so they win); -1 when it could not be started.
pid_t Start(const std::vector<std::string>& arguments, const std::vector<std::string>& extra) {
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
  pid_t pid = -1;
  return posix_spawn(&pid, ORVANE_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

// The exit status of `pid` within `seconds`; -1 when it is still running.
int WaitFor(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return -1;
}

// Whether a file under `folder` mentions `text`.
bool AnyFileMentions(const std::string& folder, const std::string& text) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (error) break;
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path());
    std::stringstream content;
    content << in.rdbuf();
    if (content.str().find(text) != std::string::npos) return true;
  }
  return false;
}

template <class Condition>
bool WaitUntil(int seconds, Condition condition) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

}  // namespace

TEST(ShellOpen, ASecondStartWithTheShellOpenFlagHandsItsFileToTheRunningInstancePastAHostilePeer) {
  char pattern[] = "/tmp/orvane-shell-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string home = pattern;
  fs::create_directories(home + "/run");
  fs::permissions(home + "/run", fs::perms::owner_all);
  const std::vector<std::string> env = {"HOME=" + home, "XDG_RUNTIME_DIR=" + home + "/run",
                                        "XDG_DATA_HOME=" + home + "/data", "XDG_CONFIG_HOME=" + home + "/config",
                                        "XDG_TEMPLATES_DIR=" + home + "/Templates",
                                        "ASAN_OPTIONS=detect_leaks=0"};
  const pid_t first = Start({}, env);
  ASSERT_GT(first, 0);
  const std::string socket = home + "/run/tavro-orvane/shell-open";
  ASSERT_TRUE(WaitUntil(60, [&] { return fs::exists(socket); }));
  // The first start registered the document type.
  EXPECT_TRUE(fs::exists(home + "/data/applications/tavro-orvane.desktop"));

  // A peer that announces a 4 GB message and then waits holds up nothing.
  const int hostile = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socket.c_str());
  ASSERT_EQ(connect(hostile, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(send(hostile, "\x01\xff\xff\xff\xff\0\0\0\0", 9, MSG_NOSIGNAL), 9);

  const pid_t second = Start({"--shell-open", kModel}, env);
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitFor(second, 60), 0);
  // The running instance opened it through the framework's route, which
  // put it on the recent-file list in the settings.
  EXPECT_TRUE(WaitUntil(30, [&] { return AnyFileMentions(home + "/config/Orvane", kModel); }));

  close(hostile);
  kill(first, SIGTERM);
  WaitFor(first, 30);
  std::error_code error;
  fs::remove_all(home, error);
}

TEST(StartUp, WithoutADisplayTheProgramSaysSoAndFails) {
  const pid_t pid = Start({}, {"DISPLAY=", "WAYLAND_DISPLAY=", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitFor(pid, 60), 1);
}
