// Shell open as the desktop does it: a second start with the shell-open
// flag hands its file to the instance that runs already.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/gui_tests/started_program.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kModel = "/usr/share/assimp/models/FBX/box.fbx";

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

}  // namespace

TEST(ShellOpen, ASecondStartWithTheShellOpenFlagHandsItsFileToTheRunningInstancePastAHostilePeer) {
  const PrivateHome privateHome("shell");
  ASSERT_FALSE(privateHome.home.empty());
  const std::string& home = privateHome.home;
  const std::vector<std::string>& env = privateHome.env;
  const pid_t first = Start({}, env);
  ASSERT_GT(first, 0);
  const std::string socket = home + "/run/tavro-orvane/shell-open";
  ASSERT_TRUE(WaitUntil(60, [&] { return fs::exists(socket); }));
  // The first start registers the document type (just after it listens).
  EXPECT_TRUE(WaitUntil(60, [&] { return fs::exists(home + "/data/applications/tavro-orvane.desktop"); }));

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
}
