#pragma once
// The least a hand-written OpenGL frame does for the renderer's work: one
// program, one vertex array, plain buffers, one constant upload and one draw
// per group. Benchmarks compare the layer against it.

#include <cstddef>
#include <string>
#include <vector>

namespace gpu::bench {

class MinimalRenderer {
 public:
  // Compiles "VS" and "PS" of the HLSL file at `shaderPath` with the layer's
  // compiler (so both sides run the same OpenGL code) and makes a
  // width x height colour and depth target. Uses the current context.
  MinimalRenderer(const std::string& shaderPath, int width, int height);
  ~MinimalRenderer();
  MinimalRenderer(const MinimalRenderer&) = delete;
  MinimalRenderer& operator=(const MinimalRenderer&) = delete;

  bool Ok() const { return program_ != 0; }
  const std::string& Error() const { return error_; }

  // One draw group of 64-byte vertices in the renderer's layout.
  void AddGroup(const void* vertices, std::size_t bytes, unsigned vertexCount);

  // Clears, then for each group uploads `constants[group]` (`bytes` each)
  // and draws; waits until the frame is done.
  void Frame(const std::vector<const void*>& constants, std::size_t bytes);

 private:
  struct Group {
    unsigned buffer;
    unsigned count;
  };
  std::vector<Group> groups_;
  unsigned program_ = 0;
  unsigned vertexArray_ = 0;
  unsigned uniforms_ = 0;
  unsigned framebuffer_ = 0;
  unsigned color_ = 0;
  unsigned depth_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::string error_;
};

}  // namespace gpu::bench
