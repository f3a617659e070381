/*
 * Builds small ASCII FBX 7.4 files as text for the tests. Free functions render one object record
 * each (models, materials, textures, mesh geometry with its layer elements, skins, clusters, bind
 * poses, animation curves). FbxText collects records and connection lines in two separate buffers,
 * so Object and Connect calls may interleave, and Text emits header, Objects and Connections in
 * that fixed order. WriteTempFile stores a result in a per-process temporary folder, and DiscFile
 * and PolygonFile compose whole one-mesh files on the unit circle.
 */
#include "fbximport/tests/fbx_text.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/fbx/math.h"

namespace fbxtest {

// "%.17g" prints enough significant digits for every double to read back exactly, and the 64-byte
// buffer holds any such output. For example {1, 0.5} gives "1,0.5", and an empty vector gives "".
std::string List(const std::vector<double>& values) {
  std::string text;
  char number[64];
  for (size_t i = 0; i < values.size(); ++i) {
    std::snprintf(number, sizeof number, "%.17g", values[i]);
    // A comma goes before every number but the first, so none trails.
    if (i) text += ',';
    text += number;
  }
  return text;
}

namespace {

std::string Array(const std::string& name, const std::vector<double>& values) {
  // The "*N" count is the number of doubles, not of tuples: three vertices give "*9".
  return "\t\t" + name + ": *" + std::to_string(values.size()) + " {\n\t\t\ta: " + List(values) + "\n\t\t}\n";
}

std::string Properties(const std::vector<std::string>& properties) {
  // Each entry is pasted verbatim after "P: ", so the caller supplies all quoting and commas.
  std::string text = "\t\tProperties70:  {\n";
  for (const std::string& p : properties) text += "\t\t\tP: " + p + "\n";
  return text + "\t\t}\n";
}

}  // namespace

FbxText& FbxText::Object(const std::string& record) {
  // Records keep their call order in the output, and no check is made on ids or duplicates.
  objects_ += record;
  return *this;
}

FbxText& FbxText::Connect(int64_t child, int64_t parent, const std::string& property) {
  // An empty property selects an "OO" object-object line; any other selects "OP" with the property
  // quoted as given, without escaping.
  if (property.empty()) {
    connections_ += "\tC: \"OO\"," + std::to_string(child) + "," + std::to_string(parent) + "\n";
  } else {
    connections_ += "\tC: \"OP\"," + std::to_string(child) + "," + std::to_string(parent) + ",\"" + property + "\"\n";
  }
  return *this;
}

FbxText& FbxText::Take(int64_t id, const std::string& name, int64_t start, int64_t stop) {
  // Start and stop are written as whole numbers of KTime units.
  return Object("\tAnimationStack: " + std::to_string(id) + ", \"AnimStack::" + name + "\", \"\" {\n" +
                Properties({"\"LocalStart\", \"KTime\", \"Time\", \"\"," + std::to_string(start),
                            "\"LocalStop\", \"KTime\", \"Time\", \"\"," + std::to_string(stop)}) +
                "\t}\n");
}

std::string FbxText::Text() const {
  // The connections always follow every object, whatever order the calls came in.
  return "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
         "Objects:  {\n" +
         objects_ + "}\nConnections:  {\n" + connections_ + "}\n";
}

std::string Model(int64_t id, const std::string& name, const std::string& type,
                  const std::vector<std::string>& properties) {
  // With no properties this still writes an empty Properties70 block.
  return "\tModel: " + std::to_string(id) + ", \"Model::" + name + "\", \"" + type + "\" {\n\t\tVersion: 232\n" +
         Properties(properties) + "\t}\n";
}

std::string Material(int64_t id, const std::string& name, const std::string& shading,
                     const std::vector<std::string>& properties) {
  return "\tMaterial: " + std::to_string(id) + ", \"Material::" + name + "\", \"\" {\n\t\tVersion: 102\n" +
         "\t\tShadingModel: \"" + shading + "\"\n" + Properties(properties) + "\t}\n";
}

std::string FileTexture(int64_t id, const std::string& name, const std::string& fileName, const std::string& uvSet) {
  std::string text = "\tTexture: " + std::to_string(id) + ", \"Texture::" + name + "\", \"\" {\n";
  // The UVSet block is written only for a non-empty set, while FileName is always written, even
  // when empty.
  if (!uvSet.empty()) text += Properties({"\"UVSet\", \"KString\", \"\", \"\", \"" + uvSet + "\""});
  return text + "\t\tFileName: \"" + fileName + "\"\n\t}\n";
}

std::string Geometry(int64_t id, const std::string& name, const std::vector<double>& vertices,
                     const std::vector<double>& polygonVertexIndex, const std::string& layers) {
  // `layers` is spliced in unchanged after the two arrays, so it must already be indented record
  // text.
  return "\tGeometry: " + std::to_string(id) + ", \"Geometry::" + name + "\", \"Mesh\" {\n" +
         Array("Vertices", vertices) + Array("PolygonVertexIndex", polygonVertexIndex) + layers + "\t}\n";
}

std::string UVElement(const std::string& mapping, const std::string& reference, const std::vector<double>& uv,
                      const std::vector<double>& uvIndex) {
  std::string text = "\t\tLayerElementUV: 0 {\n\t\tVersion: 101\n\t\tName: \"map1\"\n\t\tMappingInformationType: \"" +
                     mapping + "\"\n\t\tReferenceInformationType: \"" + reference + "\"\n" + Array("UV", uv);
  // An empty uvIndex leaves out the UVIndex array, as a direct reference needs.
  if (!uvIndex.empty()) text += Array("UVIndex", uvIndex);
  return text + "\t\t}\n";
}

std::string MaterialElement(const std::string& mapping, const std::vector<double>& materials) {
  // The reference type is fixed at IndexToDirect, so `materials` holds material indexes.
  return "\t\tLayerElementMaterial: 0 {\n\t\tVersion: 101\n\t\tName: \"\"\n\t\tMappingInformationType: \"" + mapping +
         "\"\n\t\tReferenceInformationType: \"IndexToDirect\"\n" + Array("Materials", materials) + "\t\t}\n";
}

std::string Layer0(bool uv, bool material) {
  std::string text = "\t\tLayer: 0 {\n\t\tVersion: 100\n";
  // When both flags are set, the material element is listed before the UV element.
  if (material) text += "\t\tLayerElement:  {\n\t\t\tType: \"LayerElementMaterial\"\n\t\t\tTypedIndex: 0\n\t\t}\n";
  if (uv) text += "\t\tLayerElement:  {\n\t\t\tType: \"LayerElementUV\"\n\t\t\tTypedIndex: 0\n\t\t}\n";
  return text + "\t\t}\n";
}

std::string Skin(int64_t id, const std::string& name) {
  return "\tDeformer: " + std::to_string(id) + ", \"Deformer::" + name + "\", \"Skin\" {\n\t\tVersion: 101\n\t}\n";
}

std::string Cluster(int64_t id, const std::string& name, const std::vector<double>& indexes,
                    const std::vector<double>& weights, const std::vector<double>& transformLink) {
  std::vector<double> transform;
  // Only a 16-number link matrix gets an inverse. Any other size leaves `transform` empty, so the
  // overload below writes no Transform array.
  if (transformLink.size() == 16) {
    const fbx::AMatrix inverse = fbx::AMatrix(transformLink.data()).Inverse();
    transform.assign(inverse.Data(), inverse.Data() + 16);
  }
  return Cluster(id, name, indexes, weights, transform, transformLink);
}

std::string Cluster(int64_t id, const std::string& name, const std::vector<double>& indexes,
                    const std::vector<double>& weights, const std::vector<double>& transform,
                    const std::vector<double>& transformLink) {
  std::string text = "\tDeformer: " + std::to_string(id) + ", \"SubDeformer::" + name + "\", \"Cluster\" {\n\t\tVersion: 100\n" +
                     Array("Indexes", indexes) + Array("Weights", weights);
  // Either matrix is written only when non-empty, so passing two empty vectors gives a cluster
  // with neither.
  if (!transform.empty()) text += Array("Transform", transform);
  if (!transformLink.empty()) text += Array("TransformLink", transformLink);
  return text + "\t}\n";
}

std::string BindPose(int64_t id, const std::vector<std::pair<int64_t, std::vector<double>>>& nodes) {
  // NbPoseNodes is the count of the pairs given, one PoseNode per pair.
  std::string text = "\tPose: " + std::to_string(id) + ", \"Pose::bind\", \"BindPose\" {\n\t\tType: \"BindPose\"\n" +
                     "\t\tVersion: 100\n\t\tNbPoseNodes: " + std::to_string(nodes.size()) + "\n";
  for (const auto& [node, matrix] : nodes) {
    text += "\t\tPoseNode:  {\n\t\t\tNode: " + std::to_string(node) + "\n" + "\t" + Array("Matrix", matrix) + "\t\t}\n";
  }
  return text + "\t}\n";
}

std::string CurveNode(int64_t id, double x, double y, double z) {
  // Each channel value goes through List, so it keeps full double precision.
  return "\tAnimationCurveNode: " + std::to_string(id) + ", \"AnimCurveNode::T\", \"\" {\n" +
         Properties({"\"d|X\", \"Number\", \"\", \"A\"," + List({x}), "\"d|Y\", \"Number\", \"\", \"A\"," + List({y}),
                     "\"d|Z\", \"Number\", \"\", \"A\"," + List({z})}) +
         "\t}\n";
}

std::string LinearCurve(int64_t id, const std::vector<int64_t>& times, const std::vector<double>& values) {
  std::string text = "\tAnimationCurve: " + std::to_string(id) + ", \"AnimCurve::\", \"\" {\n\t\tDefault: 0\n" +
                     "\t\tKeyVer: 4008\n";
  // Times are whole numbers beyond a double's printing by List; write them
  // as integers.
  text += "\t\tKeyTime: *" + std::to_string(times.size()) + " {\n\t\t\ta: ";
  // Written with std::to_string, so every int64 time stays exact.
  for (size_t i = 0; i < times.size(); ++i) text += (i ? "," : "") + std::to_string(times[i]);
  text += "\n\t\t}\n" + Array("KeyValueFloat", values);
  // One flag set for all keys: linear interpolation (0x4).
  text += "\t\tKeyAttrFlags: *1 {\n\t\t\ta: 4\n\t\t}\n";
  text += "\t\tKeyAttrDataFloat: *4 {\n\t\t\ta: 0,0,0,0\n\t\t}\n";
  // The reference count equals the number of keys, so the single flag set and data block apply to
  // every key: three keys give "a: 3".
  text += "\t\tKeyAttrRefCount: *1 {\n\t\t\ta: " + std::to_string(times.size()) + "\n\t\t}\n";
  return text + "\t}\n";
}

std::string AnimLayer(int64_t id) {
  return "\tAnimationLayer: " + std::to_string(id) + ", \"AnimLayer::BaseLayer\", \"\" {\n\t}\n";
}

namespace {

// The process's folder for written files, removed at exit.
struct TempFolder {
  // The process id in the name keeps concurrently running test processes out of each other's
  // folders.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fbximport_tests_" + std::to_string(getpid()));
  TempFolder() { std::filesystem::create_directories(path); }
  ~TempFolder() {
    // The error_code overload keeps removal failures from throwing during static destruction at
    // exit.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

std::string WriteTempFile(const std::string& name, const std::string& text) {
  // A function-local static is created on the first call, and its destructor removes the folder
  // and every file written into it at program exit.
  static TempFolder folder;
  const std::filesystem::path path = folder.path / name;
  // Binary mode writes "\n" untranslated. The temporary stream flushes and closes at the end of
  // the statement, and a failed write is not reported.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

namespace {

// `points` control points on the unit circle, after a centre point when
// `centre` is set.
std::vector<double> Circle(int points, bool centre) {
  // The result holds 3 × (points + 1 if centre) numbers, with point k at angle 2πk/points and z =
  // 0.
  std::vector<double> xyz;
  if (centre) xyz.insert(xyz.end(), {0, 0, 0});
  for (int k = 0; k < points; ++k) {
    const double a = 6.283185307179586 * k / points;
    xyz.insert(xyz.end(), {std::cos(a), std::sin(a), 0});
  }
  return xyz;
}

std::string MeshFile(const std::vector<double>& points, const std::vector<double>& polygons) {
  FbxText text;
  text.Object(Model(1, "disc", "Mesh"));
  text.Object(Geometry(100, "g", points, polygons));
  // Model 1 hangs from the root 0, and geometry 100 hangs from model 1.
  text.Connect(1, 0).Connect(100, 1);
  return text.Text();
}

}  // namespace

std::string DiscFile(int triangles) {
  std::vector<double> polygons;
  // Triangle k runs centre 0, rim point 1 + k, then the next rim point, negated as -(n + 1) to
  // close it. With 4 triangles, k = 3 gives {0, 4, -2}, which wraps back to rim point 1.
  for (int k = 0; k < triangles; ++k) polygons.insert(polygons.end(), {0, 1.0 + k, -(1.0 + (k + 1) % triangles) - 1});
  return MeshFile(Circle(triangles, true), polygons);
}

std::string PolygonFile(int corners) {
  std::vector<double> polygons;
  // Corners 0 to corners − 2 are written plain, and the last is written as -corners, which is
  // -((corners − 1) + 1). Four corners give {0, 1, 2, -4}.
  for (int k = 0; k + 1 < corners; ++k) polygons.push_back(k);
  polygons.push_back(-static_cast<double>(corners));
  return MeshFile(Circle(corners, false), polygons);
}

}  // namespace fbxtest
