// FBX 5.x files: every node a top-level Model holding its mesh, materials
// and skin links, placed by the first take's channel defaults; read as
// ASCII 5800 and as binary files whose header says 3000.

#include <gtest/gtest.h>

#include "platform/fbx/tests/binary_writer.h"
#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

// "plate" (a quad and a triangle, two materials, skinned to "bone") hangs
// under "base", which the take scales by 2 and moves to x = 10; "plate"
// sits at (1, 2, 3) in it, so at (12, 4, 6) in the world. "bone" moves
// from x = 3 to x = 5 in the first second.
constexpr char kScene58[] = R"(; FBX 5.8.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 5800
}
CreationTime: "2009-01-01 00:00:00:000"
Creator: "hand-written"
Model: "Model::base" {
	Version: 194
	Children: "Model::plate"
}
Model: "Model::plate" {
	Version: 194
	Material: "Material::red" {
		Version: 100
		ShadingModel: "phong"
		Ambient: 0.1,0.2,0.3
		Diffuse: 1,0,0
		Specular: 0.5,0.5,0.5
		Emissive: 0,0.25,0
		Shininess: 8
		Alpha: 0.75
	}
	Material: "Material::blue" {
		Version: 100
		Diffuse: 0,0,1
	}
	GeometryVersion: 123
	Vertices: 0,0,0,1,0,0,1,1,0,0,1,0
	 ,2,0,0
	MaterialAssignation: "ByPolygon"
	Materials: 1,0
	PolygonVertexIndex: 0,1,2,-4,1,4,-3
	GeometryUVInfo:  {
		Version: 240
		MappingInformationType: "ByPolygon"
		TextureUV: 0,0,1,0,1,1,0,1,0.5,0.5
		TextureUVVerticeIndex: 0,1,2,3,1,4,2
	}
	Link: "Model::bone" {
		Version: 100
		Indexes: 1,2,4
		Weights: 1,0.5,1
		Transform: 1,0,0,0,0,1,0,0,0,0,1,0,-3,0,0,1
		TransformLink: 1,0,0,0,0,1,0,0,0,0,1,0,3,0,0,1
	}
}
Model: "Model::bone" {
	Version: 194
	Type: "LimbNode"
}
Takes:  {
	Current: "Take 001"
	Take: "Take 001" {
		FileName: "Take_001.tak"
		LocalTime: 0,46186158000
		ReferenceTime: 0,46186158000
		Model: "Model::base" {
			Version: 1.1
			Channel: "Transform" {
				Channel: "T" {
					Channel: "X" {
						Default: 10
					}
				}
				Channel: "S" {
					Channel: "X" {
						Default: 2
					}
					Channel: "Y" {
						Default: 2
					}
					Channel: "Z" {
						Default: 2
					}
				}
			}
		}
		Model: "Model::plate" {
			Version: 1.1
			Channel: "Transform" {
				Channel: "T" {
					Channel: "X" {
						Default: 1
					}
					Channel: "Y" {
						Default: 2
					}
					Channel: "Z" {
						Default: 3
					}
				}
			}
		}
		Model: "Model::bone" {
			Version: 1.1
			Channel: "Transform" {
				Channel: "T" {
					Channel: "X" {
						Default: 3
						KeyVer: 4004
						KeyCount: 2
						Key: 0,3,L,46186158000,5,L
					}
				}
			}
		}
	}
}
Settings:  {
	FrameRate: "30"
}
)";

// Binary files name objects "Name\0\1Class".
void UseBinaryNames(Record& record) {
  // Rewrites every "Model::x" or "Material::x" string in the tree, at any depth, into the binary
  // form: "Model::plate" becomes "plate", a zero byte, a 1 byte and then "Model". Strings with any
  // other prefix, or with no "::", are left unchanged.
  for (std::pmr::string& s : record.strings) {
    std::string_view v = s;
    size_t colons = v.find("::");
    if (colons == std::string::npos || (v.substr(0, colons) != "Model" && v.substr(0, colons) != "Material")) continue;
    // The explicit length keeps the zero byte, where a plain literal would stop.
    s = std::string(v.substr(colons + 2)) + std::string("\0\1", 2) + std::string(v.substr(0, colons));
  }
  for (Record& c : record.children) UseBinaryNames(c);
}

