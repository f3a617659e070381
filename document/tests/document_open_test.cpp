// Every road into the document's open operation: the document's own Open
// command and the framework's routes, for documents, FBX files and other
// files, with their hints, paths, titles, modified flags and recent files.

#include <filesystem>
#include <functional>

#include "document/tests/document_fixture.h"
#include "fbximport/fbx_loader.h"
#include "platform/framework/command_ids.h"
#include "platform/framework/command_line.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/path_name.h"
#include "platform/gpu/device.h"
#include "res/resource.h"

namespace document_testing {
namespace {

using framework::ScriptedFileDialog;
using Lists = std::vector<std::vector<int>>;
using Names = std::vector<std::string>;

class DocumentOpen : public DocumentTest {
 protected:
  // Runs the document's Open command with the user choosing `path`.
  void OpenCommand(const std::string& path) {
    files_.answers.push_back(ScriptedFileDialog::Choose(path));
    ASSERT_TRUE(app_->RouteCommand(framework::ID_FILE_OPEN));
  }
};

TEST_F(DocumentOpen, OpenCommandShowsItsDialogAndCancelChangesNothing) {
  doc().OnOpenDocument(CopyModel(kCubes));
  hints().clear();
  files_.answers.push_back(ScriptedFileDialog::Cancel());
  ASSERT_TRUE(app_->RouteCommand(framework::ID_FILE_OPEN));

  ExpectOneDocumentDialog(true, "mqo", framework::OFN_HIDEREADONLY,
                          "対応している全ての形式(*.orvane;*.fbx)|*.orvane;*.fbx|Tavro Orvaneファイル(*.orvane)|*.orvane|"
                          "FBXファイル(*.fbx)|*.fbx|");
  EXPECT_EQ(hints(), "");
  EXPECT_EQ(scene().m_models.size(), 4u);
}

// New: the scene emptied and one frame of it drawn at once, "無題" in the
// current directory, hint 0; the loader and the FBX file name stay.
TEST_F(DocumentOpen, NewEmptiesTheSceneDrawsAFrameAndKeepsTheLoader) {
  ASSERT_TRUE(FrameworkOpen(CopyModel(kCubes)));
  const CFbxLoader* loader = doc().m_pLoader.get();
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  scene().m_pDevice->ClearRenderTargetView(scene().m_pRenderTargetView, red);
  std::filesystem::current_path("/");
  doc().SetModifiedFlag(true);
  messages_.answers.push_back(framework::MessageAnswer::No);
  hints().clear();
  ASSERT_TRUE(app_->RouteCommand(framework::ID_FILE_NEW));

  EXPECT_EQ(hints(), "0");
  EXPECT_EQ(doc().GetPathName(), "/無題");
  EXPECT_EQ(doc().GetTitle(), "無題");
  EXPECT_FALSE(doc().IsModified());
  EXPECT_EQ(RecentFiles(), Names{folder_.File(kCubes)});
  EXPECT_TRUE(scene().m_models.empty());
  EXPECT_TRUE(scene().m_materials.empty());
  EXPECT_EQ(scene().m_fbxFileName, kCubes);
  EXPECT_EQ(doc().m_pLoader.get(), loader);
  const std::vector<std::uint8_t> pixels = scene().m_pDevice->ReadPixels(scene().m_pRenderTargetView);
  ASSERT_GE(pixels.size(), 4u);
  EXPECT_EQ(std::vector<int>(pixels.begin(), pixels.begin() + 4), (std::vector<int>{30, 65, 90, 255}));
}

// An FBX file by the Open command and through the framework: the same
// import, different path names, titles, recent files and hints.
TEST_F(DocumentOpen, FbxFileIsUntitledByTheOpenCommandAndNamedThroughTheFramework) {
  struct Case {
    bool framework;
    std::string title;
    std::string hints;
  };
  for (const Case& c : {Case{false, "無題", "2"}, Case{true, kCubes, "20"}}) {
    SCOPED_TRACE(c.framework);
    const std::string path = CopyModel(kCubes);
    std::filesystem::current_path("/");
    doc().SetModifiedFlag(true);
    const CFbxLoader* oldLoader = doc().m_pLoader.get();
    hints().clear();
    messages_.answers.push_back(framework::MessageAnswer::No);  // the framework's save-changes prompt
    if (c.framework) {
      ASSERT_TRUE(FrameworkOpen(path));
    } else {
      OpenCommand(path);
    }

    EXPECT_EQ(hints(), c.hints);
    EXPECT_EQ(doc().GetTitle(), c.title);
    EXPECT_EQ(doc().GetPathName(), folder_.File(c.title));
    EXPECT_EQ(RecentFiles(), c.framework ? Names{path} : Names{});
    // The command asks nothing and keeps the flag; the framework clears it.
    EXPECT_EQ(messages_.messages.size(), c.framework ? 1u : 0u);
    EXPECT_EQ(doc().IsModified(), !c.framework);
    EXPECT_EQ(CurrentDirectory(), folder_.path());
    EXPECT_NE(doc().m_pLoader.get(), oldLoader);
    EXPECT_EQ(scene().m_fbxFileName, kCubes);
    EXPECT_EQ(scene().m_models.size(), 4u);
    ASSERT_EQ(scene().m_materials.size(), 2u);
    for (const CModel& model : scene().m_models) {
      EXPECT_FALSE(model.m_submeshes.empty());
      for (const Submesh& group : model.m_submeshes) EXPECT_NE(group.vertexBuffer, nullptr);
    }
    messages_.messages.clear();
    app_->GetRecentFileList().Remove(0);
  }
}

// Every framework route (command line, dropped file, recent-file entry,
// the framework's own open dialog) prompts, opens, names the document after
// the file and sends hint 2 then the initial update's 0.
TEST_F(DocumentOpen, EveryFrameworkRouteEndsInTheOpenOperation) {
  const std::string path = CopyModel(kCubes, "model.fbx");
  const std::vector<std::function<void()>> routes = {
      [&] { app_->ProcessShellCommand(framework::ParseCommandLine({path})); },
      [&] { app_->OnDropFiles({path}); },
      [&] {
        app_->GetRecentFileList().Add(path);
        app_->RouteCommand(framework::ID_FILE_MRU_FILE1);
      },
      [&] {
        files_.answers.push_back(ScriptedFileDialog::Choose(path));
        app_->OnFileOpen();
      },
  };
  for (size_t i = 0; i < routes.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(app_->NewDocument(), nullptr);
    doc().SetModifiedFlag(true);
    messages_.messages.clear();
    messages_.answers.push_back(framework::MessageAnswer::No);
    hints().clear();
    routes[i]();
    EXPECT_EQ(messages_.Texts(), Names{"無題 への変更を保存しますか?"});
    EXPECT_EQ(hints(), "20");
    EXPECT_EQ(doc().GetPathName(), path);
    EXPECT_EQ(doc().GetTitle(), "model.fbx");
    EXPECT_FALSE(doc().IsModified());
    EXPECT_EQ(RecentFiles(), Names{path});
    EXPECT_EQ(scene().m_models.size(), 4u);
  }
}

// Other extensions: the scene is emptied and the folder changes, the loader
// stays; by the command the path stays too, through the framework the
// document takes the file's path.
TEST_F(DocumentOpen, OtherFilesEmptyTheSceneAndKeepTheLoader) {
  std::filesystem::create_directories(folder_.File("dir.v2"));
  const std::vector<std::string> names = {"notes.mqo", "README", "dir.v2/model", "trailing.", "model.fbx.bak"};
  for (const std::string& name : names) {
    for (const bool throughFramework : {false, true}) {
      SCOPED_TRACE(name + (throughFramework ? " through the framework" : " by the command"));
      doc().OnOpenDocument(CopyModel(kCubes, "start.fbx"));
      const std::string pathBefore = doc().GetPathName();
      const CFbxLoader* loader = doc().m_pLoader.get();
      const std::string path = folder_.File(name);
      WriteFile(path, "not a model");
      std::filesystem::current_path("/");
      hints().clear();

      if (throughFramework) {
        ASSERT_TRUE(FrameworkOpen(path));
      } else {
        OpenCommand(path);
      }

      EXPECT_EQ(hints(), throughFramework ? "20" : "2");
      EXPECT_TRUE(scene().m_models.empty());
      EXPECT_TRUE(scene().m_materials.empty());
      EXPECT_EQ(doc().m_pLoader.get(), loader);
      EXPECT_EQ(scene().m_fbxFileName, "start.fbx");
      EXPECT_EQ(CurrentDirectory(), std::filesystem::path(path).parent_path().string());
      EXPECT_EQ(doc().GetPathName(), throughFramework ? path : pathBefore);
      EXPECT_EQ(doc().GetTitle(), throughFramework ? framework::FileNamePart(path) : "無題");
      EXPECT_TRUE(messages_.messages.empty());
    }
  }
}

// The extension is sought in the whole path and matched without case.
TEST_F(DocumentOpen, ExtensionIsTheTextAfterTheLastDotOfTheWholePath) {
  struct Case {
    std::string path;
    std::string extension;
  };
  for (const Case& c : {Case{"/a/b/model.fbx", "fbx"}, Case{"/a/b.c/model", "c/model"}, Case{"/a/model.", ""},
                        Case{"/a/model", ""}, Case{"C:\\a.b\\model", "b\\model"}, Case{"/a/P.ORVANE", "ORVANE"}}) {
    EXPECT_EQ(DocumentPathExtension(c.path), c.extension) << c.path;
  }

  std::filesystem::create_directories(folder_.File("x.fbx"));
  const std::string inFolder = CopyModel(kCubes, "x.fbx/model");
  ASSERT_TRUE(doc().OnOpenDocument(inFolder));
  EXPECT_TRUE(scene().m_models.empty()) << "a folder's extension is no file type";

  ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kCubes, "MODEL.FBX")));
  EXPECT_EQ(scene().m_models.size(), 4u);
  EXPECT_EQ(scene().m_fbxFileName, "MODEL.FBX");

  const std::string document = WriteDocument("Project.ORVANE", "MODEL.FBX", {});
  ASSERT_TRUE(doc().OnOpenDocument(document));
  EXPECT_EQ(doc().GetPathName(), document);
  EXPECT_EQ(scene().m_materials[0].GetName(), "DocMaterialA");
  EXPECT_EQ(scene().m_models.size(), 4u);
}

