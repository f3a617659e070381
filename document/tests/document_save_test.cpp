// Save, Save As by filter, the export failures, and the framework's
// save-changes prompt with its in-place rule.

#include <sys/stat.h>

#include <filesystem>

#include "document/tests/document_fixture.h"
#include "platform/framework/command_ids.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/file_error.h"
#include "platform/framework/tests/file_size_limit.h"
#include "res/resource.h"

namespace document_testing {
namespace {

using framework::MessageAnswer;
using framework::ScriptedFileDialog;
using Names = std::vector<std::string>;

const char kSaveAsFilter[] =
    "Tavro Orvaneファイル(*.orvane)|*.orvane|Tavroボーンアニメーションファイル(*.trba)|*.trba|"
    "Metasequoiaファイル(*.mqo)|*.mqo|Draskel3Dファイル(*.js)|*.js|";

// What a file begins with: the archive's version 0.51 as a float, the
// Metasequoia header, the bone-animation header, or the script's signature.
std::string KindOf(const std::string& path) {
  if (!FileExists(path)) return "none";
  const std::string bytes = ReadFile(path);
  const float version = 0.51f;
  if (bytes.compare(0, 4, std::string(reinterpret_cast<const char*>(&version), 4)) == 0) return "archive";
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return "script";
  if (bytes.rfind("Metasequoia Document", 0) == 0)
    return bytes.find("BoneAnimation") != std::string::npos ? "bones" : "mqo";
  return "other";
}

class DocumentSave : public DocumentTest {
 protected:
  // A scene with the four cubes and one animation; the document's title
  // stays "無題".
  void LoadScene() {
    ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kCubes)));
    files_.answers.push_back(ScriptedFileDialog::Choose(CopyModel(kMotion50, "walk.fbx")));
    doc().OnLoadAnimation();
    ASSERT_EQ(scene().m_animationFiles.size(), 1u);
    files_.requests.clear();
    hints().clear();
  }
};

TEST_F(DocumentSave, SaveAsWritesByTheChosenFilterWhateverTheName) {
  LoadScene();
  struct Case {
    int filter;
    std::string name;
    std::string kind;
  };
  for (const Case& c : {Case{2, "a.orvane", "bones"}, Case{3, "b.js", "mqo"}, Case{4, "c.orvane", "script"},
                        Case{5, "d.orvane", "none"}, Case{1, "e.js", "archive"}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(folder_.File("out"));
    const std::string path = folder_.File("out/" + c.name);
    const std::string pathBefore = doc().GetPathName();
    std::filesystem::current_path("/");
    doc().SetModifiedFlag(true);
    files_.answers.push_back(ScriptedFileDialog::Choose(path, c.filter));
    ASSERT_TRUE(app_->RouteCommand(framework::ID_FILE_SAVE_AS));

    ExpectOneDocumentDialog(false, "orvane", framework::OFN_HIDEREADONLY | framework::OFN_OVERWRITEPROMPT,
                            kSaveAsFilter);

    EXPECT_EQ(KindOf(path), c.kind);
    EXPECT_EQ(CurrentDirectory(), folder_.File("out"));
    const bool archive = c.filter == 1;
    EXPECT_EQ(doc().GetPathName(), archive ? path : pathBefore);
    EXPECT_EQ(doc().GetTitle(), archive ? c.name : "無題");
    EXPECT_EQ(doc().IsModified(), !archive);
    EXPECT_TRUE(RecentFiles().empty());
    EXPECT_TRUE(messages_.messages.empty());
    EXPECT_EQ(hints(), "");
  }
}

TEST_F(DocumentSave, SaveAsCancelledDoesNothing) {
  LoadScene();
  doc().SetModifiedFlag(true);
  const std::string directory = CurrentDirectory();
  doc().OnFileSaveAs();
  EXPECT_EQ(files_.requests.size(), 1u);
  EXPECT_TRUE(doc().IsModified());
  EXPECT_EQ(CurrentDirectory(), directory);
  EXPECT_EQ(doc().GetTitle(), "無題");
}

// Save writes in place only to a path whose extension is "orvane"; a new
// document, one from an FBX file and one saved under another extension go
// to Save As.
TEST_F(DocumentSave, SaveWritesInPlaceOnlyOverAnOrvanePath) {
  LoadScene();
  const std::string saved = folder_.File("project.orvane");
  WriteFile(saved, "old");
  ASSERT_TRUE(FrameworkOpen(folder_.File(kCubes)));  // the path is now the FBX file
  struct Case {
    std::string path;  // empty: a new document
    bool dialog;
  };
  for (const Case& c : {Case{"", true}, Case{"fbx", true}, Case{folder_.File("x.mqo"), true}, Case{saved, false}}) {
    SCOPED_TRACE(c.path);
    doc().SetModifiedFlag(false);
    if (c.path.empty()) {
      ASSERT_NE(app_->NewDocument(), nullptr);
    } else if (c.path != "fbx") {
      doc().SetPathName(c.path, false);
    }
    doc().SetModifiedFlag(true);
    files_.requests.clear();
    ASSERT_TRUE(app_->RouteCommand(framework::ID_FILE_SAVE));
    EXPECT_EQ(files_.requests.size(), c.dialog ? 1u : 0u);
    EXPECT_EQ(doc().IsModified(), c.dialog) << "the Save As dialog was cancelled";
  }
  EXPECT_EQ(KindOf(saved), "archive");
  EXPECT_EQ(doc().GetPathName(), saved);
  EXPECT_TRUE(messages_.messages.empty());
}

// A save that cannot be written reports the framework's message and keeps
// the old path.
TEST_F(DocumentSave, FailedSaveKeepsThePathAndReports) {
  LoadScene();
  const std::string before = doc().GetPathName();
  const std::string target = folder_.File("missing/project.orvane");
  files_.answers.push_back(ScriptedFileDialog::Choose(target, 1));
  doc().SetModifiedFlag(true);
  doc().OnFileSave();
  EXPECT_EQ(doc().GetPathName(), before);
  EXPECT_TRUE(doc().IsModified());
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, framework::FileErrorText(framework::FileException::Cause::BadPath, target));
}

