#include "fbximport/animation_import.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "fbximport/fbx_loader.h"
#include "fbximport/frame_time.h"
#include "fbximport/matrix_convert.h"
#include "fbximport/skin.h"
#include "platform/fbx/manager.h"
#include "platform/framework/message_box.h"
#include "scene/paths.h"
#include "scene/velmora3d.h"

namespace {

constexpr char kInitFailed[] = "アニメーション初期化失敗";
constexpr char kReadFailed[] = "アニメーション読み込み失敗";

// What a frame's palettes take besides the nodes' evaluation, in
// fbx::EvaluationWork's units, from fbximport_bench's BoneMatrices
// (Release, on a loaded 8-core machine): a bone matrix 65 ns in a palette
// of many; a palette's own list of a frame and the drawing's node matrix
// up to 0.12 us more; a model without bones, its 128 identity matrices,
// 0.16 us.
constexpr uint64_t kBoneMatrix = 1, kPalette = 2, kIdentityPalette = 2;

void Report(const char* text) {
  framework::ShowMessageBox(text, framework::MessageButtons::Ok, framework::MessageIcon::None);
}

// Frees an importer or a scene through its manager.
struct DestroyThroughManager {
  template <class T>
  void operator()(T* object) const {
    object->Destroy();
  }
};

}  // namespace

bool CFbxLoader::LoadAnimation(const char* path, int32_t frameLimit, bool* tooLong, uint64_t workLimit) {
  if (tooLong) *tooLong = false;
  if (!m_pManager) {
    // No model file was ever loaded: there is no manager to read into.
    Report(kInitFailed);
    return false;
  }
  // The importer, and the new scene until it replaces the animation scene,
  // belong to this call: a refusal or the end of memory frees them.
  std::unique_ptr<fbx::Importer, DestroyThroughManager> importer(fbx::Importer::Create(m_pManager, ""));
  if (!importer->Initialize(path, -1, m_pManager->GetIOSettings())) {
    importer.reset();
    Report(kInitFailed);
    return false;
  }
  std::unique_ptr<fbx::Scene, DestroyThroughManager> scene(fbx::Scene::Create(m_pManager, "animationScene"));
  importer->Import(scene.get());
  // A file past the reader's limits would be read only in part.
  const bool pastReaderLimit = importer->GetStatus().kind == fbx::ErrorKind::kLimit;

  const fbx::TakeInfo* take = importer->GetTakeInfo(0);
  const float endFrame = take ? EndFrameOfTake(take->local_time_span.GetStop().Get(), take->import_offset.Get()) : 0.0f;
  importer.reset();

  std::unordered_map<std::string, int32_t, fbx::KeyedTextHash> nodeIndex;
  AnimationNodes nodes;
  if (take) {
    const int nodeCount = scene->GetNodeCount();
    nodeIndex.reserve(nodeCount);
    for (int i = 0; i < nodeCount; ++i) nodeIndex.emplace(scene->GetNode(i)->GetName(), i);
    nodes = FindAnimationNodes(*scene, nodeIndex);
  }
  const int32_t frames = FrameCount(endFrame);
  // A take shorter than a frame still has the one frame that the drawing
  // evaluates, which kFrameWorkLimit bounds.
  const uint64_t allowedWork = std::min(workLimit, kAnimationWorkLimit);
  const bool tooMuchWork = nodes.workPerFrame > kFrameWorkLimit ||
                           (nodes.workPerFrame > 0 && static_cast<uint64_t>(frames) > allowedWork / nodes.workPerFrame);
  if (pastReaderLimit || (take && (frames > frameLimit || tooMuchWork))) {
    // Refused before it replaces anything: the models keep moving by the
    // motion file loaded before.
    if (tooLong) *tooLong = true;
    Report(kReadFailed);
    return false;
  }

  // The scene replaced is read only through the node map and the plan
  // replaced with it (the renderer too asks the loader each frame), so it
  // goes now rather than with the loader.
  fbx::Scene* replaced = m_pAnimScene;
  m_pAnimScene = scene.release();
  m_animNodeIndex = std::move(nodeIndex);
  m_animNodes = std::move(nodes);
  if (replaced) replaced->Destroy();
  if (!take) {
    Report(kReadFailed);
    return false;
  }
  m_endFrame = endFrame;
  m_animationWork = static_cast<uint64_t>(frames) * m_animNodes.workPerFrame;
  return true;
}