// A document with all its files: the archive's settings, the model with the
// document's materials, every animation in stored order with its list.
TEST_F(DocumentOpen, DocumentOpensThroughEitherRouteWithModelAndAnimations) {
  CopyModel(kCubes);
  CopyModel(kMotion50, "walk.fbx");
  CopyModel(kMotion93, "run.fbx");
  CopyModel(kMotion50, "jump.fbx");
  const std::string path = WriteDocument("project.orvane", kCubes, {"walk.fbx", "run.fbx", "jump.fbx"});
  for (const bool throughFramework : {false, true}) {
    SCOPED_TRACE(throughFramework);
    std::filesystem::current_path("/");
    const CFbxLoader* oldLoader = doc().m_pLoader.get();
    app_->GetRecentFileList().Remove(path);
    doc().SetModifiedFlag(true);
    hints().clear();
    messages_.answers.push_back(framework::MessageAnswer::No);
    if (throughFramework) {
      ASSERT_TRUE(FrameworkOpen(path));
    } else {
      OpenCommand(path);
    }

    EXPECT_EQ(hints(), throughFramework ? "20" : "2");
    EXPECT_EQ(doc().GetPathName(), path);
    EXPECT_EQ(doc().GetTitle(), "project.orvane");
    EXPECT_EQ(RecentFiles(), Names{path});
    EXPECT_FALSE(doc().IsModified());
    EXPECT_NE(doc().m_pLoader.get(), oldLoader);
    EXPECT_EQ(CurrentDirectory(), folder_.path());

    EXPECT_EQ(scene().m_smoothingAngle, 45.0f);
    EXPECT_EQ(scene().m_fpsChoice, 1);
    EXPECT_EQ(scene().m_distance, -250.0f);
    ASSERT_EQ(scene().m_materials.size(), 2u);
    EXPECT_EQ(scene().m_materials[1].GetName(), "DocMaterialB");
    ASSERT_EQ(scene().m_models.size(), 4u);
    for (const CModel& model : scene().m_models) EXPECT_EQ(model.m_smoothingAngle, 45.0f);
    EXPECT_EQ(scene().m_animationFiles, (Names{"walk.fbx", "run.fbx", "jump.fbx"}));
    EXPECT_EQ(scene().m_animationMaterials, (Lists{{0, 10}, {1, 11}, {2, 12}}));
    const std::vector<BoneAnimation>& animations = scene().m_models[0].m_animations;
    ASSERT_EQ(animations.size(), 3u);
    EXPECT_EQ(animations[0].name, "walk");
    EXPECT_EQ(animations[1].frames.size(), 93u);
    EXPECT_EQ(animations[2].frames.size(), 50u);
  }
}

