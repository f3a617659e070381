// Material extraction: one FBX surface material into an ImportedMaterial.

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fbximport/fbx_loader.h"
#include "platform/fbx/scene.h"

namespace {

// The file of an OSL bitmap node, which keeps it as a shader parameter.
std::string_view ShaderFileName(const fbx::FileTexture& node) {
  const std::string_view shader = node.FindProperty("3dsMax|params|OSLShaderName").Get<std::string_view>();
  if (shader.empty()) return {};
  return node.FindProperty("3dsMax|" + std::string(shader) + "|Filename").Get<std::string_view>();
}

// 3ds Max writes its shader graphs (OSL maps, physical materials) as
// textures without a file, each connected to a parameter of the node it
// feeds: the bitmap sits further down ("3dsMax|parameters|sourceMap" of an
// output selector, for one). The texture that names a file for `texture`:
// itself when it does, else the first one met walking its inputs depth
// first in connection order; null when none does, or when the walk has
// visited `steps` textures (each visit spends one).
const fbx::FileTexture* FileSource(const fbx::FileTexture& texture, std::string_view& fileName, size_t& steps) {
  std::vector<const fbx::FileTexture*> pending{&texture};
  std::unordered_set<const fbx::FileTexture*> seen{&texture};
  while (!pending.empty() && steps > 0) {
    --steps;
    const fbx::FileTexture* node = pending.back();
    pending.pop_back();
    fileName = node->GetFileName();
    if (fileName.empty()) fileName = ShaderFileName(*node);
    if (!fileName.empty()) return node;
    // The inputs go on the stack last first, so that the first is taken
    // next.
    const size_t end = pending.size();
    for (int k = 0; const fbx::FileTexture* next = node->GetSrcPropertyObject<fbx::FileTexture>(k); ++k) {
      if (seen.insert(next).second) pending.push_back(next);
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(end), pending.end());
  }
  return nullptr;
}

// False, adding nothing, once the entries of the load are spent.
bool AddTexture(const fbx::FileTexture& texture, TextureFiles& files, MaterialChannel& channel) {
  if (!files.TakeEntry()) return false;
  const TextureFiles::File& file = files.Of(texture);
  channel.textures[file.uvSet].push_back(file.name);
  return true;
}

// The file name after its last "/"; a backslash does not separate here.
std::string_view AfterLastSlash(std::string_view name) {
  const size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// However many entries of the table bind the diffuse texture, each would
// walk the same property to the same last texture: it is walked once.
void ReadShaderMaterial(const fbx::SurfaceMaterial& material, const fbx::Implementation& implementation,
                        ImportedMaterial& record) {
  constexpr std::string_view kDiffuse = "Maya|DiffuseTexture";
  const fbx::BindingTable* table = implementation.GetRootTable();
  if (!table) return;
  if (!table->GetEntryForSource(kDiffuse)) return;
  const fbx::Property property = material.FindPropertyHierarchical(kDiffuse);
  // The last texture connected wins.
  const fbx::FileTexture* last = nullptr;
  for (int k = 0; const fbx::FileTexture* texture = property.GetSrcObject<fbx::FileTexture>(k); ++k) last = texture;
  if (last) record.diffuseTexture = AfterLastSlash(last->GetFileName());
}

}  // namespace

const TextureFiles::File& TextureFiles::Of(const fbx::FileTexture& texture) {
  const auto [it, added] = files_.try_emplace(&texture);
  if (added) {
    const fbx::FileTexture* source = FileSource(texture, it->second.name, walkSteps_);
    it->second.uvSet = (source ? *source : texture).FindProperty("UVSet").Get<std::string_view>();
  }
  return it->second;
}

fbx::Double3 ReadMaterialChannel(const fbx::SurfaceMaterial& material, const char* colorName, const char* factorName,
                                 TextureFiles& files, MaterialChannel& channel) {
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
      if (!AddTexture(*texture, files, channel)) return result;
    }
    for (int k = 0; const fbx::LayeredTexture* layer = color.GetSrcObject<fbx::LayeredTexture>(k); ++k) {
      for (int j = 0; const fbx::FileTexture* texture = layer->GetSrcObject<fbx::FileTexture>(j); ++j) {
        if (!AddTexture(*texture, files, channel)) return result;
      }
    }
  }
  return result;
}

ImportedMaterial ReadMaterial(const fbx::SurfaceMaterial& material, TextureFiles& files) {
  ImportedMaterial record;
  record.name = material.GetName();

  if (const fbx::Implementation* implementation = fbx::GetImplementation(&material, "ImplementationCGFX")) {
    ReadShaderMaterial(material, *implementation, record);
    return record;
  }

  MaterialChannels channels;
  const fbx::Double3 diffuse = ReadMaterialChannel(material, "DiffuseColor", "DiffuseFactor", files, channels.diffuse);
  if (!channels.diffuse.textures.empty()) {
    const std::vector<std::string_view>& first = channels.diffuse.textures.begin()->second;
    if (!first.empty()) record.diffuseTexture = first.front();
  }
  record.emissive =
      static_cast<float>(ReadMaterialChannel(material, "EmissiveColor", "EmissiveFactor", files, channels.emissive)[0]);
  record.ambient =
      static_cast<float>(ReadMaterialChannel(material, "AmbientColor", "AmbientFactor", files, channels.ambient)[0]);
  record.specular =
      static_cast<float>(ReadMaterialChannel(material, "SpecularColor", "SpecularFactor", files, channels.specular)[0]);

  double opacity = 1.0;
  const fbx::Property transparency = material.FindProperty("TransparencyFactor");
  if (transparency.IsValid()) opacity = 1.0 - transparency.Get<double>();
  for (int i = 0; i < 3; ++i) record.color[i] = static_cast<float>(diffuse[i]);
  record.color[3] = static_cast<float>(opacity);

  const fbx::Property shininess = material.FindProperty("ShininessExponent");
  record.power = shininess.IsValid() ? static_cast<float>(shininess.Get<double>()) : 1.0f;
  return record;
}
