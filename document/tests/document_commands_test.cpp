// Load animation, AssignAllMaterials, the settings command with the settings
// dialog's data exchange, and the step that ends every content change.

#include <array>
#include <filesystem>

#include "document/setting_dialog.h"
#include "document/tests/document_fixture.h"
#include "platform/framework/command_ids.h"
#include "platform/framework/file_dialog.h"
#include "res/resource.h"

namespace document_testing {
namespace {

using framework::ScriptedFileDialog;
using Lists = std::vector<std::vector<int>>;
using Names = std::vector<std::string>;

class LoadAnimation : public DocumentTest {
 protected:
  // Queues the file the scripted dialog will return, then routes the command; the ASSERT checks
  // only that the command was handled.
  void Load(const std::string& path) {
    files_.answers.push_back(ScriptedFileDialog::Choose(path));
    ASSERT_TRUE(app_->RouteCommand(ID_FILE_LOAD_ANIMATION));
  }
};

TEST_F(LoadAnimation, SameFileTwiceGivesTwoAnimationsWithTheirOwnLists) {
  ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kCubes)));
  std::filesystem::create_directories(folder_.File("motions"));
  // The motion sits in a subfolder so that the check of the current directory below can tell
  // folders apart.
  const std::string motion = CopyModel(kMotion50, "motions/walk.fbx");
  // The flag is set beforehand; the load must keep it, as the content-change test describes.
  doc().SetModifiedFlag(true);
  hints().clear();
  Load(motion);
  ExpectOneDocumentDialog(true, "fbx", framework::OFN_HIDEREADONLY, "FBXモーションファイル(*.fbx)|*.fbx|");
  Load(motion);

  // Each of the two loads sends hint 1 once.
  EXPECT_EQ(hints(), "11");
  EXPECT_TRUE(doc().IsModified());
  EXPECT_EQ(CurrentDirectory(), folder_.path()) << "the motion file's folder is not kept";
  EXPECT_EQ(scene().m_animationFiles, (Names{"walk.fbx", "walk.fbx"}));
  // Both animations get the full list of the model's two materials.
  EXPECT_EQ(scene().m_animationMaterials, (Lists{{0, 1}, {0, 1}}));
  for (const CModel& model : scene().m_models) {
    ASSERT_EQ(model.m_animations.size(), 2u);
    EXPECT_EQ(model.m_animations[1].frames.size(), 50u);
  }
  EXPECT_EQ(scene().m_models[0].m_animations[0].name, "walk");
  // The second take of the same file gets a distinct name, walk0.
  EXPECT_EQ(scene().m_models[0].m_animations[1].name, "walk0");
  EXPECT_TRUE(messages_.messages.empty());
}

// New and an open of another file keep the loader: the import succeeds
// without a model, the name is appended, there are no lists to assign.
TEST_F(LoadAnimation, AfterNewOrAnotherFileTheKeptLoaderStillAcceptsAMotion) {
  const std::string motion = CopyModel(kMotion50, "walk.fbx");
  const std::string other = folder_.File("notes.txt");
  WriteFile(other, "text");
  for (const bool useNew : {true, false}) {
    SCOPED_TRACE(useNew);
    ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kCubes)));
    if (useNew) {
      // New reuses the same document object, so doc() is still valid.
      ASSERT_NE(app_->NewDocument(), nullptr);
    } else {
      ASSERT_TRUE(doc().OnOpenDocument(other));
    }
    hints().clear();
    Load(motion);
    EXPECT_EQ(hints(), "1");
    EXPECT_EQ(scene().m_animationFiles, Names{"walk.fbx"});
    // Without a model there are no lists to assign.
    EXPECT_TRUE(scene().m_animationMaterials.empty());
    EXPECT_TRUE(scene().m_models.empty());
  }
}

TEST_F(LoadAnimation, FailedOrCancelledLoadChangesNothing) {
  // The first loader holds no model file: refused without a message.
  Load(CopyModel(kMotion50, "walk.fbx"));
  EXPECT_TRUE(messages_.messages.empty());

  ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kCubes)));
  hints().clear();
  Load(folder_.File("absent.fbx"));
  EXPECT_EQ(messages_.Texts(), Names{"アニメーション初期化失敗"});
  // No answer is queued, so the scripted dialog cancels.
  ASSERT_TRUE(app_->RouteCommand(ID_FILE_LOAD_ANIMATION));  // cancelled
  EXPECT_EQ(hints(), "");
  EXPECT_TRUE(scene().m_animationFiles.empty());
  EXPECT_TRUE(scene().m_models[0].m_animations.empty());
}

