/*
 * Tests shader compilation from files, the inputs reflected from vertex shader code, and how input
 * layouts and shader objects check that code, all through DeviceTest's device and temporary files.
 * A failed compile must leave no code and must name its cause in the error text. Layout and shader
 * creation must refuse code of the wrong stage or inputs with no matching element.
 */
#include <algorithm>

#include "platform/gpu/tests/gl_fixture.h"

namespace gpu::testing {
namespace {

// Three inputs: POSITION with no index, TEXCOORD with index 1, and a semantic written in lower
// case.
constexpr const char* kInputsShader = R"(
struct VertexIn {
  float3 position : POSITION;
  float2 uv : TEXCOORD1;
  float4 weight : weight;
};
float4 VS(VertexIn input) : SV_Position { return float4(input.position + input.weight.xyz, input.uv.x); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
)";

TEST_F(DeviceTest, VertexShaderInputsCarryTheirSemanticsAndIndices) {
  ShaderCode* code = Compile(WriteFile("inputs.hlsl", kInputsShader), "VS", "vs_4_1");
  ASSERT_NE(code, nullptr);
  std::vector<std::string> found;
  // Each input becomes its name plus its index, and sorting removes any dependence on the order
  // Inputs returns them in.
  for (const ShaderInput& input : code->Inputs()) found.push_back(input.semantic + std::to_string(input.semanticIndex));
  std::sort(found.begin(), found.end());
  // The lower-case weight is expected back as WEIGHT0.
  EXPECT_EQ(found, (std::vector<std::string>{"POSITION0", "TEXCOORD1", "WEIGHT0"}));
}

TEST_F(DeviceTest, InputLayoutNeedsAnElementForEveryShaderInput) {
  ShaderCode* code = Compile(WriteFile("inputs.hlsl", kInputsShader), "VS", "vs_4_1");
  ASSERT_NE(code, nullptr);
  // Offsets follow each element's size: 12 bytes for three floats, 12 more for NORMAL, then 8 for
  // two floats, so WEIGHT starts at 32.
  const InputElement full[] = {
      {"POSITION", 0, Format::R32G32B32Float, 0, 0},   {"NORMAL", 0, Format::R32G32B32Float, 0, 12},
      {"TEXCOORD", 1, Format::R32G32Float, 0, 24},     {"WEIGHT", 0, Format::R32G32B32A32Float, 0, 32}};
  // Extra elements such as NORMAL are accepted. Each shader input needs an element with the same
  // name, ignoring case, and the same index.
  struct Case {
    const char* what;
    std::vector<InputElement> elements;
    bool ok;
  } cases[] = {
      {"every input and one more", {full, full + 4}, true},
      {"names compared without case", {{"position", 0, Format::R32G32B32Float, 0, 0}, full[2], full[3]}, true},
      {"weight missing", {full, full + 3}, false},
      {"texture coordinate of the wrong index", {full[0], {"TEXCOORD", 0, Format::R32G32Float, 0, 24}, full[3]}, false},
      {"no elements", {}, false},
  };
  for (const Case& c : cases) {
    InputLayout* layout = nullptr;
    EXPECT_EQ(device_->CreateInputLayout(c.elements.data(), static_cast<int>(c.elements.size()), code, &layout), c.ok)
        << c.what;
    // On failure the layout must stay null, leaving nothing to release.
    EXPECT_EQ(layout != nullptr, c.ok) << c.what;
    if (layout != nullptr) layout->Release();
  }
}

TEST_F(DeviceTest, CompilingFailsForAMissingFileAnUnknownProfileOrAnHlslError) {
  const std::string good = WriteFile("inputs.hlsl", kInputsShader);
  const std::string bad = WriteFile("bad.hlsl", "float4 PS() : SV_Target { return undefinedThing; }");
  // Each case names a text the errors must contain: the missing file, the unknown profile, the
  // absent entry point or the undefined identifier.
  struct Case {
    std::string path;
    const char* entry;
    const char* profile;
    const char* mention;
  } cases[] = {
      {(dir_ / "absent.hlsl").string(), "VS", "vs_4_1", "absent.hlsl"},
      {good, "VS", "gs_4_1", "gs_4_1"},
      {good, "Missing", "vs_4_1", "Missing"},
      {bad, "PS", "ps_4_1", "undefinedThing"},
  };
  for (const Case& c : cases) {
    ShaderCode* code = nullptr;
    std::string errors;
    EXPECT_FALSE(CompileShaderFromFile(c.path, c.entry, c.profile, &code, &errors)) << c.mention;
    EXPECT_EQ(code, nullptr);
    EXPECT_NE(errors.find(c.mention), std::string::npos) << errors;
  }
}

// Compiled code is accepted only by the stage it was compiled for, and a layout needs vertex
// shader code.
TEST_F(DeviceTest, ShadersOfTheWrongStageAreRefused) {
  const std::string path = WriteFile("inputs.hlsl", kInputsShader);
  ShaderCode* vs = Compile(path, "VS", "vs_4_1");
  ShaderCode* ps = Compile(path, "PS", "ps_4_1");
  VertexShader* vertex = nullptr;
  PixelShader* pixel = nullptr;
  EXPECT_FALSE(device_->CreateVertexShader(ps, &vertex));
  EXPECT_FALSE(device_->CreatePixelShader(vs, &pixel));
  InputLayout* layout = nullptr;
  const InputElement element{"POSITION", 0, Format::R32G32B32Float, 0, 0};
  EXPECT_FALSE(device_->CreateInputLayout(&element, 1, ps, &layout));
}

}  // namespace
}  // namespace gpu::testing
