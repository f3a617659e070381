// The import of Debian's assimp test models, checked against what the files
// hold and against Assimp, an FBX reader independent of ours.

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fbximport/animation_import.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/frame_time.h"
#include "fbximport/model_builder.h"
#include "fbximport/tests/scene_under_test.h"
#include "platform/fbx/manager.h"

namespace {

const std::string kModels = "/usr/share/assimp/models/FBX/";

// Every FBX test model but transparentTest.fbx, which neither our reader
// nor Assimp can open (its binary header is damaged).
const char* const kFiles[] = {
    "animation_with_skeleton.fbx", "box.fbx", "box_orphant_embedded_texture.fbx",
    "close_to_identity_transforms.fbx", "cubes_nonames.fbx", "cubes_with_mirroring_and_pivot.fbx",
    "cubes_with_names.fbx", "cubes_with_outofrange_float.fbx", "global_settings.fbx", "huesitos.fbx",
    "maxPbrMaterial_metalRough.fbx", "maxPbrMaterial_specGloss.fbx", "phong_cube.fbx", "spider.fbx",
    "boxWithCompressedCTypeArray.FBX", "boxWithUncompressedCTypeArray.FBX",
};

using Position = std::tuple<float, float, float>;

struct AssimpScene {
  explicit AssimpScene(const std::string& path) : scene(aiImportFile(path.c_str(), aiProcess_Triangulate)) {}
  ~AssimpScene() { aiReleaseImport(scene); }
  const aiScene* scene;
};

// The scene-wide invariants of an import: triangles index existing
// vertices, every vertex's bones lie in its mesh's palette and its weights
// sum to 1.
void CheckRecords(const CFbxLoader& loader) {
  for (const ImportedMesh& mesh : loader.m_meshes) {
    ASSERT_EQ(mesh.indices.size(), mesh.triangleMaterials.size() * 3) << mesh.name;
    for (uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size()) << mesh.name;
    for (int32_t material : mesh.triangleMaterials) {
      ASSERT_GE(material, 0);
      ASSERT_LT(static_cast<size_t>(material), std::max<size_t>(loader.m_materialRecords.size(), 1));
    }
    ASSERT_EQ(mesh.boneNames.size(), mesh.inverseBindMatrices.size());
    const float palette = static_cast<float>(std::min<size_t>(std::max<size_t>(mesh.boneNames.size(), 1), 128));
    for (const MeshVertex& v : mesh.vertices) {
      for (float bone : {v.bone.x, v.bone.y, v.bone.z, v.bone.w}) ASSERT_LT(bone, palette) << mesh.name;
      EXPECT_NEAR(v.weight.x + v.weight.y + v.weight.z + v.weight.w, 1.0f, 1e-6f) << mesh.name;
    }
  }
}

}  // namespace

TEST(RealFiles, EveryModelImportsWithTheTrianglesAndPlacesAssimpSees) {
  size_t matched = 0;
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    CFbxLoader loader;
    ASSERT_TRUE(loader.Load((kModels + file).c_str()));
    CheckRecords(loader);
    AssimpScene reference(kModels + file);
    ASSERT_NE(reference.scene, nullptr);

    // Assimp splits a mesh by material and names it after its node; the
    // triangles of all meshes of one name, and the places of their corners,
    // are compared.
    std::map<std::string, size_t> ourTriangles, theirTriangles;
    std::map<std::string, std::set<Position>> ourPlaces, theirPlaces;
    for (const ImportedMesh& mesh : loader.m_meshes) {
      ourTriangles[mesh.name] += mesh.triangleMaterials.size();
      for (uint32_t index : mesh.indices) {
        const Float3 p = mesh.vertices[index].position;
        ourPlaces[mesh.name].insert({p.x, p.y, p.z});
      }
    }
    for (unsigned m = 0; m < reference.scene->mNumMeshes; ++m) {
      const aiMesh* mesh = reference.scene->mMeshes[m];
      theirTriangles[mesh->mName.C_Str()] += mesh->mNumFaces;
      for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        for (unsigned c = 0; c < mesh->mFaces[f].mNumIndices; ++c) {
          const aiVector3D& p = mesh->mVertices[mesh->mFaces[f].mIndices[c]];
          theirPlaces[mesh->mName.C_Str()].insert({p.x, p.y, p.z});
        }
      }
    }
    size_t ours = 0, theirs = 0;
    for (const auto& [name, count] : ourTriangles) ours += count;
    for (const auto& [name, count] : theirTriangles) theirs += count;
    EXPECT_EQ(ours, theirs);
    // Meshes without names, or two meshes of one name, cannot be matched by
    // name in both readers alike; the rest are matched.
    for (const auto& [name, places] : ourPlaces) {
      if (name.empty() || !theirPlaces.count(name)) continue;
      EXPECT_EQ(ourTriangles[name], theirTriangles[name]) << name;
      EXPECT_EQ(places, theirPlaces[name]) << name;
      ++matched;
    }
  }
  EXPECT_GE(matched, 30u);
}