TEST_F(DocumentOpen, SecondOfThreeAnimationFilesMissingLeavesTheFirstAndThird) {
  CopyModel(kCubes);
  CopyModel(kMotion50, "walk.fbx");
  CopyModel(kMotion93, "jump.fbx");
  const std::string path = WriteDocument("project.orvane", kCubes, {"walk.fbx", "run.fbx", "jump.fbx"});
  ASSERT_TRUE(FrameworkOpen(path));

  EXPECT_EQ(hints(), "20");
  EXPECT_EQ(scene().m_animationFiles, (Names{"walk.fbx", "jump.fbx"}));
  EXPECT_EQ(scene().m_animationMaterials, (Lists{{0, 10}, {2, 12}}));
  ASSERT_EQ(scene().m_models[0].m_animations.size(), 2u);
  EXPECT_EQ(scene().m_models[0].m_animations[1].name, "jump");
  EXPECT_EQ(scene().m_models[0].m_animations[1].frames.size(), 93u);
  EXPECT_EQ(messages_.Texts(), Names{"アニメーション初期化失敗"});
}

// A document whose model file cannot be read opens with its materials and
// settings, says which file and why, and keeps its animation names and
// material numbers for the next save. With a model that has no material no
// animation can be imported: their names and lists are dropped.
TEST_F(DocumentOpen, DocumentWithoutItsModelSaysWhyAndKeepsItsAnimations) {
  CopyModel(kMotion50, "walk.fbx");
  CopyModel(kNoMaterial);
  struct Case {
    std::string model;
    size_t models;
    std::string message;  // "" for none
    bool animationsKept;
  };
  const Case cases[] = {
      {"missing.fbx", 0, "モデルファイル " + folder_.File("missing.fbx") + " を読み込めませんでした。\nファイルが見つかりません。",
       true},
      {"", 0, "", true},
      {"..", 0, "モデルファイル " + framework::FullPath(folder_.File("..")) + " を読み込めませんでした。\nファイルではありません。",
       true},
      {kNoMaterial, 1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const std::string path = WriteDocument("project.orvane", c.model, {"walk.fbx", "walk.fbx"});
    messages_.messages.clear();
    ASSERT_TRUE(FrameworkOpen(path));

    EXPECT_EQ(hints(), "20");
    EXPECT_EQ(doc().GetTitle(), "project.orvane");
    EXPECT_EQ(scene().m_models.size(), c.models);
    ASSERT_EQ(scene().m_materials.size(), 2u);
    EXPECT_EQ(scene().m_materials[0].GetName(), "DocMaterialA");
    EXPECT_EQ(scene().m_smoothingAngle, 45.0f);
    EXPECT_EQ(scene().m_distance, -250.0f);
    EXPECT_EQ(scene().m_animationFiles, c.animationsKept ? (Names{"walk.fbx", "walk.fbx"}) : Names{});
    EXPECT_EQ(scene().m_animationMaterials, c.animationsKept ? (Lists{{0, 10}, {1, 11}}) : Lists{});
    EXPECT_EQ(messages_.Texts(), c.message.empty() ? Names{} : Names{c.message});
  }
}

// Saved without its model, the document loses nothing: with the model file
// back in place everything opens again.
TEST_F(DocumentOpen, ADocumentSavedWhileItsModelWasMissingOpensWholeWithTheModelBack) {
  CopyModel(kMotion50, "walk.fbx");
  CopyModel(kMotion93, "run.fbx");
  const std::string path = WriteDocument("project.orvane", kCubes, {"walk.fbx", "run.fbx"});
  ASSERT_TRUE(FrameworkOpen(path));
  ASSERT_EQ(messages_.messages.size(), 1u);
  ASSERT_TRUE(doc().OnSaveDocument(path));

  CopyModel(kCubes);
  ASSERT_TRUE(FrameworkOpen(path));
  EXPECT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(scene().m_models.size(), 4u);
  EXPECT_EQ(scene().m_animationFiles, (Names{"walk.fbx", "run.fbx"}));
  EXPECT_EQ(scene().m_animationMaterials, (Lists{{0, 10}, {1, 11}}));
  ASSERT_EQ(scene().m_models[0].m_animations.size(), 2u);
  EXPECT_EQ(scene().m_models[0].m_animations[1].frames.size(), 93u);
}

// An FBX file that cannot be read opens as the empty scene it gives, under
// its name, with one message that names it and says why; one read in part
// keeps what could be read, and a damaged one of which no mesh and no
// material could be read counts as not read.
TEST_F(DocumentOpen, AnFbxFileThatCannotBeReadIsReportedWithTheReason) {
  std::filesystem::create_directories(folder_.File("folder.fbx"));
  WriteFile(folder_.File("notes.fbx"), "These are my notes, not a model.\n");
  WriteFile(folder_.File("new.fbx"), "; FBX 8.0.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 8000\n}\n");
  std::string header = ReadFile(kModels + "box.fbx");
  WriteFile(folder_.File("half.fbx"), header.substr(0, header.size() / 2));
  header[23] = '\xB8';  // version 3000
  header[24] = '\x0B';
  WriteFile(folder_.File("old.fbx"), header);
  const std::string spider = ReadFile(kModels + "spider.fbx");  // 123,292 bytes
  WriteFile(folder_.File("start.fbx"), spider.substr(0, 40000));
  WriteFile(folder_.File("most.fbx"), spider.substr(0, 123000));
  struct Case {
    std::string name;
    std::string message;
    size_t models;
  };
  const std::string cannot = " を読み込めませんでした。\n";
  const std::string damaged = "ファイルが壊れています。";
  const Case cases[] = {
      {"gone.fbx", cannot + "ファイルが見つかりません。", 0},
      {"folder.fbx", cannot + "ファイルではありません。", 0},
      {"notes.fbx", cannot + "FBX ファイルではありません。", 0},
      {"old.fbx", cannot + "このバージョンまたは形式の FBX ファイルには対応していません。", 0},
      {"new.fbx", cannot + "このバージョンまたは形式の FBX ファイルには対応していません。", 0},
      {"half.fbx", cannot + damaged, 0},
      {"start.fbx", cannot + damaged, 0},
      {"most.fbx", " は一部しか読み込めませんでした。\n" + damaged, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_.File(c.name);
    messages_.messages.clear();
    hints().clear();
    ASSERT_TRUE(FrameworkOpen(path));
    EXPECT_EQ(hints(), "20");
    EXPECT_EQ(doc().GetTitle(), c.name);
    EXPECT_EQ(scene().m_fbxFileName, c.name);
    EXPECT_EQ(scene().m_models.size(), c.models);
    EXPECT_EQ(scene().m_materials.empty(), c.models == 0);
    EXPECT_EQ(messages_.Texts(), Names{"モデルファイル " + path + c.message});
  }
  messages_.messages.clear();
  ASSERT_TRUE(FrameworkOpen(CopyModel(kCubes)));
  EXPECT_TRUE(messages_.messages.empty()) << "a file read whole is not reported";
}

// An empty document reads nothing: the scene keeps its defaults and the FBX
// file name it held, and that model is looked for in the new folder.
TEST_F(DocumentOpen, EmptyDocumentKeepsTheFbxFileNameAndLooksForItInItsFolder) {
  const std::string empty = folder_.File("empty.orvane");
  WriteFile(empty, "");
  for (const bool modelThere : {false, true}) {
    SCOPED_TRACE(modelThere);
    std::filesystem::remove(folder_.File(kCubes));
    ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kCubes)));
    if (!modelThere) std::filesystem::remove(folder_.File(kCubes));
    scene().m_distance = -5.0f;
    hints().clear();

    ASSERT_TRUE(FrameworkOpen(empty));
    EXPECT_EQ(hints(), "20");
    EXPECT_EQ(doc().GetTitle(), "empty.orvane");
    EXPECT_FALSE(doc().IsModified());
    EXPECT_EQ(scene().m_fbxFileName, kCubes);
    EXPECT_EQ(scene().m_distance, -1000.0f);
    EXPECT_EQ(scene().m_models.size(), modelThere ? 4u : 0u);
    EXPECT_EQ(messages_.messages.size(), modelThere ? 0u : 1u);
    messages_.messages.clear();
    // Kept from before, not read from an archive: the model's materials.
    EXPECT_EQ(scene().m_materials.size(), 0u);
  }
}

