// The script writer: ".js" model files, checked byte by byte and by running
// them in Node.js against a stub engine.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "document/exporters.h"
#include "document/tests/golden.h"
#include "document/tests/reference_writers.h"
#include "document/tests/test_scenes.h"
#include "platform/framework/text_writer.h"

using framework::TextEncoding;

namespace {

// Each test gets a fresh scene installed as g_pScene, its own temporary folder, and the Latin1
// export encoding.
class ScriptExport : public testing::Test {
 protected:
  // Latin1 is set before and after every test, so the encoding switch that some tests check always
  // starts from Latin1 and never leaks into the next test.
  void SetUp() override { framework::SetExportEncoding(TextEncoding::Latin1); }
  void TearDown() override { framework::SetExportEncoding(TextEncoding::Latin1); }

  // Exports to the temporary folder and reads the file back. EXPECT rather than ASSERT lets a
  // failed export still show what was read.
  std::string Script(const std::string& name = "Robot.js") {
    EXPECT_TRUE(ExportScript(folder.File(name)));
    return ReadFile(folder.File(name));
  }
  std::string Reference(const std::string& variable) {
    // The plain fprintf writer's bytes for the same scene, used as the expected output.
    return ReferenceBytes([&](std::FILE* f) { ReferenceScript(f, scene, variable); });
  }

  SceneFixture fixture;
  // Declared after `fixture`, because members are initialised in declaration order and this
  // reference needs the fixture's scene to exist.
  CVelmora3D& scene = fixture.scene();
  TempFolder folder;
};

using Call = std::vector<std::string>;

// Runs the model file in Node.js with the stub engine and gives the calls the
// engine received.
std::vector<Call> RunInEngine(const std::string& file, const std::string& variable) {
  // ORVANE_NODE names the Node.js binary. The file and the variable are single-quoted, and stderr
  // is merged, so a script error appears in the failure message at the status check.
  const std::string command = std::string(ORVANE_NODE) + " " + GoldenPath("stub_engine.js") + " '" + file + "' '" +
                              variable + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << output;
  std::vector<Call> calls;
  std::istringstream lines(output);
  std::string line;
  // Each output line is one call: its fields are separated by tabs, and field 0 is the method
  // name.
  while (std::getline(lines, line)) {
    Call call;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) call.push_back(field);
    calls.push_back(call);
  }
  return calls;
}

// Checks the numbers of `call` from `first` on against `expected`, each
// written with `decimals` decimals.
void ExpectNumbers(const Call& call, size_t first, const std::vector<float>& expected, int decimals) {
  ASSERT_GE(call.size(), first + expected.size()) << call[0];
  // Allows half a unit in the last printed decimal, widened by one millionth of the value. For
  // example, expected 100 at 4 decimals allows 0.00005 × 1.0001.
  const double tolerance = 0.5 * std::pow(10.0, -decimals) + 1e-9;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(std::strtod(call[first + i].c_str(), nullptr), expected[i], tolerance * (1 + std::fabs(expected[i]) * 1e-6))
        << call[0] << " value " << i;
  }
}

