#pragma once
// A real graphics device on an offscreen OpenGL context, for the scene's
// device-bound operations.

#include <gtest/gtest.h>

#include "platform/gpu/device.h"

struct OffscreenDevice {
  OffscreenDevice() {
    EXPECT_TRUE(window.IsValid()) << window.Error();
    EXPECT_TRUE(gpu::CreateDeviceAndSwapChain(&window, {16, 16, gpu::Format::R8G8B8A8Unorm, 1}, &device, &chain));
  }
  ~OffscreenDevice() {
    if (chain != nullptr) chain->Release();
    if (device != nullptr) device->Release();
  }

  gpu::OffscreenWindow window;
  gpu::Device* device = nullptr;
  gpu::SwapChain* chain = nullptr;
};