TEST_F(LoadAnimation, AssignAllMaterialsFitsTheListsToTheFirstModel) {
  struct Case {
    int animations;  // -1: no model
    Lists before;
    Lists after;
    size_t names = 0;  // animation file names; those beyond the animations were kept by an open
  };
  // With three materials the full list is {0, 1, 2}; with a model, the list at position animations
  // - 1 becomes it and those before keep theirs; without a model the lists stay as they were; with
  // no animations they are emptied.
  const std::vector<Case> cases = {
      {-1, {{5}}, {{5}}},
      {3, {{5}}, {{5}, {}, {0, 1, 2}}},
      {1, {{5}, {6}, {7}}, {{0, 1, 2}}},
      {0, {{5}, {6}}, {}},
      {2, {{5}, {6, 6, 6, 6}}, {{5}, {0, 1, 2}}},
      {2, {{5}, {8}, {9}}, {{5}, {0, 1, 2}, {8}, {9}}, 4},
      {2, {{5}, {8}, {9}}, {{5}, {0, 1, 2}, {8}}, 3},
      {3, {{5}, {8}}, {{5}, {8}, {0, 1, 2}}, 5},
  };
  for (const Case& c : cases) {
    scene().Reset();
    scene().m_materials.resize(3);
    if (c.animations >= 0) {
      // Two models, but only the first gets animations.
      scene().m_models.resize(2);
      scene().m_models[0].m_animations.resize(static_cast<size_t>(c.animations));
    }
    scene().m_animationFiles.resize(c.names, "walk.fbx");
    scene().m_animationMaterials = c.before;
    AssignAllMaterials();
    EXPECT_EQ(scene().m_animationMaterials, c.after) << c.animations;
  }
}

using Normals = std::vector<std::array<float, 3>>;

// The corner normals of every face of every model.
Normals CornerNormals(const CVelmora3D& scene) {
  Normals normals;
  // Models, faces and corners in order, so two scenes compare position by position.
  for (const CModel& model : scene.m_models)
    for (const CFace& face : model.m_faces)
      for (const NormalRecord& corner : face.m_cornerNormals)
        normals.push_back({corner.normal.x, corner.normal.y, corner.normal.z});
  return normals;
}

class Settings : public DocumentTest {
 protected:
  // Plays the user: records what the dialog showed, enters `text` and checks
  // button `button`, then presses OK (`ok`) or Cancel.
  void Answer(std::string text, int button, bool ok) {
    // The scripted dialog service runs this when the settings dialog is shown; its return value is
    // the dialog's result.
    dialogs_.answers.push_back([this, text, button, ok](framework::Dialog& dialog) {
      auto& settings = dynamic_cast<CSettingDialog&>(dialog);
      SettingDialogControls controls;
      EXPECT_TRUE(settings.DoDataExchange(controls, false));
      shown_ = controls;
      controls.angleText = text;
      controls.checkedButton = button;
      if (!ok) return framework::IDCANCEL;
      // A refused save is answered with Cancel here, so a bad text cannot reach the scene.
      return settings.DoDataExchange(controls, true) ? framework::IDOK : framework::IDCANCEL;
    });
  }
  SettingDialogControls shown_;
};

