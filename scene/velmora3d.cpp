/*
 * Implements the scene object: the runtime-class factory, the defaults, and the lookups that
 * drawing and editing call. Reset puts the camera and the animation state back, and releases each
 * model's buffers and each texture view before it empties the lists. GetDrawMaterial maps a slot
 * through CurrentMaterialNumbers, which picks the current animation's material-number list unless
 * that list is a kept one. AdvanceFrame and MakeAnimationNameUnique read and change only the first
 * model's animations.
 */
#include "scene/velmora3d.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "platform/framework/text.h"
#include "platform/gpu/objects.h"

CVelmora3D* g_pScene = nullptr;

// Links the class name to CreateObject, so the framework can build a scene from its runtime class.
const framework::RuntimeClass CVelmora3D::classCVelmora3D = {"CVelmora3D", 0, &CVelmora3D::CreateObject};

framework::Object* CVelmora3D::CreateObject() { return new CVelmora3D; }

const framework::RuntimeClass* CVelmora3D::GetRuntimeClass() const { return &classCVelmora3D; }

CVelmora3D::CVelmora3D()
    : m_width(160),
      m_height(120),
      m_hWnd(nullptr),
      m_pDevice(nullptr),
      m_pSwapChain(nullptr),
      m_pRenderTargetView(nullptr),
      m_pDepthStencilView(nullptr),
      m_pRasterizerState(nullptr),
      m_pInputLayout(nullptr),
      m_pVertexShader(nullptr),
      m_pPixelShader(nullptr),
      m_pPixelShaderTex(nullptr),
      m_pConstantBuffer(nullptr),
      m_pSamplerState(nullptr),
      m_pBlendState(nullptr),
      m_lightDir{} {
  // The camera and the rest of the scene start from Reset's defaults.
  Reset();
}

CVelmora3D::~CVelmora3D() = default;

void CVelmora3D::Reset() {
  m_panX = 0.0f;
  m_panY = -100.0f;
  m_distance = -1000.0f;
  m_rotX = 0.0f;
  m_rotY = 0.0f;
  m_rotZ = 0.0f;

  // Buffers and views are released before the clears, because clearing alone would drop the
  // pointers without releasing them.
  for (CModel& model : m_models) model.ReleaseBuffers();
  m_models.clear();

  for (CMaterial& material : m_materials) {
    if (material.m_pTextureView != nullptr) {
      material.m_pTextureView->Release();
      material.m_pTextureView = nullptr;
    }
  }
  m_materials.clear();

  m_currentFrame = 0.0f;
  m_currentAnimation = 0;
  m_materialCounter = 0;
  // -1 matches no index, so IsMaterialNameTaken then checks every material.
  m_selectedMaterial = -1;
  m_animationFiles.clear();
  m_animationMaterials.clear();
  m_smoothingAngle = 89.5f;
  m_fpsChoice = 0;
}

const CMaterial& CVelmora3D::GetDrawMaterial(int slot) const {
  // A function-local static, so every fallback still returns a reference that stays valid.
  static const CMaterial defaultMaterial;
  const int count = static_cast<int>(m_materials.size());
  if (slot < 0 || slot >= count) return defaultMaterial;
  const std::vector<int>* numbers = CurrentMaterialNumbers();
  // With no list, or a slot past the list's end, the slot draws with its own material.
  if (numbers == nullptr || slot >= static_cast<int>(numbers->size())) return m_materials[slot];
  // A document can hold any number: one outside the list draws like an
  // out-of-range slot.
  const int k = (*numbers)[slot];
  // With 3 materials and the list {2, 5}, slot 0 draws material 2, and slot 1 (5 ≥ 3) draws the
  // default.
  if (k < 0 || k >= count) return defaultMaterial;
  return m_materials[k];
}

const std::vector<int>* CVelmora3D::CurrentMaterialNumbers() const {
  const int current = m_currentAnimation;
  if (current < 0 || current >= static_cast<int>(m_animationMaterials.size())) return nullptr;
  // With no animation left to play, m_currentAnimation is 0 and would read
  // the first kept list.
  const bool kept = !m_models.empty() && current >= static_cast<int>(m_models.front().m_animations.size()) &&
                    current < static_cast<int>(m_animationFiles.size());
  if (kept) return nullptr;
  return &m_animationMaterials[current];
}

std::vector<int>* CVelmora3D::CurrentMaterialNumbers() {
  // Reuses the const lookup; the const_cast is sound because *this is non-const here.
  return const_cast<std::vector<int>*>(std::as_const(*this).CurrentMaterialNumbers());
}

void CVelmora3D::AdvanceFrame(int step) {
  if (m_models.empty()) return;
  const std::vector<BoneAnimation>& animations = m_models.front().m_animations;
  if (m_currentAnimation < 0 || m_currentAnimation >= static_cast<int>(animations.size())) return;
  m_currentFrame += static_cast<float>(step);
  // With 120 frames, frame 118 and step 2, the clock reaches 120 and goes back to 0; the remainder
  // is not carried over.
  if (m_currentFrame >= static_cast<float>(animations[m_currentAnimation].frames.size())) {
    m_currentFrame = 0.0f;
  }
}

bool CVelmora3D::IsMaterialNameTaken(const std::string& name) const {
  for (size_t i = 0; i < m_materials.size(); ++i) {
    // The selected material is skipped, so keeping its own name is not a clash.
    if (static_cast<int>(i) == m_selectedMaterial) continue;
    if (framework::EqualsNoCase(m_materials[i].m_name, name)) return true;
  }
  return false;
}

bool CVelmora3D::MakeAnimationNameUnique(const std::string& name, int index) {
  if (m_models.empty()) return false;
  std::vector<BoneAnimation>& animations = m_models.front().m_animations;
  // The other names, folded to lower case as EqualsNoCase compares them,
  // gathered once: a document's open names each of thousands of animations
  // against all the others.
  const auto folded = [](std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  };
  std::unordered_set<std::string> others;
  others.reserve(animations.size());
  for (size_t a = 0; a < animations.size(); ++a) {
    // The entry being named is left out, so it never clashes with itself; an index of -1 leaves
    // out nothing.
    if (static_cast<int>(a) != index) others.insert(folded(animations[a].name));
  }
  const auto taken = [&](const std::string& candidate) { return others.count(folded(candidate)) != 0; };
  if (!taken(name)) return false;
  for (int n = 0; n < 100; ++n) {
    // If "Walk" is taken and "Walk0" is free, entry `index` becomes "Walk0"; with an out-of-range
    // index, the result is true and nothing is renamed.
    std::string candidate = name + std::to_string(n);
    if (!taken(candidate)) {
      if (index >= 0 && index < static_cast<int>(animations.size())) {
        animations[index].name = std::move(candidate);
      }
      return true;
    }
  }
  return true;
}
