// The import of Debian's assimp test models, checked against what the files
// hold and against Assimp, an FBX reader independent of ours.

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fbximport/animation_import.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/frame_time.h"
#include "fbximport/matrix_convert.h"
#include "fbximport/model_builder.h"
#include "fbximport/tests/fbx_text.h"
#include "fbximport/tests/import_checks.h"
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

}  // namespace

TEST(RealFiles, EveryModelImportsWithTheTrianglesAndPlacesAssimpSees) {
  size_t matched = 0;
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    CFbxLoader loader;
    ASSERT_TRUE(fbxtest::LoadChecked(loader, kModels + file));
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
    ASSERT_TRUE(fbxtest::LoadChecked(loader, kModels + c.file));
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
  fbxtest::ImportChecked(kModels + "cubes_with_names.fbx", test.loader, true);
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
  fbxtest::ImportChecked(kModels + "spider.fbx", test.loader, true);
  ASSERT_EQ(loader.m_materialRecords.size(), 4u);
  EXPECT_EQ(loader.m_materialRecords[0].diffuseTexture, "D:\\projects\\assimp_int\\test\\models\\OBJ\\drkwood2.jpg");
  EXPECT_EQ(scene.m_materials[0].m_texturePath, "drkwood2.jpg");
  EXPECT_EQ(scene.m_materials[3].m_texturePath, "SpiderTex.jpg");
  EXPECT_EQ(scene.m_models.size(), 19u);
}

TEST(RealFiles, MissingOrForeignFileLoadsNothing) {
  // A named pipe (no writer ever comes), a folder and a device are refused
  // at once rather than waited on or read.
  const std::string folder = std::filesystem::path(fbxtest::WriteTempFile("empty.fbx", "")).parent_path().string();
  const std::string pipe = folder + "/pipe.fbx";
  unlink(pipe.c_str());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {kModels + "no_such_file.fbx", std::string("/usr/share/assimp/models/OBJ/box.obj"),
                                 std::string(""), pipe, folder, std::string("/dev/zero")}) {
    CFbxLoader loader;
    EXPECT_FALSE(loader.Load(path.c_str())) << path;
    EXPECT_EQ(loader.m_pScene, nullptr);
    EXPECT_TRUE(loader.m_meshes.empty());
    EXPECT_TRUE(loader.m_materialRecords.empty());
    EXPECT_TRUE(loader.m_materialIndex.empty());
  }
}

namespace {

// Bone b's palette matrix from its global matrix: through the mesh's bind
// matrices, the second left out where it is the identity.
Matrix4 InMeshSpace(const ImportedMesh& mesh, size_t b, const Matrix4& global) {
  const Matrix4 bone = Multiply(mesh.inverseBindMatrices[b], global);
  return mesh.meshBindInverses[b] == Matrix4::Identity() ? bone : Multiply(bone, mesh.meshBindInverses[b]);
}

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
  fbxtest::ImportChecked(path, test.loader, true);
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
      expected = InMeshSpace(mesh, b, expected);
      const Matrix4& actual = animation.frames[frame][b];
      for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 2e-3f) << mesh.boneNames[b] << " " << i;
    }
  }
}

TEST(RealFiles, BonePalettesUseTheReadersOwnGlobalMatrices) {
  // huesitos.fbx's take stops at 72,050,406,480 units (1.56 s): 93 frames.
  // The palettes, evaluated node by node with parents first, equal the
  // bind matrices around the reader's evaluation of the bone's whole chain,
  // bit for bit.
  SceneUnderTest test;
  const std::string path = kModels + "huesitos.fbx";
  fbxtest::ImportChecked(path, test.loader, true);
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
      EXPECT_EQ(animation.frames[frame][b], InMeshSpace(mesh, b, expected)) << frame << " " << b;
    }
  }
  // The mesh node stands still in its own file: the node matrix is the
  // identity up to rounding.
  Matrix4 node;
  loader.GetNodeMatrix(0, node, 46.5f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(node.m[i], Matrix4::Identity().m[i], 1e-5f) << i;
}

namespace {

// Blender's world matrix of a bone or an object at one of its frames, from
// the text the fixture script wrote beside the file (row by row, column
// vectors, Z-up metres), moved into FBX space as Blender's exporter moves it:
// FBX global = G x world with G = 100 x [[1,0,0],[0,0,1],[0,-1,0]], and
// written in our row-vector layout.
bool BlenderMatrix(const std::string& path, const std::string& what, const std::string& object, int frame,
                   double out[16]) {
  std::ifstream in(path);
  std::string kind, name;
  int at = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    fields >> kind >> name >> at;
    if (kind != what || name != object || at != frame) continue;
    double w[4][4];
    for (auto& row : w) {
      for (double& v : row) fields >> v;
    }
    const double g[4][4] = {{100, 0, 0, 0}, {0, 0, 100, 0}, {0, -100, 0, 0}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += g[r][k] * w[k][c];
        out[c * 4 + r] = sum;  // transposed into row vectors
      }
    }
    return true;
  }
  return false;
}

