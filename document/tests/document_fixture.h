#pragma once
// The document on the framework's single-document application with scripted
// user-interface services, a scene with its graphics objects on an offscreen
// context, a view that records the hints it is told, and a folder of the
// test's own that real FBX files are copied into.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/orvane_doc.h"
#include "document/tests/test_scenes.h"
#include "platform/framework/application.h"
#include "platform/framework/dialog.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/frame.h"
#include "platform/framework/message_box.h"
#include "platform/framework/settings_store.h"
#include "platform/framework/view.h"
#include "platform/gpu/window.h"
#include "scene/velmora3d.h"

namespace document_testing {

// Real FBX files (Debian's assimp-testmodels).
inline const std::string kModels = "/usr/share/assimp/models/FBX/";
// Four meshes and two materials.
inline const std::string kCubes = "cubes_with_names.fbx";
// Motion files: a take of 50 frames, and one of 93.
inline const std::string kMotion50 = "animation_with_skeleton.fbx";
inline const std::string kMotion93 = "huesitos.fbx";
// A mesh without any material.
inline const std::string kNoMaterial = "boxWithCompressedCTypeArray.FBX";

// Appends every hint it is told, as digits: "20" is hint 2 then hint 0.
class HintView : public framework::View {
 public:
  void OnUpdate(framework::View*, long hint) override { hints += std::to_string(hint); }
  std::string hints;
};

class TestApplication : public framework::Application {
 public:
  explicit TestApplication(framework::SettingsStore* settings);
  HintView* view() const { return view_.get(); }

 protected:
  framework::Frame* CreateMainFrame(framework::Document& document) override;
  void DestroyMainFrame() override;

 private:
  std::unique_ptr<framework::Frame> frame_;
  std::unique_ptr<HintView> view_;
};

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  COrvaneDoc& doc() { return *static_cast<COrvaneDoc*>(app_->GetDocument()); }
  CVelmora3D& scene() { return *g_pScene; }
  std::string& hints() { return app_->view()->hints; }
  std::vector<std::string> RecentFiles() const { return app_->GetRecentFileList().GetEntries(); }
  static std::string CurrentDirectory();

  // Copies assimp's `model` into the test's folder as `name` (default: its
  // own name) and gives the copy's path.
  std::string CopyModel(const std::string& model, const std::string& name = "");
  // Checks that exactly one file dialog was asked for since the requests
  // were last cleared, as the document's own dialogs ask: no title, no
  // initial file name, the first filter selected; then clears them.
  void ExpectOneDocumentDialog(bool open, const std::string& defaultExtension, unsigned flags,
                               const std::string& filter);
  // Opens `path` through the framework and gives whether it succeeded.
  bool FrameworkOpen(const std::string& path) { return app_->OpenDocumentFile(path) != nullptr; }
  // Writes a document `name` into the test's folder that names `model` and
  // `animations` (animation k with the material numbers {k, k + 10}), with
  // two materials "DocMaterialA" and "DocMaterialB", smoothing angle 45,
  // frame-rate choice 1 and camera distance -250. Gives its path; the scene
  // is reset afterwards, its FBX file name emptied and the hints cleared.
  std::string WriteDocument(const std::string& name, const std::string& model,
                            const std::vector<std::string>& animations);

  framework::RecordingMessageBox messages_;
  framework::ScriptedFileDialog files_;
  framework::ScriptedDialogs dialogs_;
  framework::MemorySettingsStore settings_;
  TempFolder folder_;
  gpu::OffscreenWindow window_;
  std::unique_ptr<CVelmora3D> scene_;
  std::unique_ptr<TestApplication> app_;

 private:
  CVelmora3D* previousScene_ = nullptr;
  std::string previousDirectory_;
};

}  // namespace document_testing