// A broken archive: the framework's message and false; by the command
// nothing further happens, through the framework a new document starts and
// a recent-file entry that failed is removed.
TEST_F(DocumentOpen, BrokenDocumentFailsWithTheFrameworksMessage) {
  const std::string good = WriteDocument("good.orvane", "", {});
  std::string bytes = ReadFile(good);
  const std::string broken = folder_.File("broken.orvane");
  WriteFile(broken, bytes.substr(0, bytes.size() - 3));

  ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kCubes)));
  const CFbxLoader* loader = doc().m_pLoader.get();
  hints().clear();
  OpenCommand(broken);
  EXPECT_EQ(messages_.Texts(), Names{"予期しないファイル形式です。"});
  EXPECT_EQ(hints(), "");
  EXPECT_EQ(doc().m_pLoader.get(), loader);
  EXPECT_EQ(doc().GetTitle(), "無題");
  EXPECT_TRUE(doc().IsModified()) << "the read that failed part-way set it";

  // Through the recent-file list: the prompt is answered No, the read fails,
  // the framework starts afresh and forgets the entry.
  app_->GetRecentFileList().Add(good);
  app_->GetRecentFileList().Add(broken);
  messages_.messages.clear();
  messages_.answers.push_back(framework::MessageAnswer::No);
  doc().OnOpenDocument(CopyModel(kCubes));
  hints().clear();
  ASSERT_TRUE(app_->RouteCommand(framework::ID_FILE_MRU_FILE1));
  EXPECT_EQ(messages_.messages.size(), 2u);
  EXPECT_EQ(RecentFiles(), Names{good});
  EXPECT_EQ(doc().GetTitle(), "無題");
  EXPECT_FALSE(doc().IsModified());
  EXPECT_TRUE(scene().m_models.empty());
  EXPECT_EQ(hints(), "") << "the new document gets no initial update";

  // A file that cannot be opened at all leaves the flag as it was.
  doc().SetModifiedFlag(false);
  EXPECT_FALSE(FrameworkOpen(folder_.File("absent.orvane")));
  EXPECT_FALSE(doc().IsModified());
}

