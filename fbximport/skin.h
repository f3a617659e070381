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

// Gathering the influences of one control point one at a time, in the
// order MakeSkinVertex takes them: the record holds the four that it would
// keep of those gathered so far, in its order, in the record's own bytes (a
// free place has a NaN weight, which is never kept), so that the points of
// a large mesh need no list of their influences. StartGathering gives a
// record that has gathered nothing; FinishGathering turns it into the
// record MakeSkinVertex gives for the same influences.
SkinVertex StartGathering();
void Gather(SkinVertex& gathering, BoneInfluence influence);
void FinishGathering(SkinVertex& gathering);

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
std::vector<SkinVertex> ReadSkin(const fbx::Mesh& mesh, ImportedMesh& record);
