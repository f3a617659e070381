#include "app/scene_graphics.h"

#include "scene/velmora3d.h"

// Until the renderer is in place the scene keeps its window only, and the
// view shows nothing.
bool InitSceneDevice(gpu::Window* window) {
  if (g_pScene == nullptr) return false;
  g_pScene->m_hWnd = window;
  return true;
}

void RenderScene(framework::Document* document) { (void)document; }

void ResizeScene(int width, int height) {
  (void)width;
  (void)height;
}

void ReleaseSceneDevice() {
  if (g_pScene != nullptr) g_pScene->Reset();
}
