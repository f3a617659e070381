/*
 * Writes the FBX files the benchmarks import. Binary FBX 7.4 files come from a tree of Record
 * values whose encoded properties are appended by chained calls; Write then serializes the tree
 * depth first and fills each record's header in once its end is known. WriteGridModel and
 * WriteMotion give their bones the same ids (1000 + b), names ("bone" + b) and root id 5000, so a
 * grid model and a binary motion file pair up. The other writers produce text files through
 * fbxtest::FbxText. Each writer builds the whole file in memory before one stream write.
 */
#include "fbximport/bench/generated_files.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include <zlib.h>

#include "fbximport/tests/fbx_text.h"

namespace fbxbench {
namespace {

// A binary FBX 7.4 record: 32-bit end offset, property count, property
// bytes, name; properties; children and a 13-byte null record.
struct Record {
  std::string name;
  std::string properties;  // encoded
  // Write stores this count in the header, so every appended property must add exactly one.
  int propertyCount = 0;
  std::vector<Record> children;

  // Appends the type code and then the value's raw host bytes, which match the format's
  // little-endian layout on a little-endian machine.
  template <class T>
  void Put(char type, T value) {
    properties += type;
    properties.append(reinterpret_cast<const char*>(&value), sizeof value);
    ++propertyCount;
  }
  Record& Long(int64_t v) { Put('L', v); return *this; }
  Record& Int(int32_t v) { Put('I', v); return *this; }
  Record& Double(double v) { Put('D', v); return *this; }
  // A 32-bit length then the bytes with no terminator; std::string keeps embedded zero bytes, so
  // the two-part names callers pass survive intact.
  Record& String(const std::string& s) {
    properties += 'S';
    const uint32_t n = static_cast<uint32_t>(s.size());
    properties.append(reinterpret_cast<const char*>(&n), 4);
    properties += s;
    ++propertyCount;
    return *this;
  }
  // With `deflate`, arrays beyond a few dozen values are deflated, as the
  // common writers store them.
  template <class T>
  Record& Array(char type, const std::vector<T>& values, bool deflate) {
    // The header holds the value count (not bytes), the encoding (1 deflated, 0 raw) and the
    // stored byte length.
    const auto* raw = reinterpret_cast<const Bytef*>(values.data());
    const uLong rawSize = static_cast<uLong>(values.size() * sizeof(T));
    std::string packed(compressBound(rawSize), '\0');
    uLongf packedSize = static_cast<uLongf>(packed.size());
    // Only payloads over 128 bytes are deflated: an identity matrix of 16 doubles (128 bytes)
    // stays raw, while 17 doubles (136 bytes) would be compressed; if compress2 fails the raw
    // bytes are stored instead.
    const bool deflated = deflate && rawSize > 128 && compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw, rawSize,
                                                     Z_BEST_SPEED) == Z_OK;
    if (deflated) {
      packed.resize(packedSize);
    } else {
      packed.assign(reinterpret_cast<const char*>(raw), rawSize);
    }
    properties += type;
    const uint32_t header[3] = {static_cast<uint32_t>(values.size()), deflated ? 1u : 0u,
                                static_cast<uint32_t>(packed.size())};
    properties.append(reinterpret_cast<const char*>(header), sizeof header);
    properties += packed;
    ++propertyCount;
    return *this;
  }
  // The returned reference points into `children`, so it must be used before another child is
  // added to the same parent, which may reallocate the vector.
  Record& Child(Record child) {
    children.push_back(std::move(child));
    return children.back();
  }
};

Record Named(const std::string& name) {
  Record r;
  r.name = name;
  return r;
}

// Leaves 13 bytes for the header: end offset, property count, property byte length and one byte of
// name length, so names must stay under 256 bytes.
void Write(std::string& out, const Record& record) {
  const size_t start = out.size();
  out.append(13, '\0');
  out += record.name;
  out += record.properties;
  if (!record.children.empty()) {
    for (const Record& child : record.children) Write(out, child);
    // The null record that closes a child list is written only when children exist.
    out.append(13, '\0');
  }
  // The end offset is `out.size()` of the whole file string, so it is absolute, as the format
  // needs, and the file must stay under 4 GiB. Example: "Version" with one Int is 13 + 7 + 5 = 25
  // bytes, header {start + 25, 1, 5}.
  const uint32_t header[3] = {static_cast<uint32_t>(out.size()), static_cast<uint32_t>(record.propertyCount),
                              static_cast<uint32_t>(record.properties.size())};
  std::memcpy(&out[start], header, 12);
  out[start + 12] = static_cast<char>(record.name.size());
}

// An object record with its Version child, as every writer gives one: some
// readers take an object without children for a damaged one.
Record Versioned(Record object, int version) {
  object.Child(Named("Version").Int(version));
  return object;
}

// An object-to-object link; parent 0 is the scene root.
Record Connection(int64_t child, int64_t parent) { return Named("C").String("OO").Long(child).Long(parent); }

// A binary FBX 7.4 file of the header, `objects` and `connections`.
void WriteFile(const std::string& path, const Record& objects, const Record& connections) {
  // The length argument keeps the embedded zero bytes of the 23-byte signature; the 32-bit version
  // follows.
  std::string out("Kaydara FBX Binary  \0\x1a\0", 23);
  const uint32_t version = 7400;
  out.append(reinterpret_cast<const char*>(&version), 4);
  Record header = Named("FBXHeaderExtension");
  header.Child(Named("FBXVersion").Int(7400));
  Write(out, header);
  Write(out, objects);
  Write(out, connections);
  // Ends the top-level record list.
  out.append(13, '\0');
  std::ofstream(path, std::ios::binary) << out;
}

}  // namespace