// Produces a binary file whose header says 3000 while its FBXVersion record says file_version.
std::vector<uint8_t> Binary(uint32_t file_version) {
  Document d = ParseDocument(Bytes(kScene58));
  d.root.Find("FBXHeaderExtension")->Find("FBXVersion")->values[0].integer = file_version;
  UseBinaryNames(d.root);
  // Version 3000 and no compression give 4-byte record header fields and plain arrays,
  // little-endian by default.
  return WriteBinary(d.root, {3000, false});
}

// Each parameter loads one form of the same scene: 0 is the ASCII text, 1 is binary with
// FBXVersion 5800, and 2 is binary with 5000. A failed assertion in SetUp ends the test before its
// body reaches scene_.
class Fbx5 : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::vector<uint8_t> bytes = GetParam() == 0 ? Bytes(kScene58) : Binary(GetParam() == 1 ? 5800 : 5000);
    loaded_ = LoadBytes(bytes);
    ASSERT_TRUE(loaded_->initialized);
    ASSERT_TRUE(loaded_->imported);
    scene_ = loaded_->scene;
  }
  std::unique_ptr<Loaded> loaded_;
  Scene* scene_ = nullptr;
};

// ASCII 5800, binary 5800, binary 5000.
INSTANTIATE_TEST_SUITE_P(Forms, Fbx5, ::testing::Range(0, 3));

