// The Metasequoia writers: ".mqo" and ".trba".

#include <gtest/gtest.h>

#include "document/exporters.h"
#include "document/tests/golden.h"
#include "document/tests/reference_writers.h"
#include "document/tests/test_scenes.h"
#include "platform/framework/text_writer.h"

using framework::TextEncoding;

namespace {

// Each test exports into its own temporary folder. SetUp and TearDown set Latin1 because a script
// export switches the export encoding, which would otherwise carry over between tests.
class MqoExport : public testing::Test {
 protected:
  void SetUp() override { framework::SetExportEncoding(TextEncoding::Latin1); }
  void TearDown() override { framework::SetExportEncoding(TextEncoding::Latin1); }

  // Runs the export, expects it to succeed and returns the written bytes, so tests compare whole
  // files.
  std::string Mqo(float scale = 1.0f) {
    EXPECT_TRUE(ExportMqo(folder.File("out.mqo"), scale));
    return ReadFile(folder.File("out.mqo"));
  }
  std::string Trba(float scale = 1.0f) {
    EXPECT_TRUE(ExportBoneAnimation(folder.File("out.trba"), scale));
    return ReadFile(folder.File("out.trba"));
  }

  SceneFixture fixture;
  // Bound from fixture during construction, so fixture must stay declared before it.
  CVelmora3D& scene = fixture.scene();
  TempFolder folder;
};

// The fixed header and Scene block that come before the material list in every document.
const char kHeader[] =
    "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\nScene {\r\n\tpos 0.0000 0.0000 1500.0000\r\n"
    "\tlookat 0.0000 0.0000 0.0000\r\n\thead -0.5236\r\n\tpich 0.5236\r\n\tortho 0\r\n\tzoom2 5.0000\r\n"
    "\tamb 0.250 0.250 0.250\r\n}\r\n";

}  // namespace

TEST_F(MqoExport, ASmallSceneGivesTheGoldenFilesAtBothFrameRates) {
  FillSmallScene(scene);
  const auto reference = [&](auto write) { return ReferenceBytes(write); };
  EXPECT_EQ(Mqo(), Golden("small.mqo", reference([&](std::FILE* f) {
                           ReferenceMqo(f, scene, 1.0f, TextEncoding::Latin1);
                         })));
  // Choice 0 writes every second frame and choice 1 writes every frame, so the two goldens differ
  // in their bone blocks.
  scene.m_fpsChoice = 0;
  EXPECT_EQ(Trba(), Golden("small_30fps.trba", reference([&](std::FILE* f) {
                             ReferenceBoneAnimation(f, scene, 1.0f, TextEncoding::Latin1);
                           })));
  scene.m_fpsChoice = 1;
  EXPECT_EQ(Trba(), Golden("small_60fps.trba", reference([&](std::FILE* f) {
                             ReferenceBoneAnimation(f, scene, 1.0f, TextEncoding::Latin1);
                           })));
}

TEST_F(MqoExport, EveryByteMatchesPlainPrintfOnRandomScenesWithExtremeValues) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    FillRandomScene(scene, seed, 300, 40, 7, 3, true);
    // Seeds 3, 6, 9 and 12 use scale 2.5, and the rest use 1.0.
    const float scale = seed % 3 == 0 ? 2.5f : 1.0f;
    EXPECT_EQ(Mqo(scale), ReferenceBytes([&](std::FILE* f) { ReferenceMqo(f, scene, scale, TextEncoding::Latin1); }))
        << seed;
    EXPECT_EQ(Trba(scale), ReferenceBytes([&](std::FILE* f) {
                ReferenceBoneAnimation(f, scene, scale, TextEncoding::Latin1);
              })) << seed;
  }
}

TEST_F(MqoExport, AnEmptySceneGivesHeaderMaterialsAndEofAndNoBoneAnimationFile) {
  // With no models there is a Material 0 block with no entries, no Object block, then Eof.
  EXPECT_EQ(Mqo(), std::string(kHeader) + "Material 0 {\r\n}\r\nEof\r\n");
  // Without a model there is no bone animation file to write, and no file is created.
  EXPECT_FALSE(ExportBoneAnimation(folder.File("none.trba"), 1.0f));
  EXPECT_FALSE(FileExists(folder.File("none.trba")));
}

TEST_F(MqoExport, ModelWithoutAnimationGivesTheSameBoneAnimationFileAsTheDocument) {
  FillSmallScene(scene);
  scene.m_models[0].m_animations.clear();
  // With no animations the bone file is the header, the materials, the first model's Object and
  // Eof, so equality also needs the small scene to hold a single model.
  EXPECT_EQ(Trba(), Mqo());
}

