// SPIR-V to OpenGL shading language through SPIRV-Cross, with the vertex
// inputs read back for input layouts.

#include <spirv_cross/spirv_glsl.hpp>

#include <cctype>
#include <exception>

#include "platform/gpu/shader_compiler.h"

namespace gpu::detail {

namespace {

// "TEXCOORD1" is semantic "TEXCOORD" with index 1; no digits mean index 0.
ShaderInput SplitSemantic(const std::string& semantic, int location) {
  ShaderInput input;
  input.location = location;
  // Scans back over trailing digits, so `digits` ends as the length of the name part: for
  // "TEXCOORD12" it stops at 8, giving "TEXCOORD" and index 12.
  size_t digits = semantic.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1]))) --digits;
  // Ten digits would not fit; such a name keeps its digits.
  if (semantic.size() - digits > 9) digits = semantic.size();
  // Upper-cased so that input layouts can match semantics without regard to case: "texcoord1"
  // gives "TEXCOORD" with index 1.
  for (size_t i = 0; i < digits; ++i) {
    input.semantic += static_cast<char>(std::toupper(static_cast<unsigned char>(semantic[i])));
  }
  // At most nine digits remain, and 999999999 fits in unsigned, so stoul cannot overflow here.
  if (digits < semantic.size()) input.semanticIndex = static_cast<unsigned>(std::stoul(semantic.substr(digits)));
  return input;
}

}  // namespace

// SPIRV-Cross reports errors by throwing; every std::exception becomes false with its message in
// `log`.
bool SpirvToGlsl(std::vector<std::uint32_t> spirv, ShaderStage stage, CrossCompiled& out, std::string& log) {
  try {
    spirv_cross::CompilerGLSL compiler(std::move(spirv));
    spirv_cross::CompilerGLSL::Options options = compiler.get_common_options();
    // Desktop GLSL 4.50, not the ES dialect.
    options.version = 450;
    options.es = false;
    compiler.set_common_options(options);

    const spirv_cross::ShaderResources resources = compiler.get_shader_resources();
    if (stage == ShaderStage::Vertex) {
      for (const spirv_cross::Resource& input : resources.stage_inputs) {
        // The semantic string survives only because the HLSL half keeps HLSL functionality in the
        // SPIR-V; an input without one fails the whole compile.
        const std::string& semantic = compiler.get_decoration_string(input.id, spv::DecorationHlslSemanticGOOGLE);
        if (semantic.empty()) {
          log = "vertex input " + input.name + " has no semantic";
          return false;
        }
        out.inputs.push_back(
            SplitSemantic(semantic, static_cast<int>(compiler.get_decoration(input.id, spv::DecorationLocation))));
      }
    }

    for (const spirv_cross::Resource& block : resources.uniform_buffers) {
      // Only the block at binding 0, that is register b0, is described; other constant buffers are
      // skipped.
      if (compiler.get_decoration(block.id, spv::DecorationBinding) != 0) continue;
      const spirv_cross::SPIRType& type = compiler.get_type(block.base_type_id);
      // The declared size is the block's byte size, as ShaderCode::ConstantsSize reports it.
      out.constantsSize = static_cast<unsigned>(compiler.get_declared_struct_size(type));
      for (uint32_t i = 0; i < type.member_types.size(); ++i) {
        out.constants.push_back({compiler.get_member_name(block.base_type_id, i),
                                 compiler.type_struct_member_offset(type, i),
                                 static_cast<unsigned>(compiler.get_declared_struct_member_size(type, i))});
      }
    }

    // Each texture and its sampler become one combined sampler on the
    // texture's unit.
    compiler.build_combined_image_samplers();
    // Each combined sampler takes its texture's binding, so the texture slot alone decides the
    // texture unit.
    for (const spirv_cross::CombinedImageSampler& combined : compiler.get_combined_image_samplers()) {
      compiler.set_decoration(combined.combined_id, spv::DecorationBinding,
                              compiler.get_decoration(combined.image_id, spv::DecorationBinding));
    }
    // Compiled only after all decorations are set, since compile writes them out.
    out.glsl = compiler.compile();
    return true;
  } catch (const std::exception& error) {
    log = error.what();
    return false;
  }
}

}  // namespace gpu::detail