// What the fixture script wrote about a skinned mesh: each vertex as stored
// and where Blender's deformation puts it at some of its frames (world
// space, Z-up metres).
struct BlenderDeformation {
  std::vector<std::array<double, 3>> stored;
  std::map<int, std::vector<std::array<double, 3>>> deformed;  // by Blender frame
};

BlenderDeformation ReadBlenderDeformation(const std::string& path) {
  BlenderDeformation result;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    int frame = 0;
    size_t vertex = 0;
    if (kind == "deformed") fields >> frame;
    if (kind != "stored" && kind != "deformed") continue;
    fields >> vertex;
    auto& list = kind == "stored" ? result.stored : result.deformed[frame];
    if (list.size() <= vertex) list.resize(vertex + 1);
    fields >> list[vertex][0] >> list[vertex][1] >> list[vertex][2];
  }
  return result;
}

// Blender's world point in FBX space (G x p, G as above).
std::array<double, 3> FbxSpace(const std::array<double, 3>& p) { return {100 * p[0], 100 * p[2], -100 * p[1]}; }

// A vertex skinned as the shader skins it: the weighted sum of the vertex
// through each of its four bones' palette matrices, in single precision.
Float3 SkinAsTheShaderDoes(const MeshVertex& v, const std::vector<Matrix4>& palette) {
  const float bones[4] = {v.bone.x, v.bone.y, v.bone.z, v.bone.w};
  const float weights[4] = {v.weight.x, v.weight.y, v.weight.z, v.weight.w};
  float sum[3] = {0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    const size_t index = static_cast<size_t>(bones[k]);
    if (index >= palette.size()) continue;
    const Matrix4& m = palette[index];
    for (int c = 0; c < 3; ++c) {
      const float moved = v.position.x * m.m[c] + v.position.y * m.m[4 + c] + v.position.z * m.m[8 + c] + m.m[12 + c];
      sum[c] += weights[k] * moved;
    }
  }
  return {sum[0], sum[1], sum[2]};
}

}  // namespace

TEST(BlenderFiles, SkinnedChainPalettesMatchBlendersOwnPoses) {
  // Blender keyed the chain at 24 frames per second from its frame 1 (the
  // rest pose, which is also the bind pose) to frame 20, so its take ends
  // at 20/24 s: 50 frames of 1/60 s. Frame f of 1/60 s is Blender's frame
  // 0.4 f: frames 10, 25 and 40 meet Blender's 4, 10 and 16.
  const std::string file = std::string(FBXIMPORT_FBX_FIXTURES) + "/blender_chain_7400_binary";
  SceneUnderTest test;
  fbxtest::ImportChecked(file + ".fbx", test.loader, true);
  ASSERT_EQ(test.scene.m_models.size(), 1u);
  EXPECT_EQ(test.scene.m_models[0].m_name, "body");
  // The file has no material: the animation import refuses every motion
  // file, so the loader's own sampling is asked for the palettes.
  EXPECT_TRUE(test.loader.m_materialRecords.empty());
  EXPECT_FALSE(ImportAnimationFile(file + ".fbx", test.loader));
  EXPECT_TRUE(test.messages.Texts().empty());
  ASSERT_TRUE(test.loader.LoadAnimation((file + ".fbx").c_str()));
  EXPECT_EQ(FrameCount(test.loader.m_endFrame), 50);
  BoneAnimation animation;
  animation.frames.resize(50);
  for (int f = 0; f < 50; ++f) test.loader.GetBonePalette(0, static_cast<float>(f), animation.frames[f]);
  const ImportedMesh& mesh = test.loader.m_meshes[0];
  ASSERT_EQ(mesh.boneNames, (std::vector<std::string>{"root", "middle", "tip"}));
  EXPECT_EQ(mesh.triangleMaterials.size(), 48u);  // 24 quads

  // A palette matrix moves the mesh's stored vertices within the mesh's own
  // space: with B the body's matrix at bind in FBX space (Blender keeps the
  // body at its world's origin, so B is the exporter's change of axes and
  // its scale of 100), bone b's is B x rest^-1 x posed x B^-1.
  double body[16];
  ASSERT_TRUE(BlenderMatrix(file + ".txt", "object", "body", 1, body));
  const fbx::AMatrix bind(body);
  for (const auto& [frame, blenderFrame] : {std::pair{10, 4}, std::pair{25, 10}, std::pair{40, 16}}) {
    for (size_t b = 0; b < mesh.boneNames.size(); ++b) {
      double rest[16], posed[16];
      ASSERT_TRUE(BlenderMatrix(file + ".txt", "bone", mesh.boneNames[b], 1, rest));
      ASSERT_TRUE(BlenderMatrix(file + ".txt", "bone", mesh.boneNames[b], blenderFrame, posed));
      const Matrix4 expected =
          ToMatrix4(bind * fbx::AMatrix(rest).Inverse() * fbx::AMatrix(posed) * bind.Inverse());
      const Matrix4& actual = animation.frames[frame][b];
      for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], 2e-5f) << frame << " " << mesh.boneNames[b] << " " << i;
      }
    }
  }
  // Before Blender's frame 1 the chain holds its rest pose.
  for (const Matrix4& bone : animation.frames[0]) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(bone.m[i], Matrix4::Identity().m[i], 1e-4f) << i;
  }
}

