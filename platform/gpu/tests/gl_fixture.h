/*
 * Gives each test a device that draws into a 64 x 48 RGBA back buffer and a 32-bit float depth
 * buffer, both bound with a full viewport, plus a temporary directory of its own for shader and
 * image files. SetUp builds these in order and TearDown releases them in reverse. TearDown then
 * checks that the count of live graphics objects is back to its value before SetUp. Objects a test
 * makes can be handed to Own, and TearDown releases them first. Pixel reads the back buffer so
 * tests can compare a pixel against an Rgba value.
 */
#pragma once
// An offscreen device with a back buffer, depth buffer and viewport, and
// helpers to write shader files and read pixels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gpu/device.h"

namespace gpu::testing {

// Channels are held as int so that failed checks print numbers rather than characters.
struct Rgba {
  int r, g, b, a;
};

class DeviceTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override {
    // The live count is taken first, so every object made after it counts toward the check in
    // TearDown, the device included.
    liveBefore_ = Resource::LiveCount();
    ASSERT_TRUE(window_.IsValid()) << window_.Error();
    ASSERT_TRUE(CreateDeviceAndSwapChain(&window_, {kWidth, kHeight, Format::R8G8B8A8Unorm, 1}, &device_, &chain_));
    Texture2D* back = nullptr;
    ASSERT_TRUE(chain_->GetBuffer(&back));
    ASSERT_TRUE(device_->CreateRenderTargetView(back, &target_));
    // The back buffer is released as soon as its view exists; the fixture keeps only target_.
    back->Release();
    Texture2D* depthTexture = nullptr;
    ASSERT_TRUE(device_->CreateTexture2D({kWidth, kHeight, Format::D32Float}, &depthTexture));
    ASSERT_TRUE(device_->CreateDepthStencilView(depthTexture, &depth_));
    depthTexture->Release();
    device_->SetRenderTargets(target_, depth_);
    device_->SetViewport({0, 0, kWidth, kHeight, 0.0f, 1.0f});
    // The process id and the test name keep concurrent runs and separate tests from sharing files.
    dir_ = std::filesystem::temp_directory_path() /
           ("orvane_gpu_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }

  void TearDown() override {
    // Owned objects go first and the device last. The null checks cover a SetUp that stopped at a
    // failed assertion.
    for (Resource* r : owned_) r->Release();
    if (depth_ != nullptr) depth_->Release();
    if (target_ != nullptr) target_->Release();
    if (chain_ != nullptr) chain_->Release();
    if (device_ != nullptr) device_->Release();
    EXPECT_EQ(Resource::LiveCount(), liveBefore_) << "graphics objects left alive";
    // With an error code, remove_all does not throw when the directory is gone or was never made.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Keeps `object` until the end of the test.
  template <typename T>
  T* Own(T* object) {
    // Null is not stored, so a failed creation can be wrapped in Own without a check.
    if (object != nullptr) owned_.push_back(object);
    return object;
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir_ / name;
    // Binary mode writes the text byte for byte.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  ShaderCode* Compile(const std::string& path, const char* entry, const char* profile) {
    ShaderCode* code = nullptr;
    std::string errors;
    // EXPECT rather than ASSERT: a failed compile is reported with its errors and the caller still
    // gets what came back, which callers check for null.
    EXPECT_TRUE(CompileShaderFromFile(path, entry, profile, &code, &errors)) << errors;
    return Own(code);
  }

  void Clear(float r, float g, float b, float a) {
    const float rgba[4] = {r, g, b, a};
    device_->ClearRenderTargetView(target_, rgba);
    // Depth 1.0 is the far end of the viewport's 0 to 1 range.
    device_->ClearDepthStencilView(depth_, 1.0f);
  }

  // Pixel (x, y), y counted from the top row.
  Rgba Pixel(int x, int y) {
    const std::vector<std::uint8_t> pixels = device_->ReadPixels(target_);
    // Rows hold kWidth texels of four bytes each, so Pixel(4, 4) reads bytes 1040 to 1043.
    const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
  }

  OffscreenWindow window_;
  Device* device_ = nullptr;
  SwapChain* chain_ = nullptr;
  RenderTargetView* target_ = nullptr;
  DepthStencilView* depth_ = nullptr;
  std::filesystem::path dir_;

 private:
  std::vector<Resource*> owned_;
  int liveBefore_ = 0;
};

inline bool operator==(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace gpu::testing
