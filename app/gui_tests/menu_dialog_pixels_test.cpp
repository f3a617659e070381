// What the user sees of the menus and dialogs, read from the screen's
// pixels after real clicks on the menu bar. Run on a display of their own
// under a compositing window manager (xfwm4): under openbox on Xvfb every
// GTK3 menu paints solid black, any program's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "app/about_dlg.h"
#include "app/gui_tests/gui_fixture.h"
#include "app/main_frame.h"
#include "app/orvane_app.h"
#include "app/setting_dialog_window.h"
#include "platform/framework/document.h"
#include "platform/framework/recent_file_list.h"
#include "scene/velmora3d.h"

// Last: the window system's macros (None, Status, ...) stay out of the
// toolkit's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr const char* kModel = "/usr/share/assimp/models/FBX/box.fbx";
constexpr int kPatienceMilliseconds = 15000;

// Runs the event loop until `condition` holds; false when it did not within
// the patience.
bool WaitFor(const std::function<bool()>& condition) {
  wxStopWatch watch;
  while (!condition()) {
    if (watch.Time() > kPatienceMilliseconds) return false;
    RunEventLoopFor(20);
  }
  return true;
}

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

// Reads `count` values of the CARDINAL or ATOM property `name` of `window`;
// empty when it has none.
std::vector<unsigned long> WindowProperty(Window window, const char* name, Atom type, long count) {
  Display* display = XDisplay();
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, count, False, type, &actual, &format,
                         &items, &after, &data) == Success &&
      data != nullptr && format == 32 && items == static_cast<unsigned long>(count)) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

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
    const std::vector<unsigned long> windowType = WindowProperty(children[i], "_NET_WM_WINDOW_TYPE", XA_ATOM, 1);
    if (windowType.empty() || (windowType[0] != menuTypes[0] && windowType[0] != menuTypes[1])) continue;
    wxRect rect(attributes.x, attributes.y, attributes.width, attributes.height);
    // Left, right, top and bottom.
    const std::vector<unsigned long> shadow = WindowProperty(children[i], "_GTK_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (!shadow.empty()) {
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
  for (int y = 0; y < image.GetHeight(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.GetWidth() && !ink; ++x) ink = Luminance(image, x, y) < kInk;
    if (!ink) continue;
    if (rows.bands.empty() || rows.bands.back().bottom < y) rows.bands.push_back({y, y + 1});
    rows.bands.back().bottom = y + 1;
  }
  return rows;
}