TEST(RealFiles, SkinnedModelsNameTheBonesAssimpNames) {
  const struct {
    const char* file;
    size_t bones;
  } cases[] = {{"animation_with_skeleton.fbx", 14}, {"huesitos.fbx", 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CFbxLoader loader;
    ASSERT_TRUE(loader.Load((kModels + c.file).c_str()));
    ASSERT_EQ(loader.m_meshes.size(), 1u);
    const std::vector<std::string>& ours = loader.m_meshes[0].boneNames;
    EXPECT_EQ(ours.size(), c.bones);
    AssimpScene reference(kModels + c.file);
    const aiMesh* mesh = reference.scene->mMeshes[0];
    std::set<std::string> theirs;
    for (unsigned b = 0; b < mesh->mNumBones; ++b) theirs.insert(mesh->mBones[b]->mName.C_Str());
    EXPECT_EQ(std::set<std::string>(ours.begin(), ours.end()), theirs);
  }
}

TEST(RealFiles, MaterialsTakeTheValuesTheFileWrites) {
  // cubes_with_names.fbx (ASCII) writes for Mat_Green: Lambert, DiffuseColor
  // 0,1,0, DiffuseFactor 0.800000011920929, TransparencyFactor 1, AmbientColor
  // 0,0,0 and no emissive colour (the Lambert default: black).
  SceneUnderTest test;
  const CVelmora3D& scene = test.scene;
  const CFbxLoader& loader = test.loader;
  ImportFbxFile(kModels + "cubes_with_names.fbx", test.loader, true);
  ASSERT_EQ(loader.m_materialRecords.size(), 2u);
  const ImportedMaterial& green = loader.m_materialRecords[0];
  EXPECT_EQ(green.name, "Mat_Green");
  EXPECT_EQ(green.color[0], 0.0f);
  EXPECT_EQ(green.color[1], static_cast<float>(1 * 0.800000011920929));
  EXPECT_EQ(green.color[3], 0.0f);
  EXPECT_EQ(green.ambient, 0.0f);
  EXPECT_EQ(green.emissive, 0.0f);
  EXPECT_EQ(green.specular, 0.0f);
  EXPECT_EQ(green.power, 1.0f);
  ASSERT_EQ(scene.m_materials.size(), 2u);
  EXPECT_EQ(scene.m_materials[1].m_name, "Mat_Red");
  EXPECT_EQ(scene.m_materials[1].m_color.w, 1.0f);  // an opacity of 0 is taken as opaque

  // Models in mesh order, with the Cyrillic node name decoded, the winding
  // reversed and v flipped.
  ASSERT_EQ(scene.m_models.size(), 4u);
  EXPECT_EQ(scene.m_models[1].m_name, "Куб1");
  const ImportedMesh& mesh = loader.m_meshes[0];
  const CFace& face = scene.m_models[0].m_faces[0];
  EXPECT_EQ(face.m_indices, (std::vector<int>{int(mesh.indices[2]), int(mesh.indices[1]), int(mesh.indices[0])}));
  EXPECT_EQ(face.m_uvs[0].y, 1.0f - mesh.vertices[mesh.indices[2]].texcoord.y);
}

TEST(RealFiles, TextureNamesKeepTheFileNameOnly) {
  SceneUnderTest test;
  const CVelmora3D& scene = test.scene;
  const CFbxLoader& loader = test.loader;
  ImportFbxFile(kModels + "spider.fbx", test.loader, true);
  ASSERT_EQ(loader.m_materialRecords.size(), 4u);
  EXPECT_EQ(loader.m_materialRecords[0].diffuseTexture, "D:\\projects\\assimp_int\\test\\models\\OBJ\\drkwood2.jpg");
  EXPECT_EQ(scene.m_materials[0].m_texturePath, "drkwood2.jpg");
  EXPECT_EQ(scene.m_materials[3].m_texturePath, "SpiderTex.jpg");
  EXPECT_EQ(scene.m_models.size(), 19u);
}

TEST(RealFiles, MissingFileLoadsNothing) {
  CFbxLoader loader;
  EXPECT_FALSE(loader.Load((kModels + "no_such_file.fbx").c_str()));
  EXPECT_EQ(loader.m_pScene, nullptr);
  EXPECT_TRUE(loader.m_meshes.empty());
  EXPECT_TRUE(loader.m_materialRecords.empty());
  EXPECT_TRUE(loader.m_materialIndex.empty());
}

namespace {

// Assimp's global matrix of node `name` at `tick` of its first animation,
// from its own key frames (column vectors), as a row-vector matrix.
aiMatrix4x4 AssimpGlobal(const aiScene* scene, const aiNode* node, double tick) {
  aiMatrix4x4 global;
  for (const aiNode* n = node; n; n = n->mParent) {
    aiMatrix4x4 local = n->mTransformation;
    const aiAnimation* animation = scene->mAnimations[0];
    for (unsigned c = 0; c < animation->mNumChannels; ++c) {
      const aiNodeAnim* channel = animation->mChannels[c];
      if (channel->mNodeName != n->mName) continue;
      auto at = [tick](auto* keys, unsigned count) {
        unsigned k = 0;
        while (k + 1 < count && keys[k + 1].mTime <= tick + 1e-9) ++k;
        return keys[k].mValue;
      };
      const aiVector3D t = at(channel->mPositionKeys, channel->mNumPositionKeys);
      const aiQuaternion r = at(channel->mRotationKeys, channel->mNumRotationKeys);
      const aiVector3D s = at(channel->mScalingKeys, channel->mNumScalingKeys);
      local = aiMatrix4x4(s, r, t);
    }
    global = local * global;
  }
  return global;
}

}  // namespace

TEST(RealFiles, AnimationOfASkinnedModelMatchesAssimpsKeyFrames) {
  // The model file is its own motion file. Its take stops at 38,488,465,000
  // units (0.8333 s): 50 frames. Blender keyed it at 24 frames per second,
  // so frame f of 1/60 s meets key 2f/5 when f is a multiple of 5.
  SceneUnderTest test;
  const std::string path = kModels + "animation_with_skeleton.fbx";
  ImportFbxFile(path, test.loader, true);
  ASSERT_TRUE(ImportAnimationFile(path, test.loader));
  const CFbxLoader& loader = test.loader;
  const CVelmora3D& scene = test.scene;
  const BoneAnimation& animation = scene.m_models.at(0).m_animations.at(0);
  EXPECT_EQ(animation.name, "animation_with_skeleton");
  ASSERT_EQ(animation.frames.size(), 50u);

  EXPECT_NE(animation.frames[0], animation.frames[25]);  // the bones do move
  AssimpScene reference(path);
  ASSERT_EQ(reference.scene->mNumAnimations, 1u);
  const ImportedMesh& mesh = loader.m_meshes[0];
  for (int frame : {0, 10, 25, 45}) {
    SCOPED_TRACE(frame);
    const double tick = frame * 24.0 / 60.0;
    for (size_t b = 0; b < mesh.boneNames.size(); ++b) {
      const aiNode* node = reference.scene->mRootNode->FindNode(mesh.boneNames[b].c_str());
      ASSERT_NE(node, nullptr) << mesh.boneNames[b];
      aiMatrix4x4 global = AssimpGlobal(reference.scene, node, tick);
      global.Transpose();
      Matrix4 expected;
      for (int i = 0; i < 16; ++i) expected.m[i] = global[i / 4][i % 4];
      expected = Multiply(mesh.inverseBindMatrices[b], expected);
      const Matrix4& actual = animation.frames[frame][b];
      for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 2e-3f) << mesh.boneNames[b] << " " << i;
    }
  }
}

