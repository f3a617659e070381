// HLSL to SPIR-V through glslang's HLSL front end, and the file-level entry
// that stands in for Direct3D's compile-from-file.

#include "platform/gpu/shader_compiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/gpu/device.h"

namespace gpu {

namespace detail {

bool HlslToSpirv(const std::string& source, const std::string& fileName, const std::string& entryPoint,
                 ShaderStage stage, std::vector<std::uint32_t>& spirv, std::string& log) {
  // glslang must be initialised once per process before any TShader is made; call_once also covers
  // two threads compiling at the same time.
  static std::once_flag initialized;
  std::call_once(initialized, [] { glslang::InitializeProcess(); });

  // Pixel shaders are glslang's fragment stage.
  const EShLanguage language = stage == ShaderStage::Vertex ? EShLangVertex : EShLangFragment;
  glslang::TShader shader(language);
  const char* text = source.c_str();
  const int length = static_cast<int>(source.size());
  const char* name = fileName.c_str();
  // One string with its length given, and the file name shown in glslang's messages.
  shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
  // The entry point names both the HLSL function to compile and the SPIR-V entry point.
  shader.setEntryPoint(entryPoint.c_str());
  shader.setSourceEntryPoint(entryPoint.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientOpenGL, 100);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  // HLSL I/O mapping turns registers such as b0 into bindings (the ones shader_cross.cpp reads
  // back); automatic mapping gives locations and bindings to whatever has none.
  shader.setHlslIoMapping(true);
  shader.setAutoMapLocations(true);
  shader.setAutoMapBindings(true);
  // Keeps the semantics in the SPIR-V, for matching input layouts.
  shader.setEnvTargetHlslFunctionality1();

  const auto messages = static_cast<EShMessages>(EShMsgSpvRules | EShMsgReadHlsl);
  // The log is prefixed with the entry point, so errors name it as device.h promises.
  if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
    log = entryPoint + ": " + shader.getInfoLog();
    return false;
  }
  glslang::TProgram program;
  program.addShader(&shader);
  // mapIO applies the location and binding mappings, which needs a linked program.
  if (!program.link(messages) || !program.mapIO()) {
    log = entryPoint + ": " + program.getInfoLog();
    return false;
  }
  const glslang::TIntermediate* intermediate = program.getIntermediate(language);
  if (intermediate == nullptr) {
    log = entryPoint + ": no code";
    return false;
  }
  // Cleared so that the output holds only this shader's words.
  spirv.clear();
  glslang::SpvOptions options;
  glslang::GlslangToSpv(*intermediate, spirv, &options);
  // Empty output counts as failure even though `log` is left untouched.
  return !spirv.empty();
}

}  // namespace detail

bool CompileShaderFromFile(const std::string& path, const char* entryPoint, const char* profile,
                           ShaderCode** code, std::string* errors) {
  std::string log;
  // Writes the reason only when the caller asked for it, and always gives false so each check can
  // return it directly.
  const auto fail = [&](std::string why) {
    if (errors != nullptr) *errors = std::move(why);
    return false;
  };
  if (code == nullptr) return fail("no place for the code");
  *code = nullptr;
  // From here every failure leaves `*code` null.
  if (entryPoint == nullptr || profile == nullptr) return fail("no entry point or profile");

  const std::string target = profile;
  ShaderStage stage;
  // The 4_0 and 4_1 profiles only choose the stage; both compile alike.
  if (target == "vs_4_0" || target == "vs_4_1") {
    stage = ShaderStage::Vertex;
  } else if (target == "ps_4_0" || target == "ps_4_1") {
    stage = ShaderStage::Pixel;
  } else {
    return fail(std::string(entryPoint) + ": unknown profile " + target);
  }

  std::ifstream file(path, std::ios::binary);
  if (!file) return fail(path + ": cannot be read");
  // A shader file is text of a few pages; anything beyond this is no shader.
  constexpr std::streamoff kMaxSource = 16 << 20;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  // tellg gives -1 when the size cannot be found, which is caught here as well.
  if (size < 0 || size > kMaxSource) return fail(path + ": not a shader file");
  file.seekg(0, std::ios::beg);
  std::string source(static_cast<size_t>(size), '\0');
  if (!file.read(source.data(), size)) return fail(path + ": cannot be read");

  std::vector<std::uint32_t> spirv;
  if (!detail::HlslToSpirv(source, path, entryPoint, stage, spirv, log)) return fail(log);
  // The new code holds the one reference: Release destroys it on failure, and on success it passes
  // to the caller.
  auto* made = new ShaderCode;
  made->stage_ = stage;
  made->entryPoint_ = entryPoint;
  detail::CrossCompiled cross;
  // SpirvToGlsl's log does not name the entry point, so it is added here.
  if (!detail::SpirvToGlsl(std::move(spirv), stage, cross, log)) {
    made->Release();
    return fail(std::string(entryPoint) + ": " + log);
  }
  made->glsl_ = std::move(cross.glsl);
  made->inputs_ = std::move(cross.inputs);
  made->constants_ = std::move(cross.constants);
  made->constantsSize_ = cross.constantsSize;
  *code = made;
  return true;
}

}  // namespace gpu