TEST(BlenderFiles, ATubeBoundAwayFromTheOriginBendsWhereBlenderBendsIt) {
  // The rig and the tube stand away from the origin and the tube is turned
  // and scaled within the rig; the file was exported with the exporter's
  // default settings. Blender keyed the bones at its frames 1, 10 and 20 at
  // 24 frames per second, and the take starts at its frame 1: frame f of
  // 1/60 s is Blender's frame 1 + 0.4 f.
  const std::string file = std::string(FBXIMPORT_FBX_FIXTURES) + "/blender_tube_7400_binary";
  SceneUnderTest test;
  fbxtest::ImportChecked(file + ".fbx", test.loader, true);
  ASSERT_EQ(test.loader.m_meshes.size(), 1u);
  ASSERT_TRUE(test.loader.LoadAnimation((file + ".fbx").c_str()));
  const ImportedMesh& mesh = test.loader.m_meshes[0];
  ASSERT_EQ(mesh.boneNames, (std::vector<std::string>{"base", "bend", "end"}));
  const BlenderDeformation blender = ReadBlenderDeformation(file + ".txt");
  ASSERT_EQ(blender.stored.size(), 56u);
  // The tube does bend: its tip moves by more than a metre.
  double bent = 0;
  for (size_t i = 0; i < 56; ++i) {
    for (int c = 0; c < 3; ++c) bent = std::max(bent, std::fabs(blender.deformed.at(20)[i][c] - blender.deformed.at(1)[i][c]));
  }
  EXPECT_GT(bent, 1.0);

  // The drawing space is the mesh's own; the tube's matrix at bind takes
  // it into the world.
  double tube[16];
  ASSERT_TRUE(BlenderMatrix(file + ".txt", "object", "tube", 1, tube));
  const fbx::AMatrix toWorld(tube);
  // Each imported vertex is the stored vertex at the same place.
  std::vector<size_t> blenderVertex;
  for (const MeshVertex& v : mesh.vertices) {
    size_t found = blender.stored.size();
    for (size_t i = 0; i < blender.stored.size(); ++i) {
      const auto& p = blender.stored[i];
      if (v.position.x == static_cast<float>(p[0]) && v.position.y == static_cast<float>(p[1]) &&
          v.position.z == static_cast<float>(p[2])) {
        found = i;
      }
    }
    ASSERT_LT(found, blender.stored.size());
    blenderVertex.push_back(found);
  }

  double worst = 0;  // metres
  for (const auto& [frame, blenderFrame] : {std::pair{0.0f, 1}, std::pair{10.0f, 5}, std::pair{22.5f, 10},
                                            std::pair{35.0f, 15}, std::pair{47.5f, 20}}) {
    std::vector<Matrix4> palette;
    test.loader.GetBonePalette(0, frame, palette);
    ASSERT_EQ(blender.deformed.count(blenderFrame), 1u);
    const auto& deformed = blender.deformed.at(blenderFrame);
    for (size_t k = 0; k < mesh.vertices.size(); ++k) {
      const Float3 skinned = SkinAsTheShaderDoes(mesh.vertices[k], palette);
      const fbx::Vector4 world = toWorld.MultT(fbx::Vector4(skinned.x, skinned.y, skinned.z, 1));
      const std::array<double, 3> expected = FbxSpace(deformed[blenderVertex[k]]);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(world[c] - expected[c]) / 100);
    }
  }
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.3g", worst);
  RecordProperty("largest_distance_from_blender_m", figure);
  EXPECT_LT(worst, 2e-5);
}