std::string WriteGridModel(const std::string& path, int columns, int rows, int bones, bool deflate,
                           const GridMaterials& materials) {
  // A grid of columns × rows quads over (columns + 1) × (rows + 1) points: 2 × 2 gives 9 points, 4
  // quads and 16 polygon vertex indices.
  const int pointColumns = columns + 1;
  const int points = pointColumns * (rows + 1);
  std::vector<double> vertices;
  std::vector<double> uv;
  vertices.reserve(size_t(points) * 3);
  for (int y = 0; y <= rows; ++y) {
    for (int x = 0; x <= columns; ++x) {
      vertices.insert(vertices.end(), {double(x), double(y), std::sin(x * 0.1) * std::cos(y * 0.1)});
      uv.insert(uv.end(), {double(x) / columns, double(y) / rows});
    }
  }
  std::vector<int32_t> polygons, uvIndex;
  polygons.reserve(size_t(columns) * rows * 4);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const int p = y * pointColumns + x;
      const int corners[4] = {p, p + 1, p + pointColumns + 1, p + pointColumns};
      for (int c = 0; c < 4; ++c) {
        // The last corner of each quad is stored bitwise inverted (corner 4 becomes -5), which
        // marks the polygon's end.
        polygons.push_back(c == 3 ? ~corners[c] : corners[c]);
        // UVs are indexed by point, so each polygon vertex takes its point's UV.
        uvIndex.push_back(corners[c]);
      }
    }
  }

  Record objects = Named("Objects");
  Record& geometry = objects.Child(Named("Geometry").Long(100).String(std::string("grid\0\1Geometry", 14)).String("Mesh"));
  geometry.Child(Named("Vertices").Array('d', vertices, deflate));
  geometry.Child(Named("PolygonVertexIndex").Array('i', polygons, deflate));
  Record& uvElement = geometry.Child(Named("LayerElementUV").Int(0));
  uvElement.Child(Named("MappingInformationType").String("ByPolygonVertex"));
  uvElement.Child(Named("ReferenceInformationType").String("IndexToDirect"));
  uvElement.Child(Named("UV").Array('d', uv, deflate));
  uvElement.Child(Named("UVIndex").Array('i', uvIndex, deflate));
  Record& materialElement = geometry.Child(Named("LayerElementMaterial").Int(0));
  std::vector<int32_t> polygonMaterials{0};
  // With one material a single 0 and AllSame; with more, one entry per polygon, all 0 unless
  // `cycle`, then p modulo the count (3 materials: 0, 1, 2, 0, ...).
  if (materials.count > 1) {
    polygonMaterials.assign(size_t(columns) * rows, 0);
    if (materials.cycle) {
      for (size_t p = 0; p < polygonMaterials.size(); ++p) polygonMaterials[p] = int32_t(p % size_t(materials.count));
    }
  }
  materialElement.Child(Named("MappingInformationType").String(materials.count > 1 ? "ByPolygon" : "AllSame"));
  materialElement.Child(Named("ReferenceInformationType").String("IndexToDirect"));
  materialElement.Child(Named("Materials").Array('i', polygonMaterials, deflate));
  // The Layer ties the UV and material elements of index 0 to the geometry.
  Record& layer = geometry.Child(Named("Layer").Int(0));
  layer.Child(Named("LayerElement")).Child(Named("Type").String("LayerElementUV"));
  layer.children.back().Child(Named("TypedIndex").Int(0));
  layer.Child(Named("LayerElement")).Child(Named("Type").String("LayerElementMaterial"));
  layer.children.back().Child(Named("TypedIndex").Int(0));

  objects.Child(Versioned(Named("Model").Long(1).String(std::string("grid\0\1Model", 11)).String("Mesh"), 232));
  objects.Child(Versioned(Named("Deformer").Long(200).String(std::string("skin\0\1Deformer", 14)).String("Skin"), 101));
  Record connections = Named("Connections");
  // Mesh model 1 under the root, geometry 100 under the model, skin 200 under the geometry.
  for (Record c : {Connection(1, 0), Connection(100, 1), Connection(200, 100)}) connections.Child(c);
  for (int m = 0; m < materials.count; ++m) {
    // The first material keeps id 10 and the others take 10000000 + m; every material hangs on
    // model 1.
    const int64_t id = m == 0 ? 10 : 10000000 + m;
    const std::string name = m == 0 ? "surface" : "surface" + std::to_string(m);
    objects.Child(Named("Material").Long(id).String(name + std::string("\0\1Material", 10)).String(""))
        .Child(Named("ShadingModel").String("lambert"));
    connections.Child(Connection(id, 1));
    if (materials.texture.empty()) continue;
    Record& texture = objects.Child(
        Named("Texture").Long(20000000 + m).String(name + std::string("\0\1Texture", 9)).String(""));
    texture.Child(Named("FileName").String(materials.texture));
    texture.Child(Named("RelativeFilename").String(materials.texture));
    // An object-to-property link from the texture to the material's DiffuseColor.
    connections.Child(Named("C").String("OP").Long(20000000 + m).Long(id).String("DiffuseColor"));
  }

  const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Point p is weighed by the four bones from p modulo the bone count on.
  const int influences = bones < 4 ? bones : 4;
  objects.Child(Versioned(Named("Model").Long(5000).String(std::string("root\0\1Model", 11)).String("Null"), 232));
  connections.Child(Connection(5000, 0));
  // With no bones this loop never runs, so the modulo by `bones` below never sees zero.
  for (int b = 0; b < bones; ++b) {
    std::vector<int32_t> indexes;
    std::vector<double> weights;
    for (int p = 0; p < points; ++p) {
      // k is (b - p) modulo the bone count made non-negative; with 10 bones, point 8 gets bones 8,
      // 9, 0 and 1 at k = 0..3.
      const int k = ((b - p) % bones + bones) % bones;
      if (k >= influences) continue;
      indexes.push_back(p);
      // Weights take 0.1, 0.3, 0.5 or 0.7; with four influences p + k runs over four consecutive
      // values, so each point's weights sum to 1.6.
      weights.push_back(0.1 + 0.2 * ((p + k) % 4));
    }
    Record& cluster = objects.Child(
        Named("Deformer").Long(2000 + b).String(std::string("c\0\1SubDeformer", 14)).String("Cluster"));
    cluster.Child(Named("Indexes").Array('i', indexes, deflate));
    cluster.Child(Named("Weights").Array('d', weights, deflate));
    cluster.Child(Named("Transform").Array('d', identity, deflate));
    cluster.Child(Named("TransformLink").Array('d', identity, deflate));
    // Bones hang in chains of ten under the root, named and numbered as
    // in the motion files of WriteMotionPair.
    const std::string name = "bone" + std::to_string(b);
    objects.Child(
        Versioned(Named("Model").Long(1000 + b).String(name + std::string("\0\1Model", 7)).String("LimbNode"), 232));
    // Bone 13 hangs under 1012, while bone 20 starts a new chain under 5000.
    const int64_t parent = b % 10 == 0 ? 5000 : 1000 + b - 1;
    for (Record c : {Connection(2000 + b, 200), Connection(1000 + b, parent), Connection(1000 + b, 2000 + b)}) {
      connections.Child(c);
    }
  }

  WriteFile(path, objects, connections);
  return path;
}

