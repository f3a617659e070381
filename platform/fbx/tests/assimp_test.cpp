// Assimp as an independent reader of the same files: vertex positions and
// node global transforms, at rest and at animation key times.
//
// Assimp folds a node's geometric transform into the node's matrix; the
// FBX SDK keeps it out of the global matrix (it only offsets the node's own
// geometry) and so do we. The comparison therefore puts our geometric
// matrix in front of our global one; world positions of vertices agree
// either way. Assimp works in single precision, hence the tolerances.

#include <assimp/cimport.h>
#include <assimp/config.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "platform/fbx/tests/test_support.h"

namespace fbx::testing {
namespace {

struct AssimpScene {
  const aiScene* scene = nullptr;
  explicit AssimpScene(const std::string& path) {
    aiPropertyStore* props = aiCreatePropertyStore();
    // One node per FBX node, with pivots folded in, as the SDK evaluates.
    aiSetImportPropertyInteger(props, AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, 0);
    scene = aiImportFileExWithProperties(path.c_str(), 0, nullptr, props);
    aiReleasePropertyStore(props);
  }
  ~AssimpScene() { aiReleaseImport(scene); }
};

// Assimp's matrices are for column vectors; ours for row vectors.
double Difference(const AMatrix& ours, const aiMatrix4x4& theirs) {
  double d = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) d = std::max(d, std::fabs(ours.Get(r, c) - static_cast<double>(theirs[c][r])));
  return d;
}

double Scale(const AMatrix& m) {
  double s = 1;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) s = std::max(s, std::fabs(m.Get(r, c)));
  return s;
}

AMatrix Geometric(const Node& node) {
  Double3 t = node.FindProperty("GeometricTranslation").Get<Double3>();
  Double3 r = node.FindProperty("GeometricRotation").Get<Double3>();
  Double3 s = node.FindProperty("GeometricScaling").Get<Double3>();
  return AMatrix::Scaling(s[0], s[1], s[2]) * AMatrix::Rotation(r[0], r[1], r[2]) *
         AMatrix::Translation(t[0], t[1], t[2]);
}

void CollectNames(const aiNode* n, std::map<std::string, std::vector<const aiNode*>>& out) {
  out[n->mName.C_Str()].push_back(n);
  for (unsigned i = 0; i < n->mNumChildren; ++i) CollectNames(n->mChildren[i], out);
}

// Nodes whose names are unique in both readings, paired.
std::vector<std::pair<Node*, const aiNode*>> Pairs(Scene* scene, const aiScene* theirs) {
  std::map<std::string, std::vector<const aiNode*>> names;
  CollectNames(theirs->mRootNode, names);
  std::map<std::string, int> ours;
  for (int i = 1; i < scene->GetNodeCount(); ++i) ++ours[scene->GetNode(i)->GetName()];
  std::vector<std::pair<Node*, const aiNode*>> pairs;
  for (int i = 1; i < scene->GetNodeCount(); ++i) {
    Node* n = scene->GetNode(i);
    auto it = names.find(n->GetName());
    if (ours[n->GetName()] == 1 && it != names.end() && it->second.size() == 1) pairs.push_back({n, it->second[0]});
  }
  return pairs;
}

using LocalOf = std::function<aiMatrix4x4(const aiNode*)>;

aiMatrix4x4 GlobalOf(const aiNode* n, const LocalOf& local) {
  aiMatrix4x4 m = local(n);
  for (const aiNode* p = n->mParent; p; p = p->mParent) m = local(p) * m;
  return m;
}

const char* const kFiles[] = {
    "animation_with_skeleton.fbx",        "box.fbx",
    "boxWithCompressedCTypeArray.FBX",    "boxWithUncompressedCTypeArray.FBX",
    "box_orphant_embedded_texture.fbx",   "close_to_identity_transforms.fbx",
    "cubes_nonames.fbx",                  "cubes_with_mirroring_and_pivot.fbx",
    "cubes_with_names.fbx",               "cubes_with_outofrange_float.fbx",
    "embedded_ascii/box.FBX",             "embedded_ascii/box_embedded_texture_fragmented.fbx",
    "global_settings.fbx",                "huesitos.fbx",
    "maxPbrMaterial_metalRough.fbx",      "maxPbrMaterial_specGloss.fbx",
    "phong_cube.fbx",                     "spider.fbx",
};

class AgainstAssimp : public ::testing::TestWithParam<const char*> {};

TEST_P(AgainstAssimp, every_assimp_vertex_is_a_control_point_of_the_same_node) {
  AssimpScene theirs(kModels + GetParam());
  ASSERT_NE(theirs.scene, nullptr);
  auto ours = LoadPath(kModels + GetParam());
  ASSERT_TRUE(ours->imported);
  auto pairs = Pairs(ours->scene, theirs.scene);
  int compared = 0;
  for (auto [node, their_node] : pairs) {
    Mesh* mesh = node->GetMesh();
    if (!mesh) continue;
    for (unsigned k = 0; k < their_node->mNumMeshes; ++k) {
      const aiMesh* am = theirs.scene->mMeshes[their_node->mMeshes[k]];
      for (unsigned v = 0; v < am->mNumVertices; ++v) {
        double best = 1e300;
        for (int c = 0; c < mesh->GetControlPointsCount(); ++c) {
          Vector4 p = mesh->GetControlPointAt(c);
          best = std::min(best, std::fabs(p[0] - am->mVertices[v].x) + std::fabs(p[1] - am->mVertices[v].y) +
                                    std::fabs(p[2] - am->mVertices[v].z));
        }
        EXPECT_LT(best, 1e-5) << node->GetName() << " vertex " << v;
        ++compared;
      }
    }
  }
  // Files whose nodes are all unnamed (cubes_nonames) cannot be paired.
  if (!pairs.empty()) {
    EXPECT_GT(compared, 0);
  }
}

