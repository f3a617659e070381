/*
 * Checks that ShowMessageBox goes to the innermost live RecordingMessageBox, which records each
 * text and answers from its script. Once the script is spent, it answers Yes to YesNoCancel and Ok
 * to a plain message.
 */
#include "platform/framework/message_box.h"

#include <gtest/gtest.h>

using namespace framework;

TEST(MessageBox, RecordingServiceSeesEveryMessageAndAnswersFromItsScript) {
  {
    RecordingMessageBox box;
    box.answers = {MessageAnswer::No};
    EXPECT_EQ(ShowMessageBox("save?", MessageButtons::YesNoCancel), MessageAnswer::No);
    EXPECT_EQ(ShowMessageBox("again?", MessageButtons::YesNoCancel), MessageAnswer::Yes);
    EXPECT_EQ(ShowMessageBox("failed"), MessageAnswer::Ok);
    EXPECT_EQ(box.Texts(), (std::vector<std::string>{"save?", "again?", "failed"}));
    {
      RecordingMessageBox inner;
      ShowMessageBox("inner");
      EXPECT_EQ(inner.messages.size(), 1u);
    }
    // The inner recorder has ended, so the outer one records this message again.
    ShowMessageBox("outer");
    EXPECT_EQ(box.messages.size(), 4u);
  }
  // With no recorder alive, the answer is Ok even for OkCancel.
  EXPECT_EQ(ShowMessageBox("nobody listens", MessageButtons::OkCancel), MessageAnswer::Ok);
}
