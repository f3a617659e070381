/*
 * Drives Application through its start, new, open, recent-file, drop and close paths without
 * windows. Outcomes are checked through the text that the fixture document, the views and the
 * frame hooks append to one shared log. The recording message box and the scripted file dialog
 * hand out their answers in order, and the settings map shows what was stored. Every test not
 * about start-up first calls Start, so that only the tested step shows in the log and the
 * messages.
 */
#include "platform/framework/application.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/framework/command_ids.h"
#include "platform/framework/document.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/frame.h"
#include "platform/framework/message_box.h"
#include "platform/framework/settings_store.h"
#include "platform/framework/tests/document_fixtures.h"

using namespace framework;
using namespace framework_test;

namespace {

// Its fields reach the main frame's caption and the open dialog's filter, as the tests below
// check.
const char kTemplateString[] =
    "Tavro Orvane 0.5\n\nOrvane\nTavro Orvane Files (*.orvane)\n.orvane\nTavroOrvane.Document\nTavroOrvane.Document";

// The program's shape without windows: a frame with two logging views, the
// first of them active.
class TestApplication : public Application {
 public:
  // The factory hands each new document the same log, so document steps land in the log next to
  // frame steps.
  TestApplication(SettingsStore* settings, std::string* log)
      : Application(settings, ParseDocumentTemplateString(kTemplateString),
                    [log] { return std::make_unique<NumberDocument>(log); }),
        log_(log) {}

  // Called here because once ~Application runs, virtual calls no longer reach this class's
  // override.
  ~TestApplication() override { DestroyMainFrame(); }

  NumberDocument* document() const { return static_cast<NumberDocument*>(GetDocument()); }

  bool frameFails = false;
  std::unique_ptr<Frame> frame;
  std::unique_ptr<TagView> first, second;

 protected:
  // It logs "frame " before the failure check, so a refused frame still shows. With frameFails set
  // it returns null, which the framework reports as a failed new document. Otherwise both views
  // join the document and the first becomes the active view.
  Frame* CreateMainFrame(Document& document) override {
    *log_ += "frame ";
    if (frameFails) return nullptr;
    frame = std::make_unique<Frame>();
    first = std::make_unique<TagView>("A", log_);
    second = std::make_unique<TagView>("B", log_);
    document.AddView(*first);
    document.AddView(*second);
    frame->SetActiveView(first.get());
    return frame.get();
  }

  void DestroyMainFrame() override {
    // The guard keeps a second call, such as the destructor's after the program already closed its
    // frame, from logging "destroy " again.
    if (frame == nullptr) return;
    *log_ += "destroy ";
    frame.reset();
    first.reset();
    second.reset();
  }

 private:
  std::string* log_;
};

class ApplicationTest : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    // Loads an empty four-slot recent list. Tests that seed the settings call
    // LoadStdProfileSettings again before Start.
    app.LoadStdProfileSettings(4);
  }

  // Starts the program without a file and forgets the start's log.
  void Start() {
    // A fatal assertion inside a helper leaves only the helper, so the calling test goes on after
    // a failed start.
    ASSERT_TRUE(app.ProcessShellCommand(ParseCommandLine({})));
    log.clear();
    box.messages.clear();
  }

  std::string log;
  MemorySettingsStore settings;
  // Declared after log and settings, so both exist when app is built and outlive it; its
  // destructor can still write "destroy " to the log.
  TestApplication app{&settings, &log};
  RecordingMessageBox box;
  ScriptedFileDialog dialog;
};

}  // namespace

TEST_F(ApplicationTest, StartingWithoutAFileRunsNewOnceWithTheInitialUpdate) {
  EXPECT_TRUE(app.ProcessShellCommand(ParseCommandLine({})));
  // One "new" for the start. A0 and B0 are the initial update reaching both views after the frame
  // is made.
  EXPECT_EQ(log, "frame new delete A0 B0 ");
  EXPECT_EQ(app.document()->GetTitle(), "無題");
  EXPECT_EQ(app.GetMainFrame()->GetCaption(), "無題 - Tavro Orvane 0.5");
  EXPECT_TRUE(box.messages.empty());
}

