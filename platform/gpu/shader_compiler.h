#pragma once
// The two halves of the HLSL compiler, kept in separate files because
// glslang and SPIRV-Cross each bring their own copy of the SPIR-V headers.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/objects.h"

namespace gpu::detail {

// HLSL source to SPIR-V for one entry point; false with glslang's log.
bool HlslToSpirv(const std::string& source, const std::string& fileName, const std::string& entryPoint,
                 ShaderStage stage, std::vector<std::uint32_t>& spirv, std::string& log);

// SPIR-V to OpenGL shading language 4.50, with the vertex inputs' HLSL
// semantics and locations and the layout of the constant buffer in slot b0;
// false with the reason in `log`.
struct CrossCompiled {
  std::string glsl;
  std::vector<ShaderInput> inputs;
  std::vector<ConstantMember> constants;
  unsigned constantsSize = 0;
};
bool SpirvToGlsl(std::vector<std::uint32_t> spirv, ShaderStage stage, CrossCompiled& out, std::string& log);

}  // namespace gpu::detail