TEST_P(AgainstAssimp, global_transforms_at_rest_agree) {
  AssimpScene theirs(kModels + GetParam());
  ASSERT_NE(theirs.scene, nullptr);
  auto ours = LoadPath(kModels + GetParam());
  ASSERT_TRUE(ours->imported);
  LocalOf rest = [](const aiNode* n) { return n->mTransformation; };
  auto pairs = Pairs(ours->scene, theirs.scene);
  for (auto [node, their_node] : pairs) {
    AMatrix mine = Geometric(*node) * node->EvaluateGlobalTransform();
    aiMatrix4x4 expected = GlobalOf(their_node, rest);
    // Assimp drops a local translation whose squared length is below its
    // epsilon of 1e-6: embedded_ascii/box.FBX stores x = 0.000114 and
    // Assimp reports 0. The file is right; we keep the value.
    Double3 t = node->FindProperty("Lcl Translation").Get<Double3>();
    if (t[0] * t[0] + t[1] * t[1] + t[2] * t[2] < 1e-6 && node->GetParent() == ours->scene->GetRootNode()) {
      for (int k = 0; k < 3; ++k) mine.Set(3, k, mine.Get(3, k) - t[k]);
    }
    EXPECT_LT(Difference(mine, expected), 1e-5 * Scale(mine)) << node->GetName();
  }
}

// Assimp keeps every key; the nodes' locals at a key time are rebuilt from
// the keys that fall on that time.
class AgainstAssimpAnimation : public ::testing::TestWithParam<const char*> {};

TEST_P(AgainstAssimpAnimation, global_transforms_at_key_times_agree) {
  AssimpScene theirs(kModels + GetParam());
  ASSERT_NE(theirs.scene, nullptr);
  ASSERT_GT(theirs.scene->mNumAnimations, 0u);
  auto ours = LoadPath(kModels + GetParam());
  ASSERT_TRUE(ours->imported);
  const aiAnimation* anim = theirs.scene->mAnimations[0];
  double ticks = anim->mTicksPerSecond > 0 ? anim->mTicksPerSecond : 25.0;
  std::map<std::string, const aiNodeAnim*> channels;
  for (unsigned c = 0; c < anim->mNumChannels; ++c) channels[anim->mChannels[c]->mNodeName.C_Str()] = anim->mChannels[c];
  const aiNodeAnim* any = anim->mChannels[0];
  auto pairs = Pairs(ours->scene, theirs.scene);
  int compared = 0;
  for (unsigned k = 0; k < any->mNumPositionKeys; k += std::max(1u, any->mNumPositionKeys / 8)) {
    double key_time = any->mPositionKeys[k].mTime;
    bool complete = true;
    LocalOf at_key = [&](const aiNode* n) {
      auto it = channels.find(n->mName.C_Str());
      if (it == channels.end()) return n->mTransformation;
      const aiNodeAnim* ch = it->second;
      auto find = [&](auto* keys, unsigned count) -> decltype(keys) {
        for (unsigned i = 0; i < count; ++i)
          if (std::fabs(keys[i].mTime - key_time) < 1e-6) return &keys[i];
        return nullptr;
      };
      auto* t = find(ch->mPositionKeys, ch->mNumPositionKeys);
      auto* r = find(ch->mRotationKeys, ch->mNumRotationKeys);
      auto* s = find(ch->mScalingKeys, ch->mNumScalingKeys);
      if (!t || !r || !s) {
        complete = false;
        return n->mTransformation;
      }
      return aiMatrix4x4(s->mValue, r->mValue, t->mValue);
    };
    Time time(static_cast<int64_t>(std::llround(key_time / ticks * static_cast<double>(Time::kUnitsPerSecond))));
    for (auto [node, their_node] : pairs) {
      complete = true;
      aiMatrix4x4 expected = GlobalOf(their_node, at_key);
      if (!complete) continue;
      AMatrix mine = Geometric(*node) * node->EvaluateGlobalTransform(time);
      EXPECT_LT(Difference(mine, expected), 1e-4 * Scale(mine)) << node->GetName() << " at tick " << key_time;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

std::string ParamName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, AgainstAssimp, ::testing::ValuesIn(kFiles), ParamName);
INSTANTIATE_TEST_SUITE_P(AssimpTestModels, AgainstAssimpAnimation,
                         ::testing::Values("animation_with_skeleton.fbx", "huesitos.fbx"), ParamName);

}  // namespace
}  // namespace fbx::testing
