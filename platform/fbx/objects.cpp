/*
 * Reads property values, finds properties by name, walks filtered connection lists and answers the
 * graph queries of meshes, deformers, poses, binding tables, shader implementations and scenes. A
 * name is looked up in the object's own table, then in its template, then in its class defaults.
 * Tables longer than kScanned get an open-addressed index from Index that Find reads. Counting and
 * stepping through connections share a per-list Cursor keyed by filter and list size, so a loop
 * over indices does not rescan.
 */
#include <algorithm>
#include <bit>

#include "platform/fbx/keyed_hash.h"
#include "platform/fbx/manager.h"
#include "platform/fbx/scene.h"

namespace fbx {

template <>
double Property::Get<double>() const {
  // An invalid property or one without numbers reads 0.
  return data_ && !data_->numbers.empty() ? data_->numbers[0] : 0.0;
}

template <>
Double3 Property::Get<Double3>() const {
  Double3 r;
  if (data_)
    for (size_t i = 0; i < 3 && i < data_->numbers.size(); ++i) r[static_cast<int>(i)] = data_->numbers[i];
  return r;
}

template <>
int64_t Property::Get<int64_t>() const {
  return data_ ? data_->integer : 0;
}

template <>
int Property::Get<int>() const {
  // Clamps instead of wrapping: an integer of 3000000000 reads as INT32_MAX.
  return static_cast<int>(std::clamp<int64_t>(Get<int64_t>(), INT32_MIN, INT32_MAX));
}

template <>
bool Property::Get<bool>() const {
  // Truth comes from the first number, not from the integer field.
  return data_ && !data_->numbers.empty() && data_->numbers[0] != 0.0;
}

template <>
std::string Property::Get<std::string>() const {
  return data_ ? std::string(data_->text) : std::string();
}

template <>
std::string_view Property::Get<std::string_view>() const {
  return data_ ? data_->text : std::string_view();
}

const PropertyData* PropertyTable::Find(std::string_view name) const {
  // A table that was never indexed, or has grown since Index, is scanned entry by entry.
  if (slots_.empty() || indexed_ != size()) {
    for (const PropertyData& p : *this)
      if (p.name == name) return &p;
    return nullptr;
  }
  // The slot count is a power of two, so the mask wraps the probe. Index leaves at least half the
  // slots free, so the loop always meets a 0 slot.
  const size_t mask = slots_.size() - 1;
  for (size_t slot = KeyedHash().Add(name).Value() & mask; slots_[slot]; slot = (slot + 1) & mask) {
    const PropertyData& p = (*this)[slots_[slot] - 1];
    if (p.name == name) return &p;
  }
  return nullptr;
}

void PropertyTable::Index() {
  slots_.clear();
  indexed_ = 0;
  // Tables of kScanned entries or fewer get no slots, and Find scans them.
  if (size() <= kScanned) return;
  // At most half full, so that a probe meets a free slot within a few
  // steps; the keyed hash keeps a file from choosing names that share one.
  slots_.assign(std::bit_ceil(2 * size()), 0);
  // With 20 entries, 2 * 20 = 40 rounds up to 64 slots, mask 63.
  const size_t mask = slots_.size() - 1;
  for (size_t i = 0; i < size(); ++i) {
    const std::string_view name = (*this)[i].name;
    size_t slot = KeyedHash().Add(name).Value() & mask;
    while (slots_[slot] && (*this)[slots_[slot] - 1].name != name) slot = (slot + 1) & mask;
    // A repeated name stops at its first entry's slot and is not stored, so Find returns the first
    // entry.
    if (!slots_[slot]) slots_[slot] = static_cast<uint32_t>(i + 1);
  }
  indexed_ = size();
}

namespace {

const PropertyData* FindIn(const PropertyTable* table, std::string_view name) {
  return table ? table->Find(name) : nullptr;
}

}  // namespace

Property Object::FindProperty(std::string_view name) const {
  if (const PropertyData* p = FindIn(&properties_, name)) return Property(const_cast<Object*>(this), p);
  return FindInheritedProperty(name);
}

// A closed class takes only the names its defaults know, though the template's value still wins
// for those. Otherwise the template comes first, then the defaults.
Property Object::FindInheritedProperty(std::string_view name) const {
  Object* self = const_cast<Object*>(this);
  const PropertyData* fallback = FindIn(class_defaults_, name);
  if (class_closed_ && !fallback) return Property();
  if (const PropertyData* p = FindIn(template_, name)) return Property(self, p);
  if (fallback) return Property(self, fallback);
  return Property();
}

// Its value is never read; only its address marks the any-property filter.
const std::string_view Object::kAnyProperty;

bool Object::Filter::Takes(const Link& link) const {
  if (!accepts(link.object->kind_)) return false;
  // A null property takes only object-object links, kAnyProperty takes only property links, and
  // any other name must match exactly.
  if (property == nullptr) return link.property.empty();
  if (property == &kAnyProperty) return !link.property.empty();
  return link.property == *property;
}

int Object::Count(const std::vector<Link>& links, Filter filter, Cursor& cursor) {
  // Reuses the count while the filter and the list size are unchanged.
  if (cursor.count_filter == filter && cursor.count_links == links.size()) return cursor.count;
  int n = 0;
  for (const Link& l : links)
    if (filter.Takes(l)) ++n;
  cursor.count_filter = filter;
  cursor.count_links = links.size();
  cursor.count = n;
  return n;
}

Object* Object::At(const std::vector<Link>& links, Filter filter, int index, Cursor& cursor) {
  if (index < 0) return nullptr;
  // A walk that found the index past the last match knows the count, so
  // asking again (a loop probing index 0 of a list without a match, say)
  // does not rescan.
  if (cursor.count_filter == filter && cursor.count_links == links.size() && index >= cursor.count) return nullptr;
  size_t start = 0;
  int seen = 0;
  // Resumes from the last hit when the requested index is at or after it. Walking 0, 1, 2
  // continues from the previous position, while an earlier index rescans from the start; index -1
  // marks a fresh cursor.
  if (cursor.filter == filter && cursor.links == links.size() && cursor.index >= 0 && cursor.index <= index) {
    start = cursor.position;
    seen = cursor.index;
  }
  for (size_t i = start; i < links.size(); ++i) {
    const Link& l = links[i];
    if (!filter.Takes(l)) continue;
    if (seen == index) {
      cursor.filter = filter;
      cursor.links = links.size();
      cursor.index = index;
      cursor.position = i;
      return l.object;
    }
    ++seen;
  }
  // Reaching the end records the count of matches, which Count and the early return above then
  // reuse.
  cursor.count_filter = filter;
  cursor.count_links = links.size();
  cursor.count = seen;
  return nullptr;
}

// Files store hierarchical properties under their full name, so a direct lookup finds them.
Property Object::FindPropertyHierarchical(std::string_view name) const { return FindProperty(name); }

Vector4 Mesh::GetControlPointAt(int index) const {
  if (index < 0 || index >= GetControlPointsCount()) return {};
  const double* p = &control_points_[3 * static_cast<size_t>(index)];
  // Stored points hold three doubles; w is always 0.
  return Vector4(p[0], p[1], p[2], 0);
}

int Mesh::GetPolygonSize(int polygon) const {
  if (polygon < 0 || polygon >= GetPolygonCount()) return -1;
  // Consecutive offsets differ by the corner count: starts 0 3 7 make polygon 1 four corners.
  return polygon_starts_[polygon + 1] - polygon_starts_[polygon];
}

int Mesh::GetPolygonVertex(int polygon, int corner) const {
  int size = GetPolygonSize(polygon);
  if (corner < 0 || corner >= size) return -1;
  return polygon_vertices_[polygon_starts_[polygon] + corner];
}

int Mesh::GetPolygonVertexIndex(int polygon) const {
  if (polygon < 0 || polygon >= GetPolygonCount()) return -1;
  return polygon_starts_[polygon];
}

int Mesh::GetElementUVCount() const {
  int n = 0;
  for (const auto& layer : layers_)
    if (layer->uvs_) ++n;
  return n;
}

LayerElementUV* Mesh::GetElementUV(int index) const {
  for (const auto& layer : layers_)
    if (layer->uvs_ && index-- == 0) return layer->uvs_;
  return nullptr;
}

Layer* Mesh::GetLayer(int index) const {
  if (index < 0 || index >= GetLayerCount()) return nullptr;
  return layers_[index].get();
}

int Mesh::GetDeformerCount(DeformerType type) const {
  int n = 0;
  for (int i = 0; Deformer* d = GetSrcObject<Deformer>(i); ++i)
    if (type == DeformerType::kUnknown || d->GetDeformerType() == type) ++n;
  return n;
}

Deformer* Mesh::GetDeformer(int index, DeformerType type) const {
  for (int i = 0; Deformer* d = GetSrcObject<Deformer>(i); ++i)
    if ((type == DeformerType::kUnknown || d->GetDeformerType() == type) && index-- == 0) return d;
  return nullptr;
}

Node* Cluster::GetLink() const { return GetSrcObject<Node>(0); }

int Pose::Find(const Node* node) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].node == node) return static_cast<int>(i);
  return -1;
}

