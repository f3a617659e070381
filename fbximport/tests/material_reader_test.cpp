#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbximport/fbx_loader.h"
#include "fbximport/tests/fbx_text.h"
#include "platform/fbx/scene.h"

using fbxtest::FbxText;

namespace {

std::string Color(const char* name, double r, double g, double b) {
  return std::string("\"") + name + "\", \"Color\", \"\", \"A\"," + fbxtest::List({r, g, b});
}
std::string Number(const char* name, double value) {
  return std::string("\"") + name + "\", \"Number\", \"\", \"A\"," + fbxtest::List({value});
}

// Materials 1 to 9 in this order; the mesh node holds them all.
std::string MaterialScene() {
  FbxText text;
  text.Object(fbxtest::Model(1, "holder", "Mesh"));
  text.Object(fbxtest::Material(11, "phong", "phong",
                                {Color("DiffuseColor", 0.5, 0.4, 0.2), Number("DiffuseFactor", 0.8),
                                 Color("EmissiveColor", 0.2, 0.9, 0.9), Number("EmissiveFactor", 1),
                                 Color("AmbientColor", 0.3, 0.1, 0.1), Number("AmbientFactor", 0.5),
                                 Color("SpecularColor", 0.6, 0.2, 0.2), Number("SpecularFactor", 0.5),
                                 Number("ShininessExponent", 20), Number("TransparencyFactor", 0.25)}));
  text.Object(fbxtest::Material(12, "lambert", "lambert",
                                {Color("DiffuseColor", 1, 0.5, 0.25), Number("DiffuseFactor", 1),
                                 Number("TransparencyFactor", 1.5)}));
  // A material of no known shading model: its class has no factor unless
  // the file writes one.
  text.Object(fbxtest::Material(13, "nofactor", "unknown", {Color("DiffuseColor", 0.5, 0.5, 0.5)}));
  text.Object(fbxtest::Material(14, "layered", "lambert", {}));
  text.Object(fbxtest::Material(15, "twin", "unknown", {Color("DiffuseColor", 1, 0, 0), Number("DiffuseFactor", 1)}));
  text.Object(
      "\tMaterial: 16, \"Material::shader\", \"\" {\n\t\tShadingModel: \"unknown\"\n\t\tProperties70:  {\n"
      "\t\t\tP: \"Maya\", \"Compound\", \"\", \"\"\n"
      "\t\t\tP: \"Maya|DiffuseTexture\", \"Vector3D\", \"Vector\", \"\",0,0,0\n\t\t}\n\t}\n");
  text.Object(fbxtest::Material(17, "twin", "unknown", {Color("DiffuseColor", 0, 1, 0), Number("DiffuseFactor", 1)}));
  text.Object(
      "\tMaterial: 18, \"Material::shaderwin\", \"\" {\n\t\tShadingModel: \"unknown\"\n\t\tProperties70:  {\n"
      "\t\t\tP: \"Maya|DiffuseTexture\", \"Vector3D\", \"Vector\", \"\",0,0,0\n\t\t}\n\t}\n");
  text.Object(
      "\tImplementation: 40, \"Implementation::cg\", \"\" {\n\t\tProperties70:  {\n"
      "\t\t\tP: \"ShaderLanguage\", \"KString\", \"\", \"\", \"CGFX\"\n"
      "\t\t\tP: \"RootBindingName\", \"KString\", \"\", \"\", \"root\"\n\t\t}\n\t}\n");
  text.Object(
      "\tBindingTable: 41, \"BindingTable::root\", \"\" {\n\t\tProperties70:  {\n"
      "\t\t\tP: \"TargetName\", \"KString\", \"\", \"\", \"root\"\n\t\t}\n"
      "\t\tEntry: \"Maya|DiffuseTexture\", \"FbxPropertyEntry\", \"diffuseMap\", \"FbxSemanticEntry\"\n\t}\n");
  text.Object(
      "\tImplementation: 42, \"Implementation::cg2\", \"\" {\n\t\tProperties70:  {\n"
      "\t\t\tP: \"ShaderLanguage\", \"KString\", \"\", \"\", \"CGFX\"\n"
      "\t\t\tP: \"RootBindingName\", \"KString\", \"\", \"\", \"root\"\n\t\t}\n\t}\n");
  text.Object(
      "\tBindingTable: 43, \"BindingTable::root\", \"\" {\n\t\tProperties70:  {\n"
      "\t\t\tP: \"TargetName\", \"KString\", \"\", \"\", \"root\"\n\t\t}\n"
      "\t\tEntry: \"Maya|DiffuseTexture\", \"FbxPropertyEntry\", \"diffuseMap\", \"FbxSemanticEntry\"\n\t}\n");
  text.Object(fbxtest::FileTexture(20, "a", "C:/maps/a.png", "map1"));
  text.Object(fbxtest::FileTexture(21, "b", "C:/maps/b.png", "map1"));
  text.Object(fbxtest::FileTexture(22, "base", "base.png"));
  text.Object(fbxtest::FileTexture(23, "detail", "detail.png"));
  text.Object(fbxtest::FileTexture(24, "wood", "C:\\maps\\wood.png"));
  text.Object("\tLayeredTexture: 30, \"LayeredTexture::layers\", \"\" {\n\t\tLayeredTexture: 101\n\t}\n");
  for (int id = 11; id <= 18; ++id) text.Connect(id, 1);
  text.Connect(1, 0);
  text.Connect(20, 11, "DiffuseColor").Connect(21, 11, "DiffuseColor");
  text.Connect(20, 13, "DiffuseColor");
  text.Connect(30, 14, "DiffuseColor").Connect(22, 30).Connect(23, 30);
  text.Connect(16, 40).Connect(41, 40).Connect(20, 16, "Maya|DiffuseTexture").Connect(21, 16, "Maya|DiffuseTexture");
  text.Connect(18, 42).Connect(43, 42).Connect(24, 18, "Maya|DiffuseTexture");
  return text.Text();
}

class MaterialReader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    loader_ = new CFbxLoader;
    ASSERT_TRUE(loader_->Load(fbxtest::WriteTempFile("materials.fbx", MaterialScene()).c_str()));
  }
  static void TearDownTestSuite() { delete loader_; }
  const ImportedMaterial& Record(int i) { return loader_->m_materialRecords.at(i); }
  static CFbxLoader* loader_;
};
CFbxLoader* MaterialReader::loader_ = nullptr;

}  // namespace

