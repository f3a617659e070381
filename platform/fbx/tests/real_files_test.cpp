// Every FBX file of Debian's assimp-testmodels, checked against what the
// file says (counts read from each file's text or, for binary files, with
// a separate dump of its records).

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

// The expected control point and polygon counts of one mesh, in scene order.
struct MeshCount {
  int control_points;
  int polygons;
};

// One real file and the counts it must load with; name is relative to kModels.
struct RealFile {
  const char* name;
  uint32_t version;
  int nodes;  // the file's models and the root
  int materials;
  int takes;
  int clusters;  // of the first skin of the first mesh
  std::vector<MeshCount> meshes;
  const char* first_texture;  // of the first material's DiffuseColor, or ""
};

const std::vector<RealFile>& Files() {
  // Built once on first call and returned by reference, so the rows the suite is instantiated from
  // stay valid for every test.
  static const std::vector<RealFile> files = {
      {"animation_with_skeleton.fbx", 7400, 21, 1, 1, 14, {{1058, 1056}}, ""},
      {"box.fbx", 7400, 2, 1, 0, 0, {{24, 12}}, ""},
      {"boxWithCompressedCTypeArray.FBX", 7500, 2, 0, 0, 0, {{8, 6}}, ""},
      {"boxWithUncompressedCTypeArray.FBX", 7500, 2, 0, 0, 0, {{8, 6}}, ""},
      {"box_orphant_embedded_texture.fbx", 7500, 2, 1, 1, 0, {{8, 6}}, "U:/Some/Absolute/Primitives/GridGrey.tga"},
      {"close_to_identity_transforms.fbx", 7500, 5, 2, 1, 0, {{8, 6}, {8, 6}, {8, 6}, {196, 192}}, ""},
      {"cubes_nonames.fbx", 7500, 5, 2, 1, 0, {{8, 6}, {8, 6}, {8, 6}, {196, 192}}, ""},
      {"cubes_with_mirroring_and_pivot.fbx", 7500, 5, 2, 1, 0, {{8, 6}, {8, 6}, {8, 6}, {196, 192}}, ""},
      {"cubes_with_names.fbx", 7500, 5, 2, 1, 0, {{8, 6}, {8, 6}, {8, 6}, {196, 192}}, ""},
      {"cubes_with_outofrange_float.fbx", 7500, 5, 2, 1, 0, {{8, 6}, {8, 6}, {8, 6}, {196, 192}}, ""},
      {"embedded_ascii/box.FBX", 7400, 2, 1, 1, 0, {{8, 6}}, "C:\\Users\\HTC Vive 1\\Desktop\\uv_test.png"},
      {"embedded_ascii/box_embedded_texture_fragmented.fbx", 7500, 2, 1, 1, 0, {{8, 6}}, "U:/Some/Absolute/Path/paper.png"},
      {"global_settings.fbx", 7400, 7, 1, 0, 0, {{672, 842}, {8, 6}}, ""},
      {"huesitos.fbx", 7400, 16, 1, 1, 9, {{62, 68}}, ""},
      {"maxPbrMaterial_metalRough.fbx", 7700, 2, 1, 0, 0, {{8, 6}}, ""},
      {"maxPbrMaterial_specGloss.fbx", 7700, 2, 1, 0, 0, {{8, 6}}, ""},
      {"phong_cube.fbx", 7400, 2, 1, 0, 0, {{8, 6}}, ""},
      {"spider.fbx", 7400, 22, 4, 0, 0,
       {{23, 42}, {37, 60}, {51, 98}, {26, 38}, {57, 90}, {23, 42}, {51, 98}, {51, 98}, {51, 98}, {17, 20},
        {23, 42}, {51, 98}, {42, 80}, {57, 90}, {23, 42}, {51, 98}, {51, 98}, {51, 98}, {26, 38}},
       "D:\\projects\\assimp_int\\test\\models\\OBJ\\drkwood2.jpg"},
  };
  return files;
}

class RealFiles : public ::testing::TestWithParam<RealFile> {};

