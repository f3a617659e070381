/*
 * Minimal offscreen renderer for benchmarks. The constructor compiles one shader file's VS and PS
 * entry points, translates them to GLSL and links them. It also sets the vertex layout from the
 * vertex shader's inputs and creates a uniform buffer and a color-and-depth framebuffer of the
 * given size. AddGroup uploads one vertex buffer per group. Frame sets pipeline state, clears,
 * draws every group with its own constants and waits for the GPU.
 */
#include "platform/gpu/bench/minimal_draw.h"

#include <cstring>

#include "platform/gpu/device.h"
#include "platform/gpu/gl.h"

namespace gpu::bench {

namespace {

// The shader name is returned even when compilation fails; only error is set, and the caller goes
// on to link.
GLuint CompileStage(GLenum stage, const std::string& text, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) error = "shader does not compile";
  return shader;
}

}  // namespace

MinimalRenderer::MinimalRenderer(const std::string& shaderPath, int width, int height)
    : width_(width), height_(height) {
  ShaderCode* vs = nullptr;
  ShaderCode* ps = nullptr;
  if (!CompileShaderFromFile(shaderPath, "VS", "vs_4_1", &vs, &error_) ||
      !CompileShaderFromFile(shaderPath, "PS", "ps_4_1", &ps, &error_)) {
    if (vs != nullptr) vs->Release();
    return;
  }
  const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vs->Glsl(), error_);
  const GLuint pixel = CompileStage(GL_FRAGMENT_SHADER, ps->Glsl(), error_);
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, pixel);
  glLinkProgram(program_);
  glDeleteShader(vertex);
  glDeleteShader(pixel);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  // A link failure clears program_ but construction continues, so the other objects still exist
  // for the destructor to delete.
  if (linked != GL_TRUE) {
    error_ = "program does not link";
    glDeleteProgram(program_);
    program_ = 0;
  }

  glCreateVertexArrays(1, &vertexArray_);
  for (const ShaderInput& input : vs->Inputs()) {
    // Vertices are interleaved floats with a 64-byte stride: position 3 at byte 0, normal 3 at 12,
    // texcoord 2 at 24, bone 4 at 32, weight 4 at 48. Only attributes the shader declares are
    // enabled, at its own locations, all read from binding 0.
    const struct {
      const char* name;
      int components;
      unsigned offset;
    } layout[] = {{"POSITION", 3, 0}, {"NORMAL", 3, 12}, {"TEXCOORD", 2, 24}, {"BONE", 4, 32}, {"WEIGHT", 4, 48}};
    for (const auto& element : layout) {
      if (input.semantic != element.name) continue;
      const GLuint location = static_cast<GLuint>(input.location);
      glEnableVertexArrayAttrib(vertexArray_, location);
      glVertexArrayAttribFormat(vertexArray_, location, element.components, GL_FLOAT, GL_FALSE, element.offset);
      glVertexArrayAttribBinding(vertexArray_, location, 0);
    }
  }
  vs->Release();
  ps->Release();

  glCreateBuffers(1, &uniforms_);
  // This size is replaced, since Frame specifies the store again with each group's byte count.
  glNamedBufferData(uniforms_, 8512, nullptr, GL_STREAM_DRAW);
  glCreateTextures(GL_TEXTURE_2D, 1, &color_);
  glTextureStorage2D(color_, 1, GL_RGBA8, width, height);
  glCreateTextures(GL_TEXTURE_2D, 1, &depth_);
  glTextureStorage2D(depth_, 1, GL_DEPTH_COMPONENT32F, width, height);
  glCreateFramebuffers(1, &framebuffer_);
  glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0, color_, 0);
  glNamedFramebufferTexture(framebuffer_, GL_DEPTH_ATTACHMENT, depth_, 0);
}

MinimalRenderer::~MinimalRenderer() {
  for (const Group& group : groups_) glDeleteBuffers(1, &group.buffer);
  glDeleteBuffers(1, &uniforms_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &color_);
  glDeleteTextures(1, &depth_);
  if (program_ != 0) glDeleteProgram(program_);
}

void MinimalRenderer::AddGroup(const void* vertices, std::size_t bytes, unsigned vertexCount) {
  Group group{0, vertexCount};
  glCreateBuffers(1, &group.buffer);
  glNamedBufferData(group.buffer, static_cast<GLsizeiptr>(bytes), vertices, GL_STATIC_DRAW);
  groups_.push_back(group);
}

void MinimalRenderer::Frame(const std::vector<const void*>& constants, std::size_t bytes) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_DEPTH_CLAMP);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glFrontFace(GL_CCW);
  glEnable(GL_BLEND);
  // Color is mixed by source alpha, but the alpha factors ONE and ZERO write source alpha
  // unchanged.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
  const float clear[4] = {30 / 255.0f, 65 / 255.0f, 90 / 255.0f, 1.0f};
  glClearNamedFramebufferfv(framebuffer_, GL_COLOR, 0, clear);
  const float one = 1.0f;
  glClearNamedFramebufferfv(framebuffer_, GL_DEPTH, 0, &one);
  glUseProgram(program_);
  glBindVertexArray(vertexArray_);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniforms_);
  // Constants are cycled by group index, so the vector must not be empty when groups exist; with
  // two sets, groups 0, 2 and 4 use the first.
  for (size_t i = 0; i < groups_.size(); ++i) {
    // A fresh store per group, so the upload never waits for earlier draws.
    glNamedBufferData(uniforms_, static_cast<GLsizeiptr>(bytes), constants[i % constants.size()], GL_STREAM_DRAW);
    glVertexArrayVertexBuffer(vertexArray_, 0, groups_[i].buffer, 0, 64);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(groups_[i].count));
  }
  // glFinish blocks until every draw has completed, so Frame returns only after the frame is
  // rendered.
  glFinish();
}

}  // namespace gpu::bench
