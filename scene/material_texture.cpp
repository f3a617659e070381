// Texture views of the materials.

#include "platform/framework/message_box.h"
#include "platform/framework/text.h"
#include "platform/gpu/device.h"
#include "scene/material.h"
#include "scene/velmora3d.h"

bool CMaterial::LoadTexture(gpu::Device* device) {
  if (m_pTextureView != nullptr) {
    m_pTextureView->Release();
    m_pTextureView = nullptr;
  }
  if (m_texturePath.empty()) return true;
  if (device != nullptr && device->CreateTextureViewFromFile(m_texturePath, &m_pTextureView)) return true;
  m_pTextureView = nullptr;
  framework::ShowMessageBox(framework::Format("%sの読み込みに失敗しました。", m_texturePath.c_str()));
  // From now on the material draws without texture, and a document saved
  // afterwards keeps no path that cannot be loaded.
  m_texturePath.clear();
  return false;
}

void CVelmora3D::LoadAllTextures() {
  for (CMaterial& material : m_materials) {
    if (!material.m_texturePath.empty()) material.LoadTexture(m_pDevice);
  }
}
