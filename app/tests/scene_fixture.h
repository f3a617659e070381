#pragma once
// A scene installed as g_pScene for the test's lifetime.

#include <string>
#include <vector>

#include "scene/velmora3d.h"

class InstalledScene {
 public:
  InstalledScene() : previous_(g_pScene) { g_pScene = &scene; }
  ~InstalledScene() { g_pScene = previous_; }

  // `models` models, each with animations named `names`, animation i having
  // frameCounts[i] frames of one matrix.
  void AddAnimations(int models, const std::vector<std::string>& names, const std::vector<int>& frameCounts) {
    scene.m_models.resize(models);
    for (CModel& model : scene.m_models) {
      for (size_t i = 0; i < names.size(); ++i) {
        BoneAnimation animation;
        animation.name = names[i];
        animation.frames.assign(frameCounts[i], std::vector<Matrix4>(1, Matrix4::Identity()));
        model.m_animations.push_back(animation);
      }
    }
  }

  CVelmora3D scene;

 private:
  CVelmora3D* previous_;
};
