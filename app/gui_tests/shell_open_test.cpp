#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kModel = "/usr/share/assimp/models/FBX/box.fbx";

// The program started with `arguments` and `extra` put before the
// environment (so they win), its output going to `log` when one is named;
// -1 when it could not be started.
pid_t Start(const std::vector<std::string>& arguments, const std::vector<std::string>& extra,
            const std::string& log = "") {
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
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  const int started = posix_spawn(&pid, ORVANE_PROGRAM, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

// The exit status of `pid` within `seconds` (0: now); -1 when it is still
// running.
int WaitFor(pid_t pid, int seconds) {
  for (int i = 0;; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (i >= seconds * 10) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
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

// The display as the window manager sees it.
class ManagedWindows {
 public:
  ManagedWindows() : display_(XOpenDisplay(nullptr)) {}
  ~ManagedWindows() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  ManagedWindows(const ManagedWindows&) = delete;
  ManagedWindows& operator=(const ManagedWindows&) = delete;

  // Whether a window manager runs on the display (it names itself on the
  // root window).
  bool HaveManager() const { return !Windows(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK").empty(); }

  // The titles of the windows that the manager shows for process `pid`.
  std::vector<std::string> TitlesOf(pid_t pid) const {
    std::vector<std::string> titles;
    for (const Window window : Windows(DefaultRootWindow(display_), "_NET_CLIENT_LIST")) {
      const std::vector<unsigned long> owner = Property<unsigned long>(window, "_NET_WM_PID", XA_CARDINAL);
      if (owner.size() != 1 || static_cast<pid_t>(owner[0]) != pid) continue;
      const std::vector<char> title = Property<char>(window, "_NET_WM_NAME", Atom(XInternAtom(display_, "UTF8_STRING", False)));
      titles.emplace_back(title.begin(), title.end());
    }
    return titles;
  }

  bool Open() const { return display_ != nullptr; }

 private:
  std::vector<Window> Windows(Window window, const char* name) const {
    const std::vector<unsigned long> values = Property<unsigned long>(window, name, XA_WINDOW);
    return {values.begin(), values.end()};
  }

  // Xlib hands 32-bit values as longs and 8-bit ones as chars.
  template <class T>
  std::vector<T> Property(Window window, const char* name, Atom type) const {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<T> values;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 4096, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data != nullptr) {
      const T* begin = reinterpret_cast<const T*>(data);
      values.assign(begin, begin + count);
    }
    if (data != nullptr) XFree(data);
    return values;
  }

  Display* display_;
};

// A home folder of the test's own, with the user folders under it and a
// private run-time folder, and the environment that points the program at
// them; removed with everything in it at the end.
struct PrivateHome {
  explicit PrivateHome(const std::string& name) {
    std::string pattern = "/tmp/orvane-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    home = pattern;
    fs::create_directories(home + "/run");
    fs::permissions(home + "/run", fs::perms::owner_all);
    env = {"HOME=" + home,
           "XDG_RUNTIME_DIR=" + home + "/run",
           "XDG_DATA_HOME=" + home + "/data",
           "XDG_CONFIG_HOME=" + home + "/config",
           "XDG_TEMPLATES_DIR=" + home + "/Templates",
           "ASAN_OPTIONS=detect_leaks=0"};
  }
  ~PrivateHome() {
    std::error_code error;
    if (!home.empty()) fs::remove_all(home, error);
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

  std::string home;
  std::vector<std::string> env;
};

std::string ReadLog(const std::string& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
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
}

TEST(StartUp, WithoutADisplayTheProgramSaysSoAndFails) {
  const pid_t pid = Start({}, {"DISPLAY=", "WAYLAND_DISPLAY=", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitFor(pid, 60), 1);
}

// Started as a user starts it on a desktop, under the window manager, with
// and without a file: after a few seconds the program runs, shows its one
// titled main window (no assertion, no error box) and ignores the signal of
// the file-size limit, so a save that meets the limit fails with a message.
TEST(StartUp, UnderAWindowManagerTheProgramShowsItsTitledMainWindowAndNothingElse) {
  ManagedWindows display;
  ASSERT_TRUE(display.Open());
  ASSERT_TRUE(display.HaveManager()) << "no window manager on the display (scripts/test starts openbox)";
  const PrivateHome privateHome("start");
  ASSERT_FALSE(privateHome.home.empty());
  const std::string& home = privateHome.home;
  const std::vector<std::string>& env = privateHome.env;
  struct Case {
    std::vector<std::string> arguments;
    std::string title;
  };
  for (const Case& c : {Case{{}, "無題 - Tavro Orvane 0.5"}, Case{{kModel}, "box.fbx - Tavro Orvane 0.5"}}) {
    SCOPED_TRACE(c.title);
    const std::string log = home + "/output.log";
    const pid_t pid = Start(c.arguments, env, log);
    ASSERT_GT(pid, 0);
    int exited = -1;
    const bool titled = WaitUntil(90, [&] {
      const std::vector<std::string> titles = display.TitlesOf(pid);
      exited = WaitFor(pid, 0);
      return std::find(titles.begin(), titles.end(), c.title) != titles.end() || exited != -1;
    });
    if (exited == -1) std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::vector<std::string> titles = display.TitlesOf(pid);
    std::string ignored;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigIgn:", 0) == 0) ignored = line.substr(7);
    }
    if (exited == -1) exited = WaitFor(pid, 0);
    if (exited == -1) {
      kill(pid, SIGTERM);
      WaitFor(pid, 30);
    }

    EXPECT_TRUE(titled);
    EXPECT_EQ(exited, -1) << "the program ended with " << exited;
    EXPECT_EQ(titles, std::vector<std::string>{c.title});
    const std::string output = ReadLog(log);
    // The toolkit's assertions read "file(line): assert "condition" failed".
    EXPECT_EQ(output.find("): assert "), std::string::npos) << output;
    ASSERT_FALSE(ignored.empty());
    EXPECT_NE(std::stoull(ignored, nullptr, 16) & (1ull << (SIGXFSZ - 1)), 0u) << "SigIgn:" << ignored;
  }
}