// What the engine must have received for the scene: checks every call.
void ExpectEngineSawTheScene(const std::vector<Call>& calls, const CVelmora3D& scene) {
  const CModel& model = scene.m_models.front();
  const bool animated = !model.m_animations.empty();
  size_t at = 0;
  const auto next = [&](const std::string& name) -> const Call& {
    // Static, so the returned reference outlives the lambda. It has only the name field, so a
    // later `.at(1)` on it throws std::out_of_range, and gtest records that as a failure.
    static const Call none = {"<missing>"};
    if (at >= calls.size()) {
      ADD_FAILURE() << "missing call " << name;
      return none;
    }
    const Call& call = calls[at++];
    // On a name mismatch the call is still consumed, so the checks after it continue.
    EXPECT_EQ(call[0], name) << "call " << at - 1;
    return call;
  };
  EXPECT_EQ(next("prototype").at(1), animated ? "BoneModel3D" : "Model3D");
  next("init");
  for (const CMaterial& m : scene.m_materials) {
    const Call& call = next("setMaterial");
    // The ambient value is written as a quarter of m_ambient. For example, 0.6 is written as
    // "0.150".
    ExpectNumbers(call, 1, {m.m_color.x, m.m_color.y, m.m_color.z, m.m_color.w, m.m_diffuse, m.m_ambient * 0.25f,
                            m.m_emissive, m.m_specular}, 3);
    ExpectNumbers(call, 9, {m.m_power}, 2);
    // The name match is exact: "tavroFukidashiMaterial" with a lowercase t is treated as a plain
    // material.
    if (m.GetName() == "TavroFukidashiMaterial") {
      EXPECT_EQ(call.at(10), "Fukidashi");
    } else if (m.m_texturePath.empty()) {
      EXPECT_EQ(call.size(), 10u);
    } else {
      const std::string path = m.m_texturePath;
      EXPECT_EQ(call.at(10), "texture:models/" + path.substr(path.find_last_of("\\/") + 1));
    }
  }
  // A triangle gives corners 0,1,2. A quad is split into triangles 0,1,2 and 2,3,0. Faces of any
  // other size give no corners. For the small scene this is 3+6+0+3+6 = 18 corners.
  std::vector<std::pair<const CFace*, int>> corners;
  for (const CFace& face : model.m_faces) {
    if (face.m_indices.size() == 3) {
      for (int k : {0, 1, 2}) corners.push_back({&face, k});
    } else if (face.m_indices.size() == 4) {
      for (int k : {0, 1, 2, 2, 3, 0}) corners.push_back({&face, k});
    }
  }
  for (const auto& [face, k] : corners) {
    const int v = face->m_indices[k];
    const Float3& p = model.m_positions[v];
    const Float3& n = face->m_cornerNormals[k].normal;
    const Call& call = next(animated ? "setBVertex" : "setVertex");
    ExpectNumbers(call, 1, {p.x, p.y, p.z, n.x, n.y, n.z}, 4);
    EXPECT_EQ(call.at(7), std::to_string(face->m_material));
    if (animated) {
      const Float4& b = model.m_boneIndices[v];
      const Float4& w = model.m_boneWeights[v];
      EXPECT_EQ(call.at(8), "[");
      // Bone indices are written as truncated ints, so 2.9 becomes "2".
      for (int i = 0; i < 4; ++i) EXPECT_EQ(call.at(9 + i), std::to_string(static_cast<int>((&b.x)[i])));
      EXPECT_EQ(call.at(13), "]");
      // The weights start at field 15; field 14 is not checked.
      ExpectNumbers(call, 15, {w.x, w.y, w.z, w.w}, 4);
    }
  }
  for (const auto& [face, k] : corners) {
    // A corner beyond the face's UV list gets 0,0.
    const bool has = static_cast<size_t>(k) < face->m_uvs.size();
    ExpectNumbers(next("setUV"), 1, {has ? face->m_uvs[k].x : 0.0f, has ? face->m_uvs[k].y : 0.0f}, 4);
  }
  // At fps choice 0 only every other frame is written. For example, frames 0, 2 and 4 of a
  // five-frame animation.
  const size_t step = scene.m_fpsChoice != 0 ? 1 : 2;
  for (size_t a = 0; a < model.m_animations.size(); ++a) {
    const BoneAnimation& animation = model.m_animations[a];
    for (size_t f = 0; f < animation.frames.size(); f += step) {
      for (const Matrix4& matrix : animation.frames[f]) {
        const Call& call = next("setMatrix");
        // Field 1 of setMatrix is not checked; the 16 matrix elements start at field 2.
        ExpectNumbers(call, 2, std::vector<float>(matrix.m, matrix.m + 16), 4);
      }
      next("setMatrix2");
    }
    const Call& list = next("setMatrix3");
    // An animation without a list gets a bare setMatrix3(). This differs from an empty list, which
    // gives the fields "[" and "]".
    if (a < scene.m_animationMaterials.size()) {
      Call expected = {"setMatrix3", "["};
      for (int number : scene.m_animationMaterials[a]) expected.push_back(std::to_string(number));
      expected.push_back("]");
      EXPECT_EQ(list, expected);
    } else {
      EXPECT_EQ(list, (Call{"setMatrix3"}));
    }
  }
  next("initBuffers");
  // Nothing may follow initBuffers.
  EXPECT_EQ(at, calls.size()) << "calls after initBuffers";
}

}  // namespace

TEST_F(ScriptExport, SmallScenesGiveTheGoldenFiles) {
  FillSmallScene(scene);
  // The same scene must match one golden file per fps choice. Clearing the animations and
  // materials then gives the static form, with a Model3D prototype.
  scene.m_fpsChoice = 0;
  EXPECT_EQ(Script(), Golden("small_30fps.js", Reference("Robot")));
  scene.m_fpsChoice = 1;
  EXPECT_EQ(Script(), Golden("small_60fps.js", Reference("Robot")));
  scene.m_models[0].m_animations.clear();
  scene.m_materials.clear();
  EXPECT_EQ(Script("Static.js"), Golden("static.js", Reference("Static")));
}

TEST_F(ScriptExport, EveryByteMatchesPlainPrintfOnRandomScenesWithExtremeValues) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    // Every fourth seed gets no frames and so no animation. `wild` brings in NaN, infinities and
    // denormals, which only the byte comparison can check.
    FillRandomScene(scene, seed, 300, 40, seed % 4 == 0 ? 0 : 5, 3, true);
    EXPECT_EQ(Script("m.js"), Reference("m")) << seed;
  }
}