// The screen centres of the menu bar's titles, found as the runs of inked
// columns on the bar.
std::vector<wxPoint> MenuTitleCentres(wxMenuBar& bar) {
  const wxRect rect = bar.GetScreenRect();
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

// Clicks title `index` of the menu bar and waits for its menu to be open and
// its picture to stop changing; gives the menu's screen rectangle and rows.
std::optional<std::pair<wxRect, MenuRows>> ClickMenuTitle(CMainFrame& frame, size_t index) {
  const std::vector<wxPoint> titles = MenuTitleCentres(*frame.GetMenuBar());
  EXPECT_EQ(titles.size(), frame.GetMenuBar()->GetMenuCount());
  if (index >= titles.size()) return std::nullopt;
  wxUIActionSimulator simulator;
  simulator.MouseMove(titles[index]);
  simulator.MouseClick();
  std::optional<wxRect> rect;
  wxImage last;
  MenuRows rows;
  // The picture is read until two readings agree and show text.
  const bool settled = WaitFor([&] {
    rect = OpenMenuRect();
    if (!rect) return false;
    const wxImage image = ScreenImage(*rect);
    const bool same = last.IsOk() && last.GetSize() == image.GetSize() &&
                      memcmp(last.GetData(), image.GetData(), image.GetWidth() * image.GetHeight() * 3) == 0;
    last = image;
    rows = ReadMenuRows(image);
    return same && !rows.bands.empty();
  });
  EXPECT_TRUE(settled) << "menu " << index << " did not open with its text";
  if (!settled) return std::nullopt;
  return std::make_pair(*rect, rows);
}

void CloseMenu() {
  wxUIActionSimulator simulator;
  simulator.Char(WXK_ESCAPE);
  EXPECT_TRUE(WaitFor([] { return !OpenMenuRect(); })) << "the menu did not close";
}

// Every one of the menu's `items` shows in its own band of text, the first
// right under the menu's top and the last right above its bottom: the menu
// is whole and not scrolled.
void ExpectWhole(const MenuRows& rows, size_t items, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(rows.bands.size(), items) << "text bands in " << rows.height << " rows";
  // An item's margins are smaller than its text; a scroll arrow's row is not.
  const int text = rows.bands.front().bottom - rows.bands.front().top;
  EXPECT_LT(rows.bands.front().top, text) << "a blank band above the first item";
  EXPECT_LT(rows.height - rows.bands.back().bottom, text) << "room below the last item (a scroll arrow)";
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
  ASSERT_TRUE(WaitFor([&] { return frame.IsShownOnScreen() && MenuTitleCentres(*frame.GetMenuBar()).size() == 5; }));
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

// A dialog chosen from its menu, over the 3-D view of an open model, shows
// its own pixels: no colour of the view beneath and the text of its OK button.
TEST(DialogPixels, TheSettingsAndAboutDialogsPaintTheirControlsOverTheView) {
  CMainFrame& frame = MainFrame();
  ASSERT_NE(theApp.OpenDocumentFile(kModel), nullptr);
  frame.Raise();
  ASSERT_TRUE(WaitFor([&] { return frame.IsShownOnScreen() && MenuTitleCentres(*frame.GetMenuBar()).size() == 5; }));
  struct Case {
    size_t menu;
    std::function<bool(wxWindow*)> isDialog;
  };
  const Case cases[] = {
      {2, [](wxWindow* w) { return dynamic_cast<SettingDialogWindow*>(w) != nullptr; }},
      {4, [](wxWindow* w) { return dynamic_cast<CAboutDlg*>(w) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "menu " << c.menu);
    const auto menu = ClickMenuTitle(frame, c.menu);
    ASSERT_TRUE(menu);
    const auto& [rect, rows] = *menu;

    // Looked at from inside the dialog's modal loop, until it shows itself.
    int viewPixels = -1, okInk = -1;
    bool looked = false;
    wxTimer look;
    wxStopWatch watch;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      wxDialog* dialog = nullptr;
      for (wxWindow* window : wxTopLevelWindows) {
        if (c.isDialog(window)) dialog = static_cast<wxDialog*>(window);
      }
      if (dialog == nullptr || !dialog->IsModal() || !dialog->IsShownOnScreen() || looked) return;
      const wxRect client(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize());
      const wxImage image = ScreenImage(client);
      viewPixels = 0;
      for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
          // The renderer's clear colour (30, 65, 90) and the model's pale yellow.
          const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
          const bool clear = std::abs(r - 30) <= 3 && std::abs(g - 65) <= 3 && std::abs(b - 90) <= 3;
          const bool model = r > 240 && g > 240 && b < 200;
          viewPixels += clear || model ? 1 : 0;
        }
      }
      wxWindow* ok = dialog->FindWindow(wxID_OK);
      const wxRect okRect = ok->GetScreenRect().Deflate(4);
      const wxImage okImage = ScreenImage(okRect);
      okInk = 0;
      for (int y = 0; y < okImage.GetHeight(); ++y) {
        for (int x = 0; x < okImage.GetWidth(); ++x) okInk += Luminance(okImage, x, y) < 100 ? 1 : 0;
      }
      // Painting may still be on its way: look again, up to the patience.
      if ((viewPixels > 0 || okInk < 10) && watch.Time() < kPatienceMilliseconds) return;
      looked = true;
      dialog->EndModal(wxID_CANCEL);
    });
    look.Start(20);
    // The first item of the open menu.
    wxUIActionSimulator simulator;
    const MenuRows::Band& first = rows.bands.front();
    simulator.MouseMove(wxPoint(rect.x + rect.width / 3, rect.y + (first.top + first.bottom) / 2));
    simulator.MouseClick();
    EXPECT_TRUE(WaitFor([&] { return looked; })) << "the dialog did not open";
    look.Stop();
    EXPECT_EQ(viewPixels, 0) << "pixels of the 3-D view show through the dialog";
    EXPECT_GE(okInk, 10) << "the OK button shows no text";
    ASSERT_TRUE(WaitFor([&] {
      for (wxWindow* window : wxTopLevelWindows) {
        if (c.isDialog(window)) return false;
      }
      return true;
    }));
  }
  theApp.NewDocument();
}