TEST_P(Fbx5, nodes_keep_file_order_and_the_hierarchy_their_children_lists_give) {
  // RootNode comes first, then the models in file order. No Children list names "bone", so it
  // hangs under the root.
  ASSERT_EQ(scene_->GetNodeCount(), 4);
  const char* names[] = {"RootNode", "base", "plate", "bone"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(scene_->GetNode(i)->GetName(), names[i]);
  EXPECT_EQ(FindNode(scene_, "plate")->GetParent(), FindNode(scene_, "base"));
  EXPECT_EQ(FindNode(scene_, "base")->GetParent(), scene_->GetRootNode());
  EXPECT_EQ(FindNode(scene_, "bone")->GetParent(), scene_->GetRootNode());
}

TEST_P(Fbx5, nodes_stand_where_the_take_defaults_put_them_and_move_with_its_keys) {
  // Translation sits in row 3. Base scales by 2 and moves x by 10, so plate's local (1, 2, 3)
  // lands at 2 x (1, 2, 3) + (10, 0, 0) = (12, 4, 6), and the inherited scale shows as 2 on the
  // diagonal.
  AMatrix plate = FindNode(scene_, "plate")->EvaluateGlobalTransform();
  EXPECT_EQ(plate.Get(3, 0), 12.0);
  EXPECT_EQ(plate.Get(3, 1), 4.0);
  EXPECT_EQ(plate.Get(3, 2), 6.0);
  EXPECT_EQ(plate.Get(0, 0), 2.0);
  Node* bone = FindNode(scene_, "bone");
  EXPECT_EQ(bone->EvaluateGlobalTransform().Get(3, 0), 3.0);
  // Halfway between the keys at 3 and 5, the bone stands at 4.
  EXPECT_NEAR(bone->EvaluateGlobalTransform(Time(Time::kUnitsPerSecond / 2)).Get(3, 0), 4.0, 1e-12);
  ASSERT_NE(loaded_->importer->GetTakeInfo(0), nullptr);
  // The take's LocalTime ends at 46186158000, which the test expects to equal one second.
  EXPECT_EQ(loaded_->importer->GetTakeInfo(0)->local_time_span.GetStop().Get(), Time::kUnitsPerSecond);
}

TEST_P(Fbx5, the_mesh_has_its_polygons_materials_per_polygon_and_uvs_per_corner) {
  ASSERT_EQ(scene_->GetSrcObjectCount<Mesh>(), 1);
  Mesh* mesh = scene_->GetSrcObject<Mesh>(0);
  EXPECT_STREQ(mesh->GetNode(0)->GetName(), "plate");
  // Vertices holds 15 numbers, its continuation line included, which gives 5 control points.
  EXPECT_EQ(mesh->GetControlPointsCount(), 5);
  ASSERT_EQ(mesh->GetPolygonCount(), 2);
  // A negative index ends a polygon and stands for -(index + 1). So 0,1,2,-4 is the quad 0,1,2,3
  // and 1,4,-3 is the triangle 1,4,2, whose second corner is 4.
  EXPECT_EQ(mesh->GetPolygonSize(0), 4);
  EXPECT_EQ(mesh->GetPolygonVertex(1, 1), 4);
  const LayerElementMaterial* materials = mesh->GetLayer(0)->GetMaterials();
  ASSERT_NE(materials, nullptr);
  EXPECT_EQ(materials->GetMappingMode(), MappingMode::kByPolygon);
  // Materials 1,0 gives polygon 0 material 1 (blue) and polygon 1 material 0 (red).
  EXPECT_EQ(materials->GetIndexArray().GetAt(0), 1);
  EXPECT_EQ(materials->GetIndexArray().GetAt(1), 0);
  // "ByPolygon" with one entry per corner is read per corner.
  ASSERT_EQ(mesh->GetElementUVCount(), 1);
  const LayerElementUV* uv = mesh->GetElementUV(0);
  EXPECT_EQ(uv->GetMappingMode(), MappingMode::kByPolygonVertex);
  EXPECT_EQ(uv->GetReferenceMode(), ReferenceMode::kIndexToDirect);
  // TextureUVVerticeIndex has 7 entries, one per corner. Corner 5 is the triangle's second, and
  // its index 4 selects the UV (0.5, 0.5).
  EXPECT_EQ(uv->GetDirectArray().GetAt(uv->GetIndexArray().GetAt(5))[0], 0.5);
}

TEST_P(Fbx5, materials_written_inside_the_model_become_its_materials) {
  ASSERT_EQ(scene_->GetMaterialCount(), 2);
  Node* plate = FindNode(scene_, "plate");
  ASSERT_EQ(plate->GetMaterialCount(), 2);
  SurfaceMaterial* red = plate->GetMaterial(0);
  EXPECT_STREQ(red->GetName(), "red");
  EXPECT_EQ(red->FindProperty("DiffuseColor").Get<Double3>()[0], 1.0);
  EXPECT_EQ(red->FindProperty("AmbientColor").Get<Double3>()[2], 0.3);
  EXPECT_EQ(red->FindProperty("SpecularColor").Get<Double3>()[1], 0.5);
  EXPECT_EQ(red->FindProperty("EmissiveColor").Get<Double3>()[1], 0.25);
  EXPECT_EQ(red->FindProperty("ShininessExponent").Get<double>(), 8.0);
  // Alpha 0.75 is expected back as a TransparencyFactor of 1 - 0.75 = 0.25.
  EXPECT_EQ(red->FindProperty("TransparencyFactor").Get<double>(), 0.25);
  // A material that names no shading model is a Phong one, with its
  // class's factors.
  SurfaceMaterial* blue = plate->GetMaterial(1);
  EXPECT_STREQ(blue->GetName(), "blue");
  EXPECT_NE(Cast<SurfacePhong>(blue), nullptr);
  EXPECT_EQ(blue->FindProperty("DiffuseColor").Get<Double3>()[2], 1.0);
  EXPECT_EQ(blue->FindProperty("DiffuseFactor").Get<double>(), 1.0);
}

TEST_P(Fbx5, links_become_the_clusters_of_one_skin_on_the_mesh) {
  Mesh* mesh = scene_->GetSrcObject<Mesh>(0);
  ASSERT_EQ(mesh->GetDeformerCount(DeformerType::kSkin), 1);
  Skin* skin = static_cast<Skin*>(mesh->GetDeformer(0, DeformerType::kSkin));
  // The single Link record yields one skin holding one cluster, linked to bone by name.
  ASSERT_EQ(skin->GetClusterCount(), 1);
  Cluster* cluster = skin->GetCluster(0);
  EXPECT_EQ(cluster->GetLink(), FindNode(scene_, "bone"));
  ASSERT_EQ(cluster->GetControlPointIndicesCount(), 3);
  // Indexes 1,2,4 and Weights 1,0.5,1 stay paired in order.
  EXPECT_EQ(cluster->GetControlPointIndices()[2], 4);
  EXPECT_EQ(cluster->GetControlPointWeights()[1], 0.5);
  AMatrix link;
  // TransformLink's last row carries the bone's translation of 3.
  EXPECT_EQ(cluster->GetTransformLinkMatrix(link).Get(3, 0), 3.0);
}

TEST(Fbx5Versions, files_before_5000_are_refused_with_the_reason) {
  // A binary file whose header says 3000 and that names no later version.
  Record root;
  Record creator = MakeRecord("Creator");
  AddString(creator, "3ds Max 6");
  root.children.push_back(creator);
  // With no FBXVersion record, the header's 3000 is taken as the version and refused with a
  // message that names it. Loading the same bytes never reaches initialization.
  Document old = ParseDocument(WriteBinary(root, {3000, false}));
  EXPECT_EQ(old.error.kind, ErrorKind::kUnsupported);
  EXPECT_NE(old.error.message.find("3000"), std::string::npos) << old.error.message;
  EXPECT_FALSE(LoadBytes(WriteBinary(root, {3000, false}))->initialized);

  Document ascii = ParseDocument(Bytes("; FBX 4.1.0 project file\nCreator: \"old\"\n"));
  EXPECT_EQ(ascii.error.kind, ErrorKind::kUnsupported);
  // An ASCII file's version comes from its first comment line, so 4.1.0 is reported as 4100.
  EXPECT_NE(ascii.error.message.find("4100"), std::string::npos) << ascii.error.message;

  // These files report their FBXVersion record's value, not the header's 3000.
  EXPECT_EQ(ParseDocument(Binary(5800)).version, 5800u);
  EXPECT_EQ(ParseDocument(Binary(5000)).version, 5000u);
}

TEST(Fbx5Damage, prefixes_overwritten_bytes_and_odd_records_read_safely) {
  // Reads every part of the scene only when initialization succeeded; no result is checked, so the
  // test passes as long as every load returns.
  auto load = [](const std::vector<uint8_t>& bytes) {
    auto l = LoadBytes(bytes);
    if (l->initialized) TouchEverything(l->scene, l->manager);
  };
  for (const std::vector<uint8_t>& bytes : {Binary(5800), Bytes(kScene58)})
    for (size_t n = 0; n < bytes.size(); ++n) load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
  std::vector<uint8_t> text = Bytes(kScene58);
  for (size_t i = 0; i < text.size(); i += 2) {
    std::vector<uint8_t> bad = text;
    // At each even offset, one at a time, the byte is replaced by one of nine characters chosen by
    // the offset modulo 9.
    bad[i] = "{}\",:*;-9"[i % 9];
    load(bad);
  }
  // Nameless models and links, a model that is its own child, numbers
  // where names belong, materials without their assignation.
  auto l = LoadText(
      "; FBX 5.8.0 project file\nModel: {\nLink: {\nIndexes: 0\n}\nMaterial: 7 {\n}\n}\n"
      "Model: \"Model::a\" {\nChildren: \"Model::a\", 5, \"Model::none\"\nMaterials: 3\n"
      "Link: \"Model::a\" {\nTransform: 1,2\n}\nVertices: 0,0,0\nPolygonVertexIndex: 0,0,-1\n"
      "GeometryUVInfo: {\nTextureUV: 1\n}\n}\n");
  ASSERT_TRUE(l->imported);
  TouchEverything(l->scene, l->manager);
  // The model that lists itself as its own child keeps the root as its parent.
  EXPECT_EQ(FindNode(l->scene, "a")->GetParent(), l->scene->GetRootNode());
}

}  // namespace
}  // namespace fbx::testing