TEST_F(ScriptExport, TheEngineReceivesTheSceneWhenNodeRunsTheFile) {
  FillSmallScene(scene);
  for (int fps : {0, 1}) {
    scene.m_fpsChoice = fps;
    Script("Robot.js");
    ExpectEngineSawTheScene(RunInEngine(folder.File("Robot.js"), "Robot"), scene);
  }
  // Not wild, so every number parses in Node. Nine frames of four bones.
  FillRandomScene(scene, 77, 3000, 500, 9, 4, false);
  // Three animations against two lists (the random list and an empty one pushed below), so the
  // third animation gets a bare setMatrix3.
  scene.m_models[0].m_animations.push_back(scene.m_models[0].m_animations[0]);
  scene.m_animationMaterials.push_back({});  // an empty list
  scene.m_models[0].m_animations.push_back(scene.m_models[0].m_animations[0]);  // and none at all
  Script("\u30ED\u30DC.js");
  ExpectEngineSawTheScene(RunInEngine(folder.File("\u30ED\u30DC.js"), "\u30ED\u30DC"), scene);

  // Without animations the engine must receive Model3D and setVertex.
  scene.m_models[0].m_animations.clear();
  Script("Plain.js");
  ExpectEngineSawTheScene(RunInEngine(folder.File("Plain.js"), "Plain"), scene);
}

TEST_F(ScriptExport, TheFileIsUtf8WithSignatureAndNamedAfterItsFile) {
  FillSmallScene(scene);
  scene.m_materials[0].m_texturePath = "C:\\tex\\\u76AE.png";
  const std::string js = Script("\u30ED\u30DC\u30C3\u30C8.js");
  // The file starts with the UTF-8 signature, so the variable line is expected at offset 3.
  EXPECT_EQ(js.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(js.find("var \u30ED\u30DC\u30C3\u30C8 = function()\r\n{\r\n\tthis.init();\r\n"), 3u);
  EXPECT_NE(js.find("initTexture(\"models/\u76AE.png\"));\r\n"), std::string::npos);
  EXPECT_NE(js.find("};\r\n\u30ED\u30DC\u30C3\u30C8.prototype = new BoneModel3D();\r\n"), std::string::npos);
  // The same bytes once the export encoding has been switched.
  EXPECT_EQ(framework::GetExportEncoding(), TextEncoding::CodePage932);
  EXPECT_EQ(Script("\u30ED\u30DC\u30C3\u30C8.js"), js);
}

TEST_F(ScriptExport, LineFormsForMaterialsAndMaterialLists) {
  FillSmallScene(scene);
  CMaterial almost;
  almost.SetName("tavroFukidashiMaterial");
  scene.m_materials.push_back(almost);
  // Two animations but only one list: the first gets [5] and the second gets setMatrix3().
  scene.m_animationMaterials = {{5}};
  const std::string js = Script();
  EXPECT_NE(js.find("\tthis.setMaterial(1.000, 0.500, 0.250, 0.750, 0.800, 0.150, 0.100, 0.300, 12.50, "
                    "initTexture(\"models/skin.png\"));\r\n"
                    "\tthis.setMaterial(1.000, 1.000, 1.000, 1.000, 1.000, 0.062, 0.000, 0.000, 5.00);\r\n"
                    "\tthis.setMaterial(1.000, 1.000, 1.000, 1.000, 1.000, 0.050, 0.000, 0.000, 5.00, "
                    "\"Fukidashi\");\r\n"
                    "\tthis.setMaterial(1.000, 1.000, 1.000, 1.000, 1.000, 0.050, 0.000, 0.000, 5.00);\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(js.find("\tthis.setMatrix3([5]);\r\n\tthis.setMatrix3();\r\n\r\n\tthis.initBuffers();\r\n"),
            std::string::npos);
  scene.m_animationMaterials = {{3, 1, 2}, {}};
  const std::string lists = Script();
  EXPECT_NE(lists.find("\tthis.setMatrix3([3,1,2]);\r\n\tthis.setMatrix3([]);\r\n"), std::string::npos);
}

TEST_F(ScriptExport, NoModelGivesFalseWithoutFileOrEncodingSwitch) {
  // With no model there is no file, and the encoding stays Latin1.
  EXPECT_FALSE(ExportScript(folder.File("none.js")));
  EXPECT_FALSE(FileExists(folder.File("none.js")));
  EXPECT_EQ(framework::GetExportEncoding(), TextEncoding::Latin1);
  FillSmallScene(scene);
  // The missing folder makes opening fail after the encoding has already been switched.
  EXPECT_FALSE(ExportScript(folder.File("missing/none.js")));
  EXPECT_EQ(framework::GetExportEncoding(), TextEncoding::CodePage932) << "switched before the file is opened";
}
