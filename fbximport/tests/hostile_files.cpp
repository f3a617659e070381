/*
 * Composes the files declared in hostile_files.h from FbxText records. Most build a mesh Model
 * hung from the root with single-triangle geometries, then reach one shared object through many
 * links, many meshes or long names, each sized by the caller. Repeated objects take ids from
 * separate million-wide blocks, so a loop index added to a block base cannot meet the fixed small
 * ids 1 to 5 or another block.
 */
#include "fbximport/tests/hostile_files.h"

#include <cstdint>
#include <vector>

#include "fbximport/tests/fbx_text.h"

namespace fbxtest {
namespace {

// This is the scene root id that top-level models are connected to.
constexpr int64_t kRoot = 0;
// Ids of repeated objects start here, one block of ids per kind.
constexpr int64_t kGeometries = 1'000'000;
constexpr int64_t kMaterials = 2'000'000;
constexpr int64_t kLayers = 3'000'000;
constexpr int64_t kTextures = 4'000'000;
constexpr int64_t kClusters = 5'000'000;

std::string Triangle(int64_t id, const std::string& layers = "") {
  // The triangle has corners (0,0,0), (1,0,0) and (0,1,0), and {0, 1, -3} closes it on point 2,
  // written as -(2 + 1).
  return Geometry(id, "g", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}, layers);
}

std::string Letters(int count) { return std::string(static_cast<size_t>(count), 'a'); }

// A white DiffuseColor line in the form Properties pastes after "P: ".
std::string Diffuse() { return "\"DiffuseColor\", \"Color\", \"\", \"A\",1,1,1"; }

}  // namespace

std::string SharedTextureFile(int layers, int materials, int nameBytes) {
  FbxText text;
  text.Object(Model(1, "node", "Mesh")).Object(Triangle(2)).Connect(1, kRoot).Connect(2, 1);
  text.Object(FileTexture(3, "shared", Letters(nameBytes) + ".png"));
  // The block base itself holds the layered material, so the further materials below start at
  // kMaterials + 1.
  text.Object(Material(kMaterials, "layered", "lambert", {Diffuse()})).Connect(kMaterials, 1);
  for (int i = 0; i < layers; ++i) {
    text.Object("\tLayeredTexture: " + std::to_string(kLayers + i) + ", \"LayeredTexture::l\", \"\" {\n\t}\n");
    // Each LayeredTexture feeds the first material's DiffuseColor, and texture 3 feeds every
    // layer, so that one texture is reached `layers` times.
    text.Connect(kLayers + i, kMaterials, "DiffuseColor").Connect(3, kLayers + i);
  }
  for (int i = 1; i <= materials; ++i) {
    text.Object(Material(kMaterials + i, "m", "lambert", {Diffuse()}));
    // These materials link texture 3 to their DiffuseColor directly, with no layer between.
    text.Connect(kMaterials + i, 1).Connect(3, kMaterials + i, "DiffuseColor");
  }
  return text.Text();
}

std::string RepeatedLayerFile(int layerLinks, int textureLinks, int nameBytes) {
  FbxText text;
  text.Object(Model(1, "node", "Mesh")).Object(Triangle(2)).Connect(1, kRoot).Connect(2, 1);
  text.Object(FileTexture(3, "shared", Letters(nameBytes) + ".png"));
  text.Object(Material(kMaterials, "layered", "lambert", {Diffuse()})).Connect(kMaterials, 1);
  text.Object("\tLayeredTexture: " + std::to_string(kLayers) + ", \"LayeredTexture::l\", \"\" {\n\t}\n");
  // The same connection line is written again on each pass, and nothing here merges the
  // duplicates.
  for (int i = 0; i < layerLinks; ++i) text.Connect(kLayers, kMaterials, "DiffuseColor");
  for (int i = 0; i < textureLinks; ++i) text.Connect(3, kLayers);
  return text.Text();
}