TEST_P(RealFiles, load_with_the_counts_the_file_holds) {
  const RealFile& f = GetParam();
  // Each row is loaded from disk by its relative path under kModels.
  auto l = LoadPath(kModels + f.name);
  ASSERT_TRUE(l->initialized) << l->importer->GetStatus().message;
  ASSERT_TRUE(l->imported) << l->importer->GetStatus().message;
  EXPECT_EQ(l->importer->GetFileVersion(), f.version);
  EXPECT_EQ(l->scene->GetNodeCount(), f.nodes);
  EXPECT_EQ(l->scene->GetMaterialCount(), f.materials);
  EXPECT_EQ(l->importer->GetAnimStackCount(), f.takes);
  // A take at index 0 must exist exactly when the file has at least one take.
  EXPECT_EQ(l->importer->GetTakeInfo(0) != nullptr, f.takes > 0);
  // Asserted rather than expected, because the loop below indexes meshes by the row's list.
  ASSERT_EQ(l->scene->GetSrcObjectCount<Mesh>(), static_cast<int>(f.meshes.size()));
  for (size_t i = 0; i < f.meshes.size(); ++i) {
    Mesh* mesh = l->scene->GetSrcObject<Mesh>(static_cast<int>(i));
    EXPECT_EQ(mesh->GetControlPointsCount(), f.meshes[i].control_points) << i;
    EXPECT_EQ(mesh->GetPolygonCount(), f.meshes[i].polygons) << i;
    ASSERT_NE(mesh->GetNode(), nullptr);
    // Every material number of layer 0 names one of the node's materials.
    Layer* layer = mesh->GetLayer(0);
    LayerElementMaterial* m = layer ? layer->GetMaterials() : nullptr;
    for (int k = 0; m && k < m->GetIndexArray().GetCount(); ++k) {
      // Each entry of the layer-0 material index array must resolve to a material on the mesh's
      // node, so an index out of range shows up as a null.
      EXPECT_NE(mesh->GetNode()->GetMaterial(m->GetIndexArray().GetAt(k)), nullptr);
    }
  }
  Mesh* first = l->scene->GetSrcObject<Mesh>(0);
  int clusters = 0;
  // A mesh without a skin counts as zero clusters; only the first skin is counted.
  if (first->GetDeformerCount(DeformerType::kSkin) > 0)
    clusters = static_cast<Skin*>(first->GetDeformer(0, DeformerType::kSkin))->GetClusterCount();
  EXPECT_EQ(clusters, f.clusters);
  std::string texture;
  if (l->scene->GetMaterialCount() > 0)
    if (FileTexture* t = l->scene->GetMaterial(0)->FindProperty("DiffuseColor").GetSrcObject<FileTexture>(0))
      texture = t->GetFileName();
  EXPECT_EQ(texture, f.first_texture);

  // After triangulation every polygon of every mesh must have exactly 3 vertices.
  ASSERT_TRUE(GeometryConverter(l->manager).Triangulate(l->scene, true, false));
  for (int i = 0; i < l->scene->GetSrcObjectCount<Mesh>(); ++i) {
    Mesh* mesh = l->scene->GetSrcObject<Mesh>(i);
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) ASSERT_EQ(mesh->GetPolygonSize(p), 3);
  }
  TouchEverything(l->scene, l->manager);
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, RealFiles, ::testing::ValuesIn(Files()),
                         [](const ::testing::TestParamInfo<RealFile>& info) {
                           // Test names may hold only letters, digits and underscores, so every
                           // other character becomes '_'; for example "embedded_ascii/box.FBX"
                           // becomes "embedded_ascii_box_FBX".
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(RealFileSet, every_fbx_file_of_the_package_has_a_row) {
  // transparentTest.fbx is the damaged one (parser_test).
  std::set<std::string> rows{"transparentTest.fbx"};
  for (const RealFile& f : Files()) rows.insert(f.name);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kModels)) {
    std::string ext = entry.path().extension().string();
    // The extension is lowercased, so ".FBX" files are caught as well.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".fbx") continue;
    // Paths are compared relative to kModels, which is the form the rows use, e.g.
    // "embedded_ascii/box.FBX".
    std::string relative = std::filesystem::relative(entry.path(), kModels).string();
    EXPECT_TRUE(rows.count(relative)) << relative;
  }
}

TEST(RealFileSet, every_binary_file_inflates_its_arrays_by_at_most_half_the_ratio_allowed) {
  // The reader's budget for decoded arrays against the real files we
  // have, Debian's and Blender's: the highest ratio among them is below 1
  // (Blender files of a million triangles reach 3.5).
  const LoadOptions options;
  double highest = 0;
  std::string highest_name;
  for (const std::string& folder : {kModels, std::string(FBX_TEST_DATA)}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::vector<uint8_t> bytes;
      if (ext != ".fbx" || !ReadWholeFile(entry.path().string(), bytes)) continue;
      const Document d = ParseDocument(bytes, options);
      // No real file may hit the array budget.
      EXPECT_NE(d.error.kind, ErrorKind::kLimit) << entry.path();
      // Files whose version was not read, and text files, are skipped; the ratio is measured on
      // binary files only.
      if (d.version == 0 || d.format != Format::kBinary) continue;
      // The ratio is decoded array bytes per file byte; the highest one and its file name are
      // kept.
      const double ratio = static_cast<double>(DecodedArrayBytes(d.root)) / static_cast<double>(bytes.size());
      if (ratio > highest) {
        highest = ratio;
        highest_name = entry.path().filename().string();
      }
    }
  }
  // The highest ratio must stay within half the allowed per-file-byte ratio, so real files keep a
  // twofold margin. The lower bound of 0.5 keeps the check from passing on a scan that found no
  // arrays.
  EXPECT_LE(highest, options.array_bytes_per_file_byte / 2.0) << highest_name;
  EXPECT_GT(highest, 0.5) << highest_name;
}

}  // namespace
}  // namespace fbx::testing
