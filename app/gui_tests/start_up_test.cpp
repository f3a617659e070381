// Start-up as a user sees it: the real program started on a display of its
// own (under openbox, xfwm4 or no window manager, see CMakeLists.txt) and
// looked at through X: its one titled window at its size, the 3-D view's
// window and the two lists as the screen shows them, and a quiet output.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/gui_tests/started_program.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "app/gui_tests/x_properties.h"

namespace {

constexpr const char* kModel = "/usr/share/assimp/models/FBX/box.fbx";
constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 720;
constexpr int kLeftColumnWidth = 200;
// How long a start may take on a loaded machine before it counts as failed.
constexpr int kStartSeconds = 90;

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

// The display as a user sees it.
class Desktop {
 public:
  // Windows come and go while they are looked at: an error on one only
  // leaves its answer empty.
  Desktop() : display_(XOpenDisplay(nullptr)) {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~Desktop() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  bool Open() const { return display_ != nullptr; }

  // The windows of process `pid` that are on the screen with a title, found
  // anywhere in the tree (a window manager puts them into frames of its own).
  std::vector<Window> TitledWindowsOf(pid_t pid) const {
    std::vector<Window> found;
    Collect(DefaultRootWindow(display_), pid, found);
    return found;
  }

  std::string Title(Window window) const { return WindowTitle(display_, window); }

  // The window's size, and its position within `origin`.
  Rect Geometry(Window window, Window origin) const {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return {};
    Rect r{0, 0, attributes.width, attributes.height};
    Window child = 0;
    XTranslateCoordinates(display_, window, origin, 0, 0, &r.x, &r.y, &child);
    return r;
  }

  // The largest window on the screen inside `top`: the 3-D view, the only
  // child that has an X window of its own.
  std::optional<Window> LargestChild(Window top) const {
    std::optional<Window> largest;
    int largestArea = 0;
    for (const Window child : Children(top)) {
      std::vector<Window> candidates = {child};
      if (const std::optional<Window> inner = LargestChild(child)) candidates.push_back(*inner);
      for (const Window candidate : candidates) {
        if (!Viewable(candidate)) continue;
        const Rect r = Geometry(candidate, top);
        if (r.width * r.height > largestArea) {
          largestArea = r.width * r.height;
          largest = candidate;
        }
      }
    }
    return largest;
  }

  // What `window` shows in `area`, as 0xRRGGBB per pixel, row by row;
  // empty when it cannot be read.
  std::vector<uint32_t> Pixels(Window window, const Rect& area) const {
    XImage* image = XGetImage(display_, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<uint32_t> pixels;
    for (int y = 0; y < area.height; ++y) {
      for (int x = 0; x < area.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    }
    XDestroyImage(image);
    return pixels;
  }

 private:
  void Collect(Window window, pid_t pid, std::vector<Window>& found) const {
    for (const Window child : Children(window)) {
      const std::vector<unsigned long> owner = LongProperty(display_, child, "_NET_WM_PID", XA_CARDINAL);
      if (owner.size() == 1 && static_cast<pid_t>(owner[0]) == pid && Viewable(child) && !Title(child).empty()) {
        found.push_back(child);
      } else if (owner.empty()) {
        Collect(child, pid, found);
      }
    }
  }

  bool Viewable(Window window) const {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable;
  }

  std::vector<Window> Children(Window window) const {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
      result.assign(children, children + count);
    }
    if (children != nullptr) XFree(children);
    return result;
  }

  Display* display_;
};

// What one start shows, looked at once.
struct Look {
  std::vector<std::string> titles;
  Rect frame;
  Rect view;
  // The list bodies' edges as the screen shows them, within the frame: the
  // first row and column that differ from each list's background.
  int materialListBottom = 0;
  int materialListRight = 0;
  int animationListBottom = 0;
};

// The first position from `from` on, stepping by `step`, where `at` differs
// from `at(from)`; `limit` when none does before it.
template <class At>
int EdgeOf(int from, int step, int limit, At at) {
  const uint32_t background = at(from);
  for (int i = from; i != limit; i += step) {
    if (at(i) != background) return i;
  }
  return limit;
}

Look LookAt(const Desktop& screen, pid_t pid) {
  Look look;
  const std::vector<Window> windows = screen.TitledWindowsOf(pid);
  for (const Window window : windows) look.titles.push_back(screen.Title(window));
  if (windows.size() != 1) return look;
  const Window frame = windows[0];
  look.frame = screen.Geometry(frame, frame);
  const std::optional<Window> view = screen.LargestChild(frame);
  if (!view) return look;
  look.view = screen.Geometry(*view, frame);
  if (look.view.y <= 0 || look.view.height <= 0 || look.view.x <= kLeftColumnWidth / 2) return look;
  // The lists lie on the 3-D view's rows; a list's middle row shows its
  // background whatever rows it holds.
  const int column = kLeftColumnWidth / 2;
  const int bottom = look.view.y + look.view.height;
  const int materialMiddle = look.view.y + look.view.height / 6;
  const std::vector<uint32_t> down = screen.Pixels(frame, {column, 0, 1, look.frame.height});
  const std::vector<uint32_t> across = screen.Pixels(frame, {0, materialMiddle, look.view.x, 1});
  if (down.empty() || across.empty()) return look;
  look.materialListBottom = EdgeOf(materialMiddle, 1, bottom, [&](int y) { return down[y]; });
  look.materialListRight = EdgeOf(column, 1, look.view.x, [&](int x) { return across[x]; });
  const int animationMiddle = (look.materialListBottom + bottom) / 2 + 1;
  look.animationListBottom = EdgeOf(animationMiddle, 1, bottom, [&](int y) { return down[y]; });
  return look;
}

// Whether `look` is the main window at its size with its three panes: the
// left column 200 pixels wide, the material list a third of the client area
// (the frame below its menu bar) tall, the animation list below it and the
// 3-D view filling the rest.
bool LaidOut(const Look& look, const std::string& title) {
  const Rect& v = look.view;
  // The menu bar is about 20 to 40 pixels tall, whatever the theme.
  const int thirdMin = (kFrameHeight - 40) / 3 - 3;
  const int thirdMax = (kFrameHeight - 20) / 3;
  const int materialHeight = look.materialListBottom - v.y;
  return look.titles == std::vector<std::string>{title} && look.frame.width == kFrameWidth &&
         look.frame.height == kFrameHeight && v.x >= kLeftColumnWidth && v.x <= kLeftColumnWidth + 12 &&
         v.x + v.width == kFrameWidth && v.y >= 20 && v.height >= kFrameHeight / 2 && v.y + v.height < kFrameHeight &&
         look.materialListRight > kLeftColumnWidth - 6 && look.materialListRight <= kLeftColumnWidth &&
         materialHeight >= thirdMin && materialHeight <= thirdMax && look.animationListBottom > v.y + v.height - 6 &&
         look.animationListBottom <= v.y + v.height;
}

std::string Describe(const Look& look) {
  std::ostringstream out;
  out << "windows:";
  for (const std::string& t : look.titles) out << " \"" << t << "\"";
  out << " frame " << look.frame << " view " << look.view << " material list to y " << look.materialListBottom << " x "
      << look.materialListRight << ", animation list to y " << look.animationListBottom;
  return out.str();
}

// The signals the process ignores, from its status.
unsigned long long IgnoredSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  }
  return 0;
}

}  // namespace