void WriteMotion(const std::string& path, const MotionShape& shape) {
  constexpr int64_t kFrame = 769769300;
  // Computed in 64 bits so that long takes cannot overflow int.
  const int64_t stop = int64_t{shape.frames} * kFrame;
  Record objects = Named("Objects");
  Record connections = Named("Connections");
  const auto property = [](const std::string& name, const std::string& type, const std::string& flags) {
    return Named("P").String(name).String(type).String("").String(flags);
  };
  const auto placed = [](int64_t id, const std::string& name, double y) {
    Record object = Named("Model").Long(id).String(name + std::string("\0\1Model", 7)).String("LimbNode");
    Record& properties = object.Child(Named("Properties70"));
    properties.Child(Named("P")
                         .String("Lcl Translation")
                         .String("Lcl Translation")
                         .String("")
                         .String("A")
                         .Double(0)
                         .Double(y)
                         .Double(0));
    // RSrs, as Blender and Maya write it.
    properties.Child(Named("P").String("InheritType").String("enum").String("").String("").Int(1));
    return Versioned(object, 232);
  };

  Record& stack =
      objects.Child(Named("AnimationStack").Long(60).String(std::string("take\0\1AnimStack", 16)).String(""));
  stack.Child(Named("Properties70")).Child(property("LocalStop", "KTime", "Time").Long(stop));
  for (int l = 0; l < shape.layers; ++l) {
    const int64_t layer = 70 + l;
    Record& object =
        objects.Child(Named("AnimationLayer").Long(layer).String(std::string("layer\0\1AnimLayer", 16)).String(""));
    // The first layer, and every layer of a baked file, gets no blend properties.
    if (!shape.baked && l > 0) {
      // Mixed with the layers before it by a weight that changes.
      Record& properties = object.Child(Named("Properties70"));
      properties.Child(property("BlendMode", "enum", "").Int(2));
      properties.Child(property("Weight", "Number", "A").Double(50));
    }
    connections.Child(Connection(layer, 60));
  }

  // The chain above the root, then the bones in chains of ten under it.
  int64_t above = 0;
  // link0 hangs under the scene root, each link under the one before, and the root node under the
  // last link, or under 0 with no chain.
  for (int c = 0; c < shape.chain; ++c) {
    objects.Child(placed(9000000 + c, "link" + std::to_string(c), 1));
    connections.Child(Connection(9000000 + c, above));
    above = 9000000 + c;
  }
  objects.Child(placed(5000, "root", 0));
  connections.Child(Connection(5000, above));

  std::vector<int64_t> times;
  // Baked files key every frame (60 frames give 61 keys); others key four times, at 0, stop/3,
  // 2·stop/3 and stop.
  const int keys = shape.baked ? shape.frames + 1 : 4;
  for (int k = 0; k < keys; ++k) times.push_back(stop * k / (keys - 1));
  // Cubic with user tangents weighted 0.5 and 0.2 on both sides.
  const uint32_t weights = 5000u | (2000u << 16);
  // The two 16-bit weights are bit-copied into a float because KeyAttrDataFloat is a float array.
  float packed;
  std::memcpy(&packed, &weights, 4);
  // One flag word and one data set shared by all keys, as KeyAttrRefCount below gives their count.
  const std::vector<int32_t> flags = {shape.baked ? 0x4 : 0x8 | 0x400 | 0x03000000};
  const std::vector<float> data = {shape.baked ? 0.0f : 30.0f, shape.baked ? 0.0f : -20.0f, shape.baked ? 0.0f : packed,
                                   0};
  int64_t id = 10000000;
  // Curves and curve nodes draw on the same pre-incremented `id`, so every id from 10000001 on is
  // unique.
  const auto curve = [&](int64_t parent, const std::string& axis, double phase, double scale, double offset) {
    std::vector<float> values(times.size());
    for (size_t k = 0; k < times.size(); ++k)
      values[k] = static_cast<float>(offset + scale * std::sin(0.05 * k + phase));
    Record& object =
        objects.Child(Named("AnimationCurve").Long(++id).String(std::string("\0\1AnimCurve", 11)).String(""));
    object.Child(Named("Default").Double(offset));
    object.Child(Named("KeyVer").Int(4008));
    object.Child(Named("KeyTime").Array('l', times, true));
    object.Child(Named("KeyValueFloat").Array('f', values, true));
    object.Child(Named("KeyAttrFlags").Array('i', flags, false));
    object.Child(Named("KeyAttrDataFloat").Array('f', data, false));
    object.Child(Named("KeyAttrRefCount").Array('i', std::vector<int32_t>{static_cast<int32_t>(times.size())}, false));
    connections.Child(Named("C").String("OP").Long(id).Long(parent).String(axis));
  };
  const char* kProperties[3] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
  for (int b = 0; b < shape.bones; ++b) {
    const int64_t bone = 1000 + b;
    // Chain heads sit at y 0 and the others 10 above their parent.
    objects.Child(placed(bone, "bone" + std::to_string(b), b % 10 == 0 ? 0.0 : 10.0));
    connections.Child(Connection(bone, b % 10 == 0 ? 5000 : bone - 1));
    for (int l = 0; l < shape.layers; ++l) {
      for (int slot = 0; slot < 3; ++slot) {
        // Each curve node takes its id before its three curves.
        const int64_t node = ++id;
        Record& object = objects.Child(
            Named("AnimationCurveNode").Long(node).String(std::string("\0\1AnimCurveNode", 15)).String(""));
        Record& properties = object.Child(Named("Properties70"));
        for (const char* axis : {"d|X", "d|Y", "d|Z"}) properties.Child(property(axis, "Number", "A").Double(0));
        connections.Child(Connection(node, 70 + l));
        connections.Child(Named("C").String("OP").Long(node).Long(bone).String(kProperties[slot]));
        for (int axis = 0; axis < 3; ++axis) {
          // Rotation swings 30, translation 2, and scaling 0.2 around an offset of 1.
          const double scale = slot == 1 ? 30.0 : slot == 0 ? 2.0 : 0.2;
          curve(node, axis == 0 ? "d|X" : axis == 1 ? "d|Y" : "d|Z", b + axis + l, scale, slot == 2 ? 1.0 : 0.0);
        }
      }
    }
  }
  // Each blended layer's weight is animated around 50 by 40 through its own curve node.
  if (!shape.baked) {
    for (int l = 1; l < shape.layers; ++l) {
      const int64_t node = ++id;
      Record& object =
          objects.Child(Named("AnimationCurveNode").Long(node).String(std::string("\0\1AnimCurveNode", 15)).String(""));
      object.Child(Named("Properties70")).Child(property("d|Weight", "Number", "A").Double(50));
      connections.Child(Named("C").String("OP").Long(node).Long(70 + l).String("Weight"));
      curve(node, "d|Weight", l, 40.0, 50.0);
    }
  }

  WriteFile(path, objects, connections);
}