// An export that cannot write its file says so with the file error of the
// chosen path; the document's path and flag stay.
TEST_F(DocumentSave, FailedExportShowsTheFileError) {
  LoadScene();
  std::filesystem::create_directories(folder_.File("taken.js"));
  struct Case {
    int filter;
    std::string path;
    framework::FileException::Cause cause;
  };
  for (const Case& c : {Case{2, folder_.File("missing/a.trba"), framework::FileException::Cause::BadPath},
                        Case{3, folder_.File("missing/a.mqo"), framework::FileException::Cause::BadPath},
                        Case{4, folder_.File("taken.js"), framework::FileException::Cause::AccessDenied}}) {
    SCOPED_TRACE(c.path);
    messages_.messages.clear();
    doc().SetModifiedFlag(true);
    files_.answers.push_back(ScriptedFileDialog::Choose(c.path, c.filter));
    doc().OnFileSaveAs();
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].text, framework::FileErrorText(c.cause, c.path));
    EXPECT_EQ(messages_.messages[0].buttons, framework::MessageButtons::Ok);
    EXPECT_TRUE(doc().IsModified());
    EXPECT_EQ(doc().GetTitle(), "無題");
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder_.File("taken.js")));

  // A write that fails part-way because the disk fills: the same text as
  // the archive's save shows for that cause, and the previous file stays.
  const std::string full = folder_.File("full.mqo");
  const std::string fullDocument = folder_.File("full.orvane");
  WriteFile(full, "previous");
  messages_.messages.clear();
  files_.answers.push_back(ScriptedFileDialog::Choose(full, 3));
  files_.answers.push_back(ScriptedFileDialog::Choose(fullDocument, 1));
  {
    FileSizeLimit limit(100);
    doc().OnFileSaveAs();
    doc().OnFileSaveAs();
  }
  EXPECT_EQ(messages_.Texts(), (Names{framework::FileErrorText(framework::FileException::Cause::DiskFull, full),
                                      framework::FileErrorText(framework::FileException::Cause::DiskFull,
                                                               fullDocument)}));
  EXPECT_EQ(ReadFile(full), "previous");
}

// Without a model the bone-animation and script exports have nothing to
// write: no file and no message.
TEST_F(DocumentSave, ExportsThatNeedAModelWriteNothingWithoutOne) {
  for (const int filter : {2, 4}) {
    const std::string path = folder_.File("empty" + std::to_string(filter));
    files_.answers.push_back(ScriptedFileDialog::Choose(path, filter));
    doc().OnFileSaveAs();
    EXPECT_FALSE(FileExists(path));
  }
  EXPECT_TRUE(messages_.messages.empty());
}

