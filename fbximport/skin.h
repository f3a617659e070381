#pragma once
// Skin weights: the four strongest bone influences of every control point,
// normalised to sum 1, and the reader of the meshes' first skins.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "fbximport/imported_mesh.h"
#include "scene/math.h"

namespace fbx {
class Mesh;
class Skin;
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

// The reader of the first skin of each mesh of one scene. Meshes may share
// a skin: each skin's bones and control-point influences are read once
// (again only for a mesh of more control points than any before it), and
// its bind matrices once per geometric transform met in a row. The reader
// refers to the scene, which must outlive it.
class SkinReader {
 public:
  SkinReader();
  ~SkinReader();
  SkinReader(const SkinReader&) = delete;
  SkinReader& operator=(const SkinReader&) = delete;

  // Reads the first skin of `mesh` into `record`: appends one bone name
  // (the link node's, empty without link), one inverse bind matrix and one
  // mesh bind inverse per cluster (see ImportedMesh), and returns one skin
  // record per control point (empty when the mesh has no skin).
  // Control-point numbers of a cluster outside the mesh are skipped.
  std::vector<SkinVertex> Read(const fbx::Mesh& mesh, ImportedMesh& record);
  // What reading `mesh` costs: the bytes that Read appends to its record
  // (its skin's bone names and two matrices per cluster), and the
  // influences it gathers when this is the first mesh of its skin counted
  // (one per control-point number of the skin's clusters within the
  // palette; 0 for a skin counted before). Asked for every mesh before
  // any is read, it lets each skin be gathered once, for its largest mesh,
  // and gives what reading them all gathers.
  struct Cost {
    size_t recordBytes = 0;
    size_t influences = 0;
  };
  Cost Count(const fbx::Mesh& mesh);
  // The influences gathered so far, one per control-point number of a
  // cluster.
  size_t GatheredInfluences() const { return gathered_; }

 private:
  struct SkinRecord;
  SkinRecord& Record(const fbx::Skin& skin);
  // The record of the mesh's first skin, made to cover the mesh's control
  // points; null when it has none.
  SkinRecord* FirstSkin(const fbx::Mesh& mesh);
  // Gathers the skin's influences on the control points it covers.
  void GatherInfluences(SkinRecord& record);

  std::unordered_map<const fbx::Skin*, std::unique_ptr<SkinRecord>> skins_;
  size_t gathered_ = 0;
};
