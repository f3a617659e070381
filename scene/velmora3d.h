#pragma once
// The scene: the one object that holds everything the program shows, edits
// and writes. Every subsystem reaches it through g_pScene.

#include <string>
#include <vector>

#include "platform/framework/runtime_class.h"
#include "platform/gpu/result.h"
#include "scene/material.h"
#include "scene/math.h"
#include "scene/model.h"

namespace gpu {
class Window;
class Device;
class SwapChain;
class RenderTargetView;
class DepthStencilView;
class RasterizerState;
class InputLayout;
class VertexShader;
class PixelShader;
class Buffer;
class SamplerState;
class BlendState;
}  // namespace gpu

class NodeMatrixProvider;

class CVelmora3D : public framework::Object {
 public:
  static const framework::RuntimeClass classCVelmora3D;
  static framework::Object* CreateObject();

  CVelmora3D();
  CVelmora3D(const CVelmora3D&) = delete;
  CVelmora3D& operator=(const CVelmora3D&) = delete;
  // Frees the lists; releases no GPU object (ReleaseDevice has reset the
  // scene before the view deletes it).
  ~CVelmora3D() override;

  const framework::RuntimeClass* GetRuntimeClass() const override;
  // Writes or reads the document body: the stored fields, then each
  // material. Reading takes the layout from g_documentVersion
  // (scene/document_version.h) and keeps only the file-name part of the
  // stored file names.
  void Serialize(framework::Archive& archive) override;

  // Back to the defaults; releases every vertex buffer and texture view once.
  // Keeps the FBX file name, the back-buffer size, the window, the GPU
  // objects and the headlight direction.
  void Reset();

  // The material with which material slot `slot` draws now, through
  // CurrentMaterialNumbers. A slot or material number outside the material
  // list gives the default material.
  const CMaterial& GetDrawMaterial(int slot) const;

  // The current animation's material-number list (entry i: the material
  // that slot i draws with), or null when there is none: m_currentAnimation
  // outside m_animationMaterials, or at a kept list. A kept list is that of a
  // motion file an open refused for its size: with a model present, its name
  // is at a position of m_animationFiles at or beyond the first model's
  // animation count. Lists beyond the names are never kept ones.
  const std::vector<int>* CurrentMaterialNumbers() const;
  std::vector<int>* CurrentMaterialNumbers();

  // Moves the clock on by `step` frames of 1/60 s, back to 0 at the end of
  // the current animation of the first model.
  void AdvanceFrame(int step);

  // Whether a material other than the selected one has `name` (ASCII letters
  // compared without case).
  bool IsMaterialNameTaken(const std::string& name) const;

  // On a name clash with another animation of the first model, names entry
  // `index` "<name><n>" with the first free n of 0..99 and gives true (true
  // without a change when all are taken); false without a clash or a model.
  bool MakeAnimationNameUnique(const std::string& name, int index);

  // Smooths every model in list order, the models sharing one
  // SmoothingWork.
  void SmoothAllModels();

  // Builds every model's draw groups and vertex buffers on m_pDevice, in list
  // order; a model that fails does not stop the next.
  void BuildAllBuffers();
  // Loads the texture of every material with a texture path, in list order;
  // the walk goes on past failures. Materials that name the same path share
  // one view, read once, each holding a reference of its own (released by
  // its LoadTexture or Reset); a path that fails shows its message once and
  // is emptied in every material that names it.
  void LoadAllTextures();

  // Graphics set-up and drawing (render library). InitDevice makes the
  // device, targets, states and shaders on `hWnd` (not owned; it must
  // outlive ReleaseDevice); S_OK or E_FAIL. The shader file is
  // "FBXShader.hlsl" in the program's folder.
  gpu::HRESULT InitDevice(gpu::Window* hWnd);
  gpu::HRESULT CreateTargets();
  gpu::HRESULT LoadShaders();
  // Sizes below 100 pixels, and calls before the device exists, are ignored.
  void Resize(int cx, int cy);
  // Resets the scene and releases every graphics object once.
  void ReleaseDevice();
  // Draws and presents one frame; `loader` gives each model's node matrix.
  // Needs what InitDevice made.
  void Render(const NodeMatrixProvider& loader);

  std::vector<CModel> m_models;
  std::vector<CMaterial> m_materials;
  int m_currentAnimation;
  std::vector<std::vector<int>> m_animationMaterials;
  std::string m_fbxFileName;
  std::vector<std::string> m_animationFiles;
  float m_smoothingAngle;
  int m_fpsChoice;  // 0 = 30 frames per second, otherwise 60
  int m_width;
  int m_height;
  gpu::Window* m_hWnd;
  gpu::Device* m_pDevice;
  gpu::SwapChain* m_pSwapChain;
  gpu::RenderTargetView* m_pRenderTargetView;
  gpu::DepthStencilView* m_pDepthStencilView;
  gpu::RasterizerState* m_pRasterizerState;
  gpu::InputLayout* m_pInputLayout;
  gpu::VertexShader* m_pVertexShader;
  gpu::PixelShader* m_pPixelShader;
  gpu::PixelShader* m_pPixelShaderTex;
  gpu::Buffer* m_pConstantBuffer;
  gpu::SamplerState* m_pSamplerState;
  gpu::BlendState* m_pBlendState;
  Float4 m_lightDir;
  float m_panX;
  float m_panY;
  float m_distance;
  float m_rotX;
  float m_rotY;
  float m_rotZ;
  float m_currentFrame;  // frames of 1/60 s
  int m_selectedMaterial;
  int m_materialCounter;
};

extern CVelmora3D* g_pScene;