// The framework's prompt before an open: Cancel abandons it and keeps the
// recent-file entry.
TEST_F(DocumentOpen, CancelledPromptAbandonsTheOpenAndKeepsTheRecentEntry) {
  const std::string path = CopyModel(kCubes);
  app_->GetRecentFileList().Add(path);
  ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kMotion50, "other.fbx")));
  doc().SetModifiedFlag(true);
  hints().clear();
  messages_.answers.push_back(framework::MessageAnswer::Cancel);
  ASSERT_TRUE(app_->RouteCommand(framework::ID_FILE_MRU_FILE1));

  EXPECT_EQ(messages_.Texts(), Names{"無題 への変更を保存しますか?"});
  EXPECT_EQ(RecentFiles(), Names{path});
  EXPECT_EQ(scene().m_fbxFileName, "other.fbx");
  EXPECT_TRUE(doc().IsModified());
  EXPECT_EQ(hints(), "");
}

// A motion file holding nothing but a take of `frames` frames of 1/60 s.
std::string TakeOnly(int64_t frames) {
  return "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
         "Objects:  {\n\tAnimationStack: 60, \"AnimStack::long\", \"\" {\n\t\tProperties70:  {\n"
         "\t\t\tP: \"LocalStop\", \"KTime\", \"Time\", \"\"," +
         std::to_string(frames * 769769300) + "\n\t\t}\n\t}\n}\n";
}

