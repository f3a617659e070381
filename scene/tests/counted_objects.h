#pragma once
// GPU objects that count their destruction, to check who releases what.

#include "platform/gpu/objects.h"

struct CountedBuffer : gpu::Buffer {
  explicit CountedBuffer(int& destroyed) : destroyed_(destroyed) {}
  ~CountedBuffer() override { ++destroyed_; }
  int& destroyed_;
};

struct CountedTextureView : gpu::ShaderResourceView {
  explicit CountedTextureView(int& destroyed) : destroyed_(destroyed) {}
  ~CountedTextureView() override { ++destroyed_; }
  int& destroyed_;
};