TEST_F(ApplicationTest, NewAsksToSaveAModifiedDocumentFirst) {
  Start();
  app.document()->SetModifiedFlag();
  // Answers are taken in order. Cancel leaves the modified document alone and logs nothing; the
  // second command's No discards the changes and runs new.
  box.answers = {MessageAnswer::Cancel, MessageAnswer::No};
  EXPECT_TRUE(app.RouteCommand(ID_FILE_NEW));
  EXPECT_EQ(log, "");
  EXPECT_TRUE(app.document()->IsModified());
  EXPECT_TRUE(app.RouteCommand(ID_FILE_NEW));
  EXPECT_EQ(log, "new delete A0 B0 ");
  EXPECT_FALSE(app.document()->IsModified());
  EXPECT_EQ(box.Texts(), (std::vector<std::string>(2, "無題 への変更を保存しますか?")));
}

TEST_F(ApplicationTest, AnOpenTakesThePathJoinsTheRecentFilesAndEndsWithTheInitialUpdate) {
  Start();
  WriteBytes(PathOf("a.orvane"), NumberFile({3}));
  app.document()->SetModifiedFlag();
  box.answers = {MessageAnswer::No};
  // The No answer lets the open replace the modified document. The relative name comes back as the
  // full path PathOf gives, in the document, the list and the store's File1.
  ASSERT_NE(app.OpenDocumentFile("a.orvane"), nullptr);
  // The document's own hint 2 comes before the framework's initial update.
  EXPECT_EQ(log, "open delete serialize(modified) A2 B2 A0 B0 ");
  EXPECT_EQ(app.document()->numbers, (std::vector<int32_t>{3}));
  EXPECT_EQ(app.document()->GetPathName(), PathOf("a.orvane"));
  EXPECT_EQ(app.document()->GetTitle(), "a.orvane");
  EXPECT_FALSE(app.document()->IsModified());
  EXPECT_EQ(app.GetMainFrame()->GetCaption(), "a.orvane - Tavro Orvane 0.5");
  EXPECT_EQ(app.GetRecentFileList().GetEntries(), (std::vector<std::string>{PathOf("a.orvane")}));
  EXPECT_EQ(settings.ReadString("Recent File List", "File1"), PathOf("a.orvane"));
}

TEST_F(ApplicationTest, AnOpenThatCannotOpenTheFilePutsThePreviousModifiedFlagBack) {
  Start();
  app.document()->SetTitle("kept");
  // Tried once unmodified and once modified: a failed open must restore each flag and keep the
  // title. The log "open open " shows that no read was ever reached, and no recent entry is added.
  for (bool modified : {false, true}) {
    app.document()->SetModifiedFlag(modified);
    box.answers = {MessageAnswer::No};
    EXPECT_EQ(app.OpenDocumentFile("missing.orvane"), nullptr);
    EXPECT_EQ(app.document()->IsModified(), modified);
    EXPECT_EQ(app.document()->GetTitle(), "kept");
  }
  EXPECT_EQ(log, "open open ");
  EXPECT_TRUE(app.GetRecentFileList().GetEntries().empty());
}

TEST_F(ApplicationTest, AReadThatFailsPartWayStartsANewDocumentWithoutHints) {
  Start();
  std::vector<unsigned char> cut = NumberFile({1, 2});
  // Dropping the last byte makes the stream end inside the second number, so the read fails after
  // serialization began. The framework then logs a delete and a fresh new with no view updates,
  // and shows one message.
  cut.pop_back();
  WriteBytes(PathOf("cut.orvane"), cut);
  app.document()->SetTitle("before");
  EXPECT_EQ(app.OpenDocumentFile("cut.orvane"), nullptr);
  EXPECT_EQ(log, "open delete serialize(modified) delete new delete ");
  EXPECT_EQ(app.document()->GetTitle(), "無題");
  EXPECT_EQ(app.document()->GetPathName(), "");
  EXPECT_FALSE(app.document()->IsModified());
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{"予期しないファイル形式です。"}));
}

