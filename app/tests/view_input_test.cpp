/*
 * Drives ViewMouseInput and the timer helpers directly on a default CVelmora3D, with no window,
 * and checks the camera fields they change. Each case builds fresh objects, so no drag flag or
 * last point carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include "app/view_input.h"
#include "scene/velmora3d.h"

// The drag goes from (10,10) to (110,60), so dx is 100 and dy is 50. The left button alone adds
// rotX 50/100 = 0.5 and rotY 100/100 = 1.0. With the right button also held, both branches run and
// the turn doubles to 1.0 and 2.0. The distance stays at the scene's default because only a middle
// drag clamps it.
TEST(ViewMouseInput, ALeftDragTurnsTheCameraAndTheRightButtonDoublesIt) {
  struct Case {
    bool right;
    float rotX, rotY;
  } cases[] = {{false, 0.5f, 1.0f}, {true, 1.0f, 2.0f}};
  for (const Case& c : cases) {
    CVelmora3D scene;
    ViewMouseInput input;
    input.ButtonDown(MouseButton::Left, {10, 10});
    if (c.right) input.ButtonDown(MouseButton::Right, {10, 10});
    input.Move(scene, {110, 60});
    EXPECT_FLOAT_EQ(scene.m_rotX, c.rotX);
    EXPECT_FLOAT_EQ(scene.m_rotY, c.rotY);
    EXPECT_EQ(scene.m_rotZ, 0.0f);
    EXPECT_EQ(scene.m_distance, -1000.0f);
  }
}

TEST(ViewMouseInput, AMiddleDragPansWithTheMouseAndPullsTheDistanceBack) {
  CVelmora3D scene;
  scene.m_distance = -50.0f;
  ViewMouseInput input;
  input.ButtonDown(MouseButton::Middle, {20, 20});
  // dx is 10 and dy is -10, so panX gains 10 and panY gains 10 from its starting value. The
  // distance of -50 is pulled back to -100.
  input.Move(scene, {30, 10});
  EXPECT_EQ(scene.m_panX, 10.0f);
  EXPECT_EQ(scene.m_panY, -90.0f);
  EXPECT_EQ(scene.m_distance, -100.0f);

  CVelmora3D left;
  left.m_distance = -50.0f;
  ViewMouseInput leftInput;
  leftInput.ButtonDown(MouseButton::Left, {0, 0});
  // A left drag never clamps, so -50 stays as it is.
  leftInput.Move(left, {5, 5});
  EXPECT_EQ(left.m_distance, -50.0f);
}

TEST(ViewMouseInput, AMoveWithoutButtonsOnlyTakesTheNewPoint) {
  CVelmora3D scene;
  ViewMouseInput input;
  // With no flag set, only the last point changes.
  input.Move(scene, {40, 50});
  EXPECT_EQ(input.m_lastPoint.x, 40);
  EXPECT_EQ(input.m_lastPoint.y, 50);
  EXPECT_EQ(scene.m_rotX, 0.0f);
  EXPECT_EQ(scene.m_panX, 0.0f);
}

TEST(ViewMouseInput, TheCaptureEndsAtTheFirstReleaseOfAHeldButton) {
  ViewMouseInput input;
  input.ButtonDown(MouseButton::Left, {0, 0});
  input.ButtonDown(MouseButton::Right, {0, 0});
  // This returns true although the right button is still held, so the caller releases the capture.
  // The Middle button was never pressed and gives false.
  EXPECT_TRUE(input.ButtonUp(MouseButton::Left));
  EXPECT_TRUE(input.m_rightDrag);
  EXPECT_FALSE(input.ButtonUp(MouseButton::Middle));
  CVelmora3D scene;
  // From (0,0) to (100,0) only the right-drag branch is still active: rotY is 100/100 = 1.0.
  input.Move(scene, {100, 0});
  EXPECT_FLOAT_EQ(scene.m_rotY, 1.0f);
}

TEST(ViewMouseInput, TheWheelMovesTheDistanceAndKeepsItAtMostMinusOneHundred) {
  struct Case {
    float start;
    int notches;
    float expected;
  } cases[] = {{-1000.0f, -1, -1120.0f}, {-500.0f, 5, -100.0f}, {-1000.0f, 2, -760.0f}};
  for (const Case& c : cases) {
    CVelmora3D scene;
    scene.m_distance = c.start;
    for (int i = 0; i < (c.notches < 0 ? -c.notches : c.notches); ++i) {
      ViewMouseInput::Wheel(scene, c.notches < 0 ? -120 : 120);
    }
    EXPECT_EQ(scene.m_distance, c.expected) << c.start << " " << c.notches;
  }
}

TEST(AnimationTimer, PeriodAndStepFollowTheFrameRateChoiceAndOnlyHintsOneAndTwoArmIt) {
  // Choice 0 is 30 fps; every other value, including -1, counts as 60 fps.
  EXPECT_EQ(AnimationTimerPeriod(0), 31);
  EXPECT_EQ(AnimationTimerPeriod(1), 15);
  EXPECT_EQ(AnimationTimerPeriod(-1), 15);
  EXPECT_EQ(AnimationFrameStep(0), 2);
  EXPECT_EQ(AnimationFrameStep(1), 1);
  EXPECT_FALSE(HintArmsAnimationTimer(0));
  EXPECT_TRUE(HintArmsAnimationTimer(1));
  EXPECT_TRUE(HintArmsAnimationTimer(2));
  EXPECT_FALSE(HintArmsAnimationTimer(3));
}
