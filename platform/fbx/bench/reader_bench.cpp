// The reader's own costs, on files generated here: ASCII parsing speed
// (MB of text a second), the fixed cost of a small file (manager,
// templates, class defaults, object graph, evaluation set-up), and the
// triangulation of a quad mesh against the read itself. Not a test; run
// by hand:
//   fbx_reader_bench [--benchmark_filter=...]
// The same source builds against an older reader, so two binaries run back
// to back compare old and new.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fbx/fbx.h"
#include "platform/fbx/tests/binary_writer.h"

namespace {

// Formats one piece of text into a 512-byte stack buffer, then appends as many characters as
// snprintf reports. Callers keep each piece short, such as one number triple or one property line.
void Append(std::string& out, const char* format, auto... args) {
  char line[512];
  int n = std::snprintf(line, sizeof(line), format, args...);
  out.append(line, static_cast<size_t>(n));
}

// A property template of `count` properties, shaped as SDK files write
// them (a few dozen per class).
void Template(std::string& out, const char* type, const char* class_name, int count) {
  // Opens the ObjectType block; its Properties70 list is filled by the loop below and closed at
  // the end of this function.
  Append(out, "\tObjectType: \"%s\" {\n\t\tCount: 1\n\t\tPropertyTemplate: \"%s\" {\n\t\t\tProperties70:  {\n", type,
         class_name);
  // Six property kinds used in turn: type name, then the data-type column, which is empty for
  // bool, enum and KString.
  static const char* const kKinds[][3] = {{"double", "Number", ""}, {"Vector3D", "Vector", ""},
                                           {"bool", "", ""},         {"enum", "", ""},
                                           {"ColorRGB", "Color", ""}, {"KString", "", ""}};
  for (int i = 0; i < count; ++i) {
    // The kind and the value written by the switch below both come from i % 6, so each value
    // matches its declared type. For example, i = 7 gives Vector3D and the value ",0,0,7".
    const char* const* kind = kKinds[i % 6];
    Append(out, "\t\t\t\tP: \"%sProperty%d\", \"%s\", \"%s\", \"%s\"", class_name, i, kind[0], kind[1], kind[2]);
    switch (i % 6) {
      case 0: Append(out, ",%g\n", i * 0.25); break;
      case 1: Append(out, ",0,0,%d\n", i); break;
      case 2: Append(out, ",%d\n", i & 1); break;
      case 3: Append(out, ",%d\n", i % 3); break;
      case 4: Append(out, ",0.8,0.8,0.8\n"); break;
      // KString properties get an empty string as their value.
      default: Append(out, ", \"\"\n"); break;
    }
  }
  out += "\t\t\t}\n\t\t}\n\t}\n";
}

// An FBX 7.4 scene as ASCII text: `nodes` nodes in a chain of fours, one
// mesh of `side` x `side` quads with normals and UVs, a material per four
// nodes, and `curves` animated nodes with three curves of 30 keys each.
std::string SceneText(int nodes, int side, int curves) {
  std::string t;
  t += "; FBX 7.4.0 project file\n; generated for the reader benchmark\n";
  t += "FBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n\tCreator: \"bench\"\n}\n";
  t += "GlobalSettings:  {\n\tVersion: 1000\n\tProperties70:  {\n";
  // Twenty integer settings, so GlobalSettings has some content to parse.
  for (int i = 0; i < 20; ++i) Append(t, "\t\tP: \"Setting%d\", \"int\", \"Integer\", \"\",%d\n", i, i);
  t += "\t}\n}\n";
  t += "Definitions:  {\n\tVersion: 100\n";
  // The template sizes differ by class (70 properties for nodes, 1 for curve nodes), so the reader
  // parses templates of several lengths.
  Template(t, "Model", "FbxNode", 70);
  Template(t, "Geometry", "FbxMesh", 20);
  Template(t, "Material", "FbxSurfacePhong", 35);
  Template(t, "AnimationStack", "FbxAnimStack", 6);
  Template(t, "AnimationLayer", "FbxAnimLayer", 8);
  Template(t, "AnimationCurveNode", "FbxAnimCurveNode", 1);
  t += "}\nObjects:  {\n";
  // The mesh.
  int n = side + 1;
  // The "*N" count is the number of scalars, not points. With n = side + 1 points on a side, side
  // = 2 gives 9 points and 27 values.
  Append(t, "\tGeometry: 9000, \"Geometry::grid\", \"Mesh\" {\n\t\tVertices: *%d {\n\t\t\ta: ", n * n * 3);
  // x comes from the column and z from the row. y cycles through (i * 7) % 11 so the heights are
  // not all equal, and each coordinate has nine significant digits to give the number parser real
  // work.
  for (int i = 0; i < n * n; ++i)
    Append(t, "%s%.9g,%.9g,%.9g", i ? "," : "", (i % n) * 0.173205081, ((i * 7) % 11) * 0.0123456789,
           (i / n) * -0.271828183);
  Append(t, "\n\t\t}\n\t\tPolygonVertexIndex: *%d {\n\t\t\ta: ", side * side * 4);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      int a = y * n + x;
      // Each quad's corners are a, a+1, a+n+1 and a+n, with the last one written as -(a+n)-1 to
      // end the polygon. For side 2, n 3, the first quad is 0,1,4,-4. Writing x + y as the
      // condition puts a comma before every quad except the first.
      Append(t, "%s%d,%d,%d,%d", x + y ? "," : "", a, a + 1, a + n + 1, -(a + n) - 1);
    }
  // Four polygon-vertex normals per quad, each with three scalars, gives side * side * 12 values.
  Append(t,
         "\n\t\t}\n\t\tGeometryVersion: 124\n\t\tLayerElementNormal: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"\"\n"
         "\t\t\tMappingInformationType: \"ByPolygonVertex\"\n\t\t\tReferenceInformationType: \"Direct\"\n"
         "\t\t\tNormals: *%d {\n\t\t\t\ta: ",
         side * side * 12);
  // One normal per polygon vertex, matching ByPolygonVertex/Direct. The small i % 5 and i % 3
  // terms make the normals differ from each other.
  for (int i = 0; i < side * side * 4; ++i)
    Append(t, "%s%.15g,%.15g,%.15g", i ? "," : "", 0.0338834524154663 * (i % 5), 0.99942570924759, -0.0012 * (i % 3));
  Append(t,
         "\n\t\t\t}\n\t\t}\n\t\tLayerElementUV: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"map1\"\n"
         "\t\t\tMappingInformationType: \"ByPolygonVertex\"\n\t\t\tReferenceInformationType: \"IndexToDirect\"\n"
         "\t\t\tUV: *%d {\n\t\t\t\ta: ",
         n * n * 2);
  // One UV per grid point, spread over [0,1] on both axes.
  for (int i = 0; i < n * n; ++i) Append(t, "%s%.9g,%.9g", i ? "," : "", (i % n) / double(side), (i / n) / double(side));
  Append(t, "\n\t\t\t}\n\t\t\tUVIndex: *%d {\n\t\t\t\ta: ", side * side * 4);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      int a = y * n + x;
      // UVIndex gives the same corner order as the polygons, but the last corner is not negated
      // because these indices point straight into the UV array.
      Append(t, "%s%d,%d,%d,%d", x + y ? "," : "", a, a + 1, a + n + 1, a + n);
    }
  t += "\n\t\t\t}\n\t\t}\n\t\tLayerElementMaterial: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"\"\n"
       "\t\t\tMappingInformationType: \"AllSame\"\n\t\t\tReferenceInformationType: \"IndexToDirect\"\n"
       "\t\t\tMaterials: *1 {\n\t\t\t\ta: 0\n\t\t\t}\n\t\t}\n"
       "\t\tLayer: 0 {\n\t\t\tVersion: 100\n"
       "\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementNormal\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n"
       "\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementMaterial\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n"
       "\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementUV\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n\t\t}\n\t}\n";
  // Model ids start at 1000. Node 0 is the mesh node that the geometry attaches to, and the other
  // nodes are LimbNodes.
  for (int i = 0; i < nodes; ++i) {
    Append(t, "\tModel: %d, \"Model::node%d\", \"%s\" {\n\t\tVersion: 232\n\t\tProperties70:  {\n", 1000 + i, i,
           i == 0 ? "Mesh" : "LimbNode");
    // Translation and rotation vary with i so that evaluating the global transform gives values
    // that are not all the same.
    Append(t, "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",%d,%g,0\n", i % 4, i * 0.5);
    Append(t, "\t\t\tP: \"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\",%d,0,%d\n", i * 3 % 90, i * 7 % 45);
    t += "\t\t\tP: \"RotationActive\", \"bool\", \"\", \"\",1\n\t\t\tP: \"InheritType\", \"enum\", \"\", \"\",1\n"
         "\t\t\tP: \"ScalingMax\", \"Vector3D\", \"Vector\", \"\",0,0,0\n"
         "\t\t\tP: \"DefaultAttributeIndex\", \"int\", \"Integer\", \"\",0\n";
    t += "\t\t}\n\t\tShading: T\n\t\tCulling: \"CullingOff\"\n\t}\n";
  }
  // (nodes + 3) / 4 rounds up to one material per chain of four: 3 nodes give 1 material, and 200
  // nodes give 50.
  for (int i = 0; i < (nodes + 3) / 4; ++i)
    Append(t,
           "\tMaterial: %d, \"Material::m%d\", \"\" {\n\t\tVersion: 102\n\t\tShadingModel: \"phong\"\n"
           "\t\tMultiLayer: 0\n\t\tProperties70:  {\n"
           "\t\t\tP: \"DiffuseColor\", \"Color\", \"\", \"A\",0.%d,0.5,0.5\n"
           "\t\t\tP: \"SpecularColor\", \"Color\", \"\", \"A\",0.2,0.2,0.2\n"
           "\t\t\tP: \"ShininessExponent\", \"Number\", \"\", \"A\",20\n\t\t}\n\t}\n",
           2000 + i, i, i % 10);
  // One stack with one layer; the curve nodes below are connected to this layer.
  t += "\tAnimationStack: 3000, \"AnimStack::Take 001\", \"\" {\n\t\tProperties70:  {\n"
       "\t\t\tP: \"LocalStop\", \"KTime\", \"Time\", \"\",46186158000\n"
       "\t\t\tP: \"ReferenceStop\", \"KTime\", \"Time\", \"\",46186158000\n\t\t}\n\t}\n"
       "\tAnimationLayer: 3001, \"AnimLayer::BaseLayer\", \"\" {\n\t}\n";
  // Each animated rotation takes a block of four ids: 4000 + 4c for the curve node, then +1, +2
  // and +3 for its X, Y and Z curves.
  for (int c = 0; c < curves; ++c) {
    Append(t,
           "\tAnimationCurveNode: %d, \"AnimCurveNode::R\", \"\" {\n\t\tProperties70:  {\n"
           "\t\t\tP: \"d|X\", \"Number\", \"\", \"A\",0\n\t\t\tP: \"d|Y\", \"Number\", \"\", \"A\",0\n"
           "\t\t\tP: \"d|Z\", \"Number\", \"\", \"A\",0\n\t\t}\n\t}\n",
           4000 + c * 4);
    for (int axis = 1; axis <= 3; ++axis) {
      Append(t, "\tAnimationCurve: %d, \"AnimCurve::\", \"\" {\n\t\tDefault: 0\n\t\tKeyVer: 4008\n\t\tKeyTime: *30 {\n\t\t\ta: ",
             4000 + c * 4 + axis);
      for (int k = 0; k < 30; ++k) Append(t, "%s%lld", k ? "," : "", k * 1539538600LL);
      t += "\n\t\t}\n\t\tKeyValueFloat: *30 {\n\t\t\ta: ";
      // The key values grow with the axis, so the three curves differ.
      for (int k = 0; k < 30; ++k) Append(t, "%s%.7g", k ? "," : "", k * 1.2345 * axis);
      t += "\n\t\t}\n\t\tKeyAttrFlags: *1 {\n\t\t\ta: 24840\n\t\t}\n"
           "\t\tKeyAttrDataFloat: *4 {\n\t\t\ta: 0,0,218434821,0\n\t\t}\n"
           "\t\tKeyAttrRefCount: *1 {\n\t\t\ta: 30\n\t\t}\n\t}\n";
    }
  }
  t += "}\nConnections:  {\n";
  // Node i is parented to node i - 1 unless i % 4 == 0, in which case it is parented to the root
  // (id 0). This builds chains of four: with 5 nodes, 1000 to 1003 form one chain and 1004 starts
  // another.
  for (int i = 0; i < nodes; ++i) Append(t, "\tC: \"OO\",%d,%d\n", 1000 + i, i % 4 == 0 ? 0 : 1000 + i - 1);
  // The geometry connects to node 1000, the only node written as a Mesh.
  t += "\tC: \"OO\",9000,1000\n";
  // Material i connects to the first node of chain i, node 1000 + 4i.
  for (int i = 0; i < (nodes + 3) / 4; ++i) Append(t, "\tC: \"OO\",%d,%d\n", 2000 + i, 1000 + i * 4);
  t += "\tC: \"OO\",3001,3000\n";
  for (int c = 0; c < curves; ++c) {
    Append(t, "\tC: \"OO\",%d,3001\n", 4000 + c * 4);
    // Curve node c drives Lcl Rotation of node c % nodes, so when there are more curves than
    // nodes, they wrap round to the first nodes again.
    Append(t, "\tC: \"OP\",%d,%d, \"Lcl Rotation\"\n", 4000 + c * 4, 1000 + c % nodes);
    for (int axis = 1; axis <= 3; ++axis)
      Append(t, "\tC: \"OP\",%d,%d, \"d|%c\"\n", 4000 + c * 4 + axis, 4000 + c * 4, 'X' + axis - 1);
  }
  t += "}\n";
  return t;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Parses the text into records and writes them back as a binary file of the given version, so the
// ASCII and binary files hold the same scene.
std::vector<uint8_t> Binary(const std::string& text, uint32_t version) {
  fbx::Document doc = fbx::ParseDocument(Bytes(text));
  return fbx::testing::WriteBinary(doc.root, {version, true});
}

// Follows the import's sequence: manager, IO settings, importer reading from memory, scene, then
// an optional triangulation and the rest-pose evaluation. Each call creates everything anew, so
// the fixed cost is counted every time.
bool Load(const std::vector<uint8_t>& bytes, bool triangulate) {
  fbx::Manager* manager = fbx::Manager::Create();
  manager->SetIOSettings(fbx::IOSettings::Create(manager, "IOSRoot"));
  fbx::Importer* importer = fbx::Importer::Create(manager, "");
  bool ok = importer->InitializeFromMemory(bytes.data(), bytes.size(), manager->GetIOSettings());
  if (ok) {
    fbx::Scene* scene = fbx::Scene::Create(manager, "originalScene");
    ok = importer->Import(scene);
    // The importer is released right after Import, before triangulation, so the timed
    // triangulation runs without it.
    importer->Destroy();
    if (triangulate) fbx::GeometryConverter(manager).Triangulate(scene, true, false);
    // What the import asks first: the rest pose of every node.
    double sink = 0;
    // Adding one matrix entry into sink, which is passed to DoNotOptimize, keeps the compiler from
    // discarding the evaluations.
    for (int i = 0; i < scene->GetNodeCount(); ++i) sink += scene->GetNode(i)->EvaluateGlobalTransform().Get(3, 0);
    benchmark::DoNotOptimize(sink);
  }
  manager->Destroy();
  return ok;
}

// ASCII text parsed into the record tree: about 30 MB, mostly numbers.
void BM_AsciiParse(benchmark::State& state) {
  // Built once, outside the timed loop: 200 nodes, a 420 x 420 quad grid and 50 curve nodes.
  static const std::vector<uint8_t> text = Bytes(SceneText(200, 420, 50));
  for (auto _ : state) {
    fbx::Document doc = fbx::ParseDocument(text);
    if (doc.error) state.SkipWithError(doc.error.message.c_str());
    benchmark::DoNotOptimize(doc.root.children.size());
  }
  // Bytes processed over iterations gives the throughput that the benchmark reports as bytes per
  // second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["text_MB"] = text.size() / 1048576.0;
}

// Files of 2 to 200 KB, ASCII and binary, loaded whole as the import does
// (manager, settings, importer, scene, rest pose of every node).
struct SmallFiles {
  std::vector<std::vector<uint8_t>> files;
  size_t bytes = 0;
  // Seven shapes, each written as ASCII, as binary 7400 and as binary 7500 (13-byte and 25-byte
  // record headers), gives 21 files.
  SmallFiles() {
    // Most small files are a few nodes with a little mesh and animation.
    const int kShapes[][3] = {{1, 1, 0}, {3, 2, 1}, {8, 3, 3}, {15, 4, 5}, {30, 6, 10}, {60, 8, 20}, {120, 12, 40}};
    for (const auto& shape : kShapes) {
      std::string text = SceneText(shape[0], shape[1], shape[2]);
      files.push_back(Bytes(text));
      files.push_back(Binary(text, 7400));
      files.push_back(Binary(text, 7500));
    }
    // The combined size of all the files, reported as set_KB.
    for (const auto& f : files) bytes += f.size();
  }
};

void BM_SmallFiles(benchmark::State& state) {
  // Static, so the files are generated once on first use and not on every run.
  static const SmallFiles set;
  for (auto _ : state)
    for (const auto& file : set.files)
      if (!Load(file, false)) state.SkipWithError("load failed");
  state.counters["files"] = static_cast<double>(set.files.size());
  // The value is the number of files, and an inverted iteration-invariant rate turns it into
  // elapsed time divided by (files times iterations), which is the seconds per file.
  state.counters["seconds_per_file"] = benchmark::Counter(static_cast<double>(set.files.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.counters["set_KB"] = set.bytes / 1024.0;
}

// The parse alone of the same files: the part of their cost before the
// scene is built.
void BM_SmallFilesParseOnly(benchmark::State& state) {
  // A separate static, so this benchmark builds the same files again the first time it runs.
  static const SmallFiles set;
  for (auto _ : state)
    for (const auto& file : set.files) benchmark::DoNotOptimize(fbx::ParseDocument(file).root.children.size());
}

// A binary 7.4 mesh of 300 x 300 quads: the read alone, and the read with
// the triangulation that the import runs on it.
const std::vector<uint8_t>& QuadGrid() {
  // Four nodes, a 300 x 300 grid (90,000 quads) and no animation, written as compressed-or-not
  // binary 7400 through Binary.
  static const std::vector<uint8_t> bytes = Binary(SceneText(4, 300, 0), 7400);
  return bytes;
}

void BM_QuadGridRead(benchmark::State& state) {
  // Built before the loop so the first timed iteration does not pay for generating the file.
  QuadGrid();
  for (auto _ : state)
    if (!Load(QuadGrid(), false)) state.SkipWithError("load failed");
}

void BM_QuadGridReadAndTriangulate(benchmark::State& state) {
  // Same warm-up as the read-only benchmark, so the only difference between the two timings is the
  // triangulation.
  QuadGrid();
  for (auto _ : state)
    if (!Load(QuadGrid(), true)) state.SkipWithError("load failed");
}

// Results are reported in milliseconds, because even the smallest set takes several.
BENCHMARK(BM_AsciiParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallFilesParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadGridRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadGridReadAndTriangulate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
