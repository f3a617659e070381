// How objects end up linked when a file repeats an id, holds a cluster with
// nothing in it, or picks textures with FBX 6.1 texture layer elements.

#include <gtest/gtest.h>

#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

// Records a and b share id 1; every connection to id 1 must reach a, the first record, while b is
// kept as its own node with no mesh and no material.
TEST(DuplicateIds, a_later_record_of_an_id_is_an_object_under_the_root_and_the_first_keeps_every_connection) {
  // "b" repeats the id of "a"; the mesh, the material and the root
  // connect to that id.
  auto l = LoadText(
      "; FBX 7.4.0 project file\nObjects: {\n"
      "Model: 1, \"Model::a\", \"Mesh\" {}\n"
      "Geometry: 2, \"Geometry::g\", \"Mesh\" {\nVertices: *9 {\na: 0,0,0,1,0,0,0,1,0\n}\n"
      "PolygonVertexIndex: *3 {\na: 0,1,-3\n}\n}\n"
      "Model: 1, \"Model::b\", \"Mesh\" {}\n"
      "Material: 3, \"Material::m\", \"\" {\nShadingModel: \"lambert\"\n}\n}\n"
      "Connections: {\nC: \"OO\",1,0\nC: \"OO\",2,1\nC: \"OO\",3,1\n}\n");
  ASSERT_TRUE(l->imported);
  Node* a = FindNode(l->scene, "a");
  ASSERT_NE(a, nullptr);
  // Three nodes: b is kept rather than dropped or merged into a.
  EXPECT_EQ(l->scene->GetNodeCount(), 3);
  EXPECT_EQ(a->GetParent(), l->scene->GetRootNode());
  Mesh* mesh = l->scene->GetSrcObject<Mesh>(0);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(a->GetMesh(), mesh);
  // The geometry link reached only a, not both records of the id.
  EXPECT_EQ(mesh->GetNodeCount(), 1);
  EXPECT_EQ(a->GetMaterialCount(), 1);
  Node* b = FindNode(l->scene, "b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetParent(), l->scene->GetRootNode());
  EXPECT_EQ(b->GetMesh(), nullptr);
  EXPECT_EQ(b->GetMaterialCount(), 0);
  // The root holds both: a through the link to id 1, and b, which no link reaches, placed there
  // anyway.
  EXPECT_EQ(l->scene->GetRootNode()->GetChildCount(), 2);
}

TEST(BrokenClusters, a_cluster_without_weights_or_bind_matrices_is_left_out_of_its_skin) {
  // Builds a cluster record with id `id`, name c<id> and the given body.
  auto cluster = [](int id, const std::string& body) {
    return "Deformer: " + std::to_string(id) + ", \"SubDeformer::c" + std::to_string(id) + "\", \"Cluster\" {\n" +
           body + "}\n";
  };
  // An identity 4 by 4 bind matrix.
  const std::string link = "TransformLink: *16 {\na: 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1\n}\n";
  std::string text =
      "; FBX 7.4.0 project file\nObjects: {\n"
      "Geometry: 10, \"Geometry::g\", \"Mesh\" {\nVertices: *9 {\na: 0,0,0,1,0,0,0,1,0\n}\n"
      "PolygonVertexIndex: *3 {\na: 0,1,-3\n}\n}\n"
      "Deformer: 20, \"Deformer::s\", \"Skin\" {}\n" +
      cluster(21, "Indexes: *1 {\na: 0\n}\nWeights: *1 {\na: 1\n}\n" + link) +  // whole
      cluster(22, "UserData: \"\", \"\"\n") +                                  // nothing at all
      cluster(23, "Indexes: *1 {\na: 1\n}\n") +                                // indexes, no weights
      cluster(24, link) +  // a bone that deforms nothing, as Blender writes it
      "Model: 31, \"Model::b1\", \"LimbNode\" {}\nModel: 32, \"Model::b2\", \"LimbNode\" {}\n"
      "Model: 33, \"Model::b3\", \"LimbNode\" {}\nModel: 34, \"Model::b4\", \"LimbNode\" {}\n}\n"
      "Connections: {\nC: \"OO\",20,10\n";
  // Each cluster goes under skin 20 and bone c + 10 under cluster c, e.g. b1 (31) under 21 and b4
  // (34) under 24; the skin itself sits on geometry 10.
  for (int c = 21; c <= 24; ++c)
    text += "C: \"OO\"," + std::to_string(c) + ",20\nC: \"OO\"," + std::to_string(c + 10) + "," + std::to_string(c) + "\n";
  text += "}\n";
  auto l = LoadText(text);
  ASSERT_TRUE(l->imported);
  Mesh* mesh = l->scene->GetSrcObject<Mesh>(0);
  ASSERT_EQ(mesh->GetDeformerCount(DeformerType::kSkin), 1);
  Skin* skin = static_cast<Skin*>(mesh->GetDeformer(0, DeformerType::kSkin));
  // Of the four, cluster 22 with nothing and 23 with indexes but no weights or matrix are dropped;
  // 21 and 24 stay.
  ASSERT_EQ(skin->GetClusterCount(), 2);
  EXPECT_STREQ(skin->GetCluster(0)->GetLink()->GetName(), "b1");
  // Survivors keep file order, so b4's cluster comes second.
  EXPECT_STREQ(skin->GetCluster(1)->GetLink()->GetName(), "b4");
  // Cluster 24 is kept on its bind matrix alone and deforms no control points.
  EXPECT_EQ(skin->GetCluster(1)->GetControlPointIndicesCount(), 0);
}

// Two polygons of materials 0 (phong) and 1 (lambert); three textures on
// the node; one texture layer element per channel.
constexpr char kTextureElements61[] = R"(; FBX 6.1.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 6100
}
Objects:  {
	Model: "Model::box", "Mesh" {
		Version: 232
		Vertices: 0,0,0,1,0,0,1,1,0,0,1,0
		PolygonVertexIndex: 0,1,-3,0,2,-4
		LayerElementMaterial: 0 {
			MappingInformationType: "ByPolygon"
			ReferenceInformationType: "IndexToDirect"
			Materials: 0,1
		}
		LayerElementTexture: 0 {
			MappingInformationType: "AllSame"
			ReferenceInformationType: "IndexToDirect"
			TextureId: 0
		}
		LayerElementEmissive_Textures: 0 {
			MappingInformationType: "ByPolygon"
			ReferenceInformationType: "IndexToDirect"
			TextureId: 1,2
		}
		LayerElementSpecularTextures: 0 {
			MappingInformationType: "AllSame"
			ReferenceInformationType: "IndexToDirect"
			TextureId: 2
		}
		LayerElementBumpTextures: 0 {
			MappingInformationType: "AllSame"
			ReferenceInformationType: "IndexToDirect"
			TextureId: 1
		}
		LayerElementTransparencyFactorTextures: 0 {
			MappingInformationType: "ByPolygon"
			ReferenceInformationType: "IndexToDirect"
			TextureId: -1,0
		}
	}
	Material: "Material::shiny", "" {
		ShadingModel: "phong"
	}
	Material: "Material::matte", "" {
		ShadingModel: "lambert"
	}
	Texture: "Texture::t0", "TextureVideoClip" {
		FileName: "t0.png"
	}
	Texture: "Texture::t1", "TextureVideoClip" {
		FileName: "t1.png"
	}
	Texture: "Texture::t2", "TextureVideoClip" {
		FileName: "t2.png"
	}
}
Connections:  {
	Connect: "OO", "Model::box", "Model::Scene"
	Connect: "OO", "Material::shiny", "Model::box"
	Connect: "OO", "Material::matte", "Model::box"
	Connect: "OO", "Texture::t0", "Model::box"
	Connect: "OO", "Texture::t1", "Model::box"
	Connect: "OO", "Texture::t2", "Model::box"
	Connect: "OP", "Texture::t0", "Material::shiny", "DiffuseColor"
}
)";

