// What the user sees of the menus and dialogs, read from the screen's
// pixels after real clicks on the menu bar. Run on a display of their own
// under a compositing window manager (xfwm4): under openbox on Xvfb every
// GTK3 menu paints solid black, any program's.

#include <gtest/gtest.h>
#include <signal.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/animation_view.h"
#include "app/gui_tests/gui_fixture.h"
#include "app/gui_tests/started_program.h"
#include "app/main_frame.h"
#include "app/material_view.h"
#include "app/orvane_app.h"
#include "app/wx_lists.h"
#include "platform/framework/document.h"
#include "platform/framework/recent_file_list.h"
#include "scene/velmora3d.h"

// Last: the window system's macros (None, Status, ...) stay out of the
// toolkit's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "app/gui_tests/x_properties.h"

namespace {

constexpr const char* kModel = "/usr/share/assimp/models/FBX/box.fbx";
constexpr int kPatienceMilliseconds = 15000;
// Two readings of a menu's picture this far apart that agree show it
// settled: the compositor puts the screen together at its own pace, and
// on a busy machine it can pause for tens of milliseconds mid-way.
constexpr int kSettleMilliseconds = 100;

Display* XDisplay() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

// What the screen shows in `rect`, as the window manager's compositor has
// put it together (the toolkit's screen context reads the windows beneath).
wxImage ScreenImage(const wxRect& rect) {
  wxImage picture(rect.width, rect.height);
  Display* display = XDisplay();
  XImage* image = display == nullptr ? nullptr
                                     : XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, rect.width,
                                                 rect.height, AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
    }
  }
  XDestroyImage(image);
  return picture;
}

