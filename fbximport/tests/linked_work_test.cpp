// Files that reach one object through many links or many meshes: the work
// and the stored copies grow with the objects, not with the links, and the
// records are those of the same file without the repeats.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "fbximport/tests/fbx_text.h"
#include "fbximport/tests/hostile_files.h"
#include "fbximport/tests/import_checks.h"
#include "fbximport/tests/scene_under_test.h"

namespace {

std::unique_ptr<CFbxLoader> Loaded(const std::string& name, const std::string& text) {
  auto loader = std::make_unique<CFbxLoader>();
  EXPECT_TRUE(fbxtest::LoadChecked(*loader, fbxtest::WriteTempFile(name, text))) << name;
  return loader;
}

void ExpectSameMaterial(const ImportedMaterial& a, const ImportedMaterial& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.diffuseTexture, b.diffuseTexture);
  EXPECT_EQ(std::memcmp(a.color, b.color, sizeof a.color), 0);
  EXPECT_EQ(a.emissive, b.emissive);
  EXPECT_EQ(a.ambient, b.ambient);
  EXPECT_EQ(a.specular, b.specular);
  EXPECT_EQ(a.power, b.power);
}

void ExpectSameMesh(const ImportedMesh& a, const ImportedMesh& b) {
  EXPECT_EQ(a.name, b.name);
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  EXPECT_EQ(std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(MeshVertex)), 0);
  EXPECT_EQ(a.indices, b.indices);
  EXPECT_EQ(a.triangleMaterials, b.triangleMaterials);
  EXPECT_TRUE(a.inverseRestGlobal == b.inverseRestGlobal);
  EXPECT_EQ(a.boneNames, b.boneNames);
  EXPECT_TRUE(a.inverseBindMatrices == b.inverseBindMatrices);
  EXPECT_TRUE(a.meshBindInverses == b.meshBindInverses);
}

size_t Same(size_t i) { return i; }

// The work that the repeats of a row would multiply, as counted by the
// code that reads each shared thing once.

// Visits of the texture walks that reading every material record makes.
size_t TextureVisits(const CFbxLoader& loader) {
  TextureFiles files;
  for (int i = 0; i < loader.m_pScene->GetMaterialCount(); ++i) ReadMaterial(*loader.m_pScene->GetMaterial(i), files);
  return kTextureWalkSteps - files.StepsLeft();
}

// The links between the scene's objects.
size_t Links(const CFbxLoader& loader) {
  size_t links = 0;
  for (const fbx::Object::Link& link : loader.m_pScene->sources_) links += link.object->sources_.size();
  return links;
}

// What reading every mesh record gathers once for all: the skins'
// influences, and per node its rest matrix and a position per material.
size_t SharedPartsRead(const CFbxLoader& loader) {
  SharedMeshParts shared;
  for (int i = 0; const fbx::Mesh* mesh = loader.m_pScene->GetSrcObject<fbx::Mesh>(i); ++i)
    loader.ReadMesh(*mesh, shared);
  size_t parts = shared.skins.GatheredInfluences();
  for (const auto& [node, nodeParts] : shared.nodes) parts += 1 + nodeParts.materials.size();
  return parts;
}

// A file with repeats and the same file without them: every material and
// mesh record of the first is `sameAs` record of the second, and `work`
// counts as much in both. What has no count of its own (the binding
// table's entries matched in one pass, a node's parts read once for its
// meshes, a material found by object rather than by its long name) is left
// to the hostile-model benchmark.
struct Repeats {
  std::string name;
  std::string repeated;
  std::string single;
  std::function<size_t(size_t)> sameAs = Same;
  std::function<size_t(const CFbxLoader&)> work;
};

class RecordsOfRepeats : public ::testing::TestWithParam<Repeats> {};

TEST_P(RecordsOfRepeats, AreTheRecordsOfTheFileWithoutThem) {
  const Repeats& row = GetParam();
  const auto repeated = Loaded(row.name + "_repeated.fbx", row.repeated);
  const auto single = Loaded(row.name + "_single.fbx", row.single);
  ASSERT_FALSE(repeated->m_materialRecords.empty() && repeated->m_meshes.empty());
  for (size_t i = 0; i < repeated->m_materialRecords.size(); ++i) {
    ExpectSameMaterial(repeated->m_materialRecords[i], single->m_materialRecords.at(row.sameAs(i)));
  }
  for (size_t i = 0; i < repeated->m_meshes.size(); ++i) {
    ExpectSameMesh(repeated->m_meshes[i], single->m_meshes.at(row.sameAs(i)));
  }
  if (row.work) {
    EXPECT_EQ(row.work(*repeated), row.work(*single));
  }
}

const size_t kFirst = 0;