// A small document can name takes far too long to keep, or one long take
// many times: each is refused at once with the import's message. Refused
// for their size, they are not lost: their names and material numbers move
// after those of the animations that loaded.
TEST_F(DocumentOpen, TakesTooLongToKeepAreRefusedAndKeptAfterTheLoadedOnes) {
  CopyModel(kCubes);
  CopyModel(kMotion50, "walk.fbx");
  // The four cubes have no bones: 32,928 bytes a frame, so 65,217 frames
  // fit the limit of 2 GiB.
  WriteFile(folder_.File("huge.fbx"), TakeOnly(33554431));
  WriteFile(folder_.File("long.fbx"), TakeOnly(65218));
  Names names(40, "long.fbx");
  names.insert(names.begin(), "huge.fbx");
  names.push_back("walk.fbx");
  ASSERT_TRUE(FrameworkOpen(WriteDocument("project.orvane", kCubes, names)));

  Names kept = names;
  kept.pop_back();
  kept.insert(kept.begin(), "walk.fbx");
  EXPECT_EQ(scene().m_animationFiles, kept);
  Lists lists{{41, 51}};
  for (int k = 0; k < 41; ++k) lists.push_back({k, k + 10});
  EXPECT_EQ(scene().m_animationMaterials, lists);
  ASSERT_EQ(scene().m_models[0].m_animations.size(), 1u);
  EXPECT_EQ(scene().m_models[0].m_animations[0].frames.size(), 50u);
  EXPECT_EQ(messages_.Texts(), Names(41, "アニメーション読み込み失敗"));
}