int Luminance(const wxImage& image, int x, int y) {
  return (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3;
}

// Text and glyphs are darker than this; backgrounds and separators lighter.
constexpr int kInk = 190;

// The screen rectangle of the open menu's content: the viewable window that
// the toolkit has typed as a drop-down or popup menu, as the window system
// has it, less the shadow that the toolkit draws around it.
std::optional<wxRect> OpenMenuRect() {
  Display* display = XDisplay();
  if (display == nullptr) return std::nullopt;
  const Atom menuTypes[] = {XInternAtom(display, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", False),
                            XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False)};
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return std::nullopt;
  std::optional<wxRect> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
    const std::vector<unsigned long> windowType = LongProperty(display, children[i], "_NET_WM_WINDOW_TYPE", XA_ATOM);
    if (windowType.empty() || (windowType[0] != menuTypes[0] && windowType[0] != menuTypes[1])) continue;
    wxRect rect(attributes.x, attributes.y, attributes.width, attributes.height);
    // Left, right, top and bottom.
    const std::vector<unsigned long> shadow = LongProperty(display, children[i], "_GTK_FRAME_EXTENTS", XA_CARDINAL);
    if (shadow.size() == 4) {
      rect.x += static_cast<int>(shadow[0]);
      rect.width -= static_cast<int>(shadow[0] + shadow[1]);
      rect.y += static_cast<int>(shadow[2]);
      rect.height -= static_cast<int>(shadow[2] + shadow[3]);
    }
    const wxRect screen(0, 0, DisplayWidth(display, DefaultScreen(display)),
                        DisplayHeight(display, DefaultScreen(display)));
    found = rect.Intersect(screen);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// A menu's picture read row by row: the bands of rows that hold text.
struct MenuRows {
  int height = 0;
  struct Band {
    int top, bottom;
  };
  std::vector<Band> bands;
};

MenuRows ReadMenuRows(const wxImage& image) {
  MenuRows rows;
  rows.height = image.GetHeight();
  // Clear of the rounded corners, whose edge pixels are dark.
  const int margin = image.GetWidth() / 20;
  for (int y = 0; y < image.GetHeight(); ++y) {
    bool ink = false;
    for (int x = margin; x < image.GetWidth() - margin && !ink; ++x) ink = Luminance(image, x, y) < kInk;
    if (!ink) continue;
    if (rows.bands.empty() || rows.bands.back().bottom < y) rows.bands.push_back({y, y + 1});
    rows.bands.back().bottom = y + 1;
  }
  return rows;
}

// The screen centres of the titles on the menu bar at `rect`, found as the
// runs of inked columns.
std::vector<wxPoint> MenuTitleCentres(const wxRect& rect) {
  const wxImage image = ScreenImage(rect);
  std::vector<wxPoint> centres;
  int start = -1, last = -1;
  for (int x = 0; x < image.GetWidth(); ++x) {
    bool ink = false;
    for (int y = 0; y < image.GetHeight() && !ink; ++y) ink = Luminance(image, x, y) < kInk;
    if (!ink) continue;
    // Letters of one title lie closer together than two titles do.
    if (start < 0 || x - last > 8) {
      if (start >= 0) centres.push_back(wxPoint(rect.x + (start + last) / 2, rect.y + rect.height / 2));
      start = x;
    }
    last = x;
  }
  if (start >= 0) centres.push_back(wxPoint(rect.x + (start + last) / 2, rect.y + rect.height / 2));
  return centres;
}

size_t ItemCount(wxMenu& menu) {
  size_t count = 0;
  for (const wxMenuItem* item : menu.GetMenuItems()) count += item->IsSeparator() ? 0 : 1;
  return count;
}

// Waits for a menu to be open and its picture to stop changing; gives the
// menu's screen rectangle and rows.
std::optional<std::pair<wxRect, MenuRows>> WaitForOpenMenu() {
  std::optional<wxRect> rect;
  wxImage last;
  MenuRows rows;
  wxStopWatch sinceLast;
  // The picture is read until two readings a settling time apart agree and
  // show text.
  const bool settled = WaitUntil([&] {
    if (last.IsOk() && sinceLast.Time() < kSettleMilliseconds) return false;
    rect = OpenMenuRect();
    if (!rect) return false;
    const wxImage image = ScreenImage(*rect);
    sinceLast.Start();
    const bool same = last.IsOk() && last.GetSize() == image.GetSize() &&
                      memcmp(last.GetData(), image.GetData(), image.GetWidth() * image.GetHeight() * 3) == 0;
    last = image;
    rows = ReadMenuRows(image);
    return same && !rows.bands.empty();
  });
  EXPECT_TRUE(settled) << "no menu opened with its text";
  if (!settled) return std::nullopt;
  return std::make_pair(*rect, rows);
}

// Clicks title `index` of the menu bar and waits for its menu.
std::optional<std::pair<wxRect, MenuRows>> ClickMenuTitle(CMainFrame& frame, size_t index) {
  const size_t menus = frame.GetMenuBar()->GetMenuCount();
  std::vector<wxPoint> titles;
  // A menu that has just closed stays on the screen a moment, its shadow
  // joining the titles into one.
  WaitUntil([&] {
    titles = MenuTitleCentres(frame.GetMenuBar()->GetScreenRect());
    return titles.size() == menus;
  });
  EXPECT_EQ(titles.size(), menus);
  if (index >= titles.size()) return std::nullopt;
  wxUIActionSimulator simulator;
  simulator.MouseMove(titles[index]);
  simulator.MouseClick();
  return WaitForOpenMenu();
}

void CloseMenu() {
  wxUIActionSimulator simulator;
  simulator.Char(WXK_ESCAPE);
  EXPECT_TRUE(WaitUntil([] { return !OpenMenuRect(); })) << "the menu did not close";
}

// Every one of the menu's `items` shows in its own band of text, the first
// right under the menu's top and the last right above its bottom: the menu
// is whole and not scrolled.
void ExpectWhole(const MenuRows& rows, size_t items, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(rows.bands.size(), items) << "text bands in " << rows.height << " rows";
  // A menu's margins are no taller than a line of text; a scroll arrow's
  // row is twice that.
  const int text = rows.bands.front().bottom - rows.bands.front().top;
  EXPECT_LE(rows.bands.front().top, text) << "a blank band above the first item";
  EXPECT_LE(rows.height - rows.bands.back().bottom, text) << "room below the last item (a scroll arrow)";
}

void SetRecentFiles(int count) {
  framework::RecentFileList& list = theApp.GetRecentFileList();
  while (list.Remove(0)) {
  }
  for (int i = count; i > 0; --i) list.Add("/nowhere/model" + std::to_string(i) + ".fbx");
}

}  // namespace

// The File menu with no recent file and with four, and every other menu of
// the bar, each opened by a click on its title.
TEST(MenuPixels, EveryMenuOfTheBarOpensWholeWithItsFirstItemInItsFirstRow) {
  CMainFrame& frame = MainFrame();
  frame.Raise();
  ASSERT_TRUE(WaitUntil(
      [&] { return frame.IsShownOnScreen() && MenuTitleCentres(frame.GetMenuBar()->GetScreenRect()).size() == 5; }));
  wxMenuBar& bar = *frame.GetMenuBar();
  for (int recent : {0, 4}) {
    SetRecentFiles(recent);
    const auto menu = ClickMenuTitle(frame, 0);
    ASSERT_TRUE(menu);
    ExpectWhole(menu->second, ItemCount(*bar.GetMenu(0)), "File menu with " + std::to_string(recent) + " recent files");
    CloseMenu();
  }
  for (size_t index = 1; index < bar.GetMenuCount(); ++index) {
    const auto menu = ClickMenuTitle(frame, index);
    ASSERT_TRUE(menu);
    ExpectWhole(menu->second, ItemCount(*bar.GetMenu(index)), "menu " + std::to_string(index));
    CloseMenu();
  }
  SetRecentFiles(0);
}

// The lists' popups, each opened by a right click on its list.
TEST(MenuPixels, TheListsPopupsOpenWhole) {
  CMainFrame& frame = MainFrame();
  g_pScene->Reset();
  theApp.GetDocument()->UpdateAllViews(nullptr, 1);
  struct Case {
    wxWindow& rows;
    size_t items;  // add and delete; load, one-frame pose and delete
  };
  const Case cases[] = {{ListRowsWindow(*frame.GetMaterialView()->GetListCtrl()), 2},
                        {ListRowsWindow(*frame.GetAnimationView()->GetListCtrl()), 3}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WaitUntil([&] { return c.rows.IsShownOnScreen(); }));
    // A popup runs its own loop until it closes: it is looked at from a
    // timer, which closes it once its picture has settled.
    wxUIActionSimulator simulator;
    std::optional<MenuRows> shown;
    wxImage last;
    wxStopWatch watch;
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (shown) return;
      const std::optional<wxRect> rect = OpenMenuRect();
      if (!rect) return;
      const wxImage image = ScreenImage(*rect);
      const MenuRows rows = ReadMenuRows(image);
      const bool same = last.IsOk() && last.GetSize() == image.GetSize() &&
                        memcmp(last.GetData(), image.GetData(), image.GetWidth() * image.GetHeight() * 3) == 0;
      last = image;
      if ((same && !rows.bands.empty()) || watch.Time() > kPatienceMilliseconds) {
        shown = rows;
        simulator.Char(WXK_ESCAPE);
      }
    });
    look.Start(kSettleMilliseconds);
    simulator.MouseMove(c.rows.ClientToScreen(wxPoint(20, 40)));
    simulator.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(WaitUntil([&] { return shown && !OpenMenuRect(); })) << "the popup did not open and close";
    look.Stop();
    ASSERT_TRUE(shown);
    ExpectWhole(*shown, c.items, "list popup");
  }
}

