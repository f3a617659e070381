#pragma once
// What the 3-D view does with the mouse and its animation timer, without a
// window: the view forwards its events here and performs the window side
// (capture, repaint) as told.

class CVelmora3D;

struct ViewPoint {
  int x = 0;
  int y = 0;
};

enum class MouseButton { Left, Middle, Right };

class ViewMouseInput {
 public:
  // Stores the point and sets the button's flag. The caller captures the
  // mouse.
  void ButtonDown(MouseButton button, ViewPoint point);

  // Clears the button's flag; true when it was set, so the caller releases
  // the capture (also while another button is still held).
  bool ButtonUp(MouseButton button);

  // Turns (left and right button, 0.01 radian per pixel each) and pans
  // (middle button, one unit per pixel, distance kept at or below -100)
  // the camera by the move from the last point, then takes `point` as the
  // last point. The caller repaints after every move.
  void Move(CVelmora3D& scene, ViewPoint point);

  // Moves the camera by the raw wheel delta (120 per notch, positive away
  // from the user); the distance stays at or below -100.
  static void Wheel(CVelmora3D& scene, int delta);

  bool m_leftDrag = false;
  bool m_rightDrag = false;
  bool m_middleDrag = false;
  ViewPoint m_lastPoint;
};

// Period of animation timer 1 in ms: 15 at 60 frames per second (a choice
// other than 0), 31 at 30.
int AnimationTimerPeriod(int fpsChoice);

// Frames of 1/60 s that one timer tick advances: 1 at 60 frames per second,
// 2 at 30.
int AnimationFrameStep(int fpsChoice);

// Whether a view-update hint (re)arms the animation timer: hints 1 and 2.
bool HintArmsAnimationTimer(long hint);
