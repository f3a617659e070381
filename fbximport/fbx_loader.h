#pragma once
// The FBX loader: the program's one gateway to FBX files. It holds the FBX
// manager, the model scene with the material and mesh records read from it,
// and the animation scene of the motion file loaded last.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fbximport/imported_material.h"
#include "fbximport/imported_mesh.h"
#include "fbximport/skin.h"
#include "platform/fbx/document.h"
#include "platform/fbx/keyed_hash.h"
#include "platform/fbx/math.h"
#include "platform/fbx/scene.h"
#include "scene/math.h"
#include "scene/node_matrix_provider.h"

// The most bytes that a model file's records may hold in names (material,
// texture, mesh and bone names) and bone bind matrices. Meshes that share
// a node or a skin each hold a copy of its names, so a few megabytes of
// file could otherwise ask for gigabytes; real files hold a few megabytes.
inline constexpr size_t kRecordTextLimit = size_t{64} << 20;

// The most skin influences (a cluster's control-point numbers) that reading
// a model file's meshes may gather, each skin once: about a second's work.
// A real file names each influence in an array of its own, so it would
// need hundreds of megabytes of arrays to reach it; a crafted one can link
// one large cluster to thousands of skins.
inline constexpr size_t kInfluenceLimit = size_t{1} << 28;

// What the meshes of one model scene share, read once for all of them
// rather than per mesh: their skins, and per node its inverse rest matrix
// and the positions of its materials in the material records.
struct SharedMeshParts {
  struct NodeParts {
    Matrix4 inverseRestGlobal = Matrix4::Identity();
    std::vector<int32_t> materials;  // per material number
  };
  SkinReader skins;
  std::unordered_map<const fbx::Node*, NodeParts> nodes;
};

// Serves the frame drawing's node matrices (NodeMatrixProvider), so that the
// renderer can be handed the document's loader itself.
class CFbxLoader final : public NodeMatrixProvider {
 public:
  CFbxLoader();
  // Clears: frees the manager with every scene, importer and setting made
  // through it.
  ~CFbxLoader();
  CFbxLoader(const CFbxLoader&) = delete;
  CFbxLoader& operator=(const CFbxLoader&) = delete;

  // Imports the FBX model file at `path` (8-bit path of this machine) into
  // the model scene, triangulates it and reads its material and mesh
  // records. Called once per loader. False when the file cannot be opened
  // or is no FBX file, and (with a kLimit status) when the records would
  // hold more than kRecordTextLimit bytes of names and bind matrices or the
  // skins would gather more than kInfluenceLimit influences; the
  // records then stay empty. Shows no message; what went wrong is kept in
  // m_loadStatus.
  bool Load(const char* path);

  // Destroys the model scene and the manager (with everything made through
  // it) and empties the records and the maps.
  void Clear();

  // The record of one mesh of the model scene (triangulated): node name,
  // rest matrix, unique vertices, triangles with their materials, and the
  // bones of its first skin; what it shares with other meshes is read
  // through `shared`. Reads the material records' maps; changes nothing of
  // the loader.
  ImportedMesh ReadMesh(const fbx::Mesh& mesh, SharedMeshParts& shared) const;

  // Imports the motion file at `path` (8-bit) into a new animation scene,
  // which becomes m_pAnimScene, and indexes its nodes by name; the scene it
  // replaces is destroyed. False, after the message
  // "アニメーション初期化失敗", when the file cannot be opened; false, after
  // "アニメーション読み込み失敗", when it has no take (the new scene then
  // stays, with an empty node map) or when it passes a limit of the FBX
  // reader (kLimit: it would be read only in part), its take has more than
  // `frameLimit` frames, its frames would take more work than
  // kAnimationWorkLimit or than `workLimit`, or one frame more than
  // kFrameWorkLimit whatever the take's length (the new scene is dropped;
  // the animation scene, its node map, m_endFrame and m_animationWork stay
  // as they were; `tooLong`, when given, tells these cases from the
  // others). Running out of memory throws, with nothing of the file kept.
  bool LoadAnimation(const char* path, int32_t frameLimit = INT32_MAX, bool* tooLong = nullptr,
                     uint64_t workLimit = UINT64_MAX);

  // Appends to `matrices` (expected empty) the bone palette of mesh
  // `meshIndex` at `frame` (frames of 1/60 s): per bone, in the order of the
  // mesh's bone names, its inverse bind matrix times the bone node's global
  // matrix in the animation scene times its mesh bind inverse (left out
  // where that is the identity), so that the result moves the mesh's stored
  // vertices within the mesh's own space; the identity for a bone that
  // names no node of it. 128 identity matrices for a mesh index outside the
  // records or a mesh without bones.
  void GetBonePalette(int meshIndex, float frame, std::vector<Matrix4>& matrices) const;

  // The node matrix of model `meshIndex` at `frame` (fractional frames of
  // 1/60 s): the inverse rest matrix of its mesh node times the global
  // matrix of the animation scene's first node of the same name. The
  // identity when the index is outside the records or no node of the
  // animation scene bears the name (so before any motion file is loaded).
  void GetNodeMatrix(int meshIndex, Matrix4& matrix, float frame) const override;