void WriteMotionPair(const std::string& modelPath, const std::string& motionPath, int bones, int frames) {
  constexpr int64_t kFrame = 769769300;
  using fbxtest::FbxText;
  // Bone b hangs under bone b - 1 within its chain of ten, chains under the
  // root node 5000.
  auto parentOf = [](int b) -> int64_t { return b % 10 == 0 ? 5000 : 1000 + b - 1; };
  auto bone = [](int b) { return "bone" + std::to_string(b); };
  // Inherit type 1 (RSrs), as Blender and Maya write it.
  auto place = [](int b) {
    return "\"Lcl Translation\", \"Lcl Translation\", \"\", \"A\"," + fbxtest::List({0, b % 10 == 0 ? 0.0 : 10.0, 0}) +
           "\n\t\t\tP: \"InheritType\", \"enum\", \"\", \"\",1";
  };

  FbxText model;
  model.Object(fbxtest::Model(1, "body", "Mesh"));
  model.Object(fbxtest::Geometry(100, "g", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}));
  model.Object(fbxtest::Material(10, "m", "lambert", {})).Object(fbxtest::Skin(200, "skin"));
  model.Object(fbxtest::Model(5000, "root", "Null"));
  model.Connect(1, 0).Connect(100, 1).Connect(10, 1).Connect(200, 100).Connect(5000, 0);
  for (int b = 0; b < bones; ++b) {
    model.Object(fbxtest::Model(1000 + b, bone(b), "LimbNode", {place(b)}));
    // Each bone's cluster weighs one point of the triangle, index b modulo 3, by 1.
    model.Object(fbxtest::Cluster(2000 + b, "c", {double(b % 3)}, {1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 10, 0, 1}));
    model.Connect(1000 + b, parentOf(b)).Connect(2000 + b, 200).Connect(1000 + b, 2000 + b);
  }
  std::ofstream(modelPath, std::ios::binary) << model.Text();

  FbxText motion;
  motion.Object(fbxtest::Model(5000, "root", "Null")).Connect(5000, 0);
  // The motion file repeats the root and bones with the model's ids so its curves reach them.
  motion.Take(60, "take", 0, frames * kFrame).Object(fbxtest::AnimLayer(61)).Connect(61, 60);
  std::vector<int64_t> times(frames + 1);
  for (int f = 0; f <= frames; ++f) times[f] = f * kFrame;
  for (int b = 0; b < bones; ++b) {
    motion.Object(fbxtest::Model(1000 + b, bone(b), "LimbNode", {place(b)})).Connect(1000 + b, parentOf(b));
    // Curve node 3000 + 10b and its curves at node + 1 to node + 3 (the three axes).
    const int64_t node = 3000 + 10 * b;
    motion.Object("\tAnimationCurveNode: " + std::to_string(node) + ", \"AnimCurveNode::R\", \"\" {\n\t}\n");
    motion.Connect(node, 61).Connect(node, 1000 + b, "Lcl Rotation");
    for (int axis = 0; axis < 3; ++axis) {
      std::vector<double> values(frames + 1);
      // One linear key per frame, valued 30 · sin(0.05 f + b + axis).
      for (int f = 0; f <= frames; ++f) values[f] = 30.0 * std::sin(0.05 * f + b + axis);
      motion.Object(fbxtest::LinearCurve(node + 1 + axis, times, values));
      motion.Connect(node + 1 + axis, node, axis == 0 ? "d|X" : axis == 1 ? "d|Y" : "d|Z");
    }
  }
  std::ofstream(motionPath, std::ios::binary) << motion.Text();
}