// A motion file of a take of `frames` frames of 1/60 s that places the
// cubes' node "Cube2", so that every frame has work.
std::string TakeOfCube2(int64_t frames) {
  return "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
         "Objects:  {\n\tModel: 1, \"Model::Cube2\", \"Mesh\" {\n\t}\n"
         "\tAnimationStack: 60, \"AnimStack::take\", \"\" {\n\t\tProperties70:  {\n"
         "\t\t\tP: \"LocalStop\", \"KTime\", \"Time\", \"\"," +
         std::to_string(frames * 769769300) + "\n\t\t}\n\t}\n}\nConnections:  {\n\tC: \"OO\",1,0\n}\n";
}

// The motion files of one open share one budget of work: a file past what
// the files before it left is refused with the import's message and kept
// after the loaded ones, as a take too long to keep is; a later file that
// fits what is left still loads. The budget here is a few short takes'
// work; the open's own is what real takes filling the frames' byte limit
// take (see AnimationImportOfRealTakes).
TEST_F(DocumentOpen, MotionFilesPastTheWorkTheOpensOthersLeaveAreRefusedAndKept) {
  CopyModel(kCubes);
  WriteFile(folder_.File("one.fbx"), TakeOfCube2(600));
  WriteFile(folder_.File("two.fbx"), TakeOfCube2(1200));
  ASSERT_TRUE(FrameworkOpen(WriteDocument("one.orvane", kCubes, {"one.fbx"})));
  const uint64_t one = doc().m_pLoader->m_animationWork;
  ASSERT_GT(one, 0u);
  ASSERT_TRUE(FrameworkOpen(WriteDocument("project.orvane", kCubes, {})));

  // As the open would find them: five names, each with its list.
  const Names names{"two.fbx", "two.fbx", "two.fbx", "one.fbx", "one.fbx"};
  scene().m_animationFiles = names;
  scene().m_animationMaterials = {{0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}};
  // Half a file to spare for what the open charges besides sampling.
  ImportDocumentAnimations(*doc().m_pLoader, 5 * one + one / 2);

  EXPECT_EQ(scene().m_animationFiles, (Names{"two.fbx", "two.fbx", "one.fbx", "two.fbx", "one.fbx"}));
  EXPECT_EQ(scene().m_animationMaterials, (Lists{{0, 10}, {1, 11}, {3, 13}, {2, 12}, {4, 14}}));
  const std::vector<BoneAnimation>& animations = scene().m_models[0].m_animations;
  ASSERT_EQ(animations.size(), 3u);
  EXPECT_EQ(animations[1].frames.size(), 1200u);
  EXPECT_EQ(animations[2].frames.size(), 600u);
  EXPECT_EQ(messages_.Texts(), Names(2, "アニメーション読み込み失敗"));
}