TEST_F(Settings, OkAppliesTheAngleToEveryModelAndRearmsWithHintOne) {
  ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kCubes)));
  const Normals before = CornerNormals(scene());
  // What smoothing at 100 degrees gives, worked out on copies.
  CVelmora3D expected;
  // The model is copied by value so smoothing the copy leaves the scene untouched.
  for (CModel model : scene().m_models) {
    model.m_submeshes.clear();  // the copies share the buffers; they must not release them
    model.m_smoothingAngle = 100.0f;
    model.SmoothNormals();
    expected.m_models.push_back(model);
  }
  // Buffers released first, so the non-null vertex buffers checked below prove the command rebuilt
  // them.
  for (CModel& model : scene().m_models) model.ReleaseBuffers();
  // The flag stays false after OK: the settings command keeps it as it was.
  doc().SetModifiedFlag(false);
  hints().clear();
  Answer("100", 1, true);
  ASSERT_TRUE(app_->RouteCommand(ID_SETTINGS));

  EXPECT_EQ(dialogs_.shownTemplates, std::vector<int>{313});
  // The shown text and button come from the scene's defaults 89.5 and 0.
  EXPECT_EQ(shown_.angleText, "89.5");
  EXPECT_EQ(shown_.checkedButton, 0);
  EXPECT_EQ(scene().m_smoothingAngle, 100.0f);
  EXPECT_EQ(scene().m_fpsChoice, 1);
  EXPECT_EQ(hints(), "1");
  EXPECT_FALSE(doc().IsModified());
  EXPECT_EQ(CornerNormals(scene()), CornerNormals(expected));
  EXPECT_NE(CornerNormals(scene()), before);
  for (const CModel& model : scene().m_models) {
    EXPECT_EQ(model.m_smoothingAngle, 100.0f);
    ASSERT_FALSE(model.m_submeshes.empty());
    for (const Submesh& group : model.m_submeshes) EXPECT_NE(group.vertexBuffer, nullptr);
  }
}

// Confirming unchanged values still smooths and rebuilds every model.
TEST_F(Settings, OkWithoutChangeStillSmoothsAndRebuilds) {
  ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kCubes)));
  const Normals smoothed = CornerNormals(scene());
  // Zeroing every corner normal shows that confirming unchanged values still recomputes them.
  for (CModel& model : scene().m_models) {
    model.ReleaseBuffers();
    for (CFace& face : model.m_faces)
      for (NormalRecord& corner : face.m_cornerNormals) corner.normal = {0, 0, 0};
  }
  hints().clear();
  Answer("89.5", 0, true);
  doc().OnSettings();
  EXPECT_EQ(hints(), "1");
  EXPECT_EQ(CornerNormals(scene()), smoothed);
  for (const CModel& model : scene().m_models)
    for (const Submesh& group : model.m_submeshes) EXPECT_NE(group.vertexBuffer, nullptr);
}

TEST_F(Settings, WithoutModelsOnlyTheSceneValuesChange) {
  // There are no models, so only the scene's two values and the hint can change.
  Answer("-12.25", 1, true);
  doc().OnSettings();
  EXPECT_EQ(scene().m_smoothingAngle, -12.25f);
  EXPECT_EQ(scene().m_fpsChoice, 1);
  EXPECT_EQ(hints(), "1");
}

// A stored choice other than 0 or 1 checks no button, and confirming keeps
// none checked: -1.
TEST_F(Settings, StoredChoiceFiveShowsNoButtonAndConfirmsAsMinusOne) {
  scene().m_fpsChoice = 5;
  // -1 leaves no button checked when OK is pressed.
  Answer("89.5", -1, true);
  doc().OnSettings();
  EXPECT_EQ(shown_.checkedButton, -1);
  EXPECT_EQ(scene().m_fpsChoice, -1);
}

TEST_F(Settings, CancelChangesNothing) {
  ASSERT_TRUE(doc().OnOpenDocument(CopyModel(kCubes)));
  const Normals before = CornerNormals(scene());
  hints().clear();
  // Cancel is pressed after editing, so neither the scene nor the models may take the edited
  // values.
  Answer("10", 1, false);
  doc().OnSettings();
  EXPECT_EQ(scene().m_smoothingAngle, 89.5f);
  EXPECT_EQ(scene().m_fpsChoice, 0);
  EXPECT_EQ(CornerNormals(scene()), before);
  for (const CModel& model : scene().m_models) EXPECT_EQ(model.m_smoothingAngle, 89.5f);
  EXPECT_EQ(hints(), "");
}

