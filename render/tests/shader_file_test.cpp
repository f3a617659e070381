// Built twice: beside no shader file (ORVANE_SHADER_MISSING), and beside a
// shader file whose vertex shader reads an input the layout does not have.

#include <gtest/gtest.h>

#include "platform/framework/message_box.h"
#include "platform/gpu/device.h"
#include "scene/velmora3d.h"

namespace {

TEST(ShaderFile, AStartWithThisShaderFileFails) {
  const int before = gpu::Resource::LiveCount();
  framework::RecordingMessageBox messages;
  gpu::OffscreenWindow window;
  ASSERT_TRUE(window.IsValid()) << window.Error();
  CVelmora3D scene;
  EXPECT_EQ(scene.InitDevice(&window), gpu::E_FAIL);
#ifdef ORVANE_SHADER_MISSING
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"hlsl読み込み失敗"});
  EXPECT_EQ(scene.m_pVertexShader, nullptr);
#else
  // The compile and the shader succeed; the layout fails without a word.
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_NE(scene.m_pVertexShader, nullptr);
  EXPECT_EQ(scene.m_pInputLayout, nullptr);
#endif
  EXPECT_EQ(scene.m_pPixelShader, nullptr);
  EXPECT_EQ(scene.m_pConstantBuffer, nullptr);
  scene.ReleaseDevice();
  EXPECT_EQ(gpu::Resource::LiveCount(), before);
}

}  // namespace
