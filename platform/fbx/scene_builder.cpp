#include "platform/fbx/scene_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/fbx/class_defaults.h"
#include "platform/fbx/fbx5_layout.h"

namespace fbx {
namespace {

// "Class::Name" (ASCII) or "Name\0\1Class" (binary) split into its parts.
void SplitName(std::string_view full, std::string& class_name, std::string& name) {
  size_t sep = full.find(std::string_view("\0\1", 2));
  if (sep != std::string_view::npos) {
    name = full.substr(0, sep);
    class_name = full.substr(sep + 2);
    return;
  }
  size_t colons = full.find("::");
  if (colons != std::string_view::npos) {
    class_name = full.substr(0, colons);
    name = full.substr(colons + 2);
    return;
  }
  class_name.clear();
  name = full;
}

// The 6.x identity of an object: "Class::Name" whichever way it was written.
std::string LegacyKey(std::string_view full) {
  std::string class_name, name;
  SplitName(full, class_name, name);
  return class_name + "::" + name;
}

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// FBX 7.7 files may count time in 1/141,120,000 s; everything here is in
// the SDK's 1/46,186,158,000 s.
struct TimeScale {
  bool convert = false;
  int64_t operator()(int64_t t) const {
    if (!convert) return t;
    __int128 scaled = static_cast<__int128>(t) * Time::kUnitsPerSecond;
    __int128 q = scaled / 141120000;
    if (q > INT64_MAX) return INT64_MAX;
    if (q < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(q);
  }
};

TimeScale ReadTimeScale(const Document& doc) {
  TimeScale scale;
  const Record* header = doc.root.Find("FBXHeaderExtension");
  if (!header) return scale;
  const Record* header_version = header->Find("FBXHeaderVersion");
  const Record* flags = header->Find("OtherFlags");
  const Record* tc = flags ? flags->Find("TCDefinition") : nullptr;
  if (tc && header_version && header_version->GetInt(0) >= 1004) scale.convert = tc->GetInt(0, 127) != 127;
  return scale;
}

bool IsTimeType(std::string_view type) { return type == "KTime" || type == "Time"; }

// One "P" (7.x) or "Property" (6.x) record.
PropertyData ReadProperty(const Record& record, bool legacy, const TimeScale& scale) {
  PropertyData p;
  p.name = record.GetString(0);
  p.type = record.GetString(1);
  size_t first_value = legacy ? 3 : 4;
  p.flags = record.GetString(legacy ? 2 : 3);
  bool have_integer = false;
  size_t numbers = 0;
  for (size_t i = first_value; i < record.values.size(); ++i)
    numbers += !record.IsString(i) && record.values[i].type != ValueType::kArray;
  p.numbers.reserve(numbers);
  for (size_t i = first_value; i < record.values.size(); ++i) {
    if (record.IsString(i)) {
      if (p.text.empty()) p.text = record.GetString(i);
      continue;
    }
    if (record.values[i].type == ValueType::kArray) continue;
    p.numbers.push_back(record.GetDouble(i));
    if (!have_integer) {
      p.integer = record.GetInt(i);
      have_integer = true;
    }
  }
  if (IsTimeType(p.type)) {
    p.integer = scale(p.integer);
    if (!p.numbers.empty()) p.numbers[0] = static_cast<double>(p.integer);
  }
  return p;
}

// A property listed twice in one block takes the value listed last, at the
// place of the first. Duplicates are rare: one sort of the block's names
// finds them without a table of its own.
// True when no two names of the block can be equal: their hashes, sorted
// on the stack, differ. Blocks too long for the stack say maybe.
bool NamesSurelyDistinct(const PropertyTable& out, size_t block_start) {
  constexpr size_t kMost = 256;
  size_t count = out.size() - block_start;
  if (count > kMost) return false;
  size_t hashes[kMost];
  for (size_t i = 0; i < count; ++i) hashes[i] = std::hash<std::string_view>()(out[block_start + i].name);
  std::sort(hashes, hashes + count);
  return std::adjacent_find(hashes, hashes + count) == hashes + count;
}

void KeepLastOfEqualNames(PropertyTable& out, size_t block_start) {
  size_t count = out.size() - block_start;
  if (count < 2 || NamesSurelyDistinct(out, block_start)) return;
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(block_start + i);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return out[a].name < out[b].name; });
  std::vector<bool> dropped;
  for (size_t i = 0; i + 1 < count; ++i) {
    if (out[order[i]].name != out[order[i + 1]].name) continue;
    // A run of equal names, in file order: the first place, the last value.
    size_t last = i + 1;
    while (last + 1 < count && out[order[last + 1]].name == out[order[i]].name) ++last;
    if (dropped.empty()) dropped.assign(out.size(), false);
    out[order[i]] = std::move(out[order[last]]);
    for (size_t k = i + 1; k <= last; ++k) dropped[order[k]] = true;
    i = last;
  }
  if (dropped.empty()) return;
  size_t kept = block_start;
  for (size_t i = block_start; i < out.size(); ++i)
    if (!dropped[i]) {
      if (kept != i) out[kept] = std::move(out[i]);
      ++kept;
    }
  out.resize(kept);
}

void ReadProperties(const Record& record, PropertyTable& out, const TimeScale& scale) {
  const Record* block = record.Find("Properties70");
  const Record* legacy = block ? nullptr : record.Find("Properties60");
  if (!block && !legacy) return;
  const bool is_legacy = legacy != nullptr;
  const Record& entries = is_legacy ? *legacy : *block;
  const char* entry = is_legacy ? "Property" : "P";
  size_t block_start = out.size();
  out.reserve(block_start + entries.children.size());
  for (const Record& c : entries.children)
    if (c.name == entry) out.push_back(ReadProperty(c, is_legacy, scale));
  KeepLastOfEqualNames(out, block_start);
}

const PropertyData* FindData(const PropertyTable& table, std::string_view name) {
  for (const PropertyData& p : table)
    if (p.name == name) return &p;
  return nullptr;
}

AMatrix ReadMatrix(const Record* record) {
  if (!record) return AMatrix();
  std::vector<double> values;
  record->GetDoubles(values);
  if (values.size() < 16) return AMatrix();
  return AMatrix(values.data());
}

// Whether ReadMatrix finds a whole matrix there.
bool HasMatrix(const Record* record) {
  if (!record) return false;
  std::vector<double> values;
  record->GetDoubles(values);
  return values.size() >= 16;
}

MappingMode ParseMapping(std::string_view s) {
  if (s == "ByPolygonVertex") return MappingMode::kByPolygonVertex;
  if (s == "ByVertice" || s == "ByVertex" || s == "ByControlPoint") return MappingMode::kByControlPoint;
  if (s == "ByPolygon") return MappingMode::kByPolygon;
  if (s == "ByEdge") return MappingMode::kByEdge;
  if (s == "AllSame") return MappingMode::kAllSame;
  return MappingMode::kNone;
}

ReferenceMode ParseReference(std::string_view s) {
  if (s == "IndexToDirect") return ReferenceMode::kIndexToDirect;
  if (s == "Index") return ReferenceMode::kIndex;
  return ReferenceMode::kDirect;
}

std::string_view ChildString(const Record& record, std::string_view name) {
  const Record* c = record.Find(name);
  return c ? c->GetString(0) : std::string_view();
}

void ReadLayerElementCommon(const Record& record, LayerElement& element) {
  element.typed_index_ = static_cast<int>(record.GetInt(0));
  element.name_ = ChildString(record, "Name");
  element.mapping_ = ParseMapping(ChildString(record, "MappingInformationType"));
  element.reference_ = ParseReference(ChildString(record, "ReferenceInformationType"));
}

void ReadMeshData(Record& record, Mesh& mesh) {
  if (Record* v = record.Find("Vertices")) {
    v->TakeDoubles(mesh.control_points_);
    mesh.control_points_.resize(mesh.control_points_.size() / 3 * 3);
  }
  if (Record* pvi = record.Find("PolygonVertexIndex")) {
    Buffer<int>& corners = mesh.polygon_vertices_;
    pvi->TakeInt32s(corners);
    mesh.polygon_starts_.clear();
    size_t polygons = 0;
    for (int corner : corners) polygons += corner < 0;
    mesh.polygon_starts_.reserve(polygons + 2);
    mesh.polygon_starts_.push_back(0);
    for (size_t i = 0; i < corners.size(); ++i) {
      // The last corner of each polygon is stored as ~index.
      if (corners[i] < 0) {
        corners[i] = ~corners[i];
        mesh.polygon_starts_.push_back(static_cast<int>(i + 1));
      }
    }
    // A list whose last polygon is not closed: close it.
    if (mesh.polygon_starts_.back() != static_cast<int>(corners.size()))
      mesh.polygon_starts_.push_back(static_cast<int>(corners.size()));
    if (mesh.polygon_starts_.size() == 1) mesh.polygon_starts_.clear();
  }
  for (Record& c : record.children) {
    if (c.name == "LayerElementUV") {
      auto uv = std::make_unique<LayerElementUV>();
      ReadLayerElementCommon(c, *uv);
      if (Record* d = c.Find("UV")) {
        d->TakeDoubles(uv->direct_.values_);
        uv->direct_.values_.resize(uv->direct_.values_.size() / 2 * 2);
      }
      if (Record* ix = c.Find("UVIndex")) ix->TakeInt32s(uv->index_.data_);
      mesh.uv_elements_.push_back(std::move(uv));
    } else if (c.name == "LayerElementMaterial") {
      auto m = std::make_unique<LayerElementMaterial>();
      ReadLayerElementCommon(c, *m);
      m->reference_ = ReferenceMode::kIndexToDirect;
      if (Record* ix = c.Find("Materials")) ix->TakeInt32s(m->index_.data_);
      mesh.material_elements_.push_back(std::move(m));
    }
  }
  // Layers: "Layer: n { LayerElement { Type TypedIndex } }" blocks, in the
  // order of their numbers; without them, element k belongs to layer k.
  std::vector<std::pair<int64_t, const Record*>> layer_records;
  for (const Record& c : record.children)
    if (c.name == "Layer") layer_records.push_back({c.GetInt(0), &c});
  std::stable_sort(layer_records.begin(), layer_records.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::unordered_set<const LayerElement*> used;
  auto find_uv = [&](int64_t typed) -> LayerElementUV* {
    for (auto& e : mesh.uv_elements_)
      if (e->typed_index_ == typed) return e.get();
    return nullptr;
  };
  auto find_material = [&](int64_t typed) -> LayerElementMaterial* {
    for (auto& e : mesh.material_elements_)
      if (e->typed_index_ == typed) return e.get();
    return nullptr;
  };
  for (const auto& [number, layer_record] : layer_records) {
    auto layer = std::make_unique<Layer>();
    for (const Record& e : layer_record->children) {
      if (e.name != "LayerElement") continue;
      std::string_view type = ChildString(e, "Type");
      const Record* typed = e.Find("TypedIndex");
      int64_t index = typed ? typed->GetInt(0) : 0;
      if (type == "LayerElementUV" && !layer->uvs_) {
        layer->uvs_ = find_uv(index);
        if (layer->uvs_) used.insert(layer->uvs_);
      } else if (type == "LayerElementMaterial" && !layer->materials_) {
        layer->materials_ = find_material(index);
        if (layer->materials_) used.insert(layer->materials_);
      }
    }
    mesh.layers_.push_back(std::move(layer));
  }
  // Elements no layer names fill the free layer slots in the order of their
  // numbers.
  auto place = [&](auto& elements, auto slot) {
    std::vector<decltype(elements.front().get())> loose;
    for (auto& e : elements)
      if (!used.count(e.get())) loose.push_back(e.get());
    std::stable_sort(loose.begin(), loose.end(),
                     [](const auto* a, const auto* b) { return a->typed_index_ < b->typed_index_; });
    size_t at = 0;
    for (auto* e : loose) {
      while (at < mesh.layers_.size() && (*mesh.layers_[at]).*slot) ++at;
      if (at == mesh.layers_.size()) mesh.layers_.push_back(std::make_unique<Layer>());
      (*mesh.layers_[at]).*slot = e;
    }
  };
  place(mesh.uv_elements_, &Layer::uvs_);
  place(mesh.material_elements_, &Layer::materials_);
}

void ReadCluster(const Record& record, Cluster& cluster) {
  if (const Record* ix = record.Find("Indexes")) ix->GetInt32s(cluster.indices_);
  if (const Record* w = record.Find("Weights")) w->GetDoubles(cluster.weights_);
  size_t n = std::min(cluster.indices_.size(), cluster.weights_.size());
  cluster.indices_.resize(n);
  cluster.weights_.resize(n);
  cluster.transform_ = ReadMatrix(record.Find("Transform"));
  cluster.transform_link_ = ReadMatrix(record.Find("TransformLink"));
  cluster.has_transform_ = HasMatrix(record.Find("Transform"));
  cluster.has_transform_link_ = HasMatrix(record.Find("TransformLink"));
}

size_t ListLength(const Record* record) {
  if (!record) return 0;
  for (const Value& v : record->values)
    if (v.type == ValueType::kArray) return record->arrays[v.index].size();
  return record->values.size();
}

// A cluster with neither a weighted control point nor a bind matrix is
// broken: like the SDK, the skin leaves it out (it reads as a plain
// deformer), so it takes no bone index.
bool ClusterHasData(const Record& record) {
  bool weighted = ListLength(record.Find("Indexes")) > 0 && ListLength(record.Find("Weights")) > 0;
  return weighted || ListLength(record.Find("Transform")) >= 16 || ListLength(record.Find("TransformLink")) >= 16;
}

float FloatFromBits(int64_t bits) {
  uint32_t u = static_cast<uint32_t>(bits);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// KeyAttrDataFloat: binary files store floats; ASCII files from 7.2 on
// store the floats' bit patterns as integers.
void ReadAttrData(const Record* record, std::vector<float>& out) {
  out.clear();
  if (!record) return;
  for (const Value& v : record->values) {
    if (v.type != ValueType::kArray) continue;
    const Array& a = record->arrays[v.index];
    out.resize(a.size());
    bool bits = a.type == ArrayType::kInt64 || a.type == ArrayType::kInt32;
    for (size_t i = 0; i < a.size(); ++i)
      out[i] = bits ? FloatFromBits(a.GetInt(i)) : static_cast<float>(a.GetDouble(i));
    return;
  }
  std::vector<double> d;
  record->GetDoubles(d);
  out.assign(d.begin(), d.end());
}

constexpr uint32_t kFlagConstant = 0x2, kFlagCubic = 0x8;
// Bit 0x100 has two meanings, told apart by the interpolation bits beside
// it: on a constant key it holds the next key's value (ConstantNext); on a
// cubic or linear key it is the SDK's automatic tangent (TangentAuto, the
// "RightAuto" of linear keys). Cubic keys take automatic tangents from the
// absence of the user and TCB bits, so only the first meaning is read.
constexpr uint32_t kFlagConstantNext = 0x100, kFlagTcb = 0x200, kFlagUser = 0x400;
constexpr uint32_t kFlagClamp = 0x1000, kFlagTimeIndependent = 0x2000, kFlagClampProgressive = 0x4000;
constexpr uint32_t kFlagWeightedRight = 0x01000000, kFlagWeightedNextLeft = 0x02000000;

// A key's attribute flags and its four floats as the file stores them:
// slopes for user tangents, biases for automatic ones, tension,
// continuity and bias for TCB keys.
struct KeyAttributes {
  uint32_t flags = 0;
  float data[4] = {0, 0, 0, 0};
};

void ApplyFlags(const KeyAttributes& attributes, CurveKey& key) {
  uint32_t flags = attributes.flags;
  if (flags & kFlagConstant) {
    key.interpolation = (flags & kFlagConstantNext) ? Interpolation::kConstantNext : Interpolation::kConstant;
  } else if (flags & kFlagCubic) {
    key.interpolation = Interpolation::kCubic;
    // A cubic key that names neither user nor TCB tangents has automatic
    // ones, whatever else its flags say.
    key.tangent = (flags & (kFlagUser | kFlagTcb)) ? TangentMode::kUser : TangentMode::kAuto;
  } else {
    // Linear, and interpolation bits this reader does not know: automatic
    // tangent flags and biases on such a key change nothing.
    key.interpolation = Interpolation::kLinear;
  }
  key.right_slope = attributes.data[0];
  key.next_left_slope = attributes.data[1];
  uint32_t packed;
  std::memcpy(&packed, &attributes.data[2], 4);
  if (flags & kFlagWeightedRight) key.right_weight = static_cast<float>(packed & 0xFFFF) / 10000.0f;
  if (flags & kFlagWeightedNextLeft) key.next_left_weight = static_cast<float>(packed >> 16) / 10000.0f;
}

Extrapolation ParseExtrapolation(int64_t code) {
  switch (code) {
    case 'R': return Extrapolation::kRepetition;
    case 'A': return Extrapolation::kRelativeRepetition;
    case 'M': return Extrapolation::kMirror;
    case 'K': return Extrapolation::kKeepSlope;
    default: return Extrapolation::kConstant;
  }
}

// Maya flattens a clamped tangent when a neighbour's value lies this close.
constexpr double kClampThreshold = 0.05;

// The automatic slope (value per second) of a key between two others, as
// the authoring tools compute it: the chord through the neighbours, or (not
// time independent) its mean with the time-weighted one-sided slopes,
// pulled toward one side by the bias (percent; beyond 500 it also adds a
// steepening term), then limited so that the curve does not overshoot a
// neighbour (progressive clamp). Times are in seconds.
double AutoSlope(double t0, double t1, double t2, double v0, double v1, double v2, double weight_left,
                 double weight_right, double bias, uint32_t flags) {
  if ((flags & kFlagClamp) && std::min(std::fabs(v0 - v1), std::fabs(v2 - v1)) <= kClampThreshold) return 0;
  double slope = (v2 - v0) / (t2 - t0);
  if (!(flags & kFlagTimeIndependent)) {
    double left = (v1 - v0) / (t1 - t0), right = (v2 - v1) / (t2 - t1);
    double d = (t1 - t0) / (t2 - t0);
    slope = 0.5 * slope + 0.5 * (left * (1 - d) + right * d);
    double b = std::fabs(bias) / 100;
    if (b > 1e-4) {
      double target = bias > 0 ? right : left;
      double toward = target - slope;
      slope = slope * (1 - b) + target * b;
      if (b > 5) {
        double sign = std::fabs(toward) > 1e-5 ? toward : bias;
        slope += (b - 5) * (b - 5) * 40 * (sign > 0 ? 1 : -1);
      }
    }
  }
  if (flags & kFlagClampProgressive) {
    double sign = slope >= 0 ? 1 : -1;
    double limit_left = weight_left * (t1 - t0) > 0 ? sign * (v1 - v0) / (weight_left * (t1 - t0)) : 0;
    double limit_right = weight_right * (t2 - t1) > 0 ? sign * (v2 - v1) / (weight_right * (t2 - t1)) : 0;
    if (!(limit_left > 0)) limit_left = 0;
    if (!(limit_right > 0)) limit_right = 0;
    slope = sign * std::min({sign * slope, limit_left, limit_right});
  }
  return slope;
}

// The automatic slope of an end key from its one neighbour (t0, v0 to
// t1, v1): flat with a progressive clamp, else the chord, steepened by a
// bias beyond 500 percent.
double EndSlope(double t0, double t1, double v0, double v1, double bias, uint32_t flags) {
  if (flags & kFlagClampProgressive) return 0;
  if ((flags & kFlagClamp) && std::fabs(v1 - v0) <= kClampThreshold) return 0;
  double slope = (v1 - v0) / (t1 - t0);
  double b = std::fabs(bias) / 100 - 5;
  if (!(flags & kFlagTimeIndependent) && b > 0) slope += b * b * 40 * (bias > 0 ? 1 : -1);
  return slope;
}

// Slopes of automatic and TCB keys come from the neighbours. A key's own
// slope leaves it (right_slope); the slope entering it belongs to the
// previous key's segment (that key's next_left_slope), which a solved key
// overwrites. An automatic key's biases: its own [0] on the right, the
// negated [1] of the key before it on the left.
void SolveTangents(AnimCurve& curve, const std::vector<KeyAttributes>& attributes) {
  std::vector<CurveKey>& keys = curve.keys_;
  size_t n = keys.size();
  auto seconds = [&](size_t k) { return static_cast<double>(keys[k].time) / Time::kUnitsPerSecond; };
  for (size_t k = 0; k < n; ++k) {
    CurveKey& key = keys[k];
    if (key.interpolation != Interpolation::kCubic) continue;
    uint32_t flags = attributes[k].flags;
    bool has_left = k > 0 && keys[k - 1].time < key.time;
    bool has_right = k + 1 < n && keys[k + 1].time > key.time;
    double v = key.value;
    double left = 0, right = 0;
    if (flags & kFlagTcb) {
      double tension = attributes[k].data[0], continuity = attributes[k].data[1], bias = attributes[k].data[2];
      double in = has_left ? (v - keys[k - 1].value) / (seconds(k) - seconds(k - 1)) : 0;
      double out = has_right ? (keys[k + 1].value - v) / (seconds(k + 1) - seconds(k)) : 0;
      double f = has_left && has_right ? 0.5 : 1.0;
      left = f * (1 - tension) * ((1 + bias) * (1 - continuity) * in + (1 - bias) * (1 + continuity) * out);
      right = f * (1 - tension) * ((1 + bias) * (1 + continuity) * in + (1 - bias) * (1 - continuity) * out);
      // Nothing says how a TCB key shapes the end of its segment; flat
      // unless the next key solves its own.
      key.next_left_slope = 0;
    } else if (key.tangent == TangentMode::kAuto) {
      double bias_right = attributes[k].data[0];
      double bias_left = k > 0 && keys[k - 1].interpolation == Interpolation::kCubic ? -attributes[k - 1].data[1] : 0;
      double weight_left = k > 0 ? keys[k - 1].next_left_weight : 1.0 / 3;
      if (has_left && has_right) {
        auto solve = [&](double bias) {
          return AutoSlope(seconds(k - 1), seconds(k), seconds(k + 1), keys[k - 1].value, v, keys[k + 1].value,
                           weight_left, key.right_weight, bias, flags);
        };
        right = solve(bias_right);
        left = std::fabs(bias_left - bias_right) <= 1e-4 ? right : solve(bias_left);
      } else if (has_left) {
        left = right = EndSlope(seconds(k - 1), seconds(k), keys[k - 1].value, v, bias_left, flags);
      } else if (has_right) {
        left = right = EndSlope(seconds(k), seconds(k + 1), v, keys[k + 1].value, bias_right, flags);
      }
    } else {
      continue;
    }
    key.right_slope = static_cast<float>(right);
    if (k > 0) keys[k - 1].next_left_slope = static_cast<float>(left);
  }
}

// Times must ascend for the segment search; a file that disagrees keeps
// its keys (with their attributes) in a stable time order.
void SortKeys(AnimCurve& curve, std::vector<KeyAttributes>& attributes) {
  auto& keys = curve.keys_;
  auto earlier = [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; };
  if (std::is_sorted(keys.begin(), keys.end(), earlier)) return;
  std::vector<size_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
  std::vector<CurveKey> sorted_keys(keys.size());
  std::vector<KeyAttributes> sorted_attributes(keys.size());
  for (size_t i = 0; i < order.size(); ++i) {
    sorted_keys[i] = keys[order[i]];
    sorted_attributes[i] = attributes[order[i]];
  }
  keys.swap(sorted_keys);
  attributes.swap(sorted_attributes);
}

void ReadExtrapolations(const Record& record, AnimCurve& curve) {
  if (const Record* pre = record.Find("Pre-Extrapolation")) {
    if (const Record* t = pre->Find("Type")) curve.pre_ = ParseExtrapolation(t->GetInt(0, 'C'));
    if (const Record* r = pre->Find("Repetition")) curve.pre_repetitions_ = static_cast<int>(r->GetInt(0, -1));
  }
  if (const Record* post = record.Find("Post-Extrapolation")) {
    if (const Record* t = post->Find("Type")) curve.post_ = ParseExtrapolation(t->GetInt(0, 'C'));
    if (const Record* r = post->Find("Repetition")) curve.post_repetitions_ = static_cast<int>(r->GetInt(0, -1));
  }
}

void ReadCurve(const Record& record, AnimCurve& curve, const TimeScale& scale) {
  std::vector<int64_t> times;
  std::vector<double> values;
  std::vector<int64_t> flags, refcounts;
  std::vector<float> data;
  if (const Record* n = record.Find("KeyTime")) n->GetInts(times);
  if (const Record* n = record.Find("KeyValueFloat")) n->GetDoubles(values);
  if (const Record* n = record.Find("KeyAttrFlags")) n->GetInts(flags);
  if (const Record* n = record.Find("KeyAttrRefCount")) n->GetInts(refcounts);
  ReadAttrData(record.Find("KeyAttrDataFloat"), data);
  size_t n = std::min(times.size(), values.size());
  curve.keys_.resize(n);
  std::vector<KeyAttributes> attributes(n);
  size_t attr = 0;
  int64_t left_in_attr = refcounts.empty() ? INT64_MAX : refcounts[0];
  for (size_t k = 0; k < n; ++k) {
    while (left_in_attr <= 0 && attr + 1 < refcounts.size()) left_in_attr = refcounts[++attr];
    CurveKey& key = curve.keys_[k];
    key.time = scale(times[k]);
    // Values are floats in the file; keep exactly that value.
    key.value = static_cast<float>(values[k]);
    if (attr < flags.size()) {
      KeyAttributes& a = attributes[k];
      a.flags = static_cast<uint32_t>(flags[attr]);
      if (attr * 4 + 4 <= data.size()) std::copy_n(&data[attr * 4], 4, a.data);
      ApplyFlags(a, key);
    }
    --left_in_attr;
  }
  ReadExtrapolations(record, curve);
  SortKeys(curve, attributes);
  SolveTangents(curve, attributes);
}

// FBX 6 "Key:" lists: time, value, interpolation letter, letter data...
void ReadLegacyKeys(const Record& channel, AnimCurve& curve, const TimeScale& scale) {
  const Record* key_record = channel.Find("Key");
  if (!key_record) return;
  const Record* ver = channel.Find("KeyVer");
  int64_t key_version = ver ? ver->GetInt(0, 4005) : 4005;
  const Record& k = *key_record;
  size_t n = k.values.size();
  size_t i = 0;
  auto number = [&](size_t at) { return k.GetDouble(at); };
  std::vector<KeyAttributes> attributes;
  while (i + 2 < n) {
    CurveKey key;
    KeyAttributes attribute;
    key.time = scale(k.GetInt(i));
    key.value = static_cast<float>(number(i + 1));
    int64_t letter = k.GetInt(i + 2);
    i += 3;
    if (letter == 'C') {
      key.interpolation = Interpolation::kConstant;
      if (k.IsChar(i)) {
        if (k.GetInt(i) == 'n') key.interpolation = Interpolation::kConstantNext;
        ++i;
      }
    } else if (letter == 'U') {
      key.interpolation = Interpolation::kCubic;
      int64_t mode = k.IsChar(i) ? k.GetInt(i++) : 's';
      if (mode == 's' || mode == 'b') {
        key.tangent = TangentMode::kUser;
        key.right_slope = static_cast<float>(number(i));
        key.next_left_slope = static_cast<float>(number(i + 1));
        i += 2;
      } else {
        // Automatic tangents of these files never overshoot a neighbour.
        key.tangent = TangentMode::kAuto;
        attribute.flags = kFlagCubic | kFlagTimeIndependent | kFlagClampProgressive;
        size_t skip = mode == 'p' || mode == 'q' ? 2 : mode == 't' ? 3 : mode == 'd' ? 1 : 0;
        i += skip;
      }
      if (key_version != 4003 && k.IsChar(i)) {
        int64_t weight_mode = k.GetInt(i++);
        if (weight_mode == 'a') {
          key.right_weight = static_cast<float>(number(i));
          key.next_left_weight = static_cast<float>(number(i + 1));
          i += 2;
        } else if (weight_mode == 'r') {
          key.right_weight = static_cast<float>(number(i));
          ++i;
        } else if (weight_mode == 'l') {
          key.next_left_weight = static_cast<float>(number(i));
          ++i;
        }
      }
    } else {
      key.interpolation = Interpolation::kLinear;
    }
    // Anything else until the next time value is data of a key kind this
    // reader does not know.
    while (i < n && k.IsChar(i)) ++i;
    curve.keys_.push_back(key);
    attributes.push_back(attribute);
  }
  ReadExtrapolations(channel, curve);
  SortKeys(curve, attributes);
  SolveTangents(curve, attributes);
}

class Builder {
 public:
  Builder(Document& doc, Scene& scene)
      : doc_(doc), scene_(scene), legacy_(doc.version < 7000), scale_(ReadTimeScale(doc)) {}

  void Run() {
    scene_.file_version_ = doc_.version;
    Node* root = scene_.Add<Node>(ClassKind::kNode);
    root->name_ = "RootNode";
    root->class_name_ = "Model";
    root->class_defaults_ = ClassDefaults(ClassKind::kNode);
    scene_.nodes_.push_back(root);
    root_ = root;
    by_id_[0] = root;
    by_name_["Model::Scene"] = root;
    ReadTemplates();
    if (Record* objects = doc_.root.Find("Objects"))
      for (Record& record : objects->children) ReadObject(record);
    ReadConnections();
    LinkNodes();
    if (legacy_) {
      MoveLegacyDeformers();
      LinkLegacyTextures();
    }
    ReadAnimation();
    for (Node* node : scene_.nodes_) node->CacheTransformProperties();
    ReadPoseNodes();
    CompleteClusterMatrices(scene_);
    scene_.takes_ = ReadTakeInfos(doc_);
  }

 private:
  void ReadTemplates() {
    const Record* defs = doc_.root.Find("Definitions");
    if (!defs) return;
    for (const Record& type : defs->children) {
      if (type.name != "ObjectType") continue;
      std::string type_name(type.GetString(0));
      for (const Record& t : type.children) {
        if (t.name != "PropertyTemplate") continue;
        std::string class_name(t.GetString(0));
        // Early 7.x files name the classes with a K prefix (KFbxNode).
        if (class_name.size() > 4 && class_name.compare(0, 4, "KFbx") == 0) class_name.erase(0, 1);
        auto table = std::make_unique<PropertyTable>();
        ReadProperties(t, *table, scale_);
        templates_[type_name + "|" + class_name] = table.get();
        if (!any_template_.count(type_name)) any_template_[type_name] = table.get();
        scene_.templates_.push_back(std::move(table));
      }
    }
  }

  const PropertyTable* FindTemplate(const std::string& type, const char* class_name) {
    auto it = templates_.find(type + "|" + class_name);
    if (it != templates_.end()) return it->second;
    auto any = any_template_.find(type);
    return any == any_template_.end() ? nullptr : any->second;
  }

  template <class T>
  T* Make(ClassKind kind, const Record& record, const char* template_class) {
    T* object = scene_.Add<T>(kind);
    object->class_defaults_ = ClassDefaults(kind);
    object->template_ = FindTemplate(record.name, template_class);
    return object;
  }

  void ReadObject(Record& record) {
    size_t at = 0;
    int64_t id = 0;
    if (!legacy_) {
      if (record.values.empty() || record.IsString(0)) return;
      id = record.GetInt(0);
      at = 1;
    }
    std::string full(record.GetString(at));
    std::string sub_type(record.GetString(at + 1));
    std::string class_name, name;
    SplitName(full, class_name, name);
    const std::string& kind = record.name;
    Object* object = nullptr;
    if (kind == "Model") {
      Node* node = Make<Node>(ClassKind::kNode, record, "FbxNode");
      scene_.nodes_.push_back(node);
      object = node;
      if (legacy_ && (sub_type == "Mesh" || (record.Find("Vertices") && record.Find("PolygonVertexIndex")))) {
        Mesh* mesh = scene_.Add<Mesh>(ClassKind::kMesh);
        mesh->name_ = name;
        mesh->class_name_ = "Geometry";
        mesh->sub_type_ = "Mesh";
        ReadMeshData(record, *mesh);
        Connect(mesh, node, "");
        legacy_mesh_[node] = mesh;
      }
    } else if (kind == "Geometry") {
      if (sub_type == "Mesh" || (record.Find("Vertices") && record.Find("PolygonVertexIndex"))) {
        Mesh* mesh = Make<Mesh>(ClassKind::kMesh, record, "FbxMesh");
        ReadMeshData(record, *mesh);
        object = mesh;
      } else {
        object = Make<NodeAttribute>(ClassKind::kGeometry, record, "FbxGeometry");
      }
    } else if (kind == "NodeAttribute") {
      object = Make<NodeAttribute>(ClassKind::kNodeAttribute, record, "FbxNodeAttribute");
    } else if (kind == "Material") {
      std::string model(ChildString(record, "ShadingModel"));
      std::string lower = Lower(model);
      SurfaceMaterial* material;
      if (lower == "phong") {
        material = Make<SurfacePhong>(ClassKind::kSurfacePhong, record, "FbxSurfacePhong");
      } else if (lower == "lambert") {
        material = Make<SurfaceLambert>(ClassKind::kSurfaceLambert, record, "FbxSurfaceLambert");
      } else {
        material = Make<SurfaceMaterial>(ClassKind::kSurfaceMaterial, record, "FbxSurfaceMaterial");
      }
      // A material has exactly its class's properties; a template written
      // for another material class adds nothing beyond them.
      material->class_closed_ = true;
      material->shading_model_ = model;
      scene_.materials_.push_back(material);
      object = material;
    } else if (kind == "Texture") {
      FileTexture* texture = Make<FileTexture>(ClassKind::kFileTexture, record, "FbxFileTexture");
      texture->file_name_ = ChildString(record, "FileName");
      texture->relative_file_name_ = ChildString(record, "RelativeFilename");
      object = texture;
    } else if (kind == "LayeredTexture") {
      object = Make<LayeredTexture>(ClassKind::kLayeredTexture, record, "FbxLayeredTexture");
    } else if (kind == "Video") {
      object = Make<Object>(ClassKind::kVideo, record, "FbxVideo");
    } else if (kind == "Implementation") {
      object = Make<Implementation>(ClassKind::kImplementation, record, "FbxImplementation");
    } else if (kind == "BindingTable") {
      BindingTable* table = Make<BindingTable>(ClassKind::kBindingTable, record, "FbxBindingTable");
      for (const Record& e : record.children) {
        if (e.name != "Entry") continue;
        BindingTableEntry entry;
        entry.source_ = e.GetString(0);
        entry.source_type_ = e.GetString(1);
        entry.destination_ = e.GetString(2);
        entry.destination_type_ = e.GetString(3);
        // Some writers put the shader side first.
        if (entry.source_type_ == "FbxSemanticEntry" && entry.destination_type_ == "FbxPropertyEntry") {
          std::swap(entry.source_, entry.destination_);
          std::swap(entry.source_type_, entry.destination_type_);
        }
        table->entries_.push_back(std::move(entry));
      }
      object = table;
    } else if (kind == "Deformer") {
      if (sub_type == "Skin") {
        object = Make<Skin>(ClassKind::kSkin, record, "FbxSkin");
      } else if (sub_type == "Cluster" && ClusterHasData(record)) {
        Cluster* cluster = Make<Cluster>(ClassKind::kCluster, record, "FbxCluster");
        ReadCluster(record, *cluster);
        object = cluster;
      } else {
        object = Make<Deformer>(ClassKind::kDeformer, record, "FbxDeformer");
      }
    } else if (kind == "Pose") {
      Pose* pose = Make<Pose>(ClassKind::kPose, record, "FbxPose");
      pose->bind_pose_ = sub_type == "BindPose" || ChildString(record, "Type") == "BindPose";
      scene_.poses_.push_back(pose);
      pose_records_.push_back({pose, &record});
      object = pose;
    } else if (kind == "AnimationStack") {
      object = Make<AnimStack>(ClassKind::kAnimStack, record, "FbxAnimStack");
    } else if (kind == "AnimationLayer") {
      object = Make<AnimLayer>(ClassKind::kAnimLayer, record, "FbxAnimLayer");
    } else if (kind == "AnimationCurveNode") {
      object = Make<AnimCurveNode>(ClassKind::kAnimCurveNode, record, "FbxAnimCurveNode");
    } else if (kind == "AnimationCurve") {
      AnimCurve* curve = Make<AnimCurve>(ClassKind::kAnimCurve, record, "FbxAnimCurve");
      ReadCurve(record, *curve, scale_);
      if (const Record* d = record.Find("Default")) curve->default_ = d->GetDouble(0);
      object = curve;
    } else {
      object = Make<Object>(ClassKind::kObject, record, "");
    }
    object->name_ = name;
    object->class_name_ = kind;
    object->sub_type_ = sub_type;
    object->id_ = id;
    ReadProperties(record, object->properties_, scale_);
    // The first object of an id (or FBX 6 name) answers lookups; the
    // objects that repeat it take part in its connections too.
    Object* first = legacy_ ? by_name_.emplace(LegacyKey(full), object).first->second
                            : by_id_.emplace(id, object).first->second;
    if (first != object && first != root_) repeats_[first].push_back(object);
  }

  void Connect(Object* source, Object* destination, const std::string& property) {
    if (source == destination) return;
    source->destinations_.push_back({destination, property});
    destination->sources_.push_back({source, property});
  }

  Object* Lookup(const Record& record, size_t at) {
    if (legacy_) {
      if (!record.IsString(at)) return nullptr;
      auto it = by_name_.find(LegacyKey(record.GetString(at)));
      return it == by_name_.end() ? nullptr : it->second;
    }
    if (at >= record.values.size() || record.IsString(at)) return nullptr;
    auto it = by_id_.find(record.GetInt(at));
    return it == by_id_.end() ? nullptr : it->second;
  }

  void ReadConnections() {
    const Record* connections = doc_.root.Find("Connections");
    if (!connections) return;
    for (const Record& c : connections->children) {
      if (c.name != "C" && c.name != "Connect") continue;
      std::string_view type = c.GetString(0);
      Object* source = Lookup(c, 1);
      Object* destination = Lookup(c, 2);
      if (!source || !destination) continue;
      std::string property;
      if (type == "OP") {
        property = c.GetString(3);
        if (property.empty()) continue;
      } else if (type != "OO") {
        continue;
      }
      if (repeats_.empty()) {
        Connect(source, destination, property);
        continue;
      }
      for (Object* s : WithRepeats(source))
        for (Object* d : WithRepeats(destination)) Connect(s, d, property);
    }
  }

  std::vector<Object*> WithRepeats(Object* first) const {
    std::vector<Object*> all{first};
    auto it = repeats_.find(first);
    if (it != repeats_.end()) all.insert(all.end(), it->second.begin(), it->second.end());
    return all;
  }

  // Parents from node-to-node connections: a node's first parent
  // connection; a node with none, or whose parent would close a cycle,
  // hangs under the root. Linear in the number of nodes.
  void LinkNodes() {
    for (size_t i = 1; i < scene_.nodes_.size(); ++i) {
      Node* node = scene_.nodes_[i];
      Node* parent = node->GetDstObject<Node>(0);
      node->parent_ = parent && parent != node ? parent : root_;
    }
    // Walk up from every node, marking the way; a walk that meets a mark
    // of an earlier walk joins a checked path, one that meets its own mark
    // has gone round a cycle, which is cut at the last step.
    std::unordered_map<Node*, size_t> mark;
    for (size_t i = 1; i < scene_.nodes_.size(); ++i) {
      Node* previous = nullptr;
      for (Node* up = scene_.nodes_[i]; up && up != root_; previous = up, up = up->parent_) {
        auto it = mark.find(up);
        if (it != mark.end()) {
          if (it->second == i && previous) previous->parent_ = root_;
          break;
        }
        mark[up] = i;
      }
    }
    // Children in connection order of the parent's sources.
    std::unordered_set<Node*> placed;
    for (Node* node : scene_.nodes_) {
      for (int k = 0; Node* child = node->GetSrcObject<Node>(k); ++k)
        if (child->parent_ == node && child != root_ && placed.insert(child).second) node->children_.push_back(child);
    }
    for (size_t i = 1; i < scene_.nodes_.size(); ++i) {
      Node* node = scene_.nodes_[i];
      if (node->parent_ == root_ && placed.insert(node).second) root_->children_.push_back(node);
    }
  }

  // FBX 6 skins hang on the mesh's node, which also holds the mesh.
  void MoveLegacyDeformers() {
    for (auto& [node, mesh] : legacy_mesh_) {
      std::vector<Object*> deformers;
      for (int k = 0; Deformer* d = node->GetSrcObject<Deformer>(k); ++k) deformers.push_back(d);
      for (Object* d : deformers) Connect(d, mesh, "");
    }
  }

  // FBX 6 files connect textures to the node and pick them per polygon
  // with texture layer elements, one per material channel; the texture of
  // each (material, texture) pair becomes a source of that channel's
  // property of the material.
  void LinkLegacyTextures() {
    const Record* objects = doc_.root.Find("Objects");
    if (!objects) return;
    for (const Record& record : objects->children) {
      if (record.name != "Model") continue;
      auto it = by_name_.find(LegacyKey(record.GetString(0)));
      if (it == by_name_.end() || !Node::Accepts(it->second->GetClassKind())) continue;
      Node* node = static_cast<Node*>(it->second);
      auto mesh_it = legacy_mesh_.find(node);
      if (mesh_it == legacy_mesh_.end()) continue;
      for (const Record& element : record.children) {
        const char* property = LegacyTextureProperty(element.name);
        if (property) LinkLegacyTextureElement(element, *node, *mesh_it->second, property);
      }
    }
  }

  // The material property a texture layer element feeds, by its name:
  // "LayerElementTexture" the diffuse colour, "LayerElementEmissive_Textures"
  // the emissive one, "LayerElementTransparencyFactorTextures" the
  // transparency factor...; null for other records.
  static const char* LegacyTextureProperty(std::string_view element) {
    constexpr std::string_view kPrefix = "LayerElement", kSuffix = "Textures";
    if (element == "LayerElementTexture") return "DiffuseColor";
    if (element.size() <= kPrefix.size() + kSuffix.size() || element.substr(0, kPrefix.size()) != kPrefix ||
        element.substr(element.size() - kSuffix.size()) != kSuffix)
      return nullptr;
    std::string_view channel = element.substr(kPrefix.size(), element.size() - kPrefix.size() - kSuffix.size());
    if (!channel.empty() && channel.back() == '_') channel.remove_suffix(1);
    static constexpr std::pair<std::string_view, const char*> kChannels[] = {
        {"Diffuse", "DiffuseColor"},         {"DiffuseFactor", "DiffuseFactor"},
        {"Emissive", "EmissiveColor"},       {"EmissiveFactor", "EmissiveFactor"},
        {"Ambient", "AmbientColor"},         {"AmbientFactor", "AmbientFactor"},
        {"Specular", "SpecularColor"},       {"SpecularFactor", "SpecularFactor"},
        {"Shininess", "ShininessExponent"},  {"NormalMap", "NormalMap"},
        {"Bump", "Bump"},                    {"BumpFactor", "BumpFactor"},
        {"Transparent", "TransparentColor"}, {"TransparencyFactor", "TransparencyFactor"},
        {"Reflection", "ReflectionColor"},   {"ReflectionFactor", "ReflectionFactor"},
        {"Displacement", "DisplacementColor"}, {"VectorDisplacement", "VectorDisplacementColor"}};
    for (const auto& [name, property] : kChannels)
      if (channel == name) return property;
    return nullptr;
  }

  // `TextureId` indexes the textures connected to the node; the element
  // picks one for all polygons or one per polygon (-1: none), and each
  // polygon's material takes it.
  void LinkLegacyTextureElement(const Record& element, Node& node, const Mesh& mesh, const char* property) {
    std::vector<int32_t> texture_ids;
    if (const Record* ids = element.Find("TextureId")) ids->GetInt32s(texture_ids);
    if (texture_ids.empty()) return;
    bool per_polygon = ParseMapping(ChildString(element, "MappingInformationType")) == MappingMode::kByPolygon;
    const LayerElementMaterial* materials = mesh.GetLayer(0) ? mesh.GetLayer(0)->GetMaterials() : nullptr;
    std::vector<std::pair<int, int>> pairs;
    std::set<std::pair<int, int>> seen;
    bool material_per_polygon = materials && materials->GetMappingMode() == MappingMode::kByPolygon;
    int polygons = per_polygon            ? std::min(mesh.GetPolygonCount(), static_cast<int>(texture_ids.size()))
                   : material_per_polygon ? mesh.GetPolygonCount()
                                          : 1;
    for (int p = 0; p < polygons; ++p) {
      int texture = texture_ids[per_polygon ? p : 0];
      if (texture < 0) continue;
      int material = materials ? materials->GetIndexArray().GetAt(material_per_polygon ? p : 0) : 0;
      std::pair<int, int> pair{material, texture};
      if (seen.insert(pair).second) pairs.push_back(pair);
    }
    for (auto [material_index, texture_index] : pairs) {
      SurfaceMaterial* material = node.GetMaterial(material_index);
      FileTexture* texture = node.GetSrcObject<FileTexture>(texture_index);
      if (!material || !texture) continue;
      Property target = material->FindProperty(property);
      if (!target.IsValid()) continue;
      bool linked = false;
      for (int k = 0; FileTexture* t = target.GetSrcObject<FileTexture>(k); ++k) linked = linked || t == texture;
      if (!linked) Connect(texture, material, property);
    }
  }

  static int PropertySlot(std::string_view property) {
    if (property == "Lcl Translation") return 0;
    if (property == "Lcl Rotation") return 1;
    if (property == "Lcl Scaling") return 2;
    return -1;
  }

  void ReadAnimation() {
    if (legacy_) {
      ReadLegacyTakes();
      return;
    }
    AnimStack* stack = scene_.GetSrcObject<AnimStack>(0);
    if (!stack) return;
    for (int l = 0; AnimLayer* layer = stack->GetSrcObject<AnimLayer>(l); ++l) {
      if (layer->FindProperty("Mute").Get<bool>()) continue;
      Node::Channel shape = ReadLayer(*layer);
      shape.layer = l;
      for (int c = 0; AnimCurveNode* curve_node = layer->GetSrcObject<AnimCurveNode>(c); ++c) {
        for (const Object::Link& link : curve_node->destinations_) {
          int slot = PropertySlot(link.property);
          Node* node = Cast<Node>(link.object);
          if (slot < 0 || !node) continue;
          Node::Channel channel = shape;
          static const char* kAxes[3] = {"d|X", "d|Y", "d|Z"};
          Double3 base = node->FindProperty(link.property).Get<Double3>();
          for (int axis = 0; axis < 3; ++axis) {
            Property p = curve_node->FindProperty(kAxes[axis]);
            channel.defaults[axis] = p.IsValid() ? p.Get<double>() : base[axis];
            channel.curves[axis] = p.GetSrcObject<AnimCurve>(0);
          }
          node->animation_[slot].push_back(channel);
        }
      }
    }
  }

  // How a layer combines: its blend and accumulation modes, and its weight,
  // which a curve node on its "Weight" property may animate.
  static Node::Channel ReadLayer(const AnimLayer& layer) {
    Node::Channel channel;
    int blend = layer.FindProperty("BlendMode").Get<int>();
    channel.blend = blend == 0   ? LayerBlend::kAdditive
                    : blend == 2 ? LayerBlend::kOverridePassthrough
                                 : LayerBlend::kOverride;
    channel.rotation_by_channel = layer.FindProperty("RotationAccumulationMode").Get<int>() == 1;
    channel.scale_additive = layer.FindProperty("ScaleAccumulationMode").Get<int>() == 1;
    Property weight = layer.FindProperty("Weight");
    channel.weight = weight.Get<double>();
    if (const AnimCurveNode* curve_node = weight.GetSrcObject<AnimCurveNode>(0)) {
      Property animated = curve_node->FindProperty("d|Weight");
      if (animated.IsValid()) channel.weight = animated.Get<double>();
      channel.weight_curve = animated.GetSrcObject<AnimCurve>(0);
    }
    return channel;
  }

  // FBX 6: the first Take's per-model channels "Transform" > "T"/"R"/"S" >
  // "X"/"Y"/"Z", read into curves of the same shape as FBX 7's.
  void ReadLegacyTakes() {
    const Record* takes = doc_.root.Find("Takes");
    if (!takes) return;
    const Record* take = takes->Find("Take");
    if (!take) return;
    AnimStack* stack = scene_.Add<AnimStack>(ClassKind::kAnimStack);
    stack->name_ = take->GetString(0);
    stack->class_defaults_ = ClassDefaults(ClassKind::kAnimStack);
    AnimLayer* layer = scene_.Add<AnimLayer>(ClassKind::kAnimLayer);
    layer->name_ = "BaseLayer";
    layer->class_defaults_ = ClassDefaults(ClassKind::kAnimLayer);
    Connect(layer, stack, "");
    static const char* kSlots[3] = {"T", "R", "S"};
    static const char* kProperties[3] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
    static const char* kAxes[3] = {"X", "Y", "Z"};
    for (const Record& model : take->children) {
      if (model.name != "Model") continue;
      auto it = by_name_.find(LegacyKey(model.GetString(0)));
      if (it == by_name_.end()) continue;
      Node* node = Cast<Node>(it->second);
      if (!node) continue;
      const Record* transform = nullptr;
      for (const Record& c : model.children)
        if (c.name == "Channel" && c.GetString(0) == "Transform") transform = &c;
      if (!transform) continue;
      for (int slot = 0; slot < 3; ++slot) {
        const Record* channel_record = nullptr;
        for (const Record& c : transform->children)
          if (c.name == "Channel" && c.GetString(0) == kSlots[slot]) channel_record = &c;
        if (!channel_record) continue;
        AnimCurveNode* curve_node = scene_.Add<AnimCurveNode>(ClassKind::kAnimCurveNode);
        curve_node->name_ = kSlots[slot];
        Connect(curve_node, layer, "");
        Connect(curve_node, node, kProperties[slot]);
        Node::Channel channel;
        Double3 base = node->FindProperty(kProperties[slot]).Get<Double3>();
        for (int axis = 0; axis < 3; ++axis) {
          channel.defaults[axis] = base[axis];
          for (const Record& c : channel_record->children) {
            if (c.name != "Channel" || c.GetString(0) != kAxes[axis]) continue;
            if (const Record* d = c.Find("Default")) channel.defaults[axis] = d->GetDouble(0);
            AnimCurve* curve = scene_.Add<AnimCurve>(ClassKind::kAnimCurve);
            ReadLegacyKeys(c, *curve, scale_);
            curve->default_ = channel.defaults[axis];
            Connect(curve, curve_node, std::string("d|") + kAxes[axis]);
            channel.curves[axis] = curve;
          }
        }
        node->animation_[slot].push_back(channel);
      }
    }
  }

  // The nodes of each pose with their matrices; nodes are named by id (7.x)
  // or by name (6.x), so this waits until every object is known.
  void ReadPoseNodes() {
    for (const auto& [pose, record] : pose_records_) {
      for (const Record& entry : record->children) {
        if (entry.name != "PoseNode") continue;
        const Record* node_record = entry.Find("Node");
        Node* node = node_record ? Cast<Node>(Lookup(*node_record, 0)) : nullptr;
        const Record* matrix = entry.Find("Matrix");
        if (node && HasMatrix(matrix)) pose->entries_.push_back({node, ReadMatrix(matrix)});
      }
    }
  }

  Document& doc_;
  Scene& scene_;
  bool legacy_;
  TimeScale scale_;
  Node* root_ = nullptr;
  std::unordered_map<int64_t, Object*> by_id_;
  std::unordered_map<std::string, Object*> by_name_;
  std::unordered_map<Object*, std::vector<Object*>> repeats_;  // later objects of the same id or name
  std::unordered_map<std::string, const PropertyTable*> templates_;
  std::unordered_map<std::string, const PropertyTable*> any_template_;
  std::unordered_map<Node*, Mesh*> legacy_mesh_;
  std::vector<std::pair<Pose*, const Record*>> pose_records_;
};

TimeSpan ReadSpan(const Record* record, const TimeScale& scale) {
  TimeSpan span;
  if (record) {
    span.start = Time(scale(record->GetInt(0)));
    span.stop = Time(scale(record->GetInt(1)));
  }
  return span;
}

}  // namespace

void BuildScene(Document& doc, Scene& scene) {
  if (doc.version < 6000) RewriteFbx5Layout(doc);
  Builder(doc, scene).Run();
}

std::vector<TakeInfo> ReadTakeInfos(const Document& doc) {
  std::vector<TakeInfo> takes;
  TimeScale scale = ReadTimeScale(doc);
  const Record* takes_record = doc.root.Find("Takes");
  auto find_take = [&](std::string_view name) -> const Record* {
    if (!takes_record) return nullptr;
    for (const Record& t : takes_record->children)
      if (t.name == "Take" && t.GetString(0) == name) return &t;
    return nullptr;
  };
  if (doc.version >= 7000) {
    if (const Record* objects = doc.root.Find("Objects")) {
      for (const Record& record : objects->children) {
        if (record.name != "AnimationStack") continue;
        TakeInfo info;
        std::string class_name;
        SplitName(record.GetString(1), class_name, info.name);
        PropertyTable props;
        ReadProperties(record, props, scale);
        const Record* take = find_take(info.name);
        const PropertyData* start = FindData(props, "LocalStart");
        const PropertyData* stop = FindData(props, "LocalStop");
        if (start || stop) {
          info.local_time_span.start = Time(start ? start->integer : 0);
          info.local_time_span.stop = Time(stop ? stop->integer : 0);
        } else if (take) {
          info.local_time_span = ReadSpan(take->Find("LocalTime"), scale);
        }
        const PropertyData* ref_start = FindData(props, "ReferenceStart");
        const PropertyData* ref_stop = FindData(props, "ReferenceStop");
        if (ref_start || ref_stop) {
          info.reference_time_span.start = Time(ref_start ? ref_start->integer : 0);
          info.reference_time_span.stop = Time(ref_stop ? ref_stop->integer : 0);
        } else if (take) {
          info.reference_time_span = ReadSpan(take->Find("ReferenceTime"), scale);
        } else {
          info.reference_time_span = info.local_time_span;
        }
        takes.push_back(std::move(info));
      }
    }
    if (!takes.empty()) return takes;
  }
  if (!takes_record) return takes;
  for (const Record& t : takes_record->children) {
    if (t.name != "Take") continue;
    TakeInfo info;
    info.name = t.GetString(0);
    info.local_time_span = ReadSpan(t.Find("LocalTime"), scale);
    info.reference_time_span = ReadSpan(t.Find("ReferenceTime"), scale);
    takes.push_back(std::move(info));
  }
  return takes;
}

}  // namespace fbx