TEST_F(MqoExport, ScaleMultipliesVertexCoordinatesOnly) {
  FillSmallScene(scene);
  const std::string scaled = Mqo(2.0f);
  // Scale 2 doubles the coordinates, so this vertex is -1.5 2.25 3.0 unscaled. Its bone data, the
  // facet angle and the texture coordinates keep their values.
  EXPECT_NE(scaled.find("\t\t-3.000000 4.500000 6.000000 B(1) P(-2) W(0.2500) B2(1) B3(1) B4(1) "
                        "W2(0.2500) W3(0.2500) W4(0.2500) \r\n"),
            std::string::npos);
  EXPECT_NE(scaled.find("\tfacet 89.500000\r\n"), std::string::npos);
  EXPECT_NE(scaled.find(" UV(0.000000 1.000000 1.000000 1.000000 1.000000 0.000000)"), std::string::npos);
  const std::string trba = Trba(2.0f);
  EXPECT_NE(trba.find("\t\t-1.0000 -0.8750 -0.7500 -0.6250"), std::string::npos) << "matrices are not scaled";
}

TEST_F(MqoExport, FaceLinesFollowTheirCornerCountAndTextureCoordinates) {
  FillSmallScene(scene);
  const std::string mqo = Mqo();
  EXPECT_NE(mqo.find("\tface 5 {\r\n\t\t3 V(0 1 2) M(0) UV("), std::string::npos);
  // The count face 5 includes the five-corner face, even though that face writes no line.
  EXPECT_NE(mqo.find("\t\t3 V(3 4 5) M(2)\r\n\t\t4 V(1 2 4 5) M(1)\r\n\t}\r\n"), std::string::npos)
      << "too few texture coordinates: no UV part; five corners: no line";
  EXPECT_NE(mqo.find("B(2) P(-2)"), std::string::npos) << "bone index 2.9 is written as 2";
}

TEST_F(MqoExport, TexturePartIsTheFileNameAfterTheLastSeparator) {
  struct Case {
    std::string path;
    std::string part;
  };
  // A path ending in either separator gives tex(""), while an empty path leaves the tex part out.
  const Case cases[] = {{"C:\\tex\\a.png", " tex(\"a.png\")"}, {"dir/b.bmp", " tex(\"b.bmp\")"},
                        {"c.jpg", " tex(\"c.jpg\")"},          {"ends\\", " tex(\"\")"},
                        {"ends/", " tex(\"\")"},               {"", ""}};
  for (const Case& c : cases) {
    // Each case starts from one default material, so only the texture part changes.
    scene.m_materials = {CMaterial()};
    scene.m_materials[0].m_texturePath = c.path;
    EXPECT_NE(Mqo().find("power(5.000000)" + c.part + "\r\n}\r\n"), std::string::npos) << c.path;
  }
}

TEST_F(MqoExport, NamesAreLatin1BeforeTheFirstScriptExportAndShiftJisAfter) {
  FillSmallScene(scene);
  scene.m_materials[0].SetName("Caf\u00E9");
  scene.m_models[0].m_name = "\u4F53";  // 体: Shift_JIS 91 CC
  std::string mqo = Mqo();
  // In Latin1, é is the byte E9 and 体 has no code, so 体 becomes ?.
  EXPECT_NE(mqo.find("\t\"Caf\xE9\" shader(3)"), std::string::npos);
  EXPECT_NE(mqo.find("Object \"?\" {"), std::string::npos);

  ASSERT_TRUE(ExportScript(folder.File("model.js")));
  // After the script export the encoding is Shift_JIS, where é has no code and becomes ?. The
  // whole file then matches the code page 932 reference.
  mqo = Mqo();
  EXPECT_NE(mqo.find("\t\"Caf?\" shader(3)"), std::string::npos);
  EXPECT_NE(mqo.find("Object \"\x91\xCC\" {"), std::string::npos);
  EXPECT_EQ(mqo, ReferenceBytes([&](std::FILE* f) { ReferenceMqo(f, scene, 1.0f, TextEncoding::CodePage932); }));
}

TEST_F(MqoExport, AnimationsBeyondTheMaterialListsGetAnEmptyMaterialsBlock) {
  FillSmallScene(scene);
  // Only the first animation has a material list, and it holds 4.
  scene.m_animationMaterials = {{4}};
  const std::string trba = Trba();
  EXPECT_NE(trba.find("BoneAnimation \"Walk\" {\r\n\tmaterials {\r\n\t\t4 \r\n\t}\r\n\tbone {\r\n"), std::string::npos);
  // The second animation lies beyond that list, so its materials line is empty and its block
  // closes without bone blocks.
  EXPECT_NE(trba.find("BoneAnimation \"Pose\" {\r\n\tmaterials {\r\n\t\t\r\n\t}\r\n}\r\nEof\r\n"), std::string::npos);
}