TEST_F(ApplicationTest, CancellingThePromptAbandonsTheOpen) {
  Start();
  WriteBytes(PathOf("a.orvane"), NumberFile({}));
  app.document()->SetModifiedFlag();
  // Cancelling the save prompt stops the open before anything is read, so the log stays empty.
  box.answers = {MessageAnswer::Cancel};
  EXPECT_EQ(app.OpenDocumentFile("a.orvane"), nullptr);
  EXPECT_EQ(log, "");
  EXPECT_TRUE(app.document()->IsModified());
}

TEST_F(ApplicationTest, StartingWithAFileThatCannotBeReadEndsTheProgram) {
  // The frame is made first; the failed open then destroys it, leaving neither document nor frame.
  // The false result tells the caller to end, and the message names the full path.
  EXPECT_FALSE(app.ProcessShellCommand(ParseCommandLine({"missing.orvane"})));
  EXPECT_EQ(log, "frame open destroy ");
  EXPECT_EQ(app.GetDocument(), nullptr);
  EXPECT_EQ(app.GetMainFrame(), nullptr);
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{PathOf("missing.orvane") + " が見つかりませんでした。"}));
}

TEST_F(ApplicationTest, StartingWithAFileOpensItThroughTheRoute) {
  WriteBytes(PathOf("start.orvane"), NumberFile({5}));
  EXPECT_TRUE(app.ProcessShellCommand(ParseCommandLine({"--", "start.orvane"})));
  // The same open sequence as a later open, after the frame is made.
  EXPECT_EQ(log, "frame open delete serialize(modified) A2 B2 A0 B0 ");
  EXPECT_EQ(app.document()->GetTitle(), "start.orvane");
}

TEST_F(ApplicationTest, AMainFrameThatCannotBeMadeFailsNewWithTheFrameworksMessage) {
  // CreateMainFrame returns null, so the no-file start fails with one message.
  app.frameFails = true;
  EXPECT_FALSE(app.ProcessShellCommand(ParseCommandLine({})));
  EXPECT_EQ(app.GetDocument(), nullptr);
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{"空のドキュメントの作成に失敗しました。"}));
}

TEST_F(ApplicationTest, RecentEntriesOpenThroughTheRouteAndFailedOnesLeaveTheList) {
  for (const char* name : {"a.orvane", "b.orvane", "c.orvane"}) WriteBytes(PathOf(name), NumberFile({}));
  settings.WriteString("Recent File List", "File1", PathOf("a.orvane"));
  settings.WriteString("Recent File List", "File2", PathOf("gone.orvane"));
  settings.WriteString("Recent File List", "File3", PathOf("b.orvane"));
  app.LoadStdProfileSettings(4);
  Start();
  ASSERT_TRUE(app.CanRouteCommand(ID_FILE_MRU_FILE1 + 2));
  EXPECT_FALSE(app.CanRouteCommand(ID_FILE_MRU_FILE1 + 4));

  // Entry 2 is b.orvane. Opening it moves it to the front, giving b, a, gone, so entry 2 is now
  // gone.orvane.
  EXPECT_TRUE(app.RouteCommand(ID_FILE_MRU_FILE1 + 2));
  EXPECT_EQ(app.document()->GetPathName(), PathOf("b.orvane"));
  EXPECT_TRUE(app.RouteCommand(ID_FILE_MRU_FILE1 + 2));  // gone.orvane
  EXPECT_EQ(app.GetRecentFileList().GetEntries(),
            (std::vector<std::string>{PathOf("b.orvane"), PathOf("a.orvane")}));
  // The failed open shortens the list to two, and writing it deletes the now unused File3 slot.
  EXPECT_EQ(settings.ReadString("Recent File List", "File3"), std::nullopt);

  // A cancelled prompt keeps the entry even though nothing opened.
  settings.WriteString("Recent File List", "File3", PathOf("gone.orvane"));
  // The reload reads File1 b and File2 a back from the store, plus the reseeded File3.
  app.LoadStdProfileSettings(4);
  app.document()->SetModifiedFlag();
  box.answers = {MessageAnswer::Cancel};
  // The command counts as handled even though the prompt cancelled the open.
  EXPECT_TRUE(app.RouteCommand(ID_FILE_MRU_FILE1 + 2));
  EXPECT_EQ(app.GetRecentFileList().GetEntries().size(), 3u);
}