// The framework's prompt before New: Cancel keeps everything, No goes on,
// Yes saves in place only over an existing, writable ".orvane" file and
// otherwise asks for a name with the framework's dialog.
TEST_F(DocumentSave, SaveChangesPromptAnswersAndInPlaceRule) {
  const std::string saved = folder_.File("project.orvane");
  const std::string readOnly = folder_.File("locked.orvane");
  WriteFile(readOnly, "locked");
  ::chmod(readOnly.c_str(), 0444);
  struct Case {
    std::string path;  // "fbx": as opened from the FBX file
    MessageAnswer answer;
    bool dialogAnswered;
    bool newDocument;
    bool dialog;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"fbx", MessageAnswer::Cancel, false, false, false, ""},
      {"fbx", MessageAnswer::No, false, true, false, ""},
      {"fbx", MessageAnswer::Yes, false, false, true, ""},            // dialog cancelled
      {"fbx", MessageAnswer::Yes, true, true, true, saved},
      {saved, MessageAnswer::Yes, false, true, false, saved},          // in place
      {readOnly, MessageAnswer::Yes, true, true, true, saved},
      {folder_.File("absent.orvane"), MessageAnswer::Yes, true, true, true, saved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(static_cast<int>(c.answer)));
    std::filesystem::remove(saved);
    if (c.path == saved) WriteFile(saved, "old");
    doc().SetModifiedFlag(false);
    LoadScene();
    ASSERT_TRUE(FrameworkOpen(folder_.File(kCubes)));
    if (c.path != "fbx") doc().SetPathName(c.path, false);
    const std::string title = doc().GetTitle();
    doc().SetModifiedFlag(true);
    messages_.messages.clear();
    messages_.answers.push_back(c.answer);
    files_.requests.clear();
    if (c.dialogAnswered) files_.answers.push_back(ScriptedFileDialog::Choose(saved, 1));
    hints().clear();

    EXPECT_EQ(app_->NewDocument() != nullptr, c.newDocument);
    EXPECT_EQ(messages_.Texts(), Names{title + " への変更を保存しますか?"});
    EXPECT_EQ(messages_.messages[0].buttons, framework::MessageButtons::YesNoCancel);
    ASSERT_EQ(files_.requests.size(), c.dialog ? 1u : 0u);
    if (c.dialog) {
      EXPECT_EQ(files_.requests[0].title, "名前を付けて保存");
      EXPECT_EQ(files_.requests[0].filter, "Tavro Orvane Files (*.orvane)|*.orvane|すべてのファイル (*.*)|*.*|");
      EXPECT_EQ(files_.requests[0].flags & framework::OFN_OVERWRITEPROMPT, framework::OFN_OVERWRITEPROMPT);
    }
    EXPECT_EQ(KindOf(saved), c.written.empty() ? "none" : "archive");
    EXPECT_EQ(ReadFile(readOnly), "locked");
    EXPECT_EQ(ReadFile(folder_.File(kCubes)), ReadFile(kModels + kCubes)) << "never written over";
    if (c.newDocument) {
      EXPECT_EQ(hints(), "0");
      EXPECT_EQ(doc().GetTitle(), "無題");
      EXPECT_TRUE(scene().m_models.empty());
      EXPECT_FALSE(doc().IsModified());
      EXPECT_EQ(scene().m_fbxFileName, kCubes) << "New keeps the FBX file name";
    } else {
      EXPECT_EQ(hints(), "");
      EXPECT_EQ(scene().m_models.size(), 4u);
    }
    if (!c.written.empty()) {
      EXPECT_EQ(RecentFiles().front(), saved);
    }
    app_->GetRecentFileList().Remove(saved);
  }
}

// Closing the main window goes through the same prompt.
TEST_F(DocumentSave, ClosingTheMainWindowAsksFirst) {
  LoadScene();
  doc().SetModifiedFlag(true);
  messages_.answers = {MessageAnswer::Cancel, MessageAnswer::No};
  EXPECT_FALSE(app_->CloseMainWindow());
  EXPECT_NE(app_->GetDocument(), nullptr);
  EXPECT_TRUE(app_->CloseMainWindow());
  EXPECT_EQ(app_->GetDocument(), nullptr);
  EXPECT_EQ(messages_.messages.size(), 2u);
}

}  // namespace
}  // namespace document_testing
