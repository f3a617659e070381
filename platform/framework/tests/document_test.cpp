/*
 * Exercises Document with the NumberDocument and TagView fixtures, each test in a fresh current
 * folder from FolderTest. The document and its views append every call they receive to one log, so
 * a test checks the order of new, open, DeleteContents, Serialize and view updates as one string.
 * RecordingMessageBox captures the Japanese failure texts, so their wording and icons can be
 * checked.
 */
#include "platform/framework/document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/framework/document_template.h"
#include "platform/framework/message_box.h"
#include "platform/framework/recent_file_list.h"
#include "platform/framework/tests/document_fixtures.h"
#include "platform/framework/view.h"

using namespace framework;
using namespace framework_test;

namespace {

class DocumentTest : public FolderTest {
 protected:
  // Declared before document because members are built in declaration order, and document keeps
  // this string's address.
  std::string log;
  NumberDocument document{&log};
};

}  // namespace

TEST_F(DocumentTest, SetPathNameMakesThePathAbsoluteAndTakesItsFilePartAsTitle) {
  struct Case {
    std::string given;
    std::string path;
    std::string title;
  };
  // Relative names resolve against folder_ with "." and ".." removed, and the title is the last
  // component even when a folder name holds a dot.
  const Case cases[] = {
      {"無題", folder_ + "/無題", "無題"},
      {"sub/../model.fbx", folder_ + "/model.fbx", "model.fbx"},
      {"./a.b/scene", folder_ + "/a.b/scene", "scene"},
      {"/abs/dir/Project.ORVANE", "/abs/dir/Project.ORVANE", "Project.ORVANE"},
  };
  for (const Case& c : cases) {
    document.SetPathName(c.given, false);
    EXPECT_EQ(document.GetPathName(), c.path) << c.given;
    EXPECT_EQ(document.GetTitle(), c.title) << c.given;
  }
}

TEST_F(DocumentTest, SetPathNameAddsToTheTemplatesRecentFileListOnlyWhenAsked) {
  RecentFileList recent(nullptr);
  DocumentTemplate documentTemplate({}, &recent);
  document.SetDocTemplate(&documentTemplate);
  // true adds to the template's recent list, false does not, and the default used two lines below
  // adds too. The list keeps the newest entry first.
  document.SetPathName("one.orvane", true);
  document.SetPathName("無題", false);
  document.SetPathName("two.orvane");
  EXPECT_EQ(recent.GetEntries(), (std::vector<std::string>{PathOf("two.orvane"), PathOf("one.orvane")}));
}

TEST_F(DocumentTest, UpdateAllViewsTellsEveryViewButTheSenderInAttachOrder) {
  TagView a("A", &log), b("B", &log), c("C", &log);
  document.AddView(a);
  document.AddView(b);
  document.AddView(c);
  document.UpdateAllViews(nullptr, 1);
  // b is the sender here, so only A and C get hint 2.
  document.UpdateAllViews(&b, 2);
  // The initial update goes to every view with hint 0.
  document.SendInitialUpdate();
  EXPECT_EQ(log, "A1 B1 C1 A2 C2 A0 B0 C0 ");
  EXPECT_EQ(b.GetDocument(), &document);
}

TEST_F(DocumentTest, ViewsLeaveTheirDocumentWhenDestroyedOrMoved) {
  NumberDocument other(&log);
  TagView a("A", &log);
  {
    TagView b("B", &log);
    document.AddView(a);
    document.AddView(b);
    // Attaching b to other takes it out of document, leaving only a there.
    other.AddView(b);
    EXPECT_EQ(document.GetViews().size(), 1u);
    EXPECT_EQ(b.GetDocument(), &other);
  }
  EXPECT_TRUE(other.GetViews().empty());
  document.UpdateAllViews(nullptr, 1);
  EXPECT_EQ(log, "A1 ");
}

TEST_F(DocumentTest, BaseNewDeletesTheContentsEmptiesThePathAndClearsTheModifiedFlag) {
  document.SetPathName("x.orvane", false);
  document.SetTitle("kept");
  document.SetModifiedFlag();
  // The base clears the contents, the path and the flag, but keeps the title.
  EXPECT_TRUE(document.OnNewDocument());
  EXPECT_EQ(document.GetPathName(), "");
  EXPECT_EQ(document.GetTitle(), "kept");
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(log, "new delete ");
}