TEST(LegacyTextureElements, each_texture_layer_element_feeds_its_own_material_channel) {
  auto l = LoadText(kTextureElements61);
  ASSERT_TRUE(l->imported);
  // Materials go by link order, shiny first, matching the material element's 0 and 1 for polygons
  // 0 and 1.
  SurfaceMaterial* shiny = l->scene->GetMaterial(0);
  SurfaceMaterial* matte = l->scene->GetMaterial(1);
  // Walks indices until GetSrcObject returns null and joins the file names, each with a trailing
  // space; a property with no textures gives an empty string.
  auto files = [](SurfaceMaterial* material, const char* property) {
    std::string names;
    Property p = material->FindProperty(property);
    for (int i = 0; FileTexture* t = p.GetSrcObject<FileTexture>(i); ++i) names += std::string(t->GetFileName()) + " ";
    return names;
  };
  // All-same picks for every material; the file's own link is not doubled.
  EXPECT_EQ(files(shiny, "DiffuseColor"), "t0.png ");
  EXPECT_EQ(files(matte, "DiffuseColor"), "t0.png ");
  // Per polygon: each polygon's material gets that polygon's texture.
  EXPECT_EQ(files(shiny, "EmissiveColor"), "t1.png ");
  // The emissive element picks 1,2: polygon 0, on shiny, gives t1 and polygon 1, on matte, t2.
  EXPECT_EQ(files(matte, "EmissiveColor"), "t2.png ");
  // A Lambert material has no specular colour to take a texture.
  EXPECT_EQ(files(shiny, "SpecularColor"), "t2.png ");
  // The specular element picks t2 for all polygons, but only shiny has the property to take it.
  EXPECT_FALSE(matte->FindProperty("SpecularColor").IsValid());
  EXPECT_EQ(files(shiny, "Bump"), "t1.png ");
  // Bump picks t1 for all polygons, so both materials get it.
  EXPECT_EQ(files(matte, "Bump"), "t1.png ");
  // -1 picks no texture.
  EXPECT_EQ(files(shiny, "TransparencyFactor"), "");
  // Transparency picks -1,0: polygon 0 (shiny) gets nothing and polygon 1 (matte) gets t0.
  EXPECT_EQ(files(matte, "TransparencyFactor"), "t0.png ");
}

}  // namespace
}  // namespace fbx::testing
