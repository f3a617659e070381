#include <gtest/gtest.h>
#include <wx/image.h>

#include "app/gl_canvas.h"
#include "app/gui_tests/gui_fixture.h"
#include "app/main_frame.h"
#include "app/orvane_app.h"
#include "app/orvane_view.h"
#include "platform/framework/document.h"
#include "scene/velmora3d.h"

namespace {

constexpr const char* kModel = "/usr/share/assimp/models/FBX/box.fbx";

// Pixels of `image` inside `rect` that are the renderer's clear colour
// (30, 65, 90), and those that are clearly not.
void CountPixels(const wxImage& image, const wxRect& rect, int& clear, int& other) {
  clear = other = 0;
  for (int y = rect.y; y < rect.GetBottom(); ++y) {
    for (int x = rect.x; x < rect.GetRight(); ++x) {
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      if (std::abs(r - 30) <= 2 && std::abs(g - 65) <= 2 && std::abs(b - 90) <= 2) {
        ++clear;
      } else if (std::abs(r - 30) + std::abs(g - 65) + std::abs(b - 90) > 60) {
        ++other;
      }
    }
  }
}

}  // namespace

// Leaves main_window_with_model.png in the test's folder.
TEST(Screenshot, TheMainWindowWithAModelShowsTheClearColourAndTheModel) {
  CMainFrame& frame = MainFrame();
  ASSERT_NE(theApp.OpenDocumentFile(kModel), nullptr);
  EXPECT_EQ(frame.GetTitle().utf8_string(), "box.fbx - Tavro Orvane 0.5");
  ASSERT_FALSE(g_pScene->m_models.empty());
  // The default camera, turned to show three faces of the box.
  g_pScene->m_rotX = 0.5f;
  g_pScene->m_rotY = 0.7f;
  GlCanvasWindow& canvas = *frame.GetView3D()->GetCanvas();
  canvas.Refresh(false);
  // What the screen shows once the view has drawn the model.
  const std::string path = ArtefactFolder() + "/main_window_with_model.png";
  int clear = 0;
  int other = 0;
  int total = 0;
  const auto drawn = [&] {
    wxImage image;
    if (!SaveWindowShot(frame, path) || !image.LoadFile(path, wxBITMAP_TYPE_PNG)) return false;
    const wxPoint origin = canvas.GetScreenPosition() - frame.GetScreenPosition();
    const wxRect view(origin, canvas.GetSize());
    if (!wxRect(image.GetSize()).Contains(view)) return false;
    CountPixels(image, view, clear, other);
    total = view.width * view.height;
    return clear > total / 10 && other > total / 100;
  };
  EXPECT_TRUE(WaitUntil(drawn)) << "clear " << clear << " model " << other << " of " << total;
  theApp.NewDocument();
}
