// Imports that meet the end of memory (every allocation from a size on
// fails): the import fails with its message, the program goes on, and the
// document with its unsaved changes is kept.

#include <new>

#include "document/tests/document_fixture.h"
#include "fbximport/tests/failing_allocator.h"
#include "res/resource.h"

namespace document_testing {
namespace {

using framework::ScriptedFileDialog;
using Names = std::vector<std::string>;

bool IsOutOfMemoryReport(const std::string& text) {
  return text == "ドキュメントを開くことに失敗しました。" ||
         (text.rfind("モデルファイル ", 0) == 0 &&
          text.find("\nファイルのデータが読み込める量を超えています。") != std::string::npos);
}

TEST_F(DocumentTest, LoadAnimationThatRunsOutOfMemoryKeepsTheUnsavedDocument) {
  ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kCubes)));
  scene().m_materials[0].m_name = "edited";
  doc().SetModifiedFlag(true);
  hints().clear();

  files_.answers.push_back(ScriptedFileDialog::Choose(CopyModel(kMotion93, "jump.fbx")));
  // A bone palette of 128 matrices is 8 KiB.
  fbxtest::FailAllocationsFrom(8 * 1024);
  ASSERT_TRUE(app_->RouteCommand(ID_FILE_LOAD_ANIMATION));
  ASSERT_TRUE(fbxtest::StopFailingAllocations());

  EXPECT_EQ(messages_.Texts(), Names{"アニメーション読み込み失敗"});
  EXPECT_EQ(hints(), "");
  EXPECT_TRUE(doc().IsModified());
  EXPECT_EQ(scene().m_materials[0].m_name, "edited");
  EXPECT_TRUE(scene().m_animationFiles.empty());
  for (const CModel& model : scene().m_models) EXPECT_TRUE(model.m_animations.empty());

  // With memory back, the same command goes through.
  messages_.messages.clear();
  files_.answers.push_back(ScriptedFileDialog::Choose(folder_.File("jump.fbx")));
  ASSERT_TRUE(app_->RouteCommand(ID_FILE_LOAD_ANIMATION));
  EXPECT_TRUE(messages_.messages.empty());
  EXPECT_EQ(scene().m_models[0].m_animations.size(), 1u);
}

TEST_F(DocumentTest, ModelFileThatRunsOutOfMemoryOpensAsNoModel) {
  const std::string model = CopyModel(kCubes);
  int failures = 0;
  for (size_t from : {size_t{4} << 10, size_t{16} << 10, size_t{64} << 10}) {
    SCOPED_TRACE(from);
    fbxtest::FailAllocationsFrom(from);
    const bool opened = doc().OnOpenDocument(model);
    const bool failed = fbxtest::StopFailingAllocations();
    ASSERT_TRUE(opened);
    if (!failed) continue;
    ++failures;
    // Whether the reader or a later step met the end, nothing of the file
    // is kept, and one message says so: the model file's report when the
    // reader met it, the framework's open message after the reader.
    EXPECT_TRUE(scene().m_models.empty());
    EXPECT_TRUE(scene().m_materials.empty());
    ASSERT_EQ(messages_.Texts().size(), 1u);
    EXPECT_TRUE(IsOutOfMemoryReport(messages_.Texts()[0])) << messages_.Texts()[0];
    messages_.messages.clear();
  }
  EXPECT_GT(failures, 0);
  ASSERT_TRUE(doc().OnOpenDocument(model));
  EXPECT_EQ(scene().m_models.size(), 4u);
}

// Each allocation of an open made to fail in turn (a sample of them): when
// the failure falls in the model import, the open goes on without a model,
// and when it falls after the reader (building, smoothing, buffers,
// textures), the framework's open message says so.
TEST_F(DocumentTest, AnOpenFailingAnywhereInTheModelImportGoesOnWithoutAModel) {
  const std::string model = CopyModel(kCubes);
  const long before = fbxtest::AllocationCount();
  ASSERT_TRUE(doc().OnOpenDocument(model));
  const long total = fbxtest::AllocationCount() - before;
  int reported = 0;
  for (long n = 0; n < total; n += 1 + total / 400) {
    messages_.messages.clear();
    fbxtest::FailAllocationAfter(n);
    bool escaped = false;
    try {
      doc().OnOpenDocument(model);
    } catch (const std::bad_alloc&) {
      escaped = true;
    }
    // Later opens allocate a little less than the first one did.
    if (!fbxtest::StopFailingAllocations()) continue;
    if (escaped) {
      // Only the few allocations before the import (the path's extension,
      // its folder, the document's name) and those of the views' update
      // after it, with the model in place, reach the framework's open
      // route; the import itself makes thousands.
      if (scene().m_models.size() != 4u) {
        EXPECT_LT(n, 64);
      }
      continue;
    }
    if (!messages_.messages.empty()) {
      ++reported;
      ASSERT_EQ(messages_.Texts().size(), 1u) << n;
      EXPECT_TRUE(IsOutOfMemoryReport(messages_.Texts()[0])) << n << ": " << messages_.Texts()[0];
    }
    if (scene().m_models.size() != 4u) {
      EXPECT_TRUE(scene().m_models.empty()) << n;
      EXPECT_TRUE(scene().m_materials.empty()) << n;
    }
  }
  EXPECT_GT(reported, 0);
  ASSERT_TRUE(doc().OnOpenDocument(model));
  EXPECT_EQ(scene().m_models.size(), 4u);
}

}  // namespace
}  // namespace document_testing
