#pragma once
// A scene of the test's own, installed as g_pScene for the object's
// lifetime, with an empty loader and a message box that records.

#include "fbximport/fbx_loader.h"
#include "platform/framework/message_box.h"
#include "scene/velmora3d.h"

struct SceneUnderTest {
  SceneUnderTest() : previous_(g_pScene) { g_pScene = &scene; }
  ~SceneUnderTest() { g_pScene = previous_; }
  SceneUnderTest(const SceneUnderTest&) = delete;
  SceneUnderTest& operator=(const SceneUnderTest&) = delete;

  CVelmora3D scene;
  CFbxLoader loader;
  framework::RecordingMessageBox messages;

 private:
  CVelmora3D* previous_;
};
