#pragma once
// One material of the scene: name, colour with opacity, lighting factors,
// texture path and the texture view made from it.

#include <string>

#include "platform/framework/runtime_class.h"
#include "scene/math.h"

namespace gpu {
class Device;
class ShaderResourceView;
}  // namespace gpu

class CMaterial : public framework::Object {
 public:
  static const framework::RuntimeClass classCMaterial;
  static framework::Object* CreateObject();

  CMaterial();
  // A material the user adds: named "NoMaterial_<n>", ambient 0.25.
  explicit CMaterial(int n);
  // Copies share the texture view without taking a reference; only the
  // scene's list entry releases it (LoadTexture, CVelmora3D::Reset).
  CMaterial(const CMaterial& other);
  CMaterial& operator=(const CMaterial& other);
  ~CMaterial() override;

  const framework::RuntimeClass* GetRuntimeClass() const override;
  // Writes or reads the material's record of the document.
  void Serialize(framework::Archive& archive) override;

  void SetName(const std::string& name);
  std::string GetName() const;
  std::string GetTexturePath() const;

  // Releases the texture view, then makes a new one from m_texturePath on
  // `device` (a relative path is taken from the current directory). True
  // for an empty path (no view) and for a view made; a file that cannot be
  // loaded shows "<path>の読み込みに失敗しました。", empties the path and
  // gives false.
  bool LoadTexture(gpu::Device* device);

  std::string m_name;
  Float4 m_color;
  float m_diffuse;
  float m_ambient;
  float m_emissive;
  float m_specular;
  float m_power;
  std::string m_texturePath;
  std::string m_reservedText1;
  std::string m_reservedText2;
  gpu::ShaderResourceView* m_pTextureView;
};
