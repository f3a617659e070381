// The scene's graphics objects: device, targets, states, shaders and the
// constant buffer.

#include "platform/framework/message_box.h"
#include "platform/framework/text.h"
#include "platform/gpu/device.h"
#include "scene/paths.h"
#include "scene/scene_constants.h"
#include "scene/velmora3d.h"

namespace {

// The vertex as the shader file reads it: MeshVertex, 64 bytes, slot 0.
const gpu::InputElement kVertexLayout[] = {
    {"POSITION", 0, gpu::Format::R32G32B32Float, 0, 0},
    {"NORMAL", 0, gpu::Format::R32G32B32Float, 0, 12},
    {"TEXCOORD", 0, gpu::Format::R32G32Float, 0, 24},
    {"BONE", 0, gpu::Format::R32G32B32A32Float, 0, 32},
    {"WEIGHT", 0, gpu::Format::R32G32B32A32Float, 0, 48},
};

// Compiles `entry` of the shader file and makes its pixel shader. The
// compiler's own text is never shown.
gpu::HRESULT MakePixelShader(gpu::Device* device, const std::string& path, const char* entry,
                             gpu::PixelShader** shader) {
  // Compiler errors are not shown. A failed compile or a failed shader creation shows one message
  // box and returns E_FAIL, and LoadShaders stops at the first such failure.
  gpu::ShaderCode* code = nullptr;
  if (!gpu::CompileShaderFromFile(path, entry, "ps_4_1", &code)) {
    framework::ShowMessageBox("hlsl読み込み失敗");
    return gpu::E_FAIL;
  }
  const bool made = device->CreatePixelShader(code, shader);
  // The compiled code is released before the result is checked, so it is freed on both the success
  // and the failure path.
  code->Release();
  if (!made) {
    framework::ShowMessageBox("ピクセルシェーダー作成失敗");
    return gpu::E_FAIL;
  }
  return gpu::S_OK;
}

}  // namespace

// Both helpers use m_pDevice, and CreateTargets also needs m_pSwapChain, so the swap chain is made
// first. Any failure returns E_FAIL and leaves what was already made for ReleaseDevice.
gpu::HRESULT CVelmora3D::InitDevice(gpu::Window* hWnd) {
  m_hWnd = hWnd;

  gpu::SwapChainDesc desc;
  desc.width = m_width;
  desc.height = m_height;
  desc.format = gpu::Format::R8G8B8A8Unorm;
  desc.bufferCount = 1;
  if (!gpu::CreateDeviceAndSwapChain(hWnd, desc, &m_pDevice, &m_pSwapChain)) return gpu::E_FAIL;

  if (gpu::Failed(CreateTargets())) return gpu::E_FAIL;

  // Front faces are the counter-clockwise ones and are culled, so the
  // triangles drawn are those whose corners run clockwise on screen.
  gpu::RasterizerDesc rasterizer;
  rasterizer.fill = gpu::FillMode::Solid;
  rasterizer.cull = gpu::CullMode::Front;
  rasterizer.frontCounterClockwise = true;
  rasterizer.depthClipEnable = false;
  m_pDevice->CreateRasterizerState(rasterizer, &m_pRasterizerState);
  m_pDevice->SetRasterizerState(m_pRasterizerState);

  if (gpu::Failed(LoadShaders())) return gpu::E_FAIL;

  // Linear filtering with wrapping on every axis, so texture coordinates outside 0..1 repeat the
  // image. Render binds this sampler only for textured materials.
  gpu::SamplerDesc sampler;
  sampler.filter = gpu::Filter::MinMagMipLinear;
  sampler.addressU = gpu::AddressMode::Wrap;
  sampler.addressV = gpu::AddressMode::Wrap;
  sampler.addressW = gpu::AddressMode::Wrap;
  m_pDevice->CreateSamplerState(sampler, &m_pSamplerState);
  return gpu::S_OK;
}

gpu::HRESULT CVelmora3D::CreateTargets() {
  // Without a device or swap chain there is nothing to bind, and S_OK is returned without making
  // anything.
  if (m_pDevice == nullptr || m_pSwapChain == nullptr) return gpu::S_OK;

  gpu::Texture2D* backBuffer = nullptr;
  if (m_pSwapChain->GetBuffer(&backBuffer)) {
    m_pDevice->CreateRenderTargetView(backBuffer, &m_pRenderTargetView);
    backBuffer->Release();
  }

  gpu::Texture2D* depthBuffer = nullptr;
  if (m_pDevice->CreateTexture2D({m_width, m_height, gpu::Format::D32Float}, &depthBuffer)) {
    m_pDevice->CreateDepthStencilView(depthBuffer, &m_pDepthStencilView);
    depthBuffer->Release();
  }

  m_pDevice->SetRenderTargets(m_pRenderTargetView, m_pDepthStencilView);
  m_pDevice->SetViewport({0, 0, m_width, m_height, 0.0f, 1.0f});

  // The blend state is made here rather than in InitDevice, so every call makes a new one. Resize
  // releases the old one first.
  gpu::BlendDesc blend;
  blend.alphaToCoverageEnable = false;
  for (int i = 0; i < 8; ++i) {
    blend.blendEnable[i] = true;
    blend.renderTargetWriteMask[i] = gpu::kColorWriteAll;
  }
  // Colour is src × alpha + dest × (1 − alpha), and the written alpha is the source alpha alone.
  // For example, white at alpha 0.5 over the clear colour (30, 65, 90) gives (142.5, 160, 172.5)
  // with alpha 127.5.
  blend.srcBlend = gpu::Blend::SrcAlpha;
  blend.destBlend = gpu::Blend::InvSrcAlpha;
  blend.blendOp = gpu::BlendOp::Add;
  blend.srcBlendAlpha = gpu::Blend::One;
  blend.destBlendAlpha = gpu::Blend::Zero;
  blend.blendOpAlpha = gpu::BlendOp::Add;
  m_pDevice->CreateBlendState(blend, &m_pBlendState);
  const float blendFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  m_pDevice->SetBlendState(m_pBlendState, blendFactor, 0xFFFFFFFFu);
  return gpu::S_OK;
}