TEST(StartUp, WithoutADisplayTheProgramSaysSoAndFails) {
  const pid_t pid = Start({}, {"DISPLAY=", "WAYLAND_DISPLAY=", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitFor(pid, 60), 1);
}

// Started as a user starts it, with and without a file: the program shows
// its one titled main window at its size, already laid out (the lists and
// the 3-D view at their sizes), prints nothing from the toolkit, and ignores
// the signal of the file-size limit, so a save that meets the limit fails
// with a message.
TEST(StartUp, TheMainWindowComesUpAtItsSizeWithItsPanesAndAQuietOutput) {
  Desktop screen;
  ASSERT_TRUE(screen.Open());
  const PrivateHome privateHome("start");
  ASSERT_FALSE(privateHome.home.empty());
  struct Case {
    std::vector<std::string> arguments;
    std::string title;
  };
  for (const Case& c : {Case{{}, "無題 - Tavro Orvane 0.5"}, Case{{kModel}, "box.fbx - Tavro Orvane 0.5"}}) {
    SCOPED_TRACE(c.title);
    const std::string log = privateHome.home + "/output.log";
    const pid_t pid = Start(c.arguments, privateHome.env, log);
    ASSERT_GT(pid, 0);
    Look look;
    int exited = -1;
    // The user sees the window at its size from the moment it is shown.
    std::optional<Rect> otherSize;
    const bool laidOut = WaitUntil(kStartSeconds, [&] {
      exited = WaitFor(pid, 0);
      look = LookAt(screen, pid);
      const bool atItsSize = look.frame.width == kFrameWidth && look.frame.height == kFrameHeight;
      if (look.titles.size() == 1 && !atItsSize && !otherSize) otherSize = look.frame;
      return exited != -1 || LaidOut(look, c.title);
    });
    const unsigned long long ignored = exited == -1 ? IgnoredSignals(pid) : 0;
    if (exited == -1) {
      kill(pid, SIGTERM);
      WaitFor(pid, 30);
    }

    EXPECT_EQ(exited, -1) << "the program ended with " << exited;
    EXPECT_TRUE(laidOut && exited == -1) << Describe(look);
    EXPECT_FALSE(otherSize) << "shown at " << *otherSize;
    const std::string output = ReadLog(log);
    for (const char* complaint : {"Gtk-CRITICAL", "Gtk-WARNING", "pixman", "): assert "}) {
      EXPECT_EQ(output.find(complaint), std::string::npos) << output;
    }
    EXPECT_NE(ignored & (1ull << (SIGXFSZ - 1)), 0u);
  }
}
