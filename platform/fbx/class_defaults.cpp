/*
 * Builds the built-in property tables for a fixed set of scene classes and returns pointers to
 * them by class kind. Each table is a list of PropertyData entries made by two helpers. Numbers
 * stores a type name, the numeric values and the first value as an integer. Text stores a KString
 * value. The numbers live in a static monotonic buffer that is never released, so the spans inside
 * the tables stay valid for the life of the program, and ClassDefaults builds all tables together
 * on its first call.
 */
#include "platform/fbx/class_defaults.h"

#include <algorithm>
#include <memory_resource>

namespace fbx {
namespace {

// The numbers of the defaults, kept for the life of the program. Called
// only while the tables are made, which happens once (see ClassDefaults).
std::span<const double> Keep(std::initializer_list<double> values) {
  static std::pmr::monotonic_buffer_resource store;
  // Each call takes a fresh block from the buffer and nothing is ever given back, so every table
  // built adds to the buffer's size.
  auto* kept = static_cast<double*>(store.allocate(values.size() * sizeof(double), alignof(double)));
  std::copy(values.begin(), values.end(), kept);
  return {kept, values.size()};
}

PropertyData Numbers(const char* name, const char* type, std::initializer_list<double> values) {
  PropertyData p;
  p.name = name;
  p.type = type;
  p.numbers = Keep(values);
  // The integer view truncates the first number toward zero: {-1} gives -1, {100} gives 100, {0.8,
  // 0.8, 0.8} gives 0, and an empty list gives 0.
  p.integer = values.size() ? static_cast<int64_t>(*values.begin()) : 0;
  return p;
}

PropertyData Text(const char* name, const char* value) {
  PropertyData p;
  p.name = name;
  // Text entries set no numbers or integer, so those fields keep PropertyData's own defaults.
  p.type = "KString";
  p.text = value;
  return p;
}

PropertyTable MakeLambert() {
  return {
      Text("ShadingModel", "Lambert"),
      Numbers("MultiLayer", "bool", {0}),
      Numbers("EmissiveColor", "Color", {0, 0, 0}),
      Numbers("EmissiveFactor", "Number", {1}),
      Numbers("AmbientColor", "Color", {0.2, 0.2, 0.2}),
      Numbers("AmbientFactor", "Number", {1}),
      Numbers("DiffuseColor", "Color", {0.8, 0.8, 0.8}),
      Numbers("DiffuseFactor", "Number", {1}),
      Numbers("Bump", "Vector3D", {0, 0, 0}),
      Numbers("NormalMap", "Vector3D", {0, 0, 0}),
      Numbers("BumpFactor", "double", {1}),
      Numbers("TransparentColor", "Color", {0, 0, 0}),
      Numbers("TransparencyFactor", "Number", {0}),
      Numbers("DisplacementColor", "ColorRGB", {0, 0, 0}),
      Numbers("DisplacementFactor", "double", {1}),
      Numbers("VectorDisplacementColor", "ColorRGB", {0, 0, 0}),
      Numbers("VectorDisplacementFactor", "double", {1}),
  };
}

PropertyTable MakePhong() {
  // Phong starts from the 17 Lambert entries, and the five pushes below bring it to 22. Index 0 is
  // overwritten because ShadingModel is the first Lambert entry, so reordering MakeLambert would
  // change which entry gets replaced.
  PropertyTable t = MakeLambert();
  t[0] = Text("ShadingModel", "Phong");
  t.push_back(Numbers("SpecularColor", "Color", {0.2, 0.2, 0.2}));
  t.push_back(Numbers("SpecularFactor", "Number", {1}));
  t.push_back(Numbers("ShininessExponent", "Number", {20}));
  t.push_back(Numbers("ReflectionColor", "Color", {0, 0, 0}));
  t.push_back(Numbers("ReflectionFactor", "Number", {1}));
  return t;
}

PropertyTable MakeNode() {
  return {
      Numbers("Lcl Translation", "Lcl Translation", {0, 0, 0}),
      Numbers("Lcl Rotation", "Lcl Rotation", {0, 0, 0}),
      Numbers("Lcl Scaling", "Lcl Scaling", {1, 1, 1}),
      Numbers("RotationOffset", "Vector3D", {0, 0, 0}),
      Numbers("RotationPivot", "Vector3D", {0, 0, 0}),
      Numbers("ScalingOffset", "Vector3D", {0, 0, 0}),
      Numbers("ScalingPivot", "Vector3D", {0, 0, 0}),
      Numbers("PreRotation", "Vector3D", {0, 0, 0}),
      Numbers("PostRotation", "Vector3D", {0, 0, 0}),
      Numbers("RotationOrder", "enum", {0}),
      Numbers("RotationActive", "bool", {0}),
      Numbers("RotationSpaceForLimitOnly", "bool", {0}),
      Numbers("InheritType", "enum", {0}),
      Numbers("GeometricTranslation", "Vector3D", {0, 0, 0}),
      Numbers("GeometricRotation", "Vector3D", {0, 0, 0}),
      Numbers("GeometricScaling", "Vector3D", {1, 1, 1}),
      Numbers("Visibility", "Visibility", {1}),
      Numbers("Show", "bool", {1}),
      Numbers("DefaultAttributeIndex", "int", {-1}),
  };
}

PropertyTable MakeFileTexture() {
  return {
      Text("UVSet", "default"),
      Numbers("CurrentTextureBlendMode", "enum", {1}),
      Numbers("UseMaterial", "bool", {0}),
      Numbers("Translation", "Vector", {0, 0, 0}),
      Numbers("Rotation", "Vector", {0, 0, 0}),
      Numbers("Scaling", "Vector", {1, 1, 1}),
      Numbers("WrapModeU", "enum", {0}),
      Numbers("WrapModeV", "enum", {0}),
      Numbers("UVSwap", "bool", {0}),
      Numbers("PremultiplyAlpha", "bool", {1}),
      Numbers("Texture alpha", "Number", {1}),
  };
}

PropertyTable MakeAnimStack() {
  return {
      Numbers("LocalStart", "KTime", {0}),
      Numbers("LocalStop", "KTime", {0}),
      Numbers("ReferenceStart", "KTime", {0}),
      Numbers("ReferenceStop", "KTime", {0}),
  };
}

PropertyTable MakeAnimLayer() {
  return {
      Numbers("Weight", "Number", {100}),
      Numbers("Mute", "bool", {0}),
      Numbers("Solo", "bool", {0}),
      Numbers("Lock", "bool", {0}),
      Numbers("BlendMode", "enum", {0}),
      Numbers("RotationAccumulationMode", "enum", {0}),
      Numbers("ScaleAccumulationMode", "enum", {0}),
  };
}

PropertyTable MakeSurfaceMaterial() { return {Text("ShadingModel", "Unknown"), Numbers("MultiLayer", "bool", {0})}; }

PropertyTable MakeImplementation() {
  return {Text("ShaderLanguage", "MentalRaySL"), Text("RenderAPI", "MentalRay"), Text("RootBindingName", "")};
}

PropertyTable MakeBindingTable() {
  return {Text("TargetName", ""), Text("TargetType", ""), Text("CodeTAG", "shader"), Text("DescTAG", "shader")};
}

// Every table, made at once.
struct DefaultTables {
  // Members are built in declaration order. This builds lambert before phong, and phong makes its
  // own Lambert copy with separately kept numbers rather than sharing these.
  PropertyTable lambert = MakeLambert();
  PropertyTable phong = MakePhong();
  PropertyTable material = MakeSurfaceMaterial();
  PropertyTable node = MakeNode();
  PropertyTable file_texture = MakeFileTexture();
  PropertyTable stack = MakeAnimStack();
  PropertyTable layer = MakeAnimLayer();
  PropertyTable implementation = MakeImplementation();
  PropertyTable binding_table = MakeBindingTable();
};

}  // namespace

const PropertyTable* ClassDefaults(ClassKind kind) {
  // As a function-local static, all nine tables are made on the first call only. The language runs
  // that initialization once even when first calls overlap, and every later call returns the same
  // addresses.
  static const DefaultTables tables;
  switch (kind) {
    case ClassKind::kSurfaceLambert: return &tables.lambert;
    case ClassKind::kSurfacePhong: return &tables.phong;
    case ClassKind::kSurfaceMaterial: return &tables.material;
    case ClassKind::kNode: return &tables.node;
    case ClassKind::kFileTexture: return &tables.file_texture;
    case ClassKind::kAnimStack: return &tables.stack;
    case ClassKind::kAnimLayer: return &tables.layer;
    case ClassKind::kImplementation: return &tables.implementation;
    case ClassKind::kBindingTable: return &tables.binding_table;
    // Any kind not listed above, including values outside the named enumerators, yields null, so
    // callers must check the result before using it.
    default: return nullptr;
  }
}

}  // namespace fbx