gpu::HRESULT CVelmora3D::LoadShaders() {
  const std::string path = framework::Format("%sFBXShader.hlsl", GetExeDirectory());

  gpu::ShaderCode* vertexCode = nullptr;
  if (!gpu::CompileShaderFromFile(path, "VS", "vs_4_1", &vertexCode)) {
    framework::ShowMessageBox("hlsl読み込み失敗");
    return gpu::E_FAIL;
  }
  if (!m_pDevice->CreateVertexShader(vertexCode, &m_pVertexShader)) {
    vertexCode->Release();
    framework::ShowMessageBox("バーテックスシェーダー作成失敗");
    return gpu::E_FAIL;
  }
  // The layout is matched against the vertex shader's input signature, so the compiled vertex code
  // must stay alive until here. Its five elements cover the 64-byte vertex at offsets 0, 12, 24,
  // 32 and 48.
  const bool layoutMade = m_pDevice->CreateInputLayout(
      kVertexLayout, static_cast<int>(std::size(kVertexLayout)), vertexCode, &m_pInputLayout);
  vertexCode->Release();
  if (!layoutMade) return gpu::E_FAIL;

  // Both pixel shaders come from the same file: PS for untextured materials and PS_TEX for
  // textured ones, chosen per draw group in Render.
  if (gpu::Failed(MakePixelShader(m_pDevice, path, "PS", &m_pPixelShader))) return gpu::E_FAIL;
  if (gpu::Failed(MakePixelShader(m_pDevice, path, "PS_TEX", &m_pPixelShaderTex))) return gpu::E_FAIL;

  // Dynamic and CPU-writable so Render can map and rewrite it before every draw group. It is sized
  // to SceneConstants and starts without data.
  gpu::BufferDesc constants;
  constants.byteWidth = sizeof(SceneConstants);
  constants.usage = gpu::Usage::Dynamic;
  constants.bind = gpu::BindFlag::ConstantBuffer;
  constants.cpuWrite = true;
  if (!m_pDevice->CreateBuffer(constants, nullptr, &m_pConstantBuffer)) return gpu::E_FAIL;
  return gpu::S_OK;
}

void CVelmora3D::Resize(int cx, int cy) {
  // A size under 100 in either dimension is ignored, and so is any size before InitDevice has made
  // every target. In both cases m_width and m_height keep their old values.
  if (cx < 100 || cy < 100) return;
  if (m_pDevice == nullptr || m_pRenderTargetView == nullptr || m_pDepthStencilView == nullptr ||
      m_pSwapChain == nullptr) {
    return;
  }
  m_width = cx;
  m_height = cy;

  // The views are unbound and released before the swap chain's buffers are resized. The blend
  // state goes too, because CreateTargets makes a new one.
  m_pDevice->SetRenderTargets(nullptr, nullptr);
  gpu::ReleaseAndClear(m_pBlendState);
  gpu::ReleaseAndClear(m_pRenderTargetView);
  gpu::ReleaseAndClear(m_pDepthStencilView);

  m_pSwapChain->ResizeBuffers(2, cx, cy, gpu::Format::R8G8B8A8Unorm);
  CreateTargets();
}

void CVelmora3D::ReleaseDevice() {
  // Reset runs before any device object is released. ReleaseAndClear nulls each pointer, so a
  // second call releases nothing more.
  Reset();
  gpu::ReleaseAndClear(m_pBlendState);
  gpu::ReleaseAndClear(m_pRasterizerState);
  gpu::ReleaseAndClear(m_pConstantBuffer);
  gpu::ReleaseAndClear(m_pVertexShader);
  gpu::ReleaseAndClear(m_pPixelShader);
  gpu::ReleaseAndClear(m_pPixelShaderTex);
  gpu::ReleaseAndClear(m_pInputLayout);
  gpu::ReleaseAndClear(m_pSwapChain);
  gpu::ReleaseAndClear(m_pRenderTargetView);
  gpu::ReleaseAndClear(m_pDepthStencilView);
  gpu::ReleaseAndClear(m_pDevice);
  gpu::ReleaseAndClear(m_pSamplerState);
}