TEST(RealFiles, BonePalettesUseTheReadersOwnGlobalMatrices) {
  // huesitos.fbx's take stops at 72,050,406,480 units (1.56 s): 93 frames.
  // The palettes, evaluated node by node with parents first, equal the
  // inverse bind matrix times the reader's evaluation of the bone's whole
  // chain, bit for bit.
  SceneUnderTest test;
  const std::string path = kModels + "huesitos.fbx";
  ImportFbxFile(path, test.loader, true);
  ASSERT_TRUE(ImportAnimationFile(path, test.loader));
  const CFbxLoader& loader = test.loader;
  const CVelmora3D& scene = test.scene;
  const BoneAnimation& animation = scene.m_models.at(0).m_animations.at(0);
  ASSERT_EQ(animation.frames.size(), 93u);
  const ImportedMesh& mesh = loader.m_meshes[0];
  for (int frame : {0, 1, 46, 92}) {
    for (size_t b = 0; b < mesh.boneNames.size(); ++b) {
      const fbx::Node* node = loader.m_pAnimScene->GetNode(loader.m_animNodeIndex.at(mesh.boneNames[b]));
      const fbx::AMatrix global = node->EvaluateGlobalTransform(fbx::Time(FrameToFbxTime(static_cast<float>(frame))));
      Matrix4 expected;
      for (int i = 0; i < 16; ++i) expected.m[i] = static_cast<float>(global.Data()[i]);
      EXPECT_EQ(animation.frames[frame][b], Multiply(mesh.inverseBindMatrices[b], expected)) << frame << " " << b;
    }
  }
  // The mesh node stands still in its own file: the node matrix is the
  // identity up to rounding.
  Matrix4 node;
  loader.GetNodeMatrix(0, node, 46.5f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(node.m[i], Matrix4::Identity().m[i], 1e-5f) << i;
}