TEST_F(ApplicationTest, AFailedRecentOpenRemovesItsOwnEntryEvenWhenThePromptsSaveAddedOne) {
  settings.WriteString("Recent File List", "File1", PathOf("a.orvane"));
  settings.WriteString("Recent File List", "File2", PathOf("gone.orvane"));
  app.LoadStdProfileSettings(4);
  Start();
  app.document()->SetModifiedFlag();
  box.answers = {MessageAnswer::Yes};
  dialog.answers = {ScriptedFileDialog::Choose(PathOf("saved.orvane"))};
  // The prompt's save puts saved.orvane in front, shifting gone.orvane from index 1 to 2. The
  // failed open must drop gone.orvane by its path, since dropping index 1 would remove a.orvane.
  EXPECT_TRUE(app.RouteCommand(ID_FILE_MRU_FILE1 + 1));
  EXPECT_EQ(app.GetRecentFileList().GetEntries(),
            (std::vector<std::string>{PathOf("saved.orvane"), PathOf("a.orvane")}));
}

TEST_F(ApplicationTest, TheFrameworksOpenCommandAsksForAFileAndOpensIt) {
  Start();
  WriteBytes(PathOf("picked.orvane"), NumberFile({}));
  // The dialog answers in order: the first Cancel opens nothing and logs nothing, the second picks
  // the file.
  dialog.answers = {ScriptedFileDialog::Cancel(), ScriptedFileDialog::Choose(PathOf("picked.orvane"))};
  app.OnFileOpen();
  EXPECT_EQ(log, "");
  app.OnFileOpen();
  EXPECT_EQ(log, "open delete serialize(modified) A2 B2 A0 B0 ");
  ASSERT_EQ(dialog.requests.size(), 2u);
  EXPECT_TRUE(dialog.requests[0].open);
  EXPECT_EQ(dialog.requests[0].title, "開く");
  // The filter is the template's description and extension, followed by an all-files pair.
  EXPECT_EQ(dialog.requests[0].filter, "Tavro Orvane Files (*.orvane)|*.orvane|すべてのファイル (*.*)|*.*|");
}

TEST_F(ApplicationTest, DroppedFilesOpenInTurn) {
  Start();
  WriteBytes(PathOf("x.orvane"), NumberFile({1}));
  WriteBytes(PathOf("y.orvane"), NumberFile({2}));
  // The files open one after another, so the second one's numbers remain and it ends at the front
  // of the list.
  app.OnDropFiles({PathOf("x.orvane"), PathOf("y.orvane")});
  EXPECT_EQ(app.document()->numbers, (std::vector<int32_t>{2}));
  EXPECT_EQ(app.GetRecentFileList().GetEntries(), (std::vector<std::string>{PathOf("y.orvane"), PathOf("x.orvane")}));
}

TEST_F(ApplicationTest, ClosingTheMainWindowGoesThroughThePrompt) {
  Start();
  app.document()->SetModifiedFlag();
  box.answers = {MessageAnswer::Cancel, MessageAnswer::No};
  // Cancel keeps the main window. The exit command's No then closes it, logging "destroy " once
  // after the two prompts.
  EXPECT_FALSE(app.CloseMainWindow());
  EXPECT_NE(app.GetMainFrame(), nullptr);
  EXPECT_TRUE(app.RouteCommand(ID_APP_EXIT));
  EXPECT_EQ(app.GetMainFrame(), nullptr);
  EXPECT_EQ(app.GetDocument(), nullptr);
  EXPECT_EQ(log, "destroy ");
  EXPECT_EQ(box.messages.size(), 2u);
}
