/*
 * Checks how CFbxLoader turns FBX materials into ImportedMaterial records, a name index and
 * texture channels. Each scene is written as FBX text with FbxText, saved to a temporary file and
 * loaded with fbxtest::LoadChecked. The MaterialReader suite loads the MaterialScene scene once
 * into a static loader that all its tests share, so those tests only read it and must not change
 * it. The channel, shader-graph and FBX 6.1 layer tests load their own scenes and call
 * ReadMaterialChannel on a scene material, checking the colour it returns and the textures it
 * groups by UV set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fbximport/fbx_loader.h"
#include "fbximport/tests/fbx_text.h"
#include "fbximport/tests/import_checks.h"
#include "platform/fbx/scene.h"

using fbxtest::FbxText;

namespace {

// Builds the body of a Properties70 P line: the quoted name, type "Color", an empty subtype, flag
// "A", then what fbxtest::List makes of the three channel values.
std::string Color(const char* name, double r, double g, double b) {
  return std::string("\"") + name + "\", \"Color\", \"\", \"A\"," + fbxtest::List({r, g, b});
}
// Same layout as Color but of type "Number" with one value, used for the factors, the shininess
// exponent and the transparency.
std::string Number(const char* name, double value) {
  return std::string("\"") + name + "\", \"Number\", \"\", \"A\"," + fbxtest::List({value});
}

// Materials 1 to 9 in this order; the mesh node holds them all.
std::string MaterialScene() {
  FbxText text;
  text.Object(fbxtest::Model(1, "holder", "Mesh"));
  // The phong material sets every channel with its factor, so test 102 can check each product. For
  // example, its alpha is 1 - 0.25 = 0.75.
  text.Object(fbxtest::Material(11, "phong", "phong",
                                {Color("DiffuseColor", 0.5, 0.4, 0.2), Number("DiffuseFactor", 0.8),
                                 Color("EmissiveColor", 0.2, 0.9, 0.9), Number("EmissiveFactor", 1),
                                 Color("AmbientColor", 0.3, 0.1, 0.1), Number("AmbientFactor", 0.5),
                                 Color("SpecularColor", 0.6, 0.2, 0.2), Number("SpecularFactor", 0.5),
                                 Number("ShininessExponent", 20), Number("TransparencyFactor", 0.25)}));
  // TransparencyFactor 1.5 is above 1 on purpose: the record's alpha becomes 1 - 1.5 = -0.5, which
  // shows that opacity is not clamped.
  text.Object(fbxtest::Material(12, "lambert", "lambert",
                                {Color("DiffuseColor", 1, 0.5, 0.25), Number("DiffuseFactor", 1),
                                 Number("TransparencyFactor", 1.5)}));
  // A material of no known shading model: its class has no factor unless
  // the file writes one.
  text.Object(fbxtest::Material(13, "nofactor", "unknown", {Color("DiffuseColor", 0.5, 0.5, 0.5)}));
  // No properties of its own; its diffuse texture comes only through layered texture 30 connected
  // below.
  text.Object(fbxtest::Material(14, "layered", "lambert", {}));
  // Materials 15 and 17 share the name "twin", so the name index gets fewer entries than there are
  // records.
  text.Object(fbxtest::Material(15, "twin", "unknown", {Color("DiffuseColor", 1, 0, 0), Number("DiffuseFactor", 1)}));
  // Written by hand because the texture hangs off the Maya|DiffuseTexture property and not a
  // standard colour, and the Compound property marks a Maya shader material.
  text.Object(
      "\tMaterial: 16, \"Material::shader\", \"\" {\n\t\tShadingModel: \"unknown\"\n\t\tProperties70:  {\n"
      "\t\t\tP: \"Maya\", \"Compound\", \"\", \"\"\n"
      "\t\t\tP: \"Maya|DiffuseTexture\", \"Vector3D\", \"Vector\", \"\",0,0,0\n\t\t}\n\t}\n");
  text.Object(fbxtest::Material(17, "twin", "unknown", {Color("DiffuseColor", 0, 1, 0), Number("DiffuseFactor", 1)}));
  // Like material 16, but its only texture has a path with backslashes, to check that the filename
  // cut on the shader path splits on '/' only.
  text.Object(
      "\tMaterial: 18, \"Material::shaderwin\", \"\" {\n\t\tShadingModel: \"unknown\"\n\t\tProperties70:  {\n"
      "\t\t\tP: \"Maya|DiffuseTexture\", \"Vector3D\", \"Vector\", \"\",0,0,0\n\t\t}\n\t}\n");
  // The implementation and its binding table tie material 16's Maya|DiffuseTexture to diffuseMap,
  // which the tests expect to send the material down the shader path.
  text.Object(
      "\tImplementation: 40, \"Implementation::cg\", \"\" {\n\t\tProperties70:  {\n"
      "\t\t\tP: \"ShaderLanguage\", \"KString\", \"\", \"\", \"CGFX\"\n"
      "\t\t\tP: \"RootBindingName\", \"KString\", \"\", \"\", \"root\"\n\t\t}\n\t}\n");
  text.Object(
      "\tBindingTable: 41, \"BindingTable::root\", \"\" {\n\t\tProperties70:  {\n"
      "\t\t\tP: \"TargetName\", \"KString\", \"\", \"\", \"root\"\n\t\t}\n"
      "\t\tEntry: \"Maya|DiffuseTexture\", \"FbxPropertyEntry\", \"diffuseMap\", \"FbxSemanticEntry\"\n\t}\n");
  // A second implementation and binding table with the same content, this pair for material 18.
  text.Object(
      "\tImplementation: 42, \"Implementation::cg2\", \"\" {\n\t\tProperties70:  {\n"
      "\t\t\tP: \"ShaderLanguage\", \"KString\", \"\", \"\", \"CGFX\"\n"
      "\t\t\tP: \"RootBindingName\", \"KString\", \"\", \"\", \"root\"\n\t\t}\n\t}\n");
  text.Object(
      "\tBindingTable: 43, \"BindingTable::root\", \"\" {\n\t\tProperties70:  {\n"
      "\t\t\tP: \"TargetName\", \"KString\", \"\", \"\", \"root\"\n\t\t}\n"
      "\t\tEntry: \"Maya|DiffuseTexture\", \"FbxPropertyEntry\", \"diffuseMap\", \"FbxSemanticEntry\"\n\t}\n");
  // Textures 20 and 21 carry UV set map1, which the channel test uses as the grouping key.
  text.Object(fbxtest::FileTexture(20, "a", "C:/maps/a.png", "map1"));
  text.Object(fbxtest::FileTexture(21, "b", "C:/maps/b.png", "map1"));
  text.Object(fbxtest::FileTexture(22, "base", "base.png"));
  text.Object(fbxtest::FileTexture(23, "detail", "detail.png"));
  text.Object(fbxtest::FileTexture(24, "wood", "C:\\maps\\wood.png"));
  text.Object("\tLayeredTexture: 30, \"LayeredTexture::layers\", \"\" {\n\t\tLayeredTexture: 101\n\t}\n");
  // Connecting materials 11 to 18 to the mesh node in rising id order fixes the record order that
  // test 96 checks.
  for (int id = 11; id <= 18; ++id) text.Connect(id, 1);
  text.Connect(1, 0);
  // Two textures on one colour property: the standard path keeps the first (a.png), while the
  // channel keeps both under map1 in this order.
  text.Connect(20, 11, "DiffuseColor").Connect(21, 11, "DiffuseColor");
  text.Connect(20, 13, "DiffuseColor");
  // The layered texture holds base then detail, and the record takes the first of them.
  text.Connect(30, 14, "DiffuseColor").Connect(22, 30).Connect(23, 30);
  // Both textures go to material 16's Maya|DiffuseTexture; the shader path keeps the last
  // connected one, b.png.
  text.Connect(16, 40).Connect(41, 40).Connect(20, 16, "Maya|DiffuseTexture").Connect(21, 16, "Maya|DiffuseTexture");
  text.Connect(18, 42).Connect(43, 42).Connect(24, 18, "Maya|DiffuseTexture");
  return text.Text();
}

// Loads MaterialScene once for the whole suite, so that each test reads the same records without
// parsing the file again.
class MaterialReader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    loader_ = new CFbxLoader;
    // An assertion failure in SetUpTestSuite stops the setup; the suite's tests still run, and
    // they then depend on whatever state loader_ is left in.
    ASSERT_TRUE(fbxtest::LoadChecked(*loader_, fbxtest::WriteTempFile("materials.fbx", MaterialScene())));
  }
  static void TearDownTestSuite() { delete loader_; }
  // Uses at() so that a wrong index throws instead of reading past the vector.
  const ImportedMaterial& Record(int i) { return loader_->m_materialRecords.at(i); }
  static CFbxLoader* loader_;
};
// The static member needs one definition outside the class; it stays null until SetUpTestSuite
// runs.
CFbxLoader* MaterialReader::loader_ = nullptr;

}  // namespace

TEST_F(MaterialReader, RecordsFollowTheScenesMaterialOrder) {
  // Eight records for the eight materials on the node, in connection order, including both
  // materials named "twin".
  ASSERT_EQ(loader_->m_materialRecords.size(), 8u);
  const char* names[] = {"phong", "lambert", "nofactor", "layered", "twin", "shader", "twin", "shaderwin"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Record(i).name, names[i]);
}

// Each colour is multiplied by its factor in double and cast to float only once. For example, the
// diffuse red is float(0.5 * 0.8), which is not the same as float(0.5) * float(0.8).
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

// The lambert sets no specular colour, so specular reads 0 and power 1, and its alpha is 1 - 1.5.
TEST_F(MaterialReader, LambertHasNoSpecularAndOpacityIsNotClamped) {
  const ImportedMaterial& m = Record(1);
  EXPECT_EQ(m.color[0], 1.0f);
  EXPECT_EQ(m.color[1], 0.5f);
  EXPECT_EQ(m.color[3], -0.5f);
  EXPECT_EQ(m.specular, 0.0f);
  EXPECT_EQ(m.power, 1.0f);
}

// Without a DiffuseFactor the colour reads as zero, yet texture 20 connected to DiffuseColor still
// becomes the record's diffuse texture.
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
  // The first "twin" has no texture connected, so its diffuse texture stays empty.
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

// There are 8 records but only 7 names, because the second "twin" (record 6) leaves the entry 4 of
// the first one in place.
TEST_F(MaterialReader, FirstMaterialOfANameKeepsTheIndexEntry) {
  EXPECT_EQ(loader_->m_materialIndex.size(), 7u);
  EXPECT_EQ(loader_->m_materialIndex.at("twin"), 4);
  EXPECT_EQ(loader_->m_materialIndex.at("shaderwin"), 7);
}

TEST(MaterialChannelReader, TexturesAreGroupedByUvSetInConnectionOrder) {
  // Uses a loader of its own, not the suite's shared one, so that the channel it reads cannot
  // touch the suite's records.
  std::unique_ptr<CFbxLoader> loader = std::make_unique<CFbxLoader>();
  ASSERT_TRUE(fbxtest::LoadChecked(*loader, fbxtest::WriteTempFile("channels.fbx", MaterialScene())));
  TextureFiles files;
  MaterialChannel channel;
  // The stale entry checks that ReadMaterialChannel clears the channel's textures before it fills
  // them: only map1 is left afterwards.
  channel.textures["stale"] = {"x"};
  const fbx::Double3 color =
      ReadMaterialChannel(*loader->m_pScene->GetMaterial(0), "DiffuseColor", "DiffuseFactor", files, channel);
  // The returned colour stays in double, so it equals the double product 0.5 * 0.8 exactly.
  EXPECT_EQ(color[0], 0.5 * 0.8);
  ASSERT_EQ(channel.textures.size(), 1u);
  EXPECT_EQ(channel.textures.at("map1"), (std::vector<std::string_view>{"C:/maps/a.png", "C:/maps/b.png"}));
}

namespace {

// A texture node with the given Properties70 lines and an empty FileName, so any file it yields
// has to come from its properties or from the nodes below it.
std::string TextureNode(int64_t id, const std::string& name, const std::vector<std::string>& properties) {
  std::string text = "\tTexture: " + std::to_string(id) + ", \"Texture::" + name + "\", \"\" {\n\t\tProperties70:  {\n";
  for (const std::string& p : properties) text += "\t\t\tP: " + p + "\n";
  return text + "\t\t}\n\t\tFileName: \"\"\n\t}\n";
}

std::string Text(const char* name, const std::string& value) {
  return std::string("\"") + name + "\", \"KString\", \"\", \"\", \"" + value + "\"";
}

// Uses EXPECT_TRUE, not ASSERT_TRUE, because gtest's ASSERT macros can only be used in functions
// returning void.
std::unique_ptr<CFbxLoader> LoadScene(const std::string& name, const std::string& text) {
  auto loader = std::make_unique<CFbxLoader>();
  EXPECT_TRUE(fbxtest::LoadChecked(*loader, fbxtest::WriteTempFile(name, text)));
  return loader;
}

}  // namespace

// 3ds Max shader graphs: the material's channel holds a node without a
// file; the bitmap sits further down, connected to one of its parameters.
TEST(MaterialShaderGraphs, TheBitmapDownTheGraphGivesTheChannelItsFile) {
  FbxText text;
  text.Object(fbxtest::Model(1, "holder", "Mesh"));
  // Materials 11, 12 and 13 each take one of the three graphs below on their DiffuseColor.
  for (int id = 11; id <= 13; ++id) {
    text.Object(fbxtest::Material(id, "m" + std::to_string(id), "phong",
                                  {Color("DiffuseColor", 1, 1, 1), Number("DiffuseFactor", 1)}));
    text.Connect(id, 1);
  }
  text.Connect(1, 0);
  // An output selector over an OSL bitmap, whose file is a parameter.
  text.Object(TextureNode(50, "select", {Text("3dsMax|MaxTexture", "MULTIOUTPUT_TO_OSLMap")}));
  text.Object(TextureNode(51, "bitmap",
                          {Text("3dsMax|params|OSLShaderName", "OSLBitmap2"),
                           Text("3dsMax|OSLBitmap2|Filename", "C:/maps/brick.png"), Text("UVSet", "map2")}));
  // Material 11's diffuse goes to selector 50, whose sourceMap parameter is fed by bitmap 51; the
  // file and the UV set map2 come from the bitmap's parameters.
  text.Connect(50, 11, "DiffuseColor").Connect(51, 50, "3dsMax|parameters|sourceMap");
  // A multiply of two inputs: the first input's branch, depth first.
  text.Object(TextureNode(52, "mix", {Text("3dsMax|params|OSLShaderName", "ColorMul")}));
  text.Object(TextureNode(53, "selectA", {}));
  text.Object(fbxtest::FileTexture(54, "first", "C:/maps/first.png"));
  text.Object(fbxtest::FileTexture(55, "second", "C:/maps/second.png"));
  text.Connect(52, 12, "DiffuseColor").Connect(53, 52, "3dsMax|ColorMul|A_map");
  // The A input is connected before the B input and leads through selector 53 to first.png. The
  // search goes down that branch completely before trying B, which is why second.png is never
  // chosen even though it is connected directly.
  text.Connect(55, 52, "3dsMax|ColorMul|B_map").Connect(54, 53, "3dsMax|parameters|sourceMap");
  // Nodes feeding each other and no file anywhere.
  text.Object(TextureNode(56, "loopA", {}));
  text.Object(TextureNode(57, "loopB", {}));
  // Nodes 56 and 57 feed each other, so the search must stop on nodes it has already visited; the
  // load finishes and the channel gets no file.
  text.Connect(56, 13, "DiffuseColor").Connect(57, 56, "3dsMax|x|in").Connect(56, 57, "3dsMax|x|in");

  std::unique_ptr<CFbxLoader> loader = LoadScene("graphs.fbx", text.Text());
  ASSERT_EQ(loader->m_materialRecords.size(), 3u);
  EXPECT_EQ(loader->m_materialRecords[0].diffuseTexture, "C:/maps/brick.png");
  EXPECT_EQ(loader->m_materialRecords[1].diffuseTexture, "C:/maps/first.png");
  EXPECT_EQ(loader->m_materialRecords[2].diffuseTexture, "");
  TextureFiles files;
  MaterialChannel channel;
  ReadMaterialChannel(*loader->m_pScene->GetMaterial(0), "DiffuseColor", "DiffuseFactor", files, channel);
  ASSERT_EQ(channel.textures.size(), 1u);
  // The channel groups brick.png under map2, the UVSet property of the bitmap node, not of the
  // node connected to the material.
  EXPECT_EQ(channel.textures.at("map2"), (std::vector<std::string_view>{"C:/maps/brick.png"}));
}

// FBX 6.1: texture layer elements other than the diffuse one pick the
// textures of their own channels.
TEST(MaterialLayerTextures, EveryTextureLayerElementReachesItsChannel) {
  // FBX 6.1 names objects by string and gives textures to layer elements through TextureId. Id 0
  // reaches d.png and id 1 reaches a.png, matching the order in which the textures are connected
  // to the model.
  const std::string text = R"(; FBX 6.1.0 project file
Objects:  {
	Model: "Model::box", "Mesh" {
		Vertices: 0,0,0,1,0,0,0,1,0
		PolygonVertexIndex: 0,1,-3
		LayerElementMaterial: 0 {
			MappingInformationType: "AllSame"
			Materials: 0
		}
		LayerElementTexture: 0 {
			MappingInformationType: "AllSame"
			TextureId: 0
		}
		LayerElementAmbientTextures: 0 {
			MappingInformationType: "AllSame"
			TextureId: 1
		}
		LayerElementSpecularTextures: 0 {
			MappingInformationType: "AllSame"
			TextureId: 1
		}
	}
	Material: "Material::m", "" {
		ShadingModel: "phong"
	}
	Texture: "Texture::d", "TextureVideoClip" {
		FileName: "d.png"
	}
	Texture: "Texture::a", "TextureVideoClip" {
		FileName: "a.png"
	}
}
Connections:  {
	Connect: "OO", "Model::box", "Model::Scene"
	Connect: "OO", "Material::m", "Model::box"
	Connect: "OO", "Texture::d", "Model::box"
	Connect: "OO", "Texture::a", "Model::box"
}
)";
  std::unique_ptr<CFbxLoader> loader = LoadScene("layers61.fbx", text);
  ASSERT_EQ(loader->m_materialRecords.size(), 1u);
  EXPECT_EQ(loader->m_materialRecords[0].diffuseTexture, "d.png");
  const fbx::SurfaceMaterial& material = *loader->m_pScene->GetMaterial(0);
  TextureFiles files;
  for (const char* color : {"AmbientColor", "SpecularColor"}) {
    MaterialChannel channel;
    // The factor name is only passed through; this test checks textures, not colours.
    ReadMaterialChannel(material, color, "AmbientFactor", files, channel);
    ASSERT_EQ(channel.textures.size(), 1u) << color;
    EXPECT_EQ(channel.textures.begin()->second, (std::vector<std::string_view>{"a.png"})) << color;
  }
  MaterialChannel emissive;
  ReadMaterialChannel(material, "EmissiveColor", "EmissiveFactor", files, emissive);
  // The mesh has no emissive texture layer element, so the emissive channel gets no texture.
  EXPECT_TRUE(emissive.textures.empty());
}