namespace {

// The real program, started on a model with a private home folder, and
// ended (with its folder) when this goes.
class RunningProgram {
 public:
  explicit RunningProgram(const std::string& model) : home_("pixels"), pid_(Start({model}, home_.env)) {}
  ~RunningProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    WaitFor(pid_, 30);
  }

  pid_t Pid() const { return pid_; }

 private:
  const PrivateHome home_;
  const pid_t pid_;
};

// The screen rectangle of the client area of the program's window titled
// `title`, from the window manager's list of clients.
std::optional<wxRect> ProgramWindow(pid_t pid, const std::string& title) {
  Display* display = XDisplay();
  const Window root = DefaultRootWindow(display);
  for (const Window client : LongProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
    const std::vector<unsigned long> owner = LongProperty(display, client, "_NET_WM_PID", XA_CARDINAL);
    if (owner.empty() || static_cast<pid_t>(owner[0]) != pid || WindowTitle(display, client) != title) continue;
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    if (XGetWindowAttributes(display, client, &attributes) != 0 && attributes.map_state == IsViewable &&
        XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child) != 0) {
      return wxRect(x, y, attributes.width, attributes.height);
    }
  }
  return std::nullopt;
}

// The menu bar's titles in the program's window `client`: the first band of
// inked rows from its top holds them.
std::vector<wxPoint> ProgramMenuTitles(const wxRect& client) {
  const wxImage top = ScreenImage(wxRect(client.x, client.y, client.width, std::min(client.height, 60)));
  const MenuRows rows = ReadMenuRows(top);
  if (rows.bands.empty()) return {};
  const MenuRows::Band& titles = rows.bands.front();
  return MenuTitleCentres(wxRect(client.x, client.y + titles.top, client.width, titles.bottom - titles.top));
}