INSTANTIATE_TEST_SUITE_P(
    LinkedWork, RecordsOfRepeats,
    ::testing::Values(Repeats{"texture_in_many_layers", fbxtest::SharedTextureFile(5, 0, 10),
                              fbxtest::SharedTextureFile(1, 0, 10), Same, TextureVisits},
                      Repeats{"layer_linked_many_times", fbxtest::RepeatedLayerFile(4, 3, 10),
                              fbxtest::RepeatedLayerFile(1, 3, 10), Same, Links},
                      Repeats{"texture_on_many_materials", fbxtest::SharedTextureFile(0, 4, 10),
                              fbxtest::SharedTextureFile(0, 1, 10), [](size_t i) { return i < 2 ? i : 1; },
                              TextureVisits},
                      Repeats{"binding_table_of_many_entries", fbxtest::BindingTableFile(6, 3, 2),
                              fbxtest::BindingTableFile(1, 3, 2), Same, nullptr},
                      Repeats{"skin_on_many_meshes", fbxtest::SharedSkinFile(4, 3, 2, 1, 5),
                              fbxtest::SharedSkinFile(1, 3, 2, 1, 5), [](size_t) { return kFirst; }, SharedPartsRead},
                      Repeats{"node_of_many_meshes", fbxtest::SharedNodeFile(3, 4), fbxtest::SharedNodeFile(1, 4),
                              [](size_t) { return kFirst; }, nullptr},
                      Repeats{"material_linked_many_times", fbxtest::SharedMaterialFile(3, 4, 5),
                              fbxtest::SharedMaterialFile(1, 1, 5), [](size_t) { return kFirst; }, SharedPartsRead}),
    [](const ::testing::TestParamInfo<Repeats>& info) { return info.param.name; });

}  // namespace

TEST(LinkedWork, ATextureInManyLayersIsOneStoredName) {
  const auto loader = Loaded("layers.fbx", fbxtest::SharedTextureFile(5, 0, 10));
  TextureFiles files;
  MaterialChannel channel;
  ReadMaterialChannel(*loader->m_pScene->GetMaterial(0), "DiffuseColor", "DiffuseFactor", files, channel);
  ASSERT_EQ(channel.textures.size(), 1u);
  const std::vector<std::string_view>& names = channel.textures.begin()->second;
  ASSERT_EQ(names.size(), 5u);
  for (std::string_view name : names) {
    EXPECT_EQ(name, "aaaaaaaaaa.png");
    EXPECT_EQ(name.data(), names[0].data());
  }
}

// A chain of textures without files, each linked to the material, ends at
// one that names a file: every walk down the chain counts against one
// budget for the whole load, so the first textures find the file and those
// whose walk finds the budget spent name none.
TEST(LinkedWork, TextureWalksStopWhenTheLoadsBudgetIsSpent) {
  constexpr int kChain = 6;
  fbxtest::FbxText text;
  text.Object(fbxtest::Material(10, "m", "lambert", {}));
  for (int i = 0; i <= kChain; ++i) {
    text.Object(fbxtest::FileTexture(100 + i, "t" + std::to_string(i), i == kChain ? "end.png" : ""));
    if (i < kChain) text.Connect(100 + i, 10, "DiffuseColor").Connect(101 + i, 100 + i, "Input");
  }
  const auto loader = Loaded("chain.fbx", text.Text());
  // The walks from t0 and t1 visit 7 and 6 textures; t2's finds 2 left.
  TextureFiles files(15);
  MaterialChannel channel;
  ReadMaterialChannel(*loader->m_pScene->GetMaterial(0), "DiffuseColor", "DiffuseFactor", files, channel);
  ASSERT_EQ(channel.textures.size(), 1u);
  const std::vector<std::string_view> expected{"end.png", "end.png", "", "", "", ""};
  EXPECT_EQ(channel.textures.begin()->second, expected);
}

// Materials sharing one layered texture of many textures each gather all
// of them, against one count of entries for the whole load.
TEST(LinkedWork, ChannelsStopGatheringTexturesWhenTheLoadsEntriesAreSpent) {
  fbxtest::FbxText text;
  text.Object("\tLayeredTexture: 20, \"LayeredTexture::l\", \"\" {\n\t}\n");
  for (int i = 0; i < 3; ++i) {
    text.Object(fbxtest::FileTexture(100 + i, "t", "t" + std::to_string(i) + ".png")).Connect(100 + i, 20);
  }
  for (int m = 0; m < 2; ++m)
    text.Object(fbxtest::Material(10 + m, "m", "lambert", {})).Connect(20, 10 + m, "DiffuseColor");
  const auto loader = Loaded("shared_layer.fbx", text.Text());
  TextureFiles files(kTextureWalkSteps, 5);
  MaterialChannel first, second;
  ReadMaterialChannel(*loader->m_pScene->GetMaterial(0), "DiffuseColor", "DiffuseFactor", files, first);
  ReadMaterialChannel(*loader->m_pScene->GetMaterial(1), "DiffuseColor", "DiffuseFactor", files, second);
  ASSERT_EQ(first.textures.size(), 1u);
  EXPECT_EQ(first.textures.begin()->second, (std::vector<std::string_view>{"t0.png", "t1.png", "t2.png"}));
  ASSERT_EQ(second.textures.size(), 1u);
  EXPECT_EQ(second.textures.begin()->second, (std::vector<std::string_view>{"t0.png", "t1.png"}));
  EXPECT_FALSE(files.TakeEntry());
}

