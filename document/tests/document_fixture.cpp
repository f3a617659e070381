/*
 * Builds the test environment for document commands: a framework application whose main frame has
 * a view that records hints, plus a scene on an offscreen device installed as the global g_pScene.
 * SetUp saves the current directory and the previous global scene, installs the new scene and its
 * device, then creates the application and its first document; TearDown undoes this in reverse,
 * destroying the application before releasing the device. The helpers copy model files into the
 * test's folder, check the single file-dialog request the document made, and write a document file
 * from a known scene.
 */
#include "document/tests/document_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "platform/framework/document_file.h"
#include "platform/framework/document_template.h"
#include "platform/gpu/result.h"

namespace document_testing {

TestApplication::TestApplication(framework::SettingsStore* settings)
    : framework::Application(settings,
                             framework::ParseDocumentTemplateString(
                                 "Orvane\n\nOrvane\nTavro Orvane Files (*.orvane)\n.orvane\nTavroOrvane.Document\n"
                                 "TavroOrvane.Document"),
                             [] { return std::make_unique<COrvaneDoc>(); }) {}

framework::Frame* TestApplication::CreateMainFrame(framework::Document& document) {
  frame_ = std::make_unique<framework::Frame>();
  view_ = std::make_unique<HintView>();
  // The view is registered with the document so the document's updates reach HintView::OnUpdate.
  document.AddView(*view_);
  frame_->SetActiveView(view_.get());
  return frame_.get();
}

void TestApplication::DestroyMainFrame() {
  // The frame goes first so it never outlives the view it holds as active.
  frame_.reset();
  view_.reset();
}

void DocumentTest::SetUp() {
  previousDirectory_ = CurrentDirectory();
  previousScene_ = g_pScene;
  scene_ = std::make_unique<CVelmora3D>();
  // The scene is installed before the application exists, so the document NewDocument creates
  // finds it through g_pScene.
  g_pScene = scene_.get();
  ASSERT_TRUE(window_.IsValid()) << window_.Error();
  ASSERT_EQ(scene_->InitDevice(&window_), gpu::S_OK);
  app_ = std::make_unique<TestApplication>(&settings_);
  app_->LoadStdProfileSettings(4);
  ASSERT_NE(app_->NewDocument(), nullptr);
  // Hints from creating the first document are cleared, so each test counts only its own.
  hints().clear();
}

void DocumentTest::TearDown() {
  // The application and its document go before the device is released and the previous scene
  // restored.
  app_.reset();
  scene_->ReleaseDevice();
  g_pScene = previousScene_;
  scene_.reset();
  // Commands in the tests may change the current directory; restoring it keeps tests independent.
  std::filesystem::current_path(previousDirectory_);
}

std::string DocumentTest::CurrentDirectory() { return std::filesystem::current_path().string(); }

std::string DocumentTest::CopyModel(const std::string& model, const std::string& name) {
  const std::string target = folder_.File(name.empty() ? model : name);
  // Overwriting lets a test copy the same model to the same name again.
  std::filesystem::copy_file(kModels + model, target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

void DocumentTest::ExpectOneDocumentDialog(bool open, const std::string& defaultExtension, unsigned flags,
                                           const std::string& filter) {
  ASSERT_EQ(files_.requests.size(), 1u);
  const framework::FileDialogRequest& request = files_.requests[0];
  EXPECT_EQ(request.open, open);
  EXPECT_EQ(request.title, "");
  EXPECT_EQ(request.defaultExtension, defaultExtension);
  EXPECT_EQ(request.fileName, "");
  EXPECT_EQ(request.flags, flags);
  EXPECT_EQ(request.filter, filter);
  EXPECT_EQ(request.filterIndex, 1);
  // Cleared so the next check counts only requests made after this one.
  files_.requests.clear();
}

std::string DocumentTest::WriteDocument(const std::string& name, const std::string& model,
                                        const std::vector<std::string>& animations) {
  CVelmora3D& s = scene();
  s.Reset();
  s.m_fbxFileName = model;
  CMaterial first;
  first.SetName("DocMaterialA");
  CMaterial second;
  second.SetName("DocMaterialB");
  s.m_materials = {first, second};
  s.m_animationFiles = animations;
  // A list of its own per animation, so the lists that survive can be told
  // apart: animation k stores {k, k + 10}.
  s.m_animationMaterials.clear();
  for (size_t k = 0; k < animations.size(); ++k)
    s.m_animationMaterials.push_back({static_cast<int>(k), static_cast<int>(k) + 10});
  s.m_smoothingAngle = 45.0f;
  s.m_fpsChoice = 1;
  s.m_distance = -250.0f;
  const std::string path = folder_.File(name);
  EXPECT_TRUE(framework::WriteDocumentFile(path, doc()));
  // The scene is emptied again, so a test reading the file back sees only what the file holds.
  s.Reset();
  s.m_fbxFileName.clear();
  hints().clear();
  return path;
}

}  // namespace document_testing
