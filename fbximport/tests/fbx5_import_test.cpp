// An FBX 5.8 file, as 3ds Max 2009 writes it, through the whole import.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fbximport/fbx_loader.h"
#include "fbximport/tests/fbx_text.h"
#include "fbximport/tests/import_checks.h"

namespace {

// "plate" stands at (1, 2, 3) by the take's defaults; its quad has the
// second material, its triangle the first; a link skins it to "bone".
constexpr char kPlate58[] = R"(; FBX 5.8.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 5800
}
Model: "Model::plate" {
	Material: "Material::red" {
		ShadingModel: "phong"
		Diffuse: 1,0,0
		Ambient: 0.5,0.5,0.5
		Alpha: 0.75
	}
	Material: "Material::blue" {
		Diffuse: 0,0,1
	}
	Vertices: 0,0,0,1,0,0,1,1,0,0,1,0,2,0,0
	MaterialAssignation: "ByPolygon"
	Materials: 1,0
	PolygonVertexIndex: 0,1,2,-4,1,4,-3
	Link: "Model::bone" {
		Indexes: 0,1,2,3,4
		Weights: 1,1,1,1,1
		Transform: 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1
		TransformLink: 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1
	}
}
Model: "Model::bone" {
	Type: "LimbNode"
}
Takes:  {
	Take: "Take 001" {
		LocalTime: 0,46186158000
		Model: "Model::plate" {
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
	}
}
)";

TEST(Fbx5Import, MaterialsMeshAndSkinOfAnFbx58File) {
  auto loader = std::make_unique<CFbxLoader>();
  ASSERT_TRUE(fbxtest::LoadChecked(*loader, fbxtest::WriteTempFile("plate58.fbx", kPlate58)));
  ASSERT_EQ(loader->m_materialRecords.size(), 2u);
  // Materials keep the file's order, and the name drops its "Material::" prefix; color holds
  // Diffuse, with Alpha in its fourth place.
  const ImportedMaterial& red = loader->m_materialRecords[0];
  EXPECT_EQ(red.name, "red");
  EXPECT_EQ(red.color[0], 1.0f);
  EXPECT_EQ(red.color[3], 0.75f);
  EXPECT_EQ(red.ambient, 0.5f);
  EXPECT_EQ(loader->m_materialRecords[1].color[2], 1.0f);

  ASSERT_EQ(loader->m_meshes.size(), 1u);
  const ImportedMesh& mesh = loader->m_meshes[0];
  EXPECT_EQ(mesh.name, "plate");
  // A negative index n stands for -n-1, so -4 closes the quad 0,1,2,3 and -3 closes the triangle
  // 1,4,2. The quad gives two triangles and the triangle one: 3 × 3 = 9 indices.
  EXPECT_EQ(mesh.indices.size(), 9u);
  // Materials are assigned by polygon, so the quad's 1 covers both of its triangles and the
  // triangle's 0 covers its one.
  EXPECT_EQ(mesh.triangleMaterials, (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(mesh.boneNames, (std::vector<std::string>{"bone"}));
  // The rest pose is the take's default translation (1, 2, 3), so its inverse holds -1 at (3, 0)
  // and -3 at (3, 2).
  EXPECT_EQ(mesh.inverseRestGlobal(3, 0), -1.0f);
  EXPECT_EQ(mesh.inverseRestGlobal(3, 2), -3.0f);
}

}  // namespace
