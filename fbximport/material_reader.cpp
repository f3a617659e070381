// Material extraction: one FBX surface material into an ImportedMaterial.

#include <string>
#include <unordered_set>
#include <vector>

#include "fbximport/fbx_loader.h"
#include "platform/fbx/scene.h"

namespace {

// The file of an OSL bitmap node, which keeps it as a shader parameter.
std::string ShaderFileName(const fbx::FileTexture& node) {
  const std::string shader = node.FindProperty("3dsMax|params|OSLShaderName").Get<std::string>();
  if (shader.empty()) return std::string();
  return node.FindProperty("3dsMax|" + shader + "|Filename").Get<std::string>();
}

// 3ds Max writes its shader graphs (OSL maps, physical materials) as
// textures without a file, each connected to a parameter of the node it
// feeds: the bitmap sits further down ("3dsMax|parameters|sourceMap" of an
// output selector, for one). The texture that names a file for `texture`:
// itself when it does, else the first one met walking its inputs depth
// first in connection order; null when none does.
const fbx::FileTexture* FileSource(const fbx::FileTexture& texture, std::string& fileName) {
  std::vector<const fbx::FileTexture*> pending{&texture};
  std::unordered_set<const fbx::FileTexture*> seen{&texture};
  while (!pending.empty()) {
    const fbx::FileTexture* node = pending.back();
    pending.pop_back();
    fileName = node->GetFileName();
    if (fileName.empty()) fileName = ShaderFileName(*node);
    if (!fileName.empty()) return node;
    const size_t end = pending.size();
    for (int k = 0; const fbx::FileTexture* next = node->GetSrcPropertyObject<fbx::FileTexture>(k); ++k) {
      if (seen.insert(next).second) pending.insert(pending.begin() + end, next);
    }
  }
  return nullptr;
}

void AddTexture(const fbx::FileTexture& texture, MaterialChannel& channel) {
  std::string fileName;
  const fbx::FileTexture* source = FileSource(texture, fileName);
  const std::string uvSet = (source ? *source : texture).FindProperty("UVSet").Get<std::string>();
  channel.textures[uvSet].push_back(fileName);
}

// The file name after its last "/"; a backslash does not separate here.
std::string AfterLastSlash(const char* fileName) {
  const std::string name(fileName);
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void ReadShaderMaterial(const fbx::SurfaceMaterial& material, const fbx::Implementation& implementation,
                        ImportedMaterial& record) {
  const fbx::BindingTable* table = implementation.GetRootTable();
  if (!table) return;
  for (size_t i = 0; i < table->GetEntryCount(); ++i) {
    const std::string source = table->GetEntry(i).GetSource();
    const fbx::Property property = material.FindPropertyHierarchical(source);
    if (source != "Maya|DiffuseTexture" || !property.IsValid()) continue;
    // The last texture connected wins.
    for (int k = 0; const fbx::FileTexture* texture = property.GetSrcObject<fbx::FileTexture>(k); ++k) {
      record.diffuseTexture = AfterLastSlash(texture->GetFileName());
    }
  }
}

}  // namespace

fbx::Double3 ReadMaterialChannel(const fbx::SurfaceMaterial& material, const char* colorName, const char* factorName,
                                 MaterialChannel& channel) {
  fbx::Double3 result;
  channel.textures.clear();
  const fbx::Property color = material.FindProperty(colorName);
  const fbx::Property factor = material.FindProperty(factorName);
  if (color.IsValid() && factor.IsValid()) {
    const fbx::Double3 value = color.Get<fbx::Double3>();
    const double f = factor.Get<double>();
    for (int i = 0; i < 3; ++i) result[i] = value[i] * f;
  }
  if (color.IsValid()) {
    for (int k = 0; const fbx::FileTexture* texture = color.GetSrcObject<fbx::FileTexture>(k); ++k) {
      AddTexture(*texture, channel);
    }
    for (int k = 0; const fbx::LayeredTexture* layer = color.GetSrcObject<fbx::LayeredTexture>(k); ++k) {
      for (int j = 0; const fbx::FileTexture* texture = layer->GetSrcObject<fbx::FileTexture>(j); ++j) {
        AddTexture(*texture, channel);
      }
    }
  }
  return result;
}

ImportedMaterial ReadMaterial(const fbx::SurfaceMaterial& material) {
  ImportedMaterial record;
  record.name = material.GetName();

  if (const fbx::Implementation* implementation = fbx::GetImplementation(&material, "ImplementationCGFX")) {
    ReadShaderMaterial(material, *implementation, record);
    return record;
  }

  MaterialChannels channels;
  const fbx::Double3 diffuse = ReadMaterialChannel(material, "DiffuseColor", "DiffuseFactor", channels.diffuse);
  if (!channels.diffuse.textures.empty()) {
    const std::vector<std::string>& first = channels.diffuse.textures.begin()->second;
    if (!first.empty()) record.diffuseTexture = first.front();
  }
  record.emissive = static_cast<float>(
      ReadMaterialChannel(material, "EmissiveColor", "EmissiveFactor", channels.emissive)[0]);
  record.ambient = static_cast<float>(
      ReadMaterialChannel(material, "AmbientColor", "AmbientFactor", channels.ambient)[0]);
  record.specular = static_cast<float>(
      ReadMaterialChannel(material, "SpecularColor", "SpecularFactor", channels.specular)[0]);

  double opacity = 1.0;
  const fbx::Property transparency = material.FindProperty("TransparencyFactor");
  if (transparency.IsValid()) opacity = 1.0 - transparency.Get<double>();
  for (int i = 0; i < 3; ++i) record.color[i] = static_cast<float>(diffuse[i]);
  record.color[3] = static_cast<float>(opacity);

  const fbx::Property shininess = material.FindProperty("ShininessExponent");
  record.power = shininess.IsValid() ? static_cast<float>(shininess.Get<double>()) : 1.0f;
  return record;
}