CFbxLoader::AnimationNodes CFbxLoader::FindAnimationNodes(
    const fbx::Scene& scene, const std::unordered_map<std::string, int32_t, fbx::KeyedTextHash>& nodeIndex) const {
  const auto positionOf = [&nodeIndex](const std::string& name) {
    const auto node = nodeIndex.find(name);
    return node == nodeIndex.end() ? -1 : node->second;
  };
  AnimationNodes nodes;
  std::vector<int32_t> wanted;
  for (const ImportedMesh& mesh : m_meshes) {
    nodes.workPerFrame += mesh.boneNames.empty() ? kIdentityPalette : kPalette + kBoneMatrix * mesh.boneNames.size();
    std::vector<int32_t>& bones = nodes.bones.emplace_back();
    for (const std::string& name : mesh.boneNames) {
      bones.push_back(positionOf(name));
      if (bones.back() >= 0) wanted.push_back(bones.back());
    }
    nodes.meshes.push_back(positionOf(mesh.name));
    if (nodes.meshes.back() >= 0) wanted.push_back(nodes.meshes.back());
  }
  nodes.plan = fbx::GlobalTransformPlan(scene, wanted);
  nodes.workPerFrame += nodes.plan.WorkPerEvaluation();
  return nodes;
}

Matrix4 CFbxLoader::AnimatedGlobal(int32_t position, int64_t time) const {
  AnimationNodes& nodes = m_animNodes;
  if (!nodes.evaluated || nodes.time != time) {
    nodes.plan.Evaluate(fbx::Time(time), nodes.globals);
    nodes.evaluated = true;
    nodes.time = time;
  }
  return ToMatrix4(nodes.globals[position]);
}

void CFbxLoader::GetBonePalette(int meshIndex, float frame, std::vector<Matrix4>& matrices) const {
  if (meshIndex < 0 || static_cast<size_t>(meshIndex) >= m_meshes.size() || m_meshes[meshIndex].boneNames.empty()) {
    matrices.insert(matrices.end(), kBonePaletteSize, Matrix4::Identity());
    return;
  }
  const ImportedMesh& mesh = m_meshes[meshIndex];
  matrices.resize(mesh.boneNames.size());
  // Before the first motion file no bone has a node.
  const std::vector<int32_t>* nodes =
      static_cast<size_t>(meshIndex) < m_animNodes.bones.size() ? &m_animNodes.bones[meshIndex] : nullptr;
  const int64_t time = FrameToFbxTime(frame);
  for (size_t b = 0; b < mesh.boneNames.size(); ++b) {
    const int32_t node = nodes != nullptr ? (*nodes)[b] : -1;
    // A bone without a node of its name stays in its bind pose.
    if (node < 0) {
      matrices[b] = Matrix4::Identity();
      continue;
    }
    matrices[b] = Multiply(mesh.inverseBindMatrices[b], AnimatedGlobal(node, time));
    // Skipped, not multiplied, for a mesh bound at the origin: a product with
    // the identity would turn -0 into +0.
    if (!(mesh.meshBindInverses[b] == Matrix4::Identity()))
      matrices[b] = Multiply(matrices[b], mesh.meshBindInverses[b]);
  }
}

