/*
 * Builds FBX ASCII test files as strings in which one piece of structure repeats a chosen number
 * of times: an object record, a connection line, or a model's listing in an FBX 6 take. Each
 * builder writes the first copy with its own values, then uses Repeat to append the later copies.
 * The later copies share the first one's id or name but carry other values, so a test can tell
 * which copy the importer kept. Because the first copy is written before Repeat, each record count
 * includes it.
 */
#include "platform/fbx/tests/repeated_files.h"

namespace fbx::testing {

namespace {

// Shared opening for both FBX 6.1 builders; it gives version 6100 in the header extension as well
// as in the comment line.
constexpr char kHeader61[] =
    "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 6100\n}\n";

// Joins `times` copies of `text`. Reserving the final size first stops the loop from reallocating
// as large benchmark files grow. For example, Repeat("ab", 3) gives "ababab".
std::string Repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

}  // namespace

std::string RepeatedObjects74(int model_records, int material_records, int material_links) {
  std::string t = "; FBX 7.4.0 project file\nObjects: {\n";
  // The geometry (id 2) is written once; the connection "2,1" further down attaches it to the
  // model with id 1.
  t += "Geometry: 2, \"Geometry::g\", \"Mesh\" {\nVertices: *9 {\na: 0,0,0,1,0,0,0,1,0\n}\n"
       "PolygonVertexIndex: *3 {\na: 0,1,-3\n}\n}\n";
  // Every model record uses id 1 and sets translation (at, at+1, at+2). The first record ("a", at
  // 1) is therefore at (1, 2, 3), and each copy (at 9) is at (9, 10, 11).
  auto model = [](const char* name, int at) {
    const std::string v = std::to_string(at);
    return std::string("Model: 1, \"Model::") + name + "\", \"Mesh\" {\nProperties70: {\n" +
           "P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\"," + v + "," + std::to_string(at + 1) + "," +
           std::to_string(at + 2) + "\n}\n}\n";
  };
  // Every material record uses id 3 and puts `grey` in all three DiffuseColor channels.
  // std::to_string writes 0.5 as "0.500000".
  auto material = [](const char* name, double grey) {
    return std::string("Material: 3, \"Material::") + name +
           "\", \"\" {\nShadingModel: \"phong\"\nProperties70: {\nP: \"DiffuseColor\", \"Color\", \"\", \"A\"," +
           std::to_string(grey) + "," + std::to_string(grey) + "," + std::to_string(grey) + "\n}\n}\n";
  };
  t += model("a", 1);
  // One fewer copy than `model_records`, because "a" above is the first record.
  t += Repeat(model("copy", 9), model_records - 1);
  t += material("mat", 0.5);
  t += Repeat(material("other", 0.25), material_records - 1);
  // Model 1 goes under the root (0), and geometry 2 under model 1; then the material-to-model line
  // "3,1" is repeated `material_links` times.
  t += "}\nConnections: {\nC: \"OO\",1,0\nC: \"OO\",2,1\n";
  t += Repeat("C: \"OO\",3,1\n", material_links);
  return t + "}\n";
}

std::string RepeatedObjects61(int model_records, int material_records, int material_links) {
  std::string t = kHeader61;
  t += "Objects:  {\n";
  // Every FBX 6 record is named "Model::a" and carries its own inline Vertices, so each copy holds
  // a mesh of its own. The copies' vertices put the second control point's x at 6.
  auto model = [](int at, const char* vertices) {
    const std::string v = std::to_string(at);
    return "\tModel: \"Model::a\", \"Mesh\" {\n\t\tVersion: 232\n\t\tProperties60:  {\n"
           "\t\t\tProperty: \"Lcl Translation\", \"Lcl Translation\", \"A\"," +
           v + "," + std::to_string(at + 1) + "," + std::to_string(at + 2) + "\n\t\t}\n\t\tVertices: " + vertices +
           "\n\t\tPolygonVertexIndex: 0,1,-3\n\t}\n";
  };
  // Every record is named "Material::mat". The 6.x property line has type "ColorRGB" and one fewer
  // column than the 7.x form.
  auto material = [](double grey) {
    const std::string g = std::to_string(grey);
    return "\tMaterial: \"Material::mat\", \"\" {\n\t\tShadingModel: \"phong\"\n\t\tProperties60:  {\n"
           "\t\t\tProperty: \"DiffuseColor\", \"ColorRGB\", \"\"," +
           g + "," + g + "," + g + "\n\t\t}\n\t}\n";
  };
  t += model(1, "0,0,0,1,0,0,0,1,0");
  t += Repeat(model(9, "5,5,5,6,5,5,5,6,5"), model_records - 1);
  t += material(0.5);
  t += Repeat(material(0.25), material_records - 1);
  // FBX 6 connections go by name: the model to "Model::Scene", then the material-to-model line
  // repeated `material_links` times.
  t += "}\nConnections:  {\n\tConnect: \"OO\", \"Model::a\", \"Model::Scene\"\n";
  t += Repeat("\tConnect: \"OO\", \"Material::mat\", \"Model::a\"\n", material_links);
  return t + "}\n";
}

// Fixed ids: 10 is the bone, 11 and 12 the optional mesh node and geometry, 20 the stack, 21 the
// layer, 22 the curve node, and 23 the optional curve.
std::string RepeatedLinksMotion74(int stack_links, int layer_links, int property_links, bool curve, int64_t stop,
                                  bool mesh) {
  std::string t = "; FBX 7.4.0 project file\nObjects: {\n";
  t += "Model: 10, \"Model::bone0\", \"LimbNode\" {}\n";
  if (mesh)
    t += "Model: 11, \"Model::box\", \"Mesh\" {}\nGeometry: 12, \"Geometry::g\", \"Mesh\" {\n"
         "Vertices: *9 {\na: 0,0,0,1,0,0,0,1,0\n}\nPolygonVertexIndex: *3 {\na: 0,1,-3\n}\n}\n";
  // `stop` becomes the stack's LocalStop, in the file's raw time units.
  t +=
      "AnimationStack: 20, \"AnimStack::take\", \"\" {\nProperties70: {\nP: \"LocalStop\", \"KTime\", \"Time\", \"\"," +
      std::to_string(stop) + "\n}\n}\n";
  t += "AnimationLayer: 21, \"AnimLayer::base\", \"\" {}\n";
  // The curve node's X, Y and Z channels all default to 0, so without a curve it adds no motion.
  t += "AnimationCurveNode: 22, \"AnimCurveNode::T\", \"\" {\nProperties70: {\n"
       "P: \"d|X\", \"Number\", \"\", \"A\",0\nP: \"d|Y\", \"Number\", \"\", \"A\",0\n"
       "P: \"d|Z\", \"Number\", \"\", \"A\",0\n}\n}\n";
  if (curve)
    t += "AnimationCurve: 23, \"AnimCurve::\", \"\" {\nDefault: 0\nKeyVer: 4008\nKeyTime: *2 {\na: 0,46186158000\n}\n"
         "KeyValueFloat: *2 {\na: 0,10\n}\nKeyAttrFlags: *1 {\na: 4\n}\nKeyAttrDataFloat: *4 {\na: 0,0,0,0\n}\n"
         "KeyAttrRefCount: *1 {\na: 2\n}\n}\n";
  t += "}\nConnections: {\nC: \"OO\",10,0\n";
  if (mesh) t += "C: \"OO\",11,0\nC: \"OO\",12,11\n";
  // Each repeated line is identical, so the counts test how the importer merges duplicate links.
  t += Repeat("C: \"OO\",21,20\n", stack_links);
  t += Repeat("C: \"OO\",22,21\n", layer_links);
  t += Repeat("C: \"OP\",22,10,\"Lcl Translation\"\n", property_links);
  // The curve is linked once, to the curve node's "d|X" property.
  if (curve) t += "C: \"OP\",23,22,\"d|X\"\n";
  return t + "}\n";
}

std::string RepeatedTakeListing61(int listings, bool empty) {
  std::string t = kHeader61;
  // One limb "bone0" under the scene and one take "take" whose LocalTime runs from 0 to one
  // second.
  t += "Objects:  {\n\tModel: \"Model::bone0\", \"Limb\" {\n\t\tVersion: 232\n\t}\n}\n"
       "Connections:  {\n\tConnect: \"OO\", \"Model::bone0\", \"Model::Scene\"\n}\n"
       "Takes:  {\n\tCurrent: \"take\"\n\tTake: \"take\" {\n\t\tLocalTime: 0,46186158000\n";
  // With `empty`, Channel "T" is closed at once. Otherwise it holds an X channel with Default
  // `from` and two linear ("L") keys: (0, from) and (46186158000, to).
  auto listing = [empty](int from, int to) {
    const std::string channel =
        empty ? "\t\t\t\tChannel: \"T\" {\n\t\t\t\t}\n"
              : "\t\t\t\tChannel: \"T\" {\n\t\t\t\t\tChannel: \"X\" {\n\t\t\t\t\t\tDefault: " + std::to_string(from) +
                    "\n\t\t\t\t\t\tKeyVer: 4005\n\t\t\t\t\t\tKeyCount: 2\n\t\t\t\t\t\tKey: 0," + std::to_string(from) +
                    ",L,46186158000," + std::to_string(to) + ",L\n\t\t\t\t\t}\n\t\t\t\t}\n";
    return "\t\tModel: \"Model::bone0\" {\n\t\t\tVersion: 1.1\n\t\t\tChannel: \"Transform\" {\n" + channel +
           "\t\t\t}\n\t\t}\n";
  };
  t += listing(0, 10);
  // Later listings go from 100 to 200, so a test can tell them from the first listing (0 to 10).
  t += Repeat(listing(100, 200), listings - 1);
  return t + "\t}\n}\n";
}

}  // namespace fbx::testing
