/*
 * Builds ASCII FBX texts by string concatenation, each a header followed by an Objects and a
 * Connections section and, where asked, Definitions or Takes. The one-off objects get small fixed
 * ids (3, 4, 11, 12, 20, 21, 22), while objects repeated by a count get ids from Id, offset by
 * kMany so the two ranges stay apart. The FBX 6.1 builders link objects by name through Connect
 * lines instead of by id. Each list an argument sizes grows by one entry per count, so one builder
 * serves small tests and large benchmarks alike.
 */
#include "platform/fbx/tests/lookup_files.h"

#include <cstdint>
#include <unordered_map>

namespace fbx::testing {
namespace {

constexpr char kHeader74[] = "; FBX 7.4.0 project file\n";
// One second in the file's time units; take k's stop is written as k + 1 times this.
constexpr int64_t kSecond = 46186158000;
// Model 11 holding geometry 12, a single triangle; the -3 ends the polygon at vertex 2, FBX
// writing a polygon's last index i as -(i + 1).
constexpr char kMesh[] =
    "Model: 11, \"Model::box\", \"Mesh\" {}\nGeometry: 12, \"Geometry::g\", \"Mesh\" {\n"
    "Vertices: *9 {\na: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *3 {\na: 0,1,-3\n}\n}\n";
// Puts model 11 under the root (0) and geometry 12 under model 11, so it belongs with kMesh.
constexpr char kMeshLinks[] = "C: \"OO\",11,0\nC: \"OO\",12,11\n";

// Ids of the objects a file repeats start here.
constexpr int64_t kMany = 1000000;

std::string Id(int64_t offset) { return std::to_string(kMany + offset); }

std::string Number(const std::string& name, double value) {
  // std::to_string of a double writes six decimals, so Number("Weight", 50) gives the value
  // 50.000000.
  return "P: \"" + name + "\", \"Number\", \"\", \"A\"," + std::to_string(value) + "\n";
}

// Properties p0, p1... that no reader asks for.
std::string Unasked(int count) {
  std::string t;
  for (int i = 0; i < count; ++i) t += Number("p" + std::to_string(i), i);
  return t;
}

// Each call closes the three blocks it opens, so it yields one whole ObjectType; callers wrap one
// or more in Definitions.
std::string Template(const std::string& type, const std::string& class_name, const std::string& properties) {
  return "ObjectType: \"" + type + "\" {\nPropertyTemplate: \"" + class_name + "\" {\nProperties70: {\n" + properties +
         "}\n}\n}\n";
}

std::string StackAndLayer() {
  // Stack 20 and layer 21; each caller links 21 under 20 itself.
  return "AnimationStack: 20, \"AnimStack::take\", \"\" {}\nAnimationLayer: 21, \"AnimLayer::base\", \"\" {}\n";
}

}  // namespace

std::string StacksAndTakes74(int stacks, int takes, bool mesh) {
  std::string t = kHeader74;
  t += "Objects: {\n";
  if (mesh) t += kMesh;
  for (int i = 0; i < stacks; ++i)
    t += "AnimationStack: " + Id(i) + ", \"AnimStack::take" + std::to_string(i) + "\", \"\" {}\n";
  t += "}\nConnections: {\n";
  if (mesh) t += kMeshLinks;
  t += "}\nTakes: {\nCurrent: \"take0\"\n";
  // Takes are written last first, so with takes = 3 the order is take2 (3 s), take1, take0 (1 s),
  // and a reader scanning from the start meets take0 last.
  for (int k = takes - 1; k >= 0; --k) {
    const std::string stop = std::to_string((k + 1) * kSecond);
    t += "Take: \"take" + std::to_string(k) + "\" {\nLocalTime: 0," + stop + "\nReferenceTime: 0," + stop + "\n}\n";
  }
  return t + "}\n";
}

std::string CurveNodeSources74(int nodes, int curves) {
  std::string t = kHeader74;
  // Curve node 22 holds only zero d|X, d|Y and d|Z; it sits in layer 21, which sits in stack 20.
  t += "Objects: {\n" + StackAndLayer() + "AnimationCurveNode: 22, \"AnimCurveNode::T\", \"\" {\nProperties70: {\n" +
       Number("d|X", 0) + Number("d|Y", 0) + Number("d|Z", 0) + "}\n}\n";
  for (int i = 0; i < nodes; ++i) t += "Model: " + Id(i) + ", \"Model::n\", \"Null\" {}\n";
  for (int i = 0; i < curves; ++i) t += "AnimationCurve: " + Id(nodes + i) + ", \"AnimCurve::\", \"\" {}\n";
  t += "}\nConnections: {\nC: \"OO\",21,20\nC: \"OO\",22,21\n";
  // Each node goes under the root and gets curve node 22 on its Lcl Translation, so the one curve
  // node drives every node.
  for (int i = 0; i < nodes; ++i) t += "C: \"OO\"," + Id(i) + ",0\nC: \"OP\",22," + Id(i) + ",\"Lcl Translation\"\n";
  // Curves link to curve node 22 as an object, not to one of its properties, so they add to its
  // sources without naming an axis.
  for (int i = 0; i < curves; ++i) t += "C: \"OO\"," + Id(nodes + i) + ",22\n";
  return t + "}\n";
}

std::string ManyTemplates74(int templates, int models) {
  std::string t = kHeader74;
  t += "Definitions: {\nObjectType: \"Model\" {\nPropertyTemplate: \"FbxNode\" {\nProperties70: {\n"
       "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",1,2,3\n}\n}\n";
  // Starting at 1 makes the total `templates`, counting the FbxNode template above; these extra
  // ones are empty.
  for (int i = 1; i < templates; ++i) t += "PropertyTemplate: \"FbxNode" + std::to_string(i) + "\" {}\n";
  t += "}\n}\nObjects: {\n";
  // No Connections section is written, so the models have no links.
  for (int i = 0; i < models; ++i) t += "Model: " + Id(i) + ", \"Model::n\", \"Null\" {}\n";
  return t + "}\n";
}