TEST(LinkedWork, ASkinSharedByMeshesIsGatheredOnce) {
  const auto loader = Loaded("shared_skin.fbx", fbxtest::SharedSkinFile(4, 3, 2, 1, 5));
  ASSERT_EQ(loader->m_meshes.size(), 4u);
  EXPECT_EQ(loader->m_meshes[3].boneNames, (std::vector<std::string>(3, "aaaaa")));
  SkinReader skins;
  for (int i = 0; i < 4; ++i) {
    ImportedMesh record;
    skins.Read(*loader->m_pScene->GetSrcObject<fbx::Mesh>(i), record);
  }
  // Three clusters of two control points each, for all four meshes.
  EXPECT_EQ(skins.GatheredInfluences(), 6u);
}

TEST(LinkedWork, ClustersWhoseSkinDeformsNoMeshAreBoundAtTheOrigin) {
  const auto repeated = Loaded("unbound_repeated.fbx", fbxtest::UnboundClustersFile(3, 4));
  const auto single = Loaded("unbound_single.fbx", fbxtest::UnboundClustersFile(3, 1));
  int clusters = 0;
  for (int i = 0; const fbx::Cluster* cluster = repeated->m_pScene->GetSrcObject<fbx::Cluster>(i); ++i) {
    fbx::AMatrix transform;
    cluster->GetTransformMatrix(transform);
    EXPECT_TRUE(transform == fbx::AMatrix());
    ++clusters;
  }
  EXPECT_EQ(clusters, 3);
  EXPECT_EQ(single->m_pScene->GetSrcObjectCount<fbx::Cluster>(), 3);
}

// One cluster of 100,000 control points in 2,700 skins would be gathered
// 270 million times, past kInfluenceLimit: the file is refused before any
// is gathered. In 20 skins it opens.
TEST(LinkedWork, SkinsThatWouldGatherMoreThanTheLimitOfInfluencesAreRefused) {
  static_assert(2700 * 100000 > kInfluenceLimit && 20 * 100000 < kInfluenceLimit);
  CFbxLoader refused;
  EXPECT_FALSE(refused.Load(
      fbxtest::WriteTempFile("shared_cluster.fbx", fbxtest::SkinsSharingAClusterFile(2700, 100000)).c_str()));
  EXPECT_EQ(refused.m_loadStatus.kind, fbx::ErrorKind::kLimit);
  EXPECT_TRUE(refused.m_meshes.empty());
  CFbxLoader fits;
  EXPECT_TRUE(
      fbxtest::LoadChecked(fits, fbxtest::WriteTempFile("fits.fbx", fbxtest::SkinsSharingAClusterFile(20, 100000))));
  ASSERT_EQ(fits.m_meshes.size(), 20u);
  EXPECT_EQ(fits.m_meshes[19].boneNames, std::vector<std::string>{"bone"});
}

TEST(LinkedWork, RecordsThatWouldRepeatMoreThanTheLimitOfNamesAreRefused) {
  // 70 meshes on one node of a 1 MiB name: 70 MiB of mesh names.
  SceneUnderTest test;
  const std::string path = fbxtest::WriteTempFile("long_name.fbx", fbxtest::SharedNodeFile(70, 1 << 20));
  ImportFbxFile(path, test.loader, true);
  EXPECT_EQ(test.loader.m_loadStatus.kind, fbx::ErrorKind::kLimit);
  EXPECT_EQ(test.loader.m_pScene, nullptr);
  EXPECT_TRUE(test.loader.m_meshes.empty());
  EXPECT_TRUE(test.scene.m_models.empty());
  // Up to the limit, the file opens.
  CFbxLoader fits;
  EXPECT_TRUE(fbxtest::LoadChecked(fits, fbxtest::WriteTempFile("fits.fbx", fbxtest::SharedNodeFile(60, 1 << 20))));
  EXPECT_EQ(fits.m_meshes.size(), 60u);
}
