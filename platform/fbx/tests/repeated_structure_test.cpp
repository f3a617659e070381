// Files that repeat their structure: an object id or name written again is an object of its own that links do
// not reach, a connection written again is one link, a curve node linked
// again is one channel, a model listed again in an FBX 6 take keeps its
// first channels.

#include <gtest/gtest.h>

#include <string>

#include "platform/fbx/tests/binary_writer.h"
#include "platform/fbx/tests/repeated_files.h"
#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

constexpr int64_t kSecond = Time::kUnitsPerSecond;

std::vector<uint8_t> Binary74(const std::string& text) {
  Document doc = ParseDocument(Bytes(text));
  return WriteBinary(doc.root, {});
}

std::string Triple(const Double3& v) {
  return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]);
}

TEST(RepeatedStructure, an_object_written_again_is_an_object_no_link_reaches_and_a_link_written_again_is_one) {
  struct Case {
    const char* what;
    std::vector<uint8_t> repeated;
    bool meshes_held;  // FBX 6: each model record holds its own mesh
  } cases[] = {
      {"7.4 ASCII", Bytes(RepeatedObjects74(4, 3, 5)), false},
      {"7.4 binary", Binary74(RepeatedObjects74(4, 3, 5)), false},
      {"6.1 ASCII", Bytes(RepeatedObjects61(4, 3, 5)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto repeated = LoadBytes(c.repeated);
    ASSERT_TRUE(repeated->imported);
    Scene* scene = repeated->scene;
    // The root, "a" and its three later records.
    ASSERT_EQ(scene->GetNodeCount(), 5);
    ASSERT_EQ(scene->GetSrcObjectCount<SurfaceMaterial>(), 3);
    ASSERT_EQ(scene->GetSrcObjectCount<Mesh>(), c.meshes_held ? 4 : 1);
    // The first records take every link to their id or name.
    Node* a = scene->GetNode(1);
    EXPECT_EQ(a, FindNode(scene, "a"));
    EXPECT_EQ(a->GetParent(), scene->GetRootNode());
    ASSERT_EQ(a->GetMaterialCount(), 1);
    EXPECT_EQ(a->GetMaterial(0), scene->GetSrcObject<SurfaceMaterial>(0));
    EXPECT_EQ(a->GetMaterial(0)->destinations_.size(), 1u);
    EXPECT_EQ(scene->GetSrcObject<Mesh>(0)->GetNode(0), a);
    EXPECT_EQ(Triple(a->FindProperty("Lcl Translation").Get<Double3>()), Triple(Double3{{1, 2, 3}}));
    // The later records hold their own values; nothing links to them but
    // an FBX 6 model's own mesh, so a model hangs under the root.
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 4);
    for (int i = 2; i < 5; ++i) {
      Node* later = scene->GetNode(i);
      EXPECT_EQ(later->GetParent(), scene->GetRootNode());
      EXPECT_EQ(later->GetMaterialCount(), 0);
      EXPECT_EQ(Triple(later->FindProperty("Lcl Translation").Get<Double3>()), Triple(Double3{{9, 10, 11}}));
      Mesh* mesh = c.meshes_held ? scene->GetSrcObject<Mesh>(i - 1) : nullptr;
      EXPECT_EQ(later->GetMesh(), mesh);
      if (mesh) {
        EXPECT_EQ(mesh->GetControlPointAt(1)[0], 6);
      }
    }
    for (int i = 1; i < 3; ++i) {
      SurfaceMaterial* later = scene->GetSrcObject<SurfaceMaterial>(i);
      EXPECT_TRUE(later->destinations_.empty());
      EXPECT_EQ(Triple(later->FindProperty("DiffuseColor").Get<Double3>()), Triple(Double3{{0.25, 0.25, 0.25}}));
    }
  }
}

TEST(RepeatedStructure, two_fbx6_models_of_one_name_each_keep_their_own_mesh) {
  // As 3ds Max writes two models of one name: each record holds its own mesh
  // and is connected to the scene by a line of its own.
  auto l = LoadPath(std::string(FBX_TEST_DATA) + "/synthetic_same_named_models_6100_ascii.fbx");
  ASSERT_TRUE(l->imported);
  Scene* scene = l->scene;
  ASSERT_EQ(scene->GetNodeCount(), 3);
  ASSERT_EQ(scene->GetSrcObjectCount<Mesh>(), 2);
  Node* first = scene->GetNode(1);
  Node* second = scene->GetNode(2);
  EXPECT_STREQ(first->GetName(), "Box01");
  EXPECT_STREQ(second->GetName(), "Box01");
  EXPECT_EQ(first->GetParent(), scene->GetRootNode());
  EXPECT_EQ(second->GetParent(), scene->GetRootNode());
  ASSERT_NE(first->GetMesh(), nullptr);
  ASSERT_NE(second->GetMesh(), nullptr);
  EXPECT_EQ(first->GetMesh()->GetPolygonSize(0), 3);
  EXPECT_EQ(second->GetMesh()->GetPolygonSize(0), 4);
  EXPECT_EQ(second->GetMesh()->GetNode(0), second);
  EXPECT_DOUBLE_EQ(second->EvaluateGlobalTransform().Get(3, 0), 5);
  // The name links the material to the first model only.
  EXPECT_EQ(first->GetMaterialCount(), 1);
  EXPECT_EQ(second->GetMaterialCount(), 0);
}

TEST(RepeatedStructure, geometries_linked_to_a_repeated_fbx7_id_go_to_its_first_model) {
  // Model 1 is written twice, each record followed by a geometry that is
  // linked to id 1; geometry 3 is written twice, linked once.
  auto l = LoadText(
      "; FBX 7.4.0 project file\nObjects: {\n"
      "Model: 1, \"Model::first\", \"Mesh\" {}\n"
      "Geometry: 2, \"Geometry::g\", \"Mesh\" {\nVertices: *9 {\na: 0,0,0,1,0,0,0,1,0\n}\n"
      "PolygonVertexIndex: *3 {\na: 0,1,-3\n}\n}\n"
      "Model: 1, \"Model::second\", \"Mesh\" {}\n"
      "Geometry: 3, \"Geometry::g\", \"Mesh\" {\nVertices: *12 {\na: 0,0,0,1,0,0,1,1,0,0,1,0\n}\n"
      "PolygonVertexIndex: *4 {\na: 0,1,2,-4\n}\n}\n"
      "Geometry: 3, \"Geometry::g\", \"Mesh\" {\nVertices: *9 {\na: 0,0,0,3,0,0,0,3,0\n}\n"
      "PolygonVertexIndex: *3 {\na: 0,1,-3\n}\n}\n"
      "}\nConnections: {\nC: \"OO\",1,0\nC: \"OO\",2,1\nC: \"OO\",1,0\nC: \"OO\",3,1\n}\n");
  ASSERT_TRUE(l->imported);
  Scene* scene = l->scene;
  ASSERT_EQ(scene->GetNodeCount(), 3);
  ASSERT_EQ(scene->GetSrcObjectCount<Mesh>(), 3);
  Node* first = FindNode(scene, "first");
  Node* second = FindNode(scene, "second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetSrcObjectCount<Mesh>(), 2);
  EXPECT_EQ(scene->GetSrcObject<Mesh>(0)->GetNode(0), first);
  EXPECT_EQ(scene->GetSrcObject<Mesh>(1)->GetNode(0), first);
  // The later model and the later geometry of id 3 are linked to nothing.
  EXPECT_EQ(second->GetParent(), scene->GetRootNode());
  EXPECT_EQ(second->GetMesh(), nullptr);
  Mesh* unlinked = scene->GetSrcObject<Mesh>(2);
  EXPECT_EQ(unlinked->GetNodeCount(), 0);
  EXPECT_EQ(unlinked->GetControlPointAt(1)[0], 3);
}

TEST(RepeatedStructure, a_curve_node_linked_again_at_every_step_is_one_channel_with_its_real_motion) {
  // The layer linked 20 times to the stack, the curve node 20 times to the
  // layer and 25 times to bone0's translation.
  auto l = LoadText(RepeatedLinksMotion74(20, 20, 25, true, kSecond, false));
  ASSERT_TRUE(l->imported);
  Node* bone = FindNode(l->scene, "bone0");
  ASSERT_NE(bone, nullptr);
  EXPECT_EQ(bone->animation_[0].size(), 1u);
  AnimStack* stack = l->scene->GetSrcObject<AnimStack>(0);
  ASSERT_EQ(stack->GetSrcObjectCount<AnimLayer>(), 1);
  AnimLayer* layer = stack->GetSrcObject<AnimLayer>(0);
  ASSERT_EQ(layer->GetSrcObjectCount<AnimCurveNode>(), 1);
  EXPECT_EQ(layer->GetSrcObject<AnimCurveNode>(0)->destinations_.size(), 2u);  // the layer and the property
  // X goes linearly from 0 at 0 s to 10 at 1 s.
  EXPECT_DOUBLE_EQ(bone->EvaluateAnimatedProperty(0, Double3(), Time(kSecond / 2))[0], 5);
  EXPECT_DOUBLE_EQ(bone->EvaluateGlobalTransform(Time(kSecond / 4)).Get(3, 0), 2.5);
}

TEST(RepeatedStructure, a_curve_node_held_by_two_layers_animates_in_the_first_only) {
  auto l = LoadText(
      "; FBX 7.4.0 project file\nObjects: {\nModel: 10, \"Model::bone0\", \"LimbNode\" {}\n"
      "AnimationStack: 20, \"AnimStack::take\", \"\" {}\nAnimationLayer: 21, \"AnimLayer::base\", \"\" {}\n"
      "AnimationLayer: 24, \"AnimLayer::extra\", \"\" {}\n"
      "AnimationCurveNode: 22, \"AnimCurveNode::T\", \"\" {\nProperties70: {\n"
      "P: \"d|X\", \"Number\", \"\", \"A\",4\n}\n}\n}\n"
      "Connections: {\nC: \"OO\",10,0\nC: \"OO\",21,20\nC: \"OO\",24,20\nC: \"OO\",22,21\nC: \"OO\",22,24\n"
      "C: \"OP\",22,10,\"Lcl Translation\"\n}\n");
  ASSERT_TRUE(l->imported);
  Node* bone = FindNode(l->scene, "bone0");
  ASSERT_NE(bone, nullptr);
  ASSERT_EQ(bone->animation_[0].size(), 1u);
  EXPECT_EQ(bone->animation_[0][0].layer, 0);
  EXPECT_DOUBLE_EQ(bone->EvaluateAnimatedProperty(0, Double3(), Time(0))[0], 4);
}

TEST(RepeatedStructure, a_model_listed_again_in_an_fbx6_take_keeps_the_channels_of_its_first_listing) {
  for (int listings : {2, 50}) {
    SCOPED_TRACE(listings);
    auto l = LoadText(RepeatedTakeListing61(listings, false));
    ASSERT_TRUE(l->imported);
    Node* bone = FindNode(l->scene, "bone0");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->animation_[0].size(), 1u);
    // The first listing moves X from 0 to 10 over a second; the others
    // from 100 to 200.
    EXPECT_DOUBLE_EQ(bone->EvaluateAnimatedProperty(0, Double3(), Time(kSecond / 2))[0], 5);
  }
}

// FBX 6.1: polygons of materials 1, 0, 1; two layers each with an all-same
// texture element picking texture 0. The elements share one walk over the
// polygons; the builder keeps no count of it, so that cost is
// fbx_structure_bench's BM_LegacyAllSameTextureElements.
constexpr char kAllSameTwice61[] = R"(; FBX 6.1.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 6100
}
Objects:  {
	Model: "Model::box", "Mesh" {
		Version: 232
		Vertices: 0,0,0,1,0,0,1,1,0,0,1,0
		PolygonVertexIndex: 0,1,-3,0,2,-4,1,2,-4
		LayerElementMaterial: 0 {
			MappingInformationType: "ByPolygon"
			ReferenceInformationType: "IndexToDirect"
			Materials: 1,0,1
		}
		LayerElementTexture: 0 {
			MappingInformationType: "AllSame"
			ReferenceInformationType: "IndexToDirect"
			TextureId: 0
		}
		LayerElementTexture: 1 {
			MappingInformationType: "AllSame"
			ReferenceInformationType: "IndexToDirect"
			TextureId: 0
		}
	}
	Material: "Material::first", "" {
		ShadingModel: "phong"
	}
	Material: "Material::second", "" {
		ShadingModel: "phong"
	}
	Texture: "Texture::t0", "TextureVideoClip" {
		FileName: "t0.png"
	}
}
Connections:  {
	Connect: "OO", "Model::box", "Model::Scene"
	Connect: "OO", "Material::first", "Model::box"
	Connect: "OO", "Material::second", "Model::box"
	Connect: "OO", "Texture::t0", "Model::box"
}
)";

TEST(RepeatedStructure, an_all_same_texture_element_links_each_used_material_once_in_order_of_first_use) {
  auto l = LoadText(kAllSameTwice61);
  ASSERT_TRUE(l->imported);
  FileTexture* texture = l->scene->GetSrcObject<FileTexture>(0);
  ASSERT_NE(texture, nullptr);
  std::string linked;
  for (const Object::Link& link : texture->destinations_)
    if (!link.property.empty()) linked += std::string(link.object->GetName()) + "." + link.property + " ";
  // Material 1 ("second") is used first.
  EXPECT_EQ(linked, "second.DiffuseColor first.DiffuseColor ");
}

}  // namespace
}  // namespace fbx::testing
