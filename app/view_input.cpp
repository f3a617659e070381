/*
 * Implements ViewMouseInput and the animation-timer helpers. ButtonDown and ButtonUp set and clear
 * one flag per button, and Move reads these flags to turn or pan the scene's camera fields by the
 * pointer's movement. Move always records the new point as the last one.
 */
#include "app/view_input.h"

#include "scene/velmora3d.h"

namespace {

// Any distance above -100 is snapped to -100 (for example -20 becomes -100); more negative values
// are left alone.
void KeepDistanceBehindLimit(CVelmora3D& scene) {
  if (scene.m_distance > -100.0f) scene.m_distance = -100.0f;
}

}  // namespace

void ViewMouseInput::ButtonDown(MouseButton button, ViewPoint point) {
  m_lastPoint = point;
  switch (button) {
    case MouseButton::Left: m_leftDrag = true; break;
    case MouseButton::Middle: m_middleDrag = true; break;
    case MouseButton::Right: m_rightDrag = true; break;
  }
}

bool ViewMouseInput::ButtonUp(MouseButton button) {
  // Any button that is neither Left nor Middle selects the right flag.
  bool* flag = button == MouseButton::Left ? &m_leftDrag : button == MouseButton::Middle ? &m_middleDrag : &m_rightDrag;
  const bool wasSet = *flag;
  *flag = false;
  return wasSet;
}

void ViewMouseInput::Move(CVelmora3D& scene, ViewPoint point) {
  const float dx = static_cast<float>(point.x - m_lastPoint.x);
  const float dy = static_cast<float>(point.y - m_lastPoint.y);
  // The left and right branches are independent, so holding both adds the turn twice. Only the
  // middle branch clamps the distance.
  if (m_leftDrag) {
    scene.m_rotX += dy / 100.0f;
    scene.m_rotY += dx / 100.0f;
  }
  if (m_rightDrag) {
    scene.m_rotX += dy / 100.0f;
    scene.m_rotY += dx / 100.0f;
  }
  if (m_middleDrag) {
    scene.m_panX += dx;
    scene.m_panY -= dy;
    KeepDistanceBehindLimit(scene);
  }
  m_lastPoint = point;
}

void ViewMouseInput::Wheel(CVelmora3D& scene, int delta) {
  scene.m_distance += static_cast<float>(delta);
  KeepDistanceBehindLimit(scene);
}

// Only a choice of 0 selects the slower 31 ms period and the step of 2.
int AnimationTimerPeriod(int fpsChoice) { return fpsChoice != 0 ? 15 : 31; }

int AnimationFrameStep(int fpsChoice) { return fpsChoice != 0 ? 1 : 2; }

bool HintArmsAnimationTimer(long hint) { return hint == 1 || hint == 2; }