TEST_F(MaterialReader, RecordsFollowTheScenesMaterialOrder) {
  ASSERT_EQ(loader_->m_materialRecords.size(), 8u);
  const char* names[] = {"phong", "lambert", "nofactor", "layered", "twin", "shader", "twin", "shaderwin"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Record(i).name, names[i]);
}

TEST_F(MaterialReader, ColoursAreMultipliedByTheirFactorsAndRoundedOnce) {
  const ImportedMaterial& m = Record(0);
  EXPECT_EQ(m.color[0], static_cast<float>(0.5 * 0.8));
  EXPECT_EQ(m.color[1], static_cast<float>(0.4 * 0.8));
  EXPECT_EQ(m.color[2], static_cast<float>(0.2 * 0.8));
  EXPECT_EQ(m.color[3], 0.75f);
  EXPECT_EQ(m.emissive, 0.2f);  // red component only
  EXPECT_EQ(m.ambient, static_cast<float>(0.3 * 0.5));
  EXPECT_EQ(m.specular, static_cast<float>(0.6 * 0.5));
  EXPECT_EQ(m.power, 20.0f);  // not multiplied by the specular factor
}

TEST_F(MaterialReader, LambertHasNoSpecularAndOpacityIsNotClamped) {
  const ImportedMaterial& m = Record(1);
  EXPECT_EQ(m.color[0], 1.0f);
  EXPECT_EQ(m.color[1], 0.5f);
  EXPECT_EQ(m.color[3], -0.5f);
  EXPECT_EQ(m.specular, 0.0f);
  EXPECT_EQ(m.power, 1.0f);
}

TEST_F(MaterialReader, ColourWithoutFactorIsBlackButKeepsItsTexture) {
  const ImportedMaterial& m = Record(2);
  EXPECT_EQ(m.color[0], 0.0f);
  EXPECT_EQ(m.color[1], 0.0f);
  EXPECT_EQ(m.color[2], 0.0f);
  EXPECT_EQ(m.color[3], 1.0f);  // no transparency factor
  EXPECT_EQ(m.diffuseTexture, "C:/maps/a.png");
}

TEST_F(MaterialReader, StandardPathKeepsTheFirstTextureWhole) {
  EXPECT_EQ(Record(0).diffuseTexture, "C:/maps/a.png");
  EXPECT_EQ(Record(3).diffuseTexture, "base.png");  // first inside the layered texture
  EXPECT_EQ(Record(4).diffuseTexture, "");
}

TEST_F(MaterialReader, ShaderPathKeepsTheLastTextureAfterTheLastSlash) {
  EXPECT_EQ(Record(5).diffuseTexture, "b.png");
  EXPECT_EQ(Record(7).diffuseTexture, "C:\\maps\\wood.png");  // a backslash does not separate here
  // The shader path reads no colour: the record keeps the default
  // material's values.
  EXPECT_EQ(Record(5).color[0], 1.0f);
  EXPECT_EQ(Record(5).color[3], 1.0f);
  EXPECT_EQ(Record(5).ambient, 0.2f);
  EXPECT_EQ(Record(5).power, 5.0f);
}

TEST_F(MaterialReader, FirstMaterialOfANameKeepsTheIndexEntry) {
  EXPECT_EQ(loader_->m_materialIndex.size(), 7u);
  EXPECT_EQ(loader_->m_materialIndex.at("twin"), 4);
  EXPECT_EQ(loader_->m_materialIndex.at("shaderwin"), 7);
}

TEST(MaterialChannelReader, TexturesAreGroupedByUvSetInConnectionOrder) {
  std::unique_ptr<CFbxLoader> loader = std::make_unique<CFbxLoader>();
  ASSERT_TRUE(loader->Load(fbxtest::WriteTempFile("channels.fbx", MaterialScene()).c_str()));
  MaterialChannel channel;
  channel.textures["stale"] = {"x"};
  const fbx::Double3 color =
      ReadMaterialChannel(*loader->m_pScene->GetMaterial(0), "DiffuseColor", "DiffuseFactor", channel);
  EXPECT_EQ(color[0], 0.5 * 0.8);
  ASSERT_EQ(channel.textures.size(), 1u);
  EXPECT_EQ(channel.textures.at("map1"), (std::vector<std::string>{"C:/maps/a.png", "C:/maps/b.png"}));
}
