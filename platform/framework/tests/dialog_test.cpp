/*
 * Checks that DoModal returns IDCANCEL while no ScriptedDialogs is alive. While one lives, its
 * answers run in order against the dialog, and each template id shown is recorded.
 */
#include "platform/framework/dialog.h"

#include <gtest/gtest.h>

#include "platform/framework/command_ids.h"

using namespace framework;

namespace {

struct AngleDialog : Dialog {
  // 313 is the template id that reappears in shownTemplates.
  AngleDialog() : Dialog(313) {}
  float angle = 89.5f;
};

}  // namespace

TEST(Dialog, TheScriptPlaysTheUserAndWithoutItEveryDialogIsCancelled) {
  AngleDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  {
    ScriptedDialogs user;
    user.answers = {[](Dialog& d) {
                      static_cast<AngleDialog&>(d).angle = 30.0f;
                      return IDOK;
                    },
                    [](Dialog&) { return IDCANCEL; }};
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.angle, 30.0f);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The two scripted answers are used up, so this third call is cancelled but still recorded.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(user.shownTemplates, (std::vector<int>{313, 313, 313}));
  }
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