int CountPixels(const wxImage& image, const std::function<bool(int, int, int)>& which) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      count += which(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) ? 1 : 0;
    }
  }
  return count;
}

// The renderer's clear colour (30, 65, 90) and the lit model's pale yellow.
bool IsViewPixel(int r, int g, int b) {
  return (std::abs(r - 30) <= 3 && std::abs(g - 65) <= 3 && std::abs(b - 90) <= 3) || (r > 240 && g > 240 && b < 200);
}

}  // namespace

// A dialog of the running program, chosen from its menu with a model open,
// shows its own pixels at once: none of the animated 3-D view beneath, and
// its texts.
TEST(DialogPixels, TheSettingsAndAboutDialogsPaintTheirControlsOverTheView) {
  struct Case {
    size_t menu;
    std::string title;
  };
  const Case cases[] = {{2, "設定"}, {4, "バージョン情報 Orvane"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    RunningProgram program(kModel);
    ASSERT_GT(program.Pid(), 0);
    std::optional<wxRect> main;
    std::vector<wxPoint> titles;
    ASSERT_TRUE(WaitUntil([&] {
      main = ProgramWindow(program.Pid(), "box.fbx - Tavro Orvane 0.5");
      if (main) titles = ProgramMenuTitles(*main);
      return titles.size() == 5;
    })) << "the main window with its five menu titles did not show";

    wxUIActionSimulator simulator;
    simulator.MouseMove(titles[c.menu]);
    simulator.MouseClick();
    std::optional<wxRect> menu;
    MenuRows rows;
    ASSERT_TRUE(WaitUntil([&] {
      menu = OpenMenuRect();
      if (menu) rows = ReadMenuRows(ScreenImage(*menu));
      return menu && !rows.bands.empty();
    })) << "the menu did not open";
    const MenuRows::Band& first = rows.bands.front();
    simulator.MouseMove(wxPoint(menu->x + menu->width / 3, menu->y + (first.top + first.bottom) / 2));
    simulator.MouseClick();

    int viewPixels = -1, ink = -1;
    const bool shown = WaitUntil([&] {
      const std::optional<wxRect> dialog = ProgramWindow(program.Pid(), c.title);
      if (!dialog) return false;
      const wxImage image = ScreenImage(*dialog);
      viewPixels = CountPixels(image, IsViewPixel);
      ink = CountPixels(image, [](int r, int g, int b) { return r + g + b < 300; });
      return viewPixels == 0 && ink > 50;
    });
    EXPECT_TRUE(shown) << "pixels of the view: " << viewPixels << ", of text: " << ink;
    simulator.Char(WXK_ESCAPE);
  }
}
