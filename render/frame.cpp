// One frame of the scene: camera, headlight, and one draw per draw group.

#include <cmath>

#include "platform/gpu/device.h"
#include "render/matrices.h"
#include "scene/node_matrix_provider.h"
#include "scene/scene_constants.h"
#include "scene/velmora3d.h"

namespace {

// The frame cut toward zero; a value no int can hold (or NaN) gives -1,
// which selects the identity palette, instead of an undefined conversion.
int WholeFrame(float frame) {
  // Written as a negated range test so that NaN, for which every comparison is false, also returns
  // -1. Both bounds are ±2^31, so 12.75 gives 12, -0.5 gives 0 and 1e30 gives -1.
  if (!(frame > -2147483648.0f && frame < 2147483648.0f)) return -1;
  return static_cast<int>(frame);
}

}  // namespace

void CVelmora3D::Render(const NodeMatrixProvider& loader) {
  // Without these there is nothing to draw with, and the loader is not even asked for node
  // matrices.
  if (m_pDevice == nullptr || m_pSwapChain == nullptr || m_pConstantBuffer == nullptr) return;

  const float clearColor[4] = {30.0f / 255.0f, 65.0f / 255.0f, 90.0f / 255.0f, 1.0f};
  m_pDevice->ClearRenderTargetView(m_pRenderTargetView, clearColor);
  // Depth is cleared to 1, the far-plane value of PerspectiveFovRH.
  m_pDevice->ClearDepthStencilView(m_pDepthStencilView, 1.0f);

  // With row vectors the rotations apply Z first, then Y, then X. The translation by pan and
  // distance comes last, in view space.
  const Matrix4 view = Multiply(
      Multiply(Multiply(render::RotationZ(m_rotZ), render::RotationY(m_rotY)), render::RotationX(m_rotX)),
      render::Translation(m_panX, m_panY, m_distance));
  // The headlight shines where the camera looks: the negated third column.
  m_lightDir = render::Normalize4({-view(0, 2), -view(1, 2), -view(2, 2), 0.0f});
  const float aspect = static_cast<float>(m_width) / static_cast<float>(m_height);
  // A 30-degree vertical field of view, near plane 1 and far plane 10000. The product is stored
  // transposed, as are the node matrix and the bone palette.
  const Matrix4 projection = render::PerspectiveFovRH(0.5235988f, aspect, 1.0f, 10000.0f);
  const Matrix4 worldViewProj = Transpose(Multiply(Multiply(Matrix4::Identity(), view), projection));

  m_pDevice->SetVertexShader(m_pVertexShader);
  const int frame = WholeFrame(m_currentFrame);

  for (size_t i = 0; i < m_models.size(); ++i) {
    CModel& model = m_models[i];
    // Each model asks the loader once per frame, passing its index and the unrounded frame. The
    // whole frame computed above only picks the bone palette's frame.
    loader.GetNodeMatrix(static_cast<int>(i), model.m_nodeMatrix, m_currentFrame);
    for (const Submesh& group : model.m_submeshes) {
      const CMaterial& material = GetDrawMaterial(group.material);

      void* mapped = nullptr;
      if (m_pDevice->Map(m_pConstantBuffer, &mapped)) {
        auto* constants = static_cast<SceneConstants*>(mapped);
        constants->world = Matrix4::Identity();
        constants->worldViewProj = worldViewProj;
        model.SetBonePalette(constants, m_currentAnimation, frame);
        constants->nodeMatrix = Transpose(model.m_nodeMatrix);
        constants->lightDir = m_lightDir;
        // viewDir equals the light direction because the light is a headlight.
        constants->viewDir = m_lightDir;
        const Float4& c = material.m_color;
        constants->color = c;
        // Ambient is a quarter of the material's value, so 0.2 gives 0.05. Scalar terms sit in x
        // of a four-float slot, and specular's w carries the colour's alpha.
        const float ambient = material.m_ambient * 0.25f;
        constants->ambient = {ambient, ambient, ambient, 1.0f};
        constants->specular = {material.m_specular, material.m_specular, material.m_specular, c.w};
        constants->diffuse = {material.m_diffuse, 0.0f, 0.0f, 0.0f};
        constants->emissive = {material.m_emissive, 0.0f, 0.0f, 0.0f};
        constants->power = {material.m_power, 0.0f, 0.0f, 0.0f};
        m_pDevice->Unmap(m_pConstantBuffer);
      }

      m_pDevice->SetConstantBuffer(0, m_pConstantBuffer);
      m_pDevice->SetPrimitiveTopology(gpu::PrimitiveTopology::TriangleList);
      m_pDevice->SetInputLayout(m_pInputLayout);
      // Stride 64 (sizeof MeshVertex) matches kVertexLayout. Each group draws its vertices
      // unindexed as a triangle list.
      m_pDevice->SetVertexBuffer(0, group.vertexBuffer, sizeof(MeshVertex), 0);
      // The path decides, not the view: a texture that failed to load has
      // had its path emptied.
      if (material.m_texturePath.empty()) {
        m_pDevice->SetPixelShader(m_pPixelShader);
      } else {
        m_pDevice->SetPixelShader(m_pPixelShaderTex);
        m_pDevice->SetPixelShaderSampler(0, m_pSamplerState);
        m_pDevice->SetPixelShaderResource(0, material.m_pTextureView);
      }
      m_pDevice->Draw(static_cast<unsigned>(group.vertices.size()), 0);
    }
  }

  m_pSwapChain->Present(0);
}
