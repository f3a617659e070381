// Files that repeat their structure read as the files without the repeats:
// an object id or name written again is the object of its first record, a
// connection written again is one link, a curve node linked again is one
// channel, a model listed again in an FBX 6 take keeps its first channels.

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

// Every node, mesh and material with its links, in scene order.
std::string Describe(Scene* scene) {
  std::string d;
  for (int i = 0; i < scene->GetNodeCount(); ++i) {
    Node* node = scene->GetNode(i);
    d += std::string("node ") + node->GetName() + " t=" + Triple(node->FindProperty("Lcl Translation").Get<Double3>()) +
         " children=" + std::to_string(node->GetChildCount()) +
         " materials=" + std::to_string(node->GetMaterialCount()) + "\n";
  }
  for (int i = 0; Mesh* mesh = scene->GetSrcObject<Mesh>(i); ++i) {
    d += "mesh polygons=" + std::to_string(mesh->GetPolygonCount()) + " nodes=" + std::to_string(mesh->GetNodeCount()) +
         " first=" + std::to_string(mesh->GetControlPointAt(1)[0]) + "\n";
  }
  for (int i = 0; SurfaceMaterial* m = scene->GetSrcObject<SurfaceMaterial>(i); ++i) {
    d += std::string("material ") + m->GetName() +
         " diffuse=" + Triple(m->FindProperty("DiffuseColor").Get<Double3>()) +
         " links=" + std::to_string(m->destinations_.size()) + "\n";
  }
  return d;
}

TEST(RepeatedStructure, an_object_written_again_and_a_connection_written_again_read_as_written_once) {
  struct Case {
    const char* what;
    std::vector<uint8_t> repeated, once;
  } cases[] = {
      {"7.4 ASCII", Bytes(RepeatedObjects74(4, 3, 5)), Bytes(RepeatedObjects74(1, 1, 1))},
      {"7.4 binary", Binary74(RepeatedObjects74(4, 3, 5)), Binary74(RepeatedObjects74(1, 1, 1))},
      {"6.1 ASCII", Bytes(RepeatedObjects61(4, 3, 5)), Bytes(RepeatedObjects61(1, 1, 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto repeated = LoadBytes(c.repeated);
    auto once = LoadBytes(c.once);
    ASSERT_TRUE(repeated->imported);
    ASSERT_TRUE(once->imported);
    EXPECT_EQ(repeated->scene->GetNodeCount(), 2);  // the root and "a"
    EXPECT_EQ(repeated->scene->GetSrcObjectCount<Mesh>(), 1);
    EXPECT_EQ(repeated->scene->GetSrcObjectCount<SurfaceMaterial>(), 1);
    Node* a = FindNode(repeated->scene, "a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetMaterialCount(), 1);
    EXPECT_EQ(a->GetMaterial(0)->destinations_.size(), 1u);
    // The first record's values, not a later one's.
    EXPECT_EQ(Triple(a->FindProperty("Lcl Translation").Get<Double3>()), Triple(Double3{{1, 2, 3}}));
    EXPECT_EQ(Describe(repeated->scene), Describe(once->scene));
  }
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
// texture element picking texture 0.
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