namespace {

// What one stored frame of `matrices` matrices takes: its entry in the
// animation's list of frames, the matrices and the heap block's header.
constexpr size_t kHeapBlockHeader = 16;
size_t FrameBytes(size_t matrices) {
  return sizeof(std::vector<Matrix4>) + matrices * sizeof(Matrix4) + (matrices > 0 ? kHeapBlockHeader : 0);
}

// What one frame of a new animation takes over all models: each model's
// bones, or a whole identity palette for a model without bones.
size_t BytesPerFrame(const CFbxLoader& loader, const CVelmora3D& scene) {
  size_t bytes = 0;
  for (size_t m = 0; m < scene.m_models.size(); ++m) {
    const bool bones = m < loader.m_meshes.size() && !loader.m_meshes[m].boneNames.empty();
    bytes += FrameBytes(bones ? loader.m_meshes[m].boneNames.size() : kBonePaletteSize);
  }
  return bytes;
}

// The frames a new animation may have within `byteLimit` and
// kTakeFrameLimit; any number when nothing would be stored or evaluated.
int32_t FrameLimit(size_t perFrame, size_t stored, size_t byteLimit) {
  if (perFrame == 0) return std::numeric_limits<int32_t>::max();
  const size_t room = byteLimit - std::min(stored, byteLimit);
  return static_cast<int32_t>(std::min<size_t>(room / perFrame, kTakeFrameLimit));
}

}  // namespace

size_t AnimationFrameBytes(const CVelmora3D& scene) {
  size_t bytes = 0;
  for (const CModel& model : scene.m_models) {
    for (const BoneAnimation& animation : model.m_animations) {
      for (const std::vector<Matrix4>& frame : animation.frames) bytes += FrameBytes(frame.capacity());
    }
  }
  return bytes;
}

void ReportAnimationRefused() { Report(kReadFailed); }

bool ImportAnimationFile(const std::string& path, CFbxLoader& loader, size_t byteLimit, bool* tooLarge,
                         uint64_t workLimit, uint64_t* workUsed, size_t* storedBytes) {
  if (tooLarge) *tooLarge = false;
  if (workUsed) *workUsed = 0;
  if (loader.m_materialRecords.empty()) return false;
  CVelmora3D& scene = *g_pScene;
  size_t appended = 0;  // models that received the new animation
  // Running out of memory ends this import, not the program: whatever it
  // added to the models is taken back.
  try {
    const size_t perFrame = BytesPerFrame(loader, scene);
    const size_t stored = storedBytes ? *storedBytes : AnimationFrameBytes(scene);
    const int32_t frameLimit = FrameLimit(perFrame, stored, byteLimit);
    if (!loader.LoadAnimation(path.c_str(), frameLimit, tooLarge, workLimit)) return false;
    if (workUsed) *workUsed = loader.m_animationWork;

    const int32_t frameCount = FrameCount(loader.m_endFrame);
    std::string name;
    GetBaseName(name, path);
    if (scene.m_models.empty()) return true;

    // The name is made unique among the first model's animations; every
    // model whose new animation stands at the same place gets the same
    // answer, so it is asked once.
    const int first = static_cast<int>(scene.m_models.front().m_animations.size());
    bool renamed = false;
    for (size_t m = 0; m < scene.m_models.size(); ++m) {
      CModel& model = scene.m_models[m];
      model.m_animations.emplace_back();
      ++appended;
      const int k = static_cast<int>(model.m_animations.size() - 1);
      if (m == 0 || k != first) renamed = scene.MakeAnimationNameUnique(name, k);
      if (!renamed) model.m_animations[k].name = name;
      model.m_animations[k].frames.resize(frameCount);
    }
    // Frame by frame over all models, so that the loader evaluates each
    // node once per frame; the stored matrices are those of a model-by-model
    // walk.
    for (int32_t f = 0; f < frameCount; ++f) {
      for (size_t m = 0; m < scene.m_models.size(); ++m) {
        loader.GetBonePalette(static_cast<int>(m), static_cast<float>(f),
                              scene.m_models[m].m_animations.back().frames[f]);
      }
    }
    if (storedBytes) *storedBytes = stored + static_cast<size_t>(frameCount) * perFrame;
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  for (size_t m = 0; m < appended; ++m) scene.m_models[m].m_animations.pop_back();
  if (tooLarge) *tooLarge = true;
  Report(kReadFailed);
  return false;
}