std::string BindingTableFile(int entries, int textures, int folderBytes) {
  FbxText text;
  text.Object(Model(1, "node", "Mesh")).Object(Triangle(2)).Connect(1, kRoot).Connect(2, 1);
  text.Object(
      "\tMaterial: 3, \"Material::shader\", \"\" {\n\t\tShadingModel: \"unknown\"\n\t\tProperties70:  {\n"
      "\t\t\tP: \"Maya|DiffuseTexture\", \"Vector3D\", \"Vector\", \"\",0,0,0\n\t\t}\n\t}\n");
  // The implementation's RootBindingName "root" matches the binding table's TargetName below.
  text.Object(
      "\tImplementation: 4, \"Implementation::cg\", \"\" {\n\t\tProperties70:  {\n"
      "\t\t\tP: \"ShaderLanguage\", \"KString\", \"\", \"\", \"CGFX\"\n"
      "\t\t\tP: \"RootBindingName\", \"KString\", \"\", \"\", \"root\"\n\t\t}\n\t}\n");
  std::string table =
      "\tBindingTable: 5, \"BindingTable::root\", \"\" {\n\t\tProperties70:  {\n"
      "\t\t\tP: \"TargetName\", \"KString\", \"\", \"\", \"root\"\n\t\t}\n";
  for (int i = 0; i < entries; ++i) {
    // Every entry is identical, mapping the same property to the same semantic.
    table += "\t\tEntry: \"Maya|DiffuseTexture\", \"FbxPropertyEntry\", \"diffuseMap\", \"FbxSemanticEntry\"\n";
  }
  text.Object(table + "\t}\n");
  // The material hangs from model 1 and from implementation 4, and the binding table hangs from
  // the implementation.
  text.Connect(3, 1).Connect(3, 4).Connect(5, 4);
  // folderBytes = 2 gives paths such as "C:/aa/t0.png".
  const std::string folder = "C:/" + Letters(folderBytes) + "/";
  for (int i = 0; i < textures; ++i) {
    text.Object(FileTexture(kTextures + i, "t", folder + "t" + std::to_string(i) + ".png"));
    text.Connect(kTextures + i, 3, "Maya|DiffuseTexture");
  }
  return text.Text();
}

std::string SharedSkinFile(int meshes, int clusters, int indexes, int repeats, int nameBytes) {
  FbxText text;
  text.Object(Model(1, Letters(nameBytes), "LimbNode")).Connect(1, kRoot);
  text.Object(Skin(2, "skin"));
  std::vector<double> points, weights;
  for (int i = 0; i < indexes; ++i) {
    points.push_back(i);
    weights.push_back(0.5);
  }
  // With an identity link matrix, the five-argument Cluster writes its inverse, also the identity,
  // as Transform.
  const std::vector<double> link = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < clusters; ++i) {
    // The one bone is a source of every cluster.
    text.Object(Cluster(kClusters + i, "c", points, weights, link)).Connect(1, kClusters + i);
    // Each pass adds another identical cluster-to-skin line.
    for (int r = 0; r < repeats; ++r) text.Connect(kClusters + i, 2);
  }
  // The one skin deforms every geometry.
  for (int i = 0; i < meshes; ++i) text.Object(Triangle(kGeometries + i)).Connect(2, kGeometries + i);
  return text.Text();
}

std::string SkinsSharingAClusterFile(int skins, int indexes) {
  FbxText text;
  text.Object(Model(1, "bone", "LimbNode")).Connect(1, kRoot);
  std::vector<double> points, weights;
  for (int i = 0; i < indexes; ++i) {
    points.push_back(i);
    weights.push_back(0.5);
  }
  const std::vector<double> link = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  text.Object(Cluster(kClusters, "c", points, weights, link)).Connect(1, kClusters);
  for (int i = 0; i < skins; ++i) {
    // Skins reuse the kLayers id block here, since this file has no layered textures, and the one
    // cluster feeds every skin.
    text.Object(Skin(kLayers + i, "skin")).Connect(kClusters, kLayers + i);
    text.Object(Triangle(kGeometries + i)).Connect(kLayers + i, kGeometries + i);
  }
  return text.Text();
}

std::string UnboundClustersFile(int clusters, int repeats) {
  FbxText text;
  text.Object(Skin(2, "skin"));
  text.Object("\tNodeAttribute: 3, \"NodeAttribute::n\", \"Null\" {\n\t}\n");
  // The skin's only parent is this Null attribute, so it deforms no mesh.
  for (int r = 0; r < repeats; ++r) text.Connect(2, 3);
  for (int i = 0; i < clusters; ++i) {
    // One control point at weight 1, with both matrices empty, so neither Transform nor
    // TransformLink is written.
    text.Object(Cluster(kClusters + i, "c", {0}, {1}, {}, {}));
    for (int r = 0; r < repeats; ++r) text.Connect(kClusters + i, 2);
  }
  return text.Text();
}

std::string SharedNodeFile(int meshes, int nameBytes) {
  FbxText text;
  text.Object(Model(1, Letters(nameBytes), "Mesh")).Connect(1, kRoot);
  for (int i = 0; i < meshes; ++i) text.Object(Triangle(kGeometries + i)).Connect(kGeometries + i, 1);
  return text.Text();
}

std::string SharedMaterialFile(int meshes, int repeats, int nameBytes) {
  FbxText text;
  text.Object(Model(1, "node", "Mesh")).Connect(1, kRoot);
  text.Object(Material(kMaterials, Letters(nameBytes), "lambert", {Diffuse()}));
  for (int r = 0; r < repeats; ++r) text.Connect(kMaterials, 1);
  // AllSame with index 0 puts every triangle on the model's first material, and Layer0 names only
  // the material element.
  const std::string layers = MaterialElement("AllSame", {0}) + Layer0(false, true);
  for (int i = 0; i < meshes; ++i) text.Object(Triangle(kGeometries + i, layers)).Connect(kGeometries + i, 1);
  return text.Text();
}

}  // namespace fbxtest
