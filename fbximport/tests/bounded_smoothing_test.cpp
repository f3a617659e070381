// Smoothing of meshes where very many faces meet at one vertex, imported
// from files: a flat disc of triangles around its centre, and one flat
// polygon of many corners, which the import fans out from its first corner.
// What smoothing keeps must grow linearly with the file, not with the
// square of the faces at the vertex.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "fbximport/tests/fbx_text.h"
#include "scene/velmora3d.h"

namespace {

size_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

struct Smoothed {
  size_t faces = 0;
  size_t bytes = 0;  // what smoothing added
};

// `flat`: every corner joins every face at its vertex, the centre's all of
// them, and every corner normal is the face normal. (Around a circle of a
// million points, neighbours lie too close for floats: some of those thin
// triangles come out degenerate.)
Smoothed ImportAndSmooth(const std::string& name, const std::string& text, size_t facesAtCentre, bool flat) {
  CVelmora3D scene;
  g_pScene = &scene;
  CFbxLoader loader;
  ImportFbxFile(fbxtest::WriteTempFile(name, text), loader, true);
  Smoothed result;
  if (scene.m_models.size() != 1) {
    ADD_FAILURE() << "no model";
    g_pScene = nullptr;
    return result;
  }
  const size_t before = AllocatedBytes();
  scene.SmoothAllModels();
  result.bytes = AllocatedBytes() - before;
  const CModel& model = scene.m_models[0];
  result.faces = model.m_faces.size();
  EXPECT_EQ(model.m_vertexFaces[0].faces.size(), facesAtCentre);
  for (const CFace& face : model.m_faces) {
    if (!flat) break;
    for (size_t c = 0; c < face.m_indices.size(); ++c) {
      const NormalRecord& corner = face.m_cornerNormals[c];
      EXPECT_EQ(corner.faces, model.m_vertexFaces[face.m_indices[c]].faces);
      EXPECT_EQ(corner.normal.z, face.m_normal.z);
      EXPECT_EQ(std::fabs(corner.normal.z), 1.0f);
    }
  }
  g_pScene = nullptr;
  return result;
}

// Linear: a bound per corner far below the square of the faces at the
// centre (30,000 faces there would list 900 million entries).
constexpr size_t kBytesPerCorner = 64;

}  // namespace

TEST(BoundedSmoothing, DiscOfThirtyThousandTrianglesAroundOneVertex) {
  const Smoothed disc = ImportAndSmooth("disc.fbx", fbxtest::DiscFile(30000), 30000, true);
  EXPECT_EQ(disc.faces, 30000u);
  EXPECT_LE(disc.bytes, 3 * disc.faces * kBytesPerCorner);
}

TEST(BoundedSmoothing, PolygonOfThirtyThousandCorners) {
  const Smoothed polygon = ImportAndSmooth("polygon.fbx", fbxtest::PolygonFile(30000), 29998, true);
  EXPECT_EQ(polygon.faces, 29998u);
  EXPECT_LE(polygon.bytes, 3 * polygon.faces * kBytesPerCorner);
}

TEST(BoundedSmoothing, PolygonOfAMillionCorners) {
  const Smoothed polygon = ImportAndSmooth("polygon.fbx", fbxtest::PolygonFile(1000000), 999998, false);
  EXPECT_EQ(polygon.faces, 999998u);
  EXPECT_LE(polygon.bytes, 3 * polygon.faces * kBytesPerCorner);
}