std::string LongLayerTemplate74(int layers, int properties) {
  std::string t = kHeader74;
  // Weight comes after all the unasked properties, so each layer's lookup of it passes
  // `properties` entries first.
  t += "Definitions: {\n" + Template("AnimationLayer", "FbxAnimLayer", Unasked(properties) + Number("Weight", 50)) +
       "}\nObjects: {\nAnimationStack: 20, \"AnimStack::take\", \"\" {}\n";
  for (int i = 0; i < layers; ++i) t += "AnimationLayer: " + Id(i) + ", \"AnimLayer::l\", \"\" {}\n";
  t += "}\nConnections: {\n";
  for (int i = 0; i < layers; ++i) t += "C: \"OO\"," + Id(i) + ",20\n";
  return t + "}\n";
}

std::string LongNodeTemplates74(int nodes, int properties) {
  std::string t = kHeader74;
  t += "Definitions: {\n" +
       Template("Model", "FbxNode",
                Unasked(properties) + "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",1,2,3\n") +
       Template("AnimationCurveNode", "FbxAnimCurveNode", Unasked(properties) + Number("d|X", 5)) + "}\n";
  t += "Objects: {\n" + StackAndLayer();
  for (int i = 0; i < nodes; ++i) {
    // Node i takes the even id 2 * i and its curve node the odd one after it, e.g. i = 1 gives
    // 1000002 and 1000003.
    t += "Model: " + Id(2 * i) + ", \"Model::n\", \"Null\" {}\n";
    t += "AnimationCurveNode: " + Id(2 * i + 1) + ", \"AnimCurveNode::T\", \"\" {}\n";
  }
  t += "}\nConnections: {\nC: \"OO\",21,20\n";
  // Per node: the node under the root, its curve node in layer 21, and that curve node on the
  // node's Lcl Translation.
  for (int i = 0; i < nodes; ++i)
    t += "C: \"OO\"," + Id(2 * i) + ",0\nC: \"OO\"," + Id(2 * i + 1) + ",21\nC: \"OP\"," + Id(2 * i + 1) + "," +
         Id(2 * i) + ",\"Lcl Translation\"\n";
  return t + "}\n";
}

std::string LayersByNumber74(int elements) {
  std::string t = kHeader74;
  t += "Objects: {\nModel: 11, \"Model::box\", \"Mesh\" {}\nGeometry: 12, \"Geometry::g\", \"Mesh\" {\n"
       "Vertices: *9 {\na: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *3 {\na: 0,1,-3\n}\n";
  // The UV elements go inside the Geometry block, which stays open until the return closes it.
  for (int k = 0; k < elements; ++k)
    t += "LayerElementUV: " + std::to_string(k) +
         " {\nMappingInformationType: \"ByPolygonVertex\"\nReferenceInformationType: \"Direct\"\n"
         "UV: *6 {\na: 0,0,1,0,0,1\n}\n}\n";
  for (int k = 0; k < elements; ++k)
    t += "Layer: " + std::to_string(k) +
         " {\nLayerElement: {\nType: \"LayerElementUV\"\nTypedIndex: " + std::to_string(elements - 1 - k) + "\n}\n}\n";
  // The first brace closes the Geometry, the second the Objects section.
  return t + "}\n}\nConnections: {\n" + kMeshLinks + "}\n";
}

std::string SharedImplementation74(int materials, int tables) {
  std::string t = kHeader74;
  std::string links;
  t += "Objects: {\nImplementation: 4, \"Implementation::cg\", \"\" {\nProperties70: {\n"
       "P: \"ShaderLanguage\", \"KString\", \"\", \"\", \"CGFX\"\n"
       "P: \"RootBindingName\", \"KString\", \"\", \"\", \"root\"\n}\n}\n";
  for (int i = 0; i < materials; ++i) {
    // Material i uses three ids in a row, e.g. i = 2 gives node 1000006, geometry 1000007 and
    // material 1000008.
    const std::string node = Id(3 * i), geometry = Id(3 * i + 1), material = Id(3 * i + 2);
    t += "Model: " + node + ", \"Model::m\", \"Mesh\" {}\nGeometry: " + geometry +
         ", \"Geometry::g\", \"Mesh\" {\nVertices: *9 {\na: 0,0,0,1,0,0,0,1,0\n}\n"
         "PolygonVertexIndex: *3 {\na: 0,1,-3\n}\n}\nMaterial: " +
         material + ", \"Material::s\", \"\" {\nShadingModel: \"unknown\"\n}\n";
    // Node under the root, geometry and material under the node, and the material under
    // implementation 4.
    links += "C: \"OO\"," + node + ",0\nC: \"OO\"," + geometry + "," + node + "\nC: \"OO\"," + material + "," + node +
             "\nC: \"OO\"," + material + ",4\n";
  }
  for (int i = 0; i < tables; ++i) {
    // Table ids follow the last material's, e.g. materials = 2 puts the first table at 1000006.
    const std::string table = Id(3 * materials + i);
    t += "BindingTable: " + table +
         ", \"BindingTable::b\", \"\" {\nEntry: \"Maya|SpecularTexture\", \"FbxPropertyEntry\", \"specularMap\", "
         "\"FbxSemanticEntry\"\n}\n";
    // Each table links to implementation 4, so every material reaches the whole list through it.
    links += "C: \"OO\"," + table + ",4\n";
  }
  return t + "}\nConnections: {\n" + links + "}\n";
}

std::string SharedLayeredTexture74(int materials, int textures) {
  std::string t =
      std::string(kHeader74) + "Objects: {\n" + kMesh + "LayeredTexture: 3, \"LayeredTexture::l\", \"\" {}\n";
  std::string links = kMeshLinks;
  for (int i = 0; i < materials; ++i) {
    t += "Material: " + Id(i) + ", \"Material::m\", \"\" {\nShadingModel: \"lambert\"\n}\n";
    // Each material sits on node 11 and takes layered texture 3 on its DiffuseColor, so all of
    // them share one texture list.
    links += "C: \"OO\"," + Id(i) + ",11\nC: \"OP\",3," + Id(i) + ",\"DiffuseColor\"\n";
  }
  for (int k = 0; k < textures; ++k) {
    t +=
        "Texture: " + Id(materials + k) + ", \"Texture::t\", \"\" {\nFileName: \"t" + std::to_string(k) + ".png\"\n}\n";
    // Textures hang under layered texture 3, with ids after the materials'.
    links += "C: \"OO\"," + Id(materials + k) + ",3\n";
  }
  return t + "}\nConnections: {\n" + links + "}\n";
}

std::string TextureInputs74(int inputs) {
  std::string t = std::string(kHeader74) + "Objects: {\n" + kMesh +
                  "Material: 3, \"Material::m\", \"\" {\nShadingModel: \"lambert\"\n}\n"
                  "Texture: 4, \"Texture::map\", \"\" {\nFileName: \"\"\n}\n";
  std::string links = std::string(kMeshLinks) + "C: \"OO\",3,11\nC: \"OP\",4,3,\"DiffuseColor\"\n";
  for (int k = 0; k < inputs; ++k) {
    t += "Texture: " + Id(k) + ", \"Texture::t\", \"\" {\nFileName: \"\"\n}\n";
    // Inputs link to texture 4's properties, not the material's, each under its own name in0, in1
    // and so on.
    links += "C: \"OP\"," + Id(k) + ",4,\"3dsMax|parameters|in" + std::to_string(k) + "\"\n";
  }
  return t + "}\nConnections: {\n" + links + "}\n";
}

namespace {

constexpr char kHeader61[] =
    "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 6100\n}\n";

// Numbers 0, 1... `count` - 1 as a list.
std::string Count(int count) {
  // E.g. Count(3) is "0,1,2"; Count(0) gives an empty string.
  std::string t;
  for (int i = 0; i < count; ++i) t += (i ? "," : "") + std::to_string(i);
  return t;
}

// A node of `polygons` one-triangle polygons with more lines in it.
std::string LegacyNode(int polygons, const std::string& lines) {
  std::string corners;
  // Every polygon reuses vertices 0, 1 and 2; two polygons give "0,1,-3,0,1,-3".
  for (int p = 0; p < polygons; ++p) corners += p ? ",0,1,-3" : "0,1,-3";
  // `lines` goes after the index list and before the closing brace, so it sits inside the Model.
  return "\tModel: \"Model::box\", \"Mesh\" {\n\t\tVersion: 232\n\t\tVertices: 0,0,0,1,0,0,0,1,0\n"
         "\t\tPolygonVertexIndex: " +
         corners + "\n" + lines + "\t}\n";
}

std::string TextureElement(const char* mapping, const std::string& ids) {
  return std::string("\t\tLayerElementTexture: 0 {\n\t\t\tMappingInformationType: \"") + mapping +
         "\"\n\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t\tTextureId: " + ids + "\n\t\t}\n";
}

// Materials m0, m1... and textures t0, t1... on the node.
std::string LegacyMaterialsAndTextures(const std::string& node, int materials, int textures) {
  // FBX 6 links by name: the node goes under "Model::Scene", and the materials and textures under
  // the node in numeric order; no OP links are written, so channels come only from the layer
  // elements.
  std::string objects, links = "\tConnect: \"OO\", \"Model::box\", \"Model::Scene\"\n";
  for (int i = 0; i < materials; ++i) {
    objects += "\tMaterial: \"Material::m" + std::to_string(i) + "\", \"\" {\n\t\tShadingModel: \"phong\"\n\t}\n";
    links += "\tConnect: \"OO\", \"Material::m" + std::to_string(i) + "\", \"Model::box\"\n";
  }
  for (int i = 0; i < textures; ++i) {
    objects +=
        "\tTexture: \"Texture::t" + std::to_string(i) + "\", \"TextureVideoClip\" {\n\t\tFileName: \"t.png\"\n\t}\n";
    links += "\tConnect: \"OO\", \"Texture::t" + std::to_string(i) + "\", \"Model::box\"\n";
  }
  return std::string(kHeader61) + "Objects:  {\n" + node + objects + "}\nConnections:  {\n" + links + "}\n";
}

}  // namespace

std::string TexturePerPolygon61(int textures) {
  return LegacyMaterialsAndTextures(LegacyNode(textures, TextureElement("ByPolygon", Count(textures))), 1, textures);
}

std::string AllSameTextureElements61(int materials, int elements) {
  std::string lines =
      "\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"ByPolygon\"\n"
      "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t\tMaterials: " +
      Count(materials) + "\n\t\t}\n";
  // Every element is numbered 0, so they differ only in the texture they pick.
  for (int k = 0; k < elements; ++k) lines += TextureElement("AllSame", std::to_string(k));
  // With (3, 4): three polygons, polygon p on material p, and four elements, 12 material-texture
  // pairs.
  return LegacyMaterialsAndTextures(LegacyNode(materials, lines), materials, elements);
}

std::string SpacedIds74(int nodes) {
  // The table holds the root and the nodes; its size follows from their
  // number alone.
  std::unordered_map<int64_t, int> table;
  // `<=` counts the root as well as the nodes, nodes + 1 entries, the number the reader's table
  // holds.
  for (int i = 0; i <= nodes; ++i) table[i] = i;
  const int64_t spacing = static_cast<int64_t>(table.bucket_count());
  // How many ids fit at this spacing from 1000 below 2^32; with a spacing of 2048 it is
  // (4294967296 - 1000) / 2048 = 2097151.
  const int64_t group = ((int64_t{1} << 32) - 1000) / spacing;
  std::string objects, links;
  for (int i = 0; i < nodes; ++i) {
    // i / group gives the high 32 bits and the rest the low ones: with that spacing, node 1 gets
    // 1000 + 2048 and node 2097151 gets 2^32 + 1000.
    const std::string id = std::to_string((i / group << 32) + i % group * spacing + 1000);
    objects += "Model: " + id + ", \"Model::n\", \"Null\" {}\n";
    links += "C: \"OO\"," + id + ",0\n";
  }
  return std::string(kHeader74) + "Objects: {\n" + objects + "}\nConnections: {\n" + links + "}\n";
}

std::string PlainNodes74(size_t bytes) {
  std::string objects, links;
  // The loop stops once the object and link text reach `bytes`; header and section lines come on
  // top, so the file is at least that long, and bytes = 0 gives no nodes.
  for (int i = 0; objects.size() + links.size() < bytes; ++i) {
    objects += "Model: " + Id(i) + ", \"Model::n" + std::to_string(i) +
               "\", \"Null\" {\nProperties70: {\nP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\"," +
               std::to_string(i) + ",0,0\n}\n}\n";
    links += "C: \"OO\"," + Id(i) + ",0\n";
  }
  return std::string(kHeader74) + "Objects: {\n" + objects + "}\nConnections: {\n" + links + "}\n";
}

}  // namespace fbx::testing
