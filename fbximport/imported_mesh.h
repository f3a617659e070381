#pragma once
// What the import reads from one FBX mesh: unique vertices, triangles with
// their materials, the rest matrix and the skin's bones.

#include <cstdint>
#include <string>
#include <vector>

#include "scene/math.h"
#include "scene/mesh_vertex.h"

struct ImportedMesh {
  // 8-bit name of the first node that holds the mesh.
  std::string name;
  // Always empty; nothing sets or reads it.
  std::string reservedText;
  // Distinct vertices in the order in which the corners first use them.
  // Normals are zero; the scene computes them later.
  std::vector<MeshVertex> vertices;
  // Three per triangle, in the polygon's own corner order: entry 3t + c is
  // the position in `vertices` of corner c of triangle t. 32 bits wide, so
  // that meshes of more than 65,536 distinct vertices keep every triangle.
  std::vector<uint32_t> indices;
  // One per triangle: position of its material in the loader's material
  // records.
  std::vector<int32_t> triangleMaterials;
  // Inverse of the node's global matrix at rest (row vectors, translation in
  // the fourth row), inverted in double precision then rounded.
  Matrix4 inverseRestGlobal = Matrix4::Identity();
  // One per cluster of the first skin, in cluster order; empty without skin.
  std::vector<std::string> boneNames;
  // Takes the stored vertices into the bone's space at bind time: the
  // mesh node's geometric transform times its global matrix at bind times
  // the inverse of the bone's (the inverse of the bone's alone where the
  // mesh was bound at the origin).
  std::vector<Matrix4> inverseBindMatrices;
  // Takes a bone's animated matrix back into the mesh's own space: the
  // inverse of the mesh node's geometric transform times its global matrix
  // at bind. The identity where the mesh was bound at the origin.
  std::vector<Matrix4> meshBindInverses;
};
