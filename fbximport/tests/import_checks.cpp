/*
 * Checks after each load that every imported mesh keeps the scene-wide invariants. LoadChecked and
 * ImportChecked run Load or ImportFbxFile first, then CheckImport on what the loader holds.
 */
#include "fbximport/tests/import_checks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fbximport/model_builder.h"

namespace fbxtest {

void CheckImport(const CFbxLoader& loader) {
  for (const ImportedMesh& mesh : loader.m_meshes) {
    // Each triangle has three indices and one material entry.
    ASSERT_EQ(mesh.indices.size(), mesh.triangleMaterials.size() * 3) << mesh.name;
    for (uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size()) << mesh.name;
    for (int32_t material : mesh.triangleMaterials) {
      ASSERT_GE(material, 0);
      // The bound is at least 1, so material 0 passes even when no material records were made.
      ASSERT_LT(static_cast<size_t>(material), std::max<size_t>(loader.m_materialRecords.size(), 1));
    }
    ASSERT_EQ(mesh.boneNames.size(), mesh.inverseBindMatrices.size());
    // The palette is the bone count, raised to 1 and capped at 128. A mesh without bones gets 1,
    // so each bone slot must be 0.
    const float palette = static_cast<float>(std::min<size_t>(std::max<size_t>(mesh.boneNames.size(), 1), 128));
    for (const MeshVertex& v : mesh.vertices) {
      // A failing ASSERT returns from CheckImport and ends the check, while the weight EXPECT
      // below lets the test go on.
      for (float bone : {v.bone.x, v.bone.y, v.bone.z, v.bone.w}) ASSERT_LT(bone, palette) << mesh.name;
      EXPECT_NEAR(v.weight.x + v.weight.y + v.weight.z + v.weight.w, 1.0f, 1e-6f) << mesh.name;
    }
  }
}

bool LoadChecked(CFbxLoader& loader, const std::string& path) {
  const bool loaded = loader.Load(path.c_str());
  // A failed load skips the checks, so the records of a refused file are not tested here.
  if (loaded) CheckImport(loader);
  return loaded;
}

void ImportChecked(const std::string& path, CFbxLoader& loader, bool replaceMaterials) {
  ImportFbxFile(path, loader, replaceMaterials);
  CheckImport(loader);
}

}  // namespace fbxtest
