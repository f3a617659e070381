#pragma once
// Skin weights: the four strongest bone influences of every control point,
// normalised to sum 1, and the reader of a mesh's first skin.

#include <cstdint>
#include <span>
#include <vector>

#include "fbximport/imported_mesh.h"
#include "scene/math.h"

namespace fbx {
class Mesh;
}  // namespace fbx

// Bones a vertex may name: the size of the scene's bone palette. Influences
// of clusters from this number on are dropped, so that no vertex names a
// bone the palette cannot hold.
inline constexpr int kBonePaletteSize = 128;

// One cluster's influence on one control point.
struct BoneInfluence {
  int32_t cluster = 0;  // position of the cluster in the skin
  float weight = 0.0f;  // rounded from the file's double
};

// The skin of one control point: four bone indices, strongest first, and
// their weights divided by their sum.
struct SkinVertex {
  uint8_t bone[4] = {0, 0, 0, 0};
  float weight[4] = {1.0f, 0.0f, 0.0f, 0.0f};
};

// The influences of every control point, gathered cluster by cluster and
// kept in the order added.
class InfluenceTable {
 public:
  // `counts[p]` is the number of influences control point p will receive.
  explicit InfluenceTable(std::span<const uint32_t> counts);
  // Appends to control point p's list; p must be below the count of control
  // points and its list must have room (as counted).
  void Add(size_t point, BoneInfluence influence);
  std::span<const BoneInfluence> Of(size_t point) const;
  size_t PointCount() const { return offsets_.size() - 1; }

 private:
  std::vector<size_t> offsets_;  // start of each point's list, then the end
  std::vector<size_t> filled_;
  std::vector<BoneInfluence> influences_;
};

// The skin record of one control point from its influences in gathered
// order: influences of clusters outside the palette (negative or from
// kBonePaletteSize on) and influences whose weight is not a number are
// dropped; the rest are ordered heaviest first, equal weights in gathered
// order; the first four are kept, padded with (0, 0); each weight is divided
// by the single-precision sum w0 + w1 + w2 + w3. A control point with no
// influence left, or whose weights sum to 0, to no finite number or give no
// finite quotient, gets
// bones (0, 0, 0, 0) and weights (1, 0, 0, 0), like a mesh without skin.
SkinVertex MakeSkinVertex(std::span<const BoneInfluence> influences);

// Reads the first skin of `mesh` into `record`: appends one bone name (the
// link node's, empty without link), one inverse bind matrix and one mesh
// bind inverse per cluster (see ImportedMesh), and returns one skin record
// per control point (empty when the mesh has no skin). Control-point
// numbers of a cluster outside the mesh are skipped.
std::vector<SkinVertex> ReadControlPointSkin(const fbx::Mesh& mesh, ImportedMesh& record);