void WriteMeshesAndTake(const std::string& modelPath, const std::string& motionPath, int meshes, int frames) {
  fbxtest::FbxText model;
  model.Object(fbxtest::Material(10, "m", "lambert", {}));
  for (int m = 0; m < meshes; ++m) {
    // Each mesh takes ids 1000 + 2m and 1000 + 2m + 1 for its geometry, and all meshes share
    // material 10.
    const int64_t node = 1000 + 2 * m, geometry = node + 1;
    model.Object(fbxtest::Model(node, "mesh" + std::to_string(m), "Mesh"));
    model.Object(fbxtest::Geometry(geometry, "g", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, -3}));
    model.Connect(node, 0).Connect(geometry, node).Connect(10, node);
  }
  std::ofstream(modelPath, std::ios::binary) << model.Text();
  fbxtest::FbxText motion;
  // A take of `frames` frames with no layer or curves.
  motion.Take(60, "take", 0, int64_t{frames} * 769769300);
  std::ofstream(motionPath, std::ios::binary) << motion.Text();
}

std::string WriteDiscModel(const std::string& path, int triangles) {
  // Returns the path so a call can feed an import directly.
  std::ofstream(path, std::ios::binary) << fbxtest::DiscFile(triangles);
  return path;
}

std::string WritePolygonModel(const std::string& path, int corners) {
  std::ofstream(path, std::ios::binary) << fbxtest::PolygonFile(corners);
  return path;
}

}  // namespace fbxbench
