// Mesh and skin records: control points, polygons, layer elements and the
// layers that hold them; cluster weights and bind matrices.

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/fbx/keyed_hash.h"
#include "platform/fbx/record_readers.h"

namespace fbx {
namespace {

// "IndexToDirect" and "Index" map to their modes; any other text, including that of a missing
// child, reads as kDirect.
ReferenceMode ParseReference(std::string_view s) {
  if (s == "IndexToDirect") return ReferenceMode::kIndexToDirect;
  if (s == "Index") return ReferenceMode::kIndex;
  return ReferenceMode::kDirect;
}

// Fills the fields every element kind shares: the number from the element's header (its first
// value), its Name, and its mapping and reference modes.
void ReadLayerElementCommon(const Record& record, LayerElement& element) {
  element.typed_index_ = static_cast<int>(record.GetInt(0));
  element.name_ = ChildString(record, "Name");
  element.mapping_ = ParseMapping(ChildString(record, "MappingInformationType"));
  element.reference_ = ParseReference(ChildString(record, "ReferenceInformationType"));
}

// Moves the doubles out of the record, then drops a trailing partial triple so the size is a
// multiple of 3: 10 doubles keep 9, three points.
void ReadControlPoints(Record& record, Mesh& mesh) {
  record.TakeDoubles(mesh.control_points_);
  mesh.control_points_.resize(mesh.control_points_.size() / 3 * 3);
}

// Moves the corner list out of the record and decodes it in place. Each negative value marks a
// polygon's last corner, and polygon_starts_ collects the offset after it. For 0 1 -3 4 5 6 -8 the
// corners become 0 1 2 4 5 6 7 and the starts 0 3 7, two polygons. The first pass counts markers
// to reserve room for them, the leading 0 and a closing offset.
void ReadPolygonVertices(Record& record, Mesh& mesh) {
  Buffer<int>& corners = mesh.polygon_vertices_;
  record.TakeInt32s(corners);
  mesh.polygon_starts_.clear();
  size_t polygons = 0;
  for (int corner : corners) polygons += corner < 0;
  mesh.polygon_starts_.reserve(polygons + 2);
  mesh.polygon_starts_.push_back(0);
  for (size_t i = 0; i < corners.size(); ++i) {
    // The last corner of each polygon is stored as ~index.
    if (corners[i] < 0) {
      // ~x is -x - 1, so -3 reads as corner index 2.
      corners[i] = ~corners[i];
      mesh.polygon_starts_.push_back(static_cast<int>(i + 1));
    }
  }
  // A list whose last polygon is not closed: close it.
  if (mesh.polygon_starts_.back() != static_cast<int>(corners.size()))
    mesh.polygon_starts_.push_back(static_cast<int>(corners.size()));
  // With no corners only the leading 0 is left; the list is emptied, which GetPolygonCount reads
  // as zero polygons.
  if (mesh.polygon_starts_.size() == 1) mesh.polygon_starts_.clear();
}

// The UV doubles are trimmed to whole pairs; an element lacking "UV" or "UVIndex" keeps an empty
// array. Elements are appended in record order.
void ReadUVElement(Record& record, Mesh& mesh) {
  auto uv = std::make_unique<LayerElementUV>();
  ReadLayerElementCommon(record, *uv);
  if (Record* d = record.Find("UV")) {
    d->TakeDoubles(uv->direct_.values_);
    uv->direct_.values_.resize(uv->direct_.values_.size() / 2 * 2);
  }
  if (Record* ix = record.Find("UVIndex")) ix->TakeInt32s(uv->index_.data_);
  mesh.uv_elements_.push_back(std::move(uv));
}

void ReadMaterialElement(Record& record, Mesh& mesh) {
  auto m = std::make_unique<LayerElementMaterial>();
  ReadLayerElementCommon(record, *m);
  // The reference is kIndexToDirect whatever the file says: material numbers exist only as the
  // index array, with no direct array.
  m->reference_ = ReferenceMode::kIndexToDirect;
  if (Record* ix = record.Find("Materials")) ix->TakeInt32s(m->index_.data_);
  mesh.material_elements_.push_back(std::move(m));
}

// The first element of each number, for the layers that name them.
template <class Element>
class ElementsByNumber {
 public:
  // try_emplace keeps the first element of each number. A later element with the same number is
  // never named by a layer, so it stays unused and may be placed as a loose element.
  explicit ElementsByNumber(const std::vector<std::unique_ptr<Element>>& elements) {
    for (auto& e : elements) first_.try_emplace(e->typed_index_, e.get());
  }
  Element* Find(int64_t typed) const {
    auto it = first_.find(typed);
    return it == first_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<int64_t, Element*, KeyedIdHash> first_;
};

// Layers: "Layer: n { LayerElement { Type TypedIndex } }" blocks, in the
// order of their numbers. Returns the elements they name.
std::unordered_set<const LayerElement*> ReadLayers(const Record& record, Mesh& mesh) {
  std::vector<std::pair<int64_t, const Record*>> layer_records;
  for (const Record& c : record.children)
    if (c.name == "Layer") layer_records.push_back({c.GetInt(0), &c});
  // A stable sort keeps file order among layers that share a number.
  std::stable_sort(layer_records.begin(), layer_records.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::unordered_set<const LayerElement*> used;
  // With no layer blocks no layer is made here, and PlaceLooseElements builds one per element.
  if (layer_records.empty()) return used;
  const ElementsByNumber uvs(mesh.uv_elements_);
  const ElementsByNumber materials(mesh.material_elements_);
  for (const auto& [number, layer_record] : layer_records) {
    auto layer = std::make_unique<Layer>();
    for (const Record& e : layer_record->children) {
      if (e.name != "LayerElement") continue;
      std::string_view type = ChildString(e, "Type");
      const Record* typed = e.Find("TypedIndex");
      // A reference without TypedIndex names element 0.
      int64_t index = typed ? typed->GetInt(0) : 0;
      // Only the first reference of each type in a layer counts. A number that no element has
      // leaves the slot null, for a loose element to fill.
      if (type == "LayerElementUV" && !layer->uvs_) {
        layer->uvs_ = uvs.Find(index);
        if (layer->uvs_) used.insert(layer->uvs_);
      } else if (type == "LayerElementMaterial" && !layer->materials_) {
        layer->materials_ = materials.Find(index);
        if (layer->materials_) used.insert(layer->materials_);
      }
    }
    mesh.layers_.push_back(std::move(layer));
  }
  return used;
}

// Elements no layer names fill the free layer slots in the order of their
// numbers; without any layer blocks, element k belongs to layer k.
template <class Element, class Slot>
void PlaceLooseElements(const std::vector<std::unique_ptr<Element>>& elements, Slot slot,
                        const std::unordered_set<const LayerElement*>& used, Mesh& mesh) {
  // Collects the elements no layer named and sorts them by number; the stable sort keeps
  // duplicates in file order.
  std::vector<Element*> loose;
  for (auto& e : elements)
    if (!used.count(e.get())) loose.push_back(e.get());
  std::stable_sort(loose.begin(), loose.end(),
                   [](const auto* a, const auto* b) { return a->typed_index_ < b->typed_index_; });
  // `at` only moves forward, so elements fill free slots in order. Example: layers whose slots are
  // full, empty, full take elements 3 and 5 as layer 1 and a new layer 3.
  size_t at = 0;
  for (Element* e : loose) {
    while (at < mesh.layers_.size() && (*mesh.layers_[at]).*slot) ++at;
    if (at == mesh.layers_.size()) mesh.layers_.push_back(std::make_unique<Layer>());
    (*mesh.layers_[at]).*slot = e;
  }
}

// The number of entries in the record's first array value, else its count of plain values; 0 for a
// missing record.
size_t ListLength(const Record* record) {
  if (!record) return 0;
  for (const Value& v : record->values)
    if (v.type == ValueType::kArray) return record->arrays[v.index].size();
  return record->values.size();
}

}  // namespace

MappingMode ParseMapping(std::string_view s) {
  if (s == "ByPolygonVertex") return MappingMode::kByPolygonVertex;
  // Three spellings of per-control-point mapping give the same mode.
  if (s == "ByVertice" || s == "ByVertex" || s == "ByControlPoint") return MappingMode::kByControlPoint;
  if (s == "ByPolygon") return MappingMode::kByPolygon;
  if (s == "ByEdge") return MappingMode::kByEdge;
  if (s == "AllSame") return MappingMode::kAllSame;
  return MappingMode::kNone;
}

bool HoldsMesh(const Record& record, std::string_view sub_type) {
  // Besides the "Mesh" sub type, a record counts as a mesh when it carries both vertex and polygon
  // lists.
  return sub_type == "Mesh" || (record.Find("Vertices") && record.Find("PolygonVertexIndex"));
}

// The control points and polygons come first. All element children are then read before the
// layers, because ReadLayers looks elements up by number. Loose elements are placed last, into
// whatever slots the layers leave free.
void ReadMeshData(Record& record, Mesh& mesh) {
  if (Record* v = record.Find("Vertices")) ReadControlPoints(*v, mesh);
  if (Record* pvi = record.Find("PolygonVertexIndex")) ReadPolygonVertices(*pvi, mesh);
  using ElementReader = void (*)(Record&, Mesh&);
  static constexpr std::pair<std::string_view, ElementReader> kElementReaders[] = {
      {"LayerElementUV", ReadUVElement},
      {"LayerElementMaterial", ReadMaterialElement},
  };
  // A child whose name matches no reader is skipped.
  for (Record& c : record.children)
    for (const auto& [name, read] : kElementReaders)
      if (c.name == name) read(c, mesh);
  std::unordered_set<const LayerElement*> used = ReadLayers(record, mesh);
  PlaceLooseElements(mesh.uv_elements_, &Layer::uvs_, used, mesh);
  PlaceLooseElements(mesh.material_elements_, &Layer::materials_, used, mesh);
}

bool ClusterHasData(const Record& record) {
  // Weighting needs both lists non-empty; a matrix counts only with at least 16 numbers.
  bool weighted = ListLength(record.Find("Indexes")) > 0 && ListLength(record.Find("Weights")) > 0;
  return weighted || ListLength(record.Find("Transform")) >= 16 || ListLength(record.Find("TransformLink")) >= 16;
}

void ReadCluster(const Record& record, Cluster& cluster) {
  if (const Record* ix = record.Find("Indexes")) ix->GetInt32s(cluster.indices_);
  if (const Record* w = record.Find("Weights")) w->GetDoubles(cluster.weights_);
  // Both lists are cut to the shorter, so every index has a weight: 5 indices and 3 weights keep 3
  // pairs.
  size_t n = std::min(cluster.indices_.size(), cluster.weights_.size());
  cluster.indices_.resize(n);
  cluster.weights_.resize(n);
  // A missing matrix reads as the identity; the has_ flags record which ones the file actually
  // gave.
  cluster.transform_ = ReadMatrix(record.Find("Transform"));
  cluster.transform_link_ = ReadMatrix(record.Find("TransformLink"));
  cluster.has_transform_ = HasMatrix(record.Find("Transform"));
  cluster.has_transform_link_ = HasMatrix(record.Find("TransformLink"));
}

}  // namespace fbx