  fbx::Manager* m_pManager = nullptr;
  fbx::Scene* m_pScene = nullptr;
  // What the last Load met: why the file could not be opened (Load gave
  // false and m_pScene is null), or the damage in a file that was read only
  // in part (m_pScene holds what could be read); no error after a whole
  // read.
  fbx::Error m_loadStatus;
  std::vector<ImportedMesh> m_meshes;
  std::vector<ImportedMaterial> m_materialRecords;
  // Material name (8-bit) to the first position that bears it.
  std::unordered_map<std::string, int32_t, fbx::KeyedTextHash> m_materialIndex;
  fbx::Scene* m_pAnimScene = nullptr;
  // Node name (8-bit) to the first position of a node of that name in
  // m_pAnimScene.
  std::unordered_map<std::string, int32_t, fbx::KeyedTextHash> m_animNodeIndex;
  // End frame of the last loaded take; its whole part is the frame count.
  float m_endFrame = 0.0f;
  // The work of sampling every frame of the last loaded take once, in
  // fbx::EvaluationWork's units: its work per frame times its frames.
  uint64_t m_animationWork = 0;

 private:
  // Clears, and notes that the records would pass kRecordTextLimit or
  // kInfluenceLimit; false.
  bool Refuse();

  // The position in the material records of the first material bearing
  // `material`'s name; 0 when none does.
  int32_t MaterialPosition(const fbx::SurfaceMaterial& material) const;
  // The parts of `node` that its meshes share, read on its first mesh.
  const SharedMeshParts::NodeParts& PartsOf(const fbx::Node& node, SharedMeshParts& shared) const;
  // The scene's materials to MaterialPosition, so that a mesh's materials
  // are found without building and hashing their names.
  std::unordered_map<const fbx::SurfaceMaterial*, int32_t> m_materialOfObject;

  // What the frames of the animation scene evaluate: the nodes that the
  // meshes' bones and the meshes themselves name, with their ancestors,
  // and their global matrices at the time asked for last, so that sampling
  // every bone of every model at a frame evaluates each of them once.
  struct AnimationNodes {
    fbx::GlobalTransformPlan plan;
    // Per mesh and bone, and per mesh, the position of the node bearing its
    // name in m_pAnimScene; -1 where none does.
    std::vector<std::vector<int32_t>> bones;
    std::vector<int32_t> meshes;
    // The work of a frame (fbx::EvaluationWork's units): the plan's, and
    // the palettes' of the meshes.
    uint64_t workPerFrame = 0;
    bool evaluated = false;
    int64_t time = 0;
    std::vector<fbx::AMatrix> globals;
  };
  AnimationNodes FindAnimationNodes(
      const fbx::Scene& scene, const std::unordered_map<std::string, int32_t, fbx::KeyedTextHash>& nodeIndex) const;

  // The global matrix, rounded to floats, of the animation scene's node at
  // `position` at FBX time `time`.
  Matrix4 AnimatedGlobal(int32_t position, int64_t time) const;

  mutable AnimationNodes m_animNodes;
};

// The file name and UV-set name of each texture, worked out once per
// texture however many channels, layers and materials link it. The names
// are views of the scene's texts, valid while the scene lives. A texture
// without a file name is followed through its inputs to the first that has
// one; these walks together visit at most `walkSteps` textures (a graph of
// real shaders takes a few per texture; a chain of thousands of textures,
// each linked to a material, would otherwise take the square of its
// length), and a texture whose walk finds the budget spent reads as
// naming no file.
inline constexpr size_t kTextureWalkSteps = size_t{1} << 20;

// The most textures that the channels of all materials of a model file
// gather together, each texture once per channel and link that names it:
// real files link each texture to a few materials, but one layered texture
// of thousands of textures that thousands of materials share would give
// each of them all. Textures met once they are spent are left out.
inline constexpr size_t kTextureEntries = size_t{1} << 22;

class TextureFiles {
 public:
  explicit TextureFiles(size_t walkSteps = kTextureWalkSteps, size_t entries = kTextureEntries)
      : walkSteps_(walkSteps), entries_(entries) {}
  struct File {
    std::string_view name;
    std::string_view uvSet;
  };
  const File& Of(const fbx::FileTexture& texture);
  // The visits that the walks may still make.
  size_t StepsLeft() const { return walkSteps_; }
  // Takes one of the entries the channels may gather; false when they are
  // spent.
  bool TakeEntry() { return entries_ > 0 ? (--entries_, true) : false; }

 private:
  std::unordered_map<const fbx::FileTexture*, File> files_;
  size_t walkSteps_;
  size_t entries_;
};

// Material extraction (free functions; ReadMaterial is called by Load).
// The channel's colour as three doubles: the colour property times the
// factor property when both exist, else (0, 0, 0); the textures connected
// to the colour property go into `channel`, their names through `files`,
// as long as `files` has entries left.
fbx::Double3 ReadMaterialChannel(const fbx::SurfaceMaterial& material, const char* colorName, const char* factorName,
                                 TextureFiles& files, MaterialChannel& channel);
ImportedMaterial ReadMaterial(const fbx::SurfaceMaterial& material, TextureFiles& files);