// A document that names one motion file over and over makes the open read
// it each time: every reading after the first is charged by the file's
// bytes against the open's work, so that such a document is refused after
// a few readings, not read for hours, and every name is kept.
TEST_F(DocumentOpen, EachReadingOfAFileNamedAgainIsChargedAgainstTheOpensWork) {
  CopyModel(kCubes);
  // A take of one frame and a comment of 80 KB.
  WriteFile(folder_.File("one.fbx"), TakeOfCube2(1) + ";" + std::string(80000, 'x') + "\n");
  ASSERT_TRUE(FrameworkOpen(WriteDocument("one.orvane", kCubes, {"one.fbx"})));
  const uint64_t one = doc().m_pLoader->m_animationWork;
  ASSERT_TRUE(FrameworkOpen(WriteDocument("project.orvane", kCubes, {})));

  // Work to sample all fifty, and to read the file again about five times.
  const Names names(50, "one.fbx");
  scene().m_animationFiles = names;
  scene().m_animationMaterials = {};
  ImportDocumentAnimations(*doc().m_pLoader, 50 * one + 5 * 80000 / 8);

  const size_t loaded = scene().m_models[0].m_animations.size();
  EXPECT_GE(loaded, 4u);
  EXPECT_LE(loaded, 6u);
  EXPECT_EQ(scene().m_animationFiles, names);
  EXPECT_EQ(messages_.Texts(), Names(50 - loaded, "アニメーション読み込み失敗"));
}

// An animation refused for its size stays in the document through a save
// and is back, after the others, once it can be loaded; a motion file that
// is missing is dropped.
TEST_F(DocumentOpen, AnAnimationRefusedForItsSizeIsSavedWithItsMaterialNumbers) {
  CopyModel(kCubes);
  CopyModel(kMotion50, "walk.fbx");
  CopyModel(kMotion93, "run.fbx");
  WriteFile(folder_.File("long.fbx"), TakeOnly(33554431));
  const std::string path = WriteDocument("project.orvane", kCubes, {"walk.fbx", "long.fbx", "gone.fbx", "run.fbx"});
  ASSERT_TRUE(FrameworkOpen(path));
  EXPECT_EQ(scene().m_animationFiles, (Names{"walk.fbx", "run.fbx", "long.fbx"}));
  EXPECT_EQ(scene().m_animationMaterials, (Lists{{0, 10}, {3, 13}, {1, 11}}));
  ASSERT_TRUE(doc().OnSaveDocument(path));

  // A motion loaded now goes before the kept name; the kept list stays.
  files_.answers.push_back(framework::ScriptedFileDialog::Choose(folder_.File("walk.fbx")));
  ASSERT_TRUE(app_->RouteCommand(ID_FILE_LOAD_ANIMATION));
  EXPECT_EQ(scene().m_animationFiles, (Names{"walk.fbx", "run.fbx", "walk.fbx", "long.fbx"}));
  EXPECT_EQ(scene().m_animationMaterials, (Lists{{0, 10}, {3, 13}, {0, 1}, {1, 11}}));

  ASSERT_TRUE(FrameworkOpen(path));
  EXPECT_EQ(scene().m_animationFiles, (Names{"walk.fbx", "run.fbx", "long.fbx"}));
  EXPECT_EQ(scene().m_animationMaterials, (Lists{{0, 10}, {3, 13}, {1, 11}}));

  // With a take that fits, the animation is back, last.
  WriteFile(folder_.File("long.fbx"), TakeOnly(120));
  ASSERT_TRUE(FrameworkOpen(path));
  EXPECT_EQ(scene().m_animationFiles, (Names{"walk.fbx", "run.fbx", "long.fbx"}));
  EXPECT_EQ(scene().m_animationMaterials, (Lists{{0, 10}, {3, 13}, {1, 11}}));
  ASSERT_EQ(scene().m_models[0].m_animations.size(), 3u);
  EXPECT_EQ(scene().m_models[0].m_animations[2].name, "long");
  EXPECT_EQ(scene().m_models[0].m_animations[2].frames.size(), 120u);
}

}  // namespace
}  // namespace document_testing
