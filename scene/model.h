#pragma once
// One imported mesh of the scene (CModel), its polygons (CFace), its bone
// animations and its per-material draw groups.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/framework/runtime_class.h"
#include "platform/gpu/result.h"
#include "scene/face_list.h"
#include "scene/math.h"
#include "scene/mesh_vertex.h"
#include "scene/small_list.h"

struct SceneConstants;

namespace gpu {
class Buffer;
class Device;
}  // namespace gpu

namespace framework {
class TextWriter;
}  // namespace framework

// A normal with the faces (indices into CModel::m_faces) that contribute to
// it, in the order they were added; an index may occur more than once.
struct NormalRecord {
  Float3 normal;
  FaceList faces;
};

// One animation of a model: per frame (1/60 s each) one matrix per bone.
struct BoneAnimation {
  std::string name;
  std::vector<std::vector<Matrix4>> frames;
};

// The work that smoothing may spend on the models of one scene, in units:
// one judgement whether two face normals join (four where it takes the arc
// cosine), one entry of a vertex's face list looked at, or one entry
// written to a corner's list. Each vertex may spend kPerCorner for each of
// its corners; beyond that it draws on the scene's units: kBase, and
// kPerCorner for each corner of a model, added as the model is smoothed.
// A vertex whose smoothing would cost more than it may spend is shaded flat
// instead. The work of a scene is thus at most kBase and twice kPerCorner
// per corner, and so are the entries its corner lists hold beyond one per
// corner (4 bytes each).
struct SmoothingWork {
  // A cone of 4,096 faces that meet at its apex is smoothed in full at any
  // angle out of the base alone. The vertices of real meshes cost a few
  // units per corner (the assimp and Blender test models up to 10).
  static constexpr uint64_t kBase = uint64_t{1} << 26;
  static constexpr uint64_t kPerCorner = 32;

  uint64_t left = kBase;  // the scene's units not yet spent
  size_t verticesShadedFlat = 0;
};

// One per-material draw group. The vertex buffer belongs to the scene's
// model entry; copies share the pointer and never release it.
struct Submesh {
  std::vector<MeshVertex> vertices;
  gpu::Buffer* vertexBuffer = nullptr;
  int material = 0;
};

class CFace : public framework::Object {
 public:
  // Provided rather than defaulted, so that a new face (a model holds a
  // million) is not zero-filled before its members are initialised.
  CFace() {}
  CFace(const CFace& other) = default;
  CFace& operator=(const CFace& other) = default;
  ~CFace() override = default;

  // The lists hold a triangle's three entries inside the face: a model of a
  // million triangles then makes no allocation per face.
  int m_material = 0;
  SmallList<int, 3> m_indices;                // vertex numbers, in corner order
  SmallList<NormalRecord, 3> m_cornerNormals;  // one per corner
  Float3 m_normal{};
  SmallList<Float2, 3> m_uvs;  // per corner; may be shorter than m_indices
};

class CModel : public framework::Object {
 public:
  CModel();
  CModel(const CModel& other);
  // Copies every field; draw groups keep the same vertex buffer pointers.
  // Never releases a buffer.
  CModel& operator=(const CModel& other);
  ~CModel() override;

  std::string GetName() const;

  // Face normal of every face with at least three valid vertex indices.
  void ComputeFaceNormals();
  // Rebuilds the per-vertex face lists, the face normals and the corner
  // normals by the model's smoothing angle (degrees). Corners whose vertex
  // index lies outside m_positions are skipped. Where the faces that meet
  // at a vertex have many different normals the work grows with the square
  // of their number: each vertex, in order, is weighed before it is
  // smoothed, and one that would cost more than its corners bring and
  // `work` has left is shaded flat (each of its corners lists its own face
  // alone, as at an angle of 0 or below) and counted in
  // work.verticesShadedFlat. Without `work`, the model is weighed as a
  // scene of its own.
  void SmoothNormals(SmoothingWork& work);
  void SmoothNormals();
  // Every corner normal: the normalised sum of the normals of its faces.
  void AverageCornerNormals();

  // Releases every draw group's vertex buffer once and sets it to null; the
  // groups and their vertices stay.
  void ReleaseBuffers();

  // Rebuilds the draw groups from the faces (one per material slot, in the
  // order the slots first occur; three vertices per triangle, quads split
  // into 0 1 2 2 3 0) and gives each a vertex buffer on `device`, walking
  // from the last group to the first. S_OK, or E_FAIL at the first buffer
  // that cannot be made. Corners whose vertex index lies outside the
  // model's lists get a zero vertex.
  gpu::HRESULT BuildVertexBuffers(gpu::Device* device);

  // Writes the transposed bone matrices of `frame` of animation `animation`
  // into constants->bones (at most 128); 128 identities when either lies
  // outside the model's lists.
  void SetBonePalette(SceneConstants* constants, int animation, int frame) const;

  // Writers of the export formats, defined with the exporters (document
  // library). Each returns true; a failed write throws
  // framework::FileException from the writer.
  //
  // The vertex chunk and the face chunk of the Metasequoia object; vertex
  // coordinates multiplied by `scale` in single precision.
  bool WriteMqoObject(framework::TextWriter& out, float scale) const;
  // The script's per-corner lines: the corners of every face's triangles
  // (TriangleCorners: 0, 1, 2 for three corners, 0, 1, 2, 2, 3, 0 for four,
  // nothing for other faces).
  bool WriteScriptVertices(framework::TextWriter& out) const;
  bool WriteScriptBoneVertices(framework::TextWriter& out) const;
  bool WriteScriptUVs(framework::TextWriter& out) const;
  // The bone matrices of every animation, every frame at 60 frames per
  // second (fpsChoice not 0), every second frame at 30 (fpsChoice 0), with
  // each animation's material numbers.
  bool WriteScriptMatrices(framework::TextWriter& out, const std::vector<std::vector<int>>& animationMaterials,
                           int fpsChoice) const;

  Matrix4 m_nodeMatrix;
  std::vector<BoneAnimation> m_animations;
  std::vector<Float4> m_boneIndices;
  std::vector<Float4> m_boneWeights;
  std::vector<Float3> m_positions;
  std::vector<NormalRecord> m_vertexFaces;
  std::vector<CFace> m_faces;
  std::string m_name;
  float m_smoothingAngle = 0.0f;  // degrees; the model builder sets it
  std::vector<Submesh> m_submeshes;
};