TEST_F(DocumentTest, OpenReadsWithTheModifiedFlagSetAndClearsItAfter) {
  WriteBytes(PathOf("three.orvane"), NumberFile({7, -1, 40}));
  RecordingMessageBox box;
  EXPECT_TRUE(document.OnOpenDocument(PathOf("three.orvane")));
  EXPECT_EQ(document.numbers, (std::vector<int32_t>{7, -1, 40}));
  EXPECT_FALSE(document.IsModified());
  // Serialize sees the flag set during the read, and the open clears it afterwards.
  EXPECT_EQ(log, "open delete serialize(modified) ");
  EXPECT_TRUE(box.messages.empty());
}

TEST_F(DocumentTest, AnEmptyFileOpensWithoutBeingRead) {
  WriteBytes(PathOf("empty.orvane"), {});
  document.numbers = {5};
  EXPECT_TRUE(document.OnOpenDocument(PathOf("empty.orvane")));
  // DeleteContents runs but Serialize does not, so the earlier numbers are gone and nothing
  // replaces them.
  EXPECT_EQ(log, "open delete ");
  EXPECT_TRUE(document.numbers.empty());
  EXPECT_FALSE(document.IsModified());
}

TEST_F(DocumentTest, AFileThatCannotBeOpenedIsReportedAndLeavesTheModifiedFlagAlone) {
  RecordingMessageBox box;
  EXPECT_FALSE(document.OnOpenDocument(PathOf("missing.orvane")));
  EXPECT_FALSE(document.IsModified());
  document.SetModifiedFlag();
  // Opening the folder itself fails as access denied, and the flag set just before survives.
  EXPECT_FALSE(document.OnOpenDocument(folder_));
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(log, "open open ");  // neither DeleteContents nor Serialize
  ASSERT_EQ(box.messages.size(), 2u);
  EXPECT_EQ(box.messages[0].text, PathOf("missing.orvane") + " が見つかりませんでした。");
  EXPECT_EQ(box.messages[0].icon, MessageIcon::Warning);
  EXPECT_EQ(box.messages[1].text, folder_ + " へのアクセスは拒否されました。");
}

TEST_F(DocumentTest, AReadThatFailsPartWayIsReportedKeepsWhatWasReadAndLeavesTheFlagSet) {
  std::vector<unsigned char> bytes = NumberFile({1, 2, 3});
  // Dropping two bytes cuts the last int32, so the read hits the end of the file.
  bytes.resize(bytes.size() - 2);  // the third number cut short
  WriteBytes(PathOf("cut.orvane"), bytes);
  RecordingMessageBox box;
  EXPECT_FALSE(document.OnOpenDocument(PathOf("cut.orvane")));
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{"予期しないファイル形式です。"}));
  // The base deleted the contents after the failure; no hint was sent.
  EXPECT_EQ(log, "open delete serialize(modified) delete ");
}

TEST_F(DocumentTest, SaveWritesTheArchiveAndClearsTheFlagWithoutTakingThePath) {
  document.numbers = {9, 8};
  document.SetModifiedFlag();
  EXPECT_TRUE(document.OnSaveDocument(PathOf("saved.orvane")));
  EXPECT_EQ(ReadBytes(PathOf("saved.orvane")), NumberFile({9, 8}));
  EXPECT_FALSE(document.IsModified());
  // Saving writes to the given path but does not make it the document's path.
  EXPECT_EQ(document.GetPathName(), "");
}

TEST_F(DocumentTest, ASaveThatFailsIsReportedAndKeepsTheFlag) {
  RecordingMessageBox box;
  document.SetModifiedFlag();
  // The missing folder makes the path invalid, so the Japanese bad-path text is shown.
  EXPECT_FALSE(document.OnSaveDocument(PathOf("no-such-folder/x.orvane")));
  EXPECT_TRUE(document.IsModified());
  ASSERT_EQ(box.messages.size(), 1u);
  EXPECT_EQ(box.messages[0].text, PathOf("no-such-folder/x.orvane") + " に正しくないパスが含まれています。");
  EXPECT_EQ(box.messages[0].icon, MessageIcon::Warning);
}