// Showing: "%.*g" at precision 6; reading: the leading number, or the
// message and the dialog stays open.
TEST(SettingDialogExchange, AngleIsShownWithSixDigitsAndReadFromTheLeadingNumber) {
  struct Shown {
    float angle;
    std::string text;
  };
  // "%g" at precision 6 switches to exponent form from 1e6 up, so 1e7 shows as 1e+07 and 123456789
  // rounds to 1.23457e+08; -0.0 keeps its sign.
  for (const Shown& c : {Shown{89.5f, "89.5"}, Shown{1.0f / 3.0f, "0.333333"}, Shown{1e7f, "1e+07"},
                         Shown{123456789.0f, "1.23457e+08"}, Shown{-0.0f, "-0"}, Shown{0.1f, "0.1"}}) {
    CSettingDialog dialog;
    dialog.m_smoothingAngle = c.angle;
    SettingDialogControls controls;
    EXPECT_TRUE(dialog.DoDataExchange(controls, false));
    EXPECT_EQ(controls.angleText, c.text);
  }

  struct Read {
    std::string text;
    bool ok;
    float angle;
  };
  // 1e-50 underflows to 0 and is accepted; 1e39 exceeds a float and is refused, as are inf and
  // nan.
  const std::vector<Read> reads = {
      {"12.5abc", true, 12.5f}, {"  -3", true, -3.0f}, {"+.5", true, 0.5f},   {"1e2", true, 100.0f},
      {"1e-50", true, 0.0f},    {"0.1", true, 0.1f},   {"abc", false, 0.0f},  {"", false, 0.0f},
      {".", false, 0.0f},       {"-", false, 0.0f},    {"inf", false, 0.0f},  {"nan", false, 0.0f},
      {"1e39", false, 0.0f},    {"\t7 degrees", true, 7.0f},
  };
  for (const Read& c : reads) {
    SCOPED_TRACE(c.text);
    framework::RecordingMessageBox messages;
    CSettingDialog dialog;
    dialog.m_smoothingAngle = 42.0f;
    dialog.m_fpsChoice = 0;
    // Button 1 is checked in every read, so the choice changes only when the text is accepted.
    SettingDialogControls controls{c.text, 1};
    EXPECT_EQ(dialog.DoDataExchange(controls, true), c.ok);
    EXPECT_EQ(dialog.m_smoothingAngle, c.ok ? c.angle : 42.0f);
    EXPECT_EQ(dialog.m_fpsChoice, c.ok ? 1 : 0);
    EXPECT_EQ(messages.Texts(), c.ok ? Names{} : Names{"数字を入力してください。"});
  }
}

TEST(SettingDialogExchange, RadioGroupGivesThePositionOfTheCheckedButton) {
  for (const int choice : {0, 1, -1, 2, 5}) {
    CSettingDialog dialog;
    dialog.m_fpsChoice = choice;
    SettingDialogControls controls;
    dialog.DoDataExchange(controls, false);
    // Only 0 and 1 check a button; any other value shows none.
    EXPECT_EQ(controls.checkedButton, choice == 0 || choice == 1 ? choice : -1);
    controls.angleText = "1";
    ASSERT_TRUE(dialog.DoDataExchange(controls, true));
    // Saving returns the checked position, so 2 and 5 come back as -1.
    EXPECT_EQ(dialog.m_fpsChoice, controls.checkedButton);
  }
}

// A text that is no number keeps the dialog open until the user mends it.
TEST_F(Settings, AngleThatIsNoNumberKeepsTheDialogOpen) {
  dialogs_.answers.push_back([](framework::Dialog& dialog) {
    auto& settings = dynamic_cast<CSettingDialog&>(dialog);
    SettingDialogControls controls{"abc", 0};
    // The first OK is refused and shows the message; the mended text then goes through.
    EXPECT_FALSE(settings.DoDataExchange(controls, true));
    controls.angleText = "12";
    return settings.DoDataExchange(controls, true) ? framework::IDOK : framework::IDCANCEL;
  });
  doc().OnSettings();
  EXPECT_EQ(messages_.Texts(), Names{"数字を入力してください。"});
  EXPECT_EQ(scene().m_smoothingAngle, 12.0f);
}

using ContentChange = DocumentTest;

// The views' edits ask for the flag; the settings command and a loaded
// animation keep it as it was.
TEST_F(ContentChange, SendsHintOneAndSetsTheModifiedFlagOnlyWhenAsked) {
  for (const bool wasModified : {false, true}) {
    for (const ModifiedFlag flag : {ModifiedFlag::Keep, ModifiedFlag::Set}) {
      SCOPED_TRACE(testing::Message() << wasModified << " " << (flag == ModifiedFlag::Set));
      doc().SetModifiedFlag(wasModified);
      hints().clear();
      ContentChanged(doc(), flag);
      EXPECT_EQ(hints(), "1");
      // The flag is set only when asked; a flag already set is never cleared.
      EXPECT_EQ(doc().IsModified(), wasModified || flag == ModifiedFlag::Set);
    }
  }
}

}  // namespace
}  // namespace document_testing