const BindingTableEntry* BindingTable::GetEntryForSource(std::string_view source) const {
  if (!indexed_) {
    // Sources read as C strings, as GetSource gives them.
    for (const BindingTableEntry& entry : entries_) by_source_.try_emplace(entry.GetSource(), &entry);
    indexed_ = true;
  }
  auto it = by_source_.find(source);
  return it == by_source_.end() ? nullptr : it->second;
}

const BindingTable* Implementation::GetRootTable() const {
  if (root_table_known_) return root_table_;
  // The answer is kept even when it is null.
  root_table_known_ = true;
  const std::string_view root = FindProperty("RootBindingName").Get<std::string_view>();
  for (int i = 0; const BindingTable* t = GetSrcObject<BindingTable>(i); ++i)
    if (t->FindProperty("TargetName").Get<std::string_view>() == root) return root_table_ = t;
  return root_table_ = GetSrcObject<BindingTable>(0);
}

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

const Implementation* GetImplementation(const Object* object, const char* target) {
  if (!object || !target) return nullptr;
  std::string_view t(target);
  constexpr std::string_view kPrefix = "Implementation";
  // The target must begin with "Implementation". The rest is the language, matched
  // case-insensitively: "ImplementationCGFX" finds an implementation whose ShaderLanguage is
  // "cgfx". Destinations are searched before sources.
  if (t.substr(0, kPrefix.size()) != kPrefix) return nullptr;
  // Files do not name the target; the shading language of the
  // implementation does ("CGFX" for ImplementationCGFX).
  std::string_view language = t.substr(kPrefix.size());
  // Materials are the sources of their implementations.
  for (int i = 0; const Implementation* impl = object->GetDstObject<Implementation>(i); ++i)
    if (EqualsIgnoringCase(impl->FindProperty("ShaderLanguage").Get<std::string>(), language)) return impl;
  for (int i = 0; const Implementation* impl = object->GetSrcObject<Implementation>(i); ++i)
    if (EqualsIgnoringCase(impl->FindProperty("ShaderLanguage").Get<std::string>(), language)) return impl;
  return nullptr;
}

// A scene is the scene of its own Object part.
Scene::Scene(Manager* manager, const std::string& name) : Object(ClassKind::kScene, this), manager_(manager) {
  name_ = name;
}

Scene::~Scene() = default;

// A null manager gives null.
Scene* Scene::Create(Manager* manager, const char* name) { return manager ? manager->Make<Scene>(name) : nullptr; }

void Scene::Destroy() {
  if (manager_) manager_->Release(this);
}

void Scene::Clear() {
  // Links and lists are emptied before owned_ frees the objects they point to; property_store_
  // keeps its memory until the scene is destroyed.
  sources_.clear();
  nodes_.clear();
  materials_.clear();
  poses_.clear();
  takes_.clear();
  owned_.clear();
  templates_.clear();
}

SurfaceMaterial* Scene::GetMaterial(int index) const {
  // Out-of-range indices give null.
  if (index < 0 || index >= GetMaterialCount()) return nullptr;
  return materials_[index];
}

Node* Scene::GetNode(int index) const {
  if (index < 0 || index >= GetNodeCount()) return nullptr;
  return nodes_[index];
}

}  // namespace fbx
