/*
 * Tests the save-changes prompt of a document bound to a document template. It covers whether the
 * user is asked, and how Yes, No and Cancel decide whether the caller may go on. It checks when
 * Yes writes the existing file in place and when it opens the save dialog instead. It also checks
 * the path, modified flag and recent file list after success, cancel and failure. The message box
 * and file dialog are scripted fakes that record each request and replay queued answers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/framework/command_ids.h"
#include "platform/framework/document.h"
#include "platform/framework/document_template.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/message_box.h"
#include "platform/framework/recent_file_list.h"
#include "platform/framework/tests/document_fixtures.h"

using namespace framework;
using namespace framework_test;

namespace {

// One string of newline-separated fields; the filter name and the extension expected in the dialog
// request below come from it.
const char kTemplateString[] =
    "Tavro Orvane 0.5\n\nOrvane\nTavro Orvane Files (*.orvane)\n.orvane\nTavroOrvane.Document\nTavroOrvane.Document";

class SaveChangesTest : public FolderTest {
 protected:
  SaveChangesTest() { document.SetDocTemplate(&documentTemplate); }

  std::string log;
  // Without a settings store the recent list lives in memory only. It is declared before
  // documentTemplate, which takes its address during construction.
  RecentFileList recent{nullptr};
  DocumentTemplate documentTemplate{ParseDocumentTemplateString(kTemplateString), &recent};
  NumberDocument document{&log};
  RecordingMessageBox box;
  ScriptedFileDialog dialog;
};

}  // namespace

TEST_F(SaveChangesTest, AnUnmodifiedDocumentIsNotOffered) {
  EXPECT_TRUE(document.SaveModified());
  EXPECT_TRUE(box.messages.empty());
}

TEST_F(SaveChangesTest, ThePromptNamesTheTitleAndItsAnswersDecide) {
  WriteBytes(PathOf("doc.orvane"), NumberFile({}));
  document.SetPathName(PathOf("doc.orvane"), false);
  document.numbers = {4};
  struct Case {
    MessageAnswer answer;
    bool goesOn;
    bool saved;
  };
  // Cancel comes first and Yes last, so the file still holds the empty list until the one case
  // that saves.
  const Case cases[] = {
      {MessageAnswer::Cancel, false, false},
      {MessageAnswer::No, true, false},
      {MessageAnswer::Yes, true, true},
  };
  for (const Case& c : cases) {
    document.SetModifiedFlag();
    box.messages.clear();
    box.answers = {c.answer};
    EXPECT_EQ(document.SaveModified(), c.goesOn);
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].text, "doc.orvane への変更を保存しますか?");
    EXPECT_EQ(box.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(box.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(ReadBytes(PathOf("doc.orvane")), NumberFile(c.saved ? std::vector<int32_t>{4} : std::vector<int32_t>{}));
    // Only a completed save clears the modified flag; No keeps it set although the caller may go
    // on.
    EXPECT_EQ(document.IsModified(), !c.saved);
  }
  EXPECT_TRUE(dialog.requests.empty());  // written in place
  EXPECT_EQ(recent.GetEntries(), (std::vector<std::string>{PathOf("doc.orvane")}));
}

TEST_F(SaveChangesTest, ADocumentWithoutTitleIsOfferedAsUntitled) {
  document.SetModifiedFlag();
  box.answers = {MessageAnswer::Cancel};
  document.SaveModified();
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{"無題 への変更を保存しますか?"}));
}

TEST_F(SaveChangesTest, YesWritesInPlaceOnlyToAnExistingWritableDocumentFile) {
  WriteBytes(PathOf("doc.orvane"), NumberFile({}));
  WriteBytes(PathOf("UPPER.ORVANE"), NumberFile({}));
  WriteBytes(PathOf("readonly.orvane"), NumberFile({}));
  chmod(PathOf("readonly.orvane").c_str(), 0444);
  WriteBytes(PathOf("model.fbx"), {'F', 'B', 'X'});
  WriteBytes(PathOf("model.mqo"), {'M'});
  mkdir(PathOf("folder.orvane").c_str(), 0755);
  struct Case {
    std::string path;
    bool inPlace;
  };
  // Only existing, writable files whose extension matches the document's regardless of case are
  // written in place. Read-only, missing, other-type, folder and bare-title paths all go through
  // the dialog.
  const Case cases[] = {
      {"doc.orvane", true},       {"UPPER.ORVANE", true},       {"readonly.orvane", false},
      {"missing.orvane", false},  {"model.fbx", false},         {"model.mqo", false},
      {"folder.orvane", false},   {"無題", false},
  };
  for (const Case& c : cases) {
    document.SetPathName(c.path, false);
    document.SetModifiedFlag();
    dialog.requests.clear();
    // Every case scripts a dialog answer, but the in-place cases must leave the dialog unasked.
    dialog.answers = {ScriptedFileDialog::Choose(PathOf("chosen.orvane"))};
    EXPECT_TRUE(document.SaveModified()) << c.path;
    EXPECT_EQ(dialog.requests.empty(), c.inPlace) << c.path;
    EXPECT_EQ(document.GetPathName(), PathOf(c.inPlace ? c.path : "chosen.orvane")) << c.path;
    EXPECT_FALSE(document.IsModified()) << c.path;
  }
  // The files of other types were never written over.
  EXPECT_EQ(ReadBytes(PathOf("model.fbx")), (std::vector<unsigned char>{'F', 'B', 'X'}));
  EXPECT_EQ(ReadBytes(PathOf("model.mqo")), (std::vector<unsigned char>{'M'}));
}

TEST_F(SaveChangesTest, TheSaveDialogAsksForADocumentFileStartingFromTheCurrentPath) {
  WriteBytes(PathOf("model.fbx"), {});
  document.SetPathName("model.fbx", false);
  document.SetModifiedFlag();
  dialog.answers = {ScriptedFileDialog::Choose(PathOf("new.orvane"), 2)};
  EXPECT_TRUE(document.SaveModified());
  ASSERT_EQ(dialog.requests.size(), 1u);
  const FileDialogRequest& request = dialog.requests[0];
  EXPECT_FALSE(request.open);
  EXPECT_EQ(request.title, "名前を付けて保存");
  EXPECT_EQ(request.filter, "Tavro Orvane Files (*.orvane)|*.orvane|すべてのファイル (*.*)|*.*|");
  EXPECT_EQ(request.defaultExtension, "orvane");
  // The dialog starts from the full current path even though its extension is not the document's.
  EXPECT_EQ(request.fileName, PathOf("model.fbx"));
  EXPECT_TRUE(request.flags & OFN_OVERWRITEPROMPT);
  EXPECT_EQ(document.GetTitle(), "new.orvane");
  EXPECT_EQ(recent.GetEntries(), (std::vector<std::string>{PathOf("new.orvane")}));
}

TEST_F(SaveChangesTest, ANewDocumentIsOfferedUnderItsTitleWithTheDocumentExtension) {
  document.SetTitle("無題");
  document.SetModifiedFlag();
  dialog.answers = {ScriptedFileDialog::Cancel()};
  EXPECT_FALSE(document.SaveModified());
  ASSERT_EQ(dialog.requests.size(), 1u);
  // With no path, the suggested name is the title plus the template's extension.
  EXPECT_EQ(dialog.requests[0].fileName, "無題.orvane");
  EXPECT_TRUE(document.IsModified());
  EXPECT_TRUE(recent.GetEntries().empty());
}

TEST_F(SaveChangesTest, AFailedSaveAbandonsTheOperationAndKeepsThePath) {
  document.SetPathName("model.fbx", false);
  document.SetModifiedFlag();
  // The chosen folder does not exist, so writing fails: the operation is abandoned, an error
  // message follows the prompt, and path, flag and recent list stay as they were.
  dialog.answers = {ScriptedFileDialog::Choose(PathOf("no-such-folder/x.orvane"))};
  EXPECT_FALSE(document.SaveModified());
  EXPECT_EQ(document.GetPathName(), PathOf("model.fbx"));
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(box.messages.size(), 2u);  // the prompt and the file error
  EXPECT_TRUE(recent.GetEntries().empty());
}
