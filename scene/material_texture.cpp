// Texture views of the materials.

#include <string>
#include <unordered_map>

#include "platform/framework/message_box.h"
#include "platform/framework/text.h"
#include "platform/gpu/device.h"
#include "platform/gpu/objects.h"
#include "scene/material.h"
#include "scene/velmora3d.h"

namespace {

void ShowLoadFailure(CMaterial& material) {
  framework::ShowMessageBox(framework::Format("%sの読み込みに失敗しました。", material.m_texturePath.c_str()));
  // From now on the material draws without texture, and a document saved
  // afterwards keeps no path that cannot be loaded.
  material.m_texturePath.clear();
}

}  // namespace

bool CMaterial::LoadTexture(gpu::Device* device) {
  gpu::ReleaseAndClear(m_pTextureView);
  if (m_texturePath.empty()) return true;
  if (device != nullptr && device->CreateTextureViewFromFile(m_texturePath, &m_pTextureView)) return true;
  m_pTextureView = nullptr;
  ShowLoadFailure(*this);
  return false;
}

void CVelmora3D::LoadAllTextures() {
  // Game assets often put many materials on one atlas: each file is decoded
  // and uploaded once, and every material naming it holds a reference of its
  // own to that view, so each entry still releases exactly its own. A file
  // that failed is told once; the materials after it that name it lose the
  // path too, without reading it again.
  std::unordered_map<std::string, gpu::ShaderResourceView*> loaded;
  for (CMaterial& material : m_materials) {
    if (material.m_texturePath.empty()) continue;
    const auto found = loaded.find(material.m_texturePath);
    if (found == loaded.end()) {
      const std::string path = material.m_texturePath;
      material.LoadTexture(m_pDevice);
      loaded.emplace(path, material.m_pTextureView);
      continue;
    }
    gpu::ReleaseAndClear(material.m_pTextureView);
    if (found->second == nullptr) {
      material.m_texturePath.clear();
      continue;
    }
    found->second->AddRef();
    material.m_pTextureView = found->second;
  }
}
