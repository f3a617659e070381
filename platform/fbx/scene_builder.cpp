#include "platform/fbx/scene_builder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/fbx/class_defaults.h"
#include "platform/fbx/fbx5_layout.h"
#include "platform/fbx/keyed_hash.h"
#include "platform/fbx/record_readers.h"

namespace fbx {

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

std::string_view ChildString(const Record& record, std::string_view name) {
  const Record* c = record.Find(name);
  return c ? c->GetString(0) : std::string_view();
}

AMatrix ReadMatrix(const Record* record) {
  if (!record) return AMatrix();
  std::vector<double> values;
  record->GetDoubles(values);
  if (values.size() < 16) return AMatrix();
  return AMatrix(values.data());
}

bool HasMatrix(const Record* record) {
  if (!record) return false;
  std::vector<double> values;
  record->GetDoubles(values);
  return values.size() >= 16;
}

namespace {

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

bool IsTimeType(std::string_view type) { return type == "KTime" || type == "Time"; }

// One "P" (7.x) or "Property" (6.x) record, read into the empty `p`. Its
// numbers and characters take one block of `store`.
void ReadProperty(const Record& record, bool legacy, const TimeScale& scale, std::pmr::memory_resource& store,
                  PropertyData& p) {
  const size_t first_value = legacy ? 3 : 4;
  const std::string_view name = record.GetString(0), type = record.GetString(1);
  const std::string_view flags = record.GetString(legacy ? 2 : 3);
  std::string_view text;  // the first string that is not empty
  size_t count = 0, first_number = 0;
  for (size_t i = first_value; i < record.values.size(); ++i) {
    const Value& v = record.values[i];
    if (v.type == ValueType::kString || v.type == ValueType::kRaw) {
      if (text.empty()) text = record.strings[v.index];
    } else if (v.type != ValueType::kArray && count++ == 0) {
      first_number = i;
    }
  }
  const size_t chars = name.size() + type.size() + flags.size() + text.size();
  if (count + chars == 0) return;
  char* block = static_cast<char*>(store.allocate(count * sizeof(double) + chars, alignof(double)));
  double* numbers = reinterpret_cast<double*>(block);
  char* at = block + count * sizeof(double);
  auto keep = [&](std::string_view s) {
    if (!s.empty()) std::memcpy(at, s.data(), s.size());
    at += s.size();
    return std::string_view(at - s.size(), s.size());
  };
  p.name = keep(name);
  p.type = keep(type);
  p.flags = keep(flags);
  p.text = keep(text);
  size_t n = 0;
  for (size_t i = first_number; n < count; ++i) {
    const Value& v = record.values[i];
    if (v.type == ValueType::kNumber) {
      numbers[n++] = v.number;
    } else if (v.type == ValueType::kInteger || v.type == ValueType::kChar) {
      numbers[n++] = static_cast<double>(v.integer);
    }
  }
  if (count) p.integer = record.GetInt(first_number);
  if (IsTimeType(p.type)) {
    p.integer = scale(p.integer);
    if (count) numbers[0] = static_cast<double>(p.integer);
  }
  p.numbers = {numbers, count};
}

// A property listed twice in one block takes the value listed last, at the
// place of the first. Duplicates are rare: one sort of the block's names
// finds them without a table of its own.
// True when no two names of the block can be equal: compared in pairs in a
// short block, else their hashes, sorted on the stack, differ. Blocks too
// long for the stack say maybe.
bool NamesSurelyDistinct(const PropertyTable& out, size_t block_start) {
  constexpr size_t kPairwise = 16, kMost = 256;
  size_t count = out.size() - block_start;
  if (count <= kPairwise) {
    for (size_t i = block_start; i < out.size(); ++i)
      for (size_t k = i + 1; k < out.size(); ++k)
        if (out[i].name == out[k].name) return false;
    return true;
  }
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

}  // namespace

void ReadProperties(const Record& record, PropertyTable& out, const TimeScale& scale,
                    std::pmr::memory_resource& store) {
  const Record* block = record.Find("Properties70");
  const Record* legacy = block ? nullptr : record.Find("Properties60");
  if (!block && !legacy) return;
  const bool is_legacy = legacy != nullptr;
  const Record& entries = is_legacy ? *legacy : *block;
  const std::string_view entry = is_legacy ? "Property" : "P";
  size_t block_start = out.size();
  out.reserve(block_start + entries.children.size());
  for (const Record& c : entries.children)
    if (c.name == entry) ReadProperty(c, is_legacy, scale, store, out.emplace_back());
  KeepLastOfEqualNames(out, block_start);
  out.Index();
}

namespace {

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
    CacheTransformProperties(scene_.nodes_);
    CacheRestGlobals();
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
        ReadProperties(t, *table, scale_, scene_.property_store_);
        templates_by_key_.insert_or_assign(type_name + "|" + class_name, table.get());
        templates_by_type_.try_emplace(type_name, table.get());
        scene_.templates_.push_back(std::move(table));
      }
    }
  }

  // The last template of the type and class, else the first of the type.
  const PropertyTable* FindTemplate(std::string_view type, std::string_view class_name) {
    if (templates_by_type_.empty()) return nullptr;
    template_key_.assign(type).append("|").append(class_name);
    if (auto it = templates_by_key_.find(template_key_); it != templates_by_key_.end()) return it->second;
    template_key_.resize(type.size());
    auto it = templates_by_type_.find(template_key_);
    return it == templates_by_type_.end() ? nullptr : it->second;
  }

  template <class T>
  T* Make(ClassKind kind, const Record& record, const char* template_class) {
    T* object = scene_.Add<T>(kind);
    object->class_defaults_ = ClassDefaults(kind);
    object->template_ = FindTemplate(record.name, template_class);
    return object;
  }

  // An object record's name (without its class) and sub-type, which some
  // readers need to pick the object's class.
  struct ObjectHeader {
    std::string name;
    std::string sub_type;
  };
  using ObjectReader = Object* (Builder::*)(Record& record, const ObjectHeader& header);

  void ReadObject(Record& record) {
    size_t at = 0;
    int64_t id = 0;
    if (!legacy_) {
      if (record.values.empty() || record.IsString(0)) return;
      id = record.GetInt(0);
      at = 1;
    }
    std::string_view full = record.GetString(at);
    // Every record is an object of its own, so that no mesh a file writes
    // is lost, but the first record of an id (or FBX 6 name) answers every
    // lookup, as in the public readers: links name it alone, and a later
    // record is linked to nothing but the mesh an FBX 6 model holds
    // itself; as a model it hangs under the root. The root answers for
    // the records of its own id or name.
    Object*& known = legacy_ ? by_name_[LegacyKey(full)] : by_id_[id];
    ObjectHeader header;
    header.sub_type = record.GetString(at + 1);
    std::string class_name;
    SplitName(full, class_name, header.name);
    static constexpr std::pair<std::string_view, ObjectReader> kReaders[] = {
        {"Model", &Builder::ReadModel},
        {"Geometry", &Builder::ReadGeometry},
        {"NodeAttribute", &Builder::ReadNodeAttribute},
        {"Material", &Builder::ReadMaterial},
        {"Texture", &Builder::ReadTexture},
        {"LayeredTexture", &Builder::ReadLayeredTexture},
        {"Video", &Builder::ReadVideo},
        {"Implementation", &Builder::ReadImplementation},
        {"BindingTable", &Builder::ReadBindingTable},
        {"Deformer", &Builder::ReadDeformer},
        {"Pose", &Builder::ReadPose},
        {"AnimationStack", &Builder::ReadAnimStack},
        {"AnimationLayer", &Builder::ReadAnimLayer},
        {"AnimationCurveNode", &Builder::ReadAnimCurveNode},
        {"AnimationCurve", &Builder::ReadAnimCurve},
    };
    ObjectReader reader = &Builder::ReadOther;
    for (const auto& [kind, read] : kReaders)
      if (record.name == kind) {
        reader = read;
        break;
      }
    Object* object = (this->*reader)(record, header);
    object->name_ = header.name;
    object->class_name_ = record.name;
    object->sub_type_ = header.sub_type;
    object->id_ = id;
    ReadProperties(record, object->properties_, scale_, scene_.property_store_);
    if (!known) known = object;
  }

  // FBX 6 models hold their mesh; it becomes a mesh object of its own.
  Object* ReadModel(Record& record, const ObjectHeader& header) {
    Node* node = Make<Node>(ClassKind::kNode, record, "FbxNode");
    scene_.nodes_.push_back(node);
    if (legacy_ && HoldsMesh(record, header.sub_type)) {
      Mesh* mesh = scene_.Add<Mesh>(ClassKind::kMesh);
      mesh->name_ = header.name;
      mesh->class_name_ = "Geometry";
      mesh->sub_type_ = "Mesh";
      ReadMeshData(record, *mesh);
      Connect(mesh, node, "");
      legacy_mesh_[node] = {mesh, &record};
    }
    return node;
  }

  Object* ReadGeometry(Record& record, const ObjectHeader& header) {
    if (!HoldsMesh(record, header.sub_type)) return Make<NodeAttribute>(ClassKind::kGeometry, record, "FbxGeometry");
    Mesh* mesh = Make<Mesh>(ClassKind::kMesh, record, "FbxMesh");
    ReadMeshData(record, *mesh);
    return mesh;
  }

  Object* ReadMaterial(Record& record, const ObjectHeader&) {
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
    return material;
  }

  Object* ReadTexture(Record& record, const ObjectHeader&) {
    FileTexture* texture = Make<FileTexture>(ClassKind::kFileTexture, record, "FbxFileTexture");
    texture->file_name_ = ChildString(record, "FileName");
    texture->relative_file_name_ = ChildString(record, "RelativeFilename");
    return texture;
  }

  Object* ReadBindingTable(Record& record, const ObjectHeader&) {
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
    return table;
  }

  Object* ReadDeformer(Record& record, const ObjectHeader& header) {
    if (header.sub_type == "Skin") return Make<Skin>(ClassKind::kSkin, record, "FbxSkin");
    if (header.sub_type != "Cluster" || !ClusterHasData(record))
      return Make<Deformer>(ClassKind::kDeformer, record, "FbxDeformer");
    Cluster* cluster = Make<Cluster>(ClassKind::kCluster, record, "FbxCluster");
    ReadCluster(record, *cluster);
    return cluster;
  }

  // The pose's nodes are read once every object is known.
  Object* ReadPose(Record& record, const ObjectHeader& header) {
    Pose* pose = Make<Pose>(ClassKind::kPose, record, "FbxPose");
    pose->bind_pose_ = header.sub_type == "BindPose" || ChildString(record, "Type") == "BindPose";
    scene_.poses_.push_back(pose);
    pose_records_.push_back({pose, &record});
    return pose;
  }

  Object* ReadAnimCurve(Record& record, const ObjectHeader&) {
    AnimCurve* curve = Make<AnimCurve>(ClassKind::kAnimCurve, record, "FbxAnimCurve");
    ReadCurve(record, *curve, scale_, curve_lists_);
    if (const Record* d = record.Find("Default")) curve->default_ = d->GetDouble(0);
    return curve;
  }

  // Kinds that carry nothing beyond their properties.
  Object* ReadNodeAttribute(Record& record, const ObjectHeader&) {
    return Make<NodeAttribute>(ClassKind::kNodeAttribute, record, "FbxNodeAttribute");
  }
  Object* ReadLayeredTexture(Record& record, const ObjectHeader&) {
    return Make<LayeredTexture>(ClassKind::kLayeredTexture, record, "FbxLayeredTexture");
  }
  Object* ReadVideo(Record& record, const ObjectHeader&) { return Make<Object>(ClassKind::kVideo, record, "FbxVideo"); }
  Object* ReadImplementation(Record& record, const ObjectHeader&) {
    return Make<Implementation>(ClassKind::kImplementation, record, "FbxImplementation");
  }
  Object* ReadAnimStack(Record& record, const ObjectHeader&) {
    return Make<AnimStack>(ClassKind::kAnimStack, record, "FbxAnimStack");
  }
  Object* ReadAnimLayer(Record& record, const ObjectHeader&) {
    return Make<AnimLayer>(ClassKind::kAnimLayer, record, "FbxAnimLayer");
  }
  Object* ReadAnimCurveNode(Record& record, const ObjectHeader&) {
    return Make<AnimCurveNode>(ClassKind::kAnimCurveNode, record, "FbxAnimCurveNode");
  }
  Object* ReadOther(Record& record, const ObjectHeader&) { return Make<Object>(ClassKind::kObject, record, ""); }

  void Connect(Object* source, Object* destination, std::string_view property) {
    if (source == destination) return;
    // Most objects have a few links: room for four at the first spares
    // the lists' first growths.
    constexpr size_t kFirstLinks = 4;
    if (source->destinations_.empty()) source->destinations_.reserve(kFirstLinks);
    if (destination->sources_.empty()) destination->sources_.reserve(kFirstLinks);
    source->destinations_.push_back({destination, std::string(property)});
    destination->sources_.push_back({source, std::string(property)});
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
    // A connection written again (same source, destination and property)
    // is the one already read, at the place of its first writing.
    std::unordered_set<LinkKey, LinkKeyHash> read;
    read.reserve(connections->children.size());
    for (const Record& c : connections->children) {
      if (std::string_view name = c.name; name != "C" && name != "Connect") continue;
      std::string_view type = c.GetString(0);
      Object* source = Lookup(c, 1);
      Object* destination = Lookup(c, 2);
      if (!source || !destination) continue;
      std::string_view property;
      if (type == "OP") {
        property = c.GetString(3);
        if (property.empty()) continue;
      } else if (type != "OO") {
        continue;
      }
      if (read.insert({source, destination, property}).second) Connect(source, destination, property);
    }
  }

  // A connection as the file names it; its property stays in the document.
  struct LinkKey {
    const Object* source;
    const Object* destination;
    std::string_view property;
    bool operator==(const LinkKey&) const = default;
  };
  struct LinkKeyHash {
    size_t operator()(const LinkKey& k) const {
      return KeyedHash()
          .Add(reinterpret_cast<uintptr_t>(k.source))
          .Add(reinterpret_cast<uintptr_t>(k.destination))
          .Add(k.property)
          .Value();
    }
  };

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
    for (auto& [node, model] : legacy_mesh_) {
      std::vector<Object*> deformers;
      for (int k = 0; Deformer* d = node->GetSrcObject<Deformer>(k); ++k) deformers.push_back(d);
      for (Object* d : deformers) Connect(d, model.mesh, "");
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
      // Only the record of the node that the name answers for: a later
      // record's node has no materials or textures linked to pick from.
      auto mesh_it = legacy_mesh_.find(node);
      if (mesh_it == legacy_mesh_.end() || mesh_it->second.record != &record) continue;
      std::optional<LegacyTexturing> texturing;
      for (const Record& element : record.children) {
        const char* property = LegacyTextureProperty(element.name);
        if (!property) continue;
        if (!texturing) texturing.emplace(*node, *mesh_it->second.mesh);
        LinkLegacyTextureElement(element, *texturing, property);
      }
    }
  }

  // What the texture layer elements of one FBX 6 mesh node pick from,
  // gathered once for all of them: the node's materials and textures in
  // connection order, and how its polygons take materials.
  struct LegacyTexturing {
    LegacyTexturing(const Node& node, const Mesh& node_mesh) : mesh(node_mesh) {
      materials.reserve(node.GetMaterialCount());
      for (int i = 0; SurfaceMaterial* m = node.GetMaterial(i); ++i) materials.push_back(m);
      for (int i = 0; FileTexture* t = node.GetSrcObject<FileTexture>(i); ++i) textures.push_back(t);
      element = mesh.GetLayer(0) ? mesh.GetLayer(0)->GetMaterials() : nullptr;
      material_per_polygon = element && element->GetMappingMode() == MappingMode::kByPolygon;
    }
    // The material number of polygon p.
    int MaterialOf(int p) const { return element ? element->GetIndexArray().GetAt(material_per_polygon ? p : 0) : 0; }
    // The numbers of the node's materials that the polygons take, in order
    // of first use; one walk over the polygons for all elements.
    const std::vector<int>& UsedMaterials() {
      if (used_known) return used;
      used_known = true;
      std::vector<bool> seen(materials.size());
      const int polygons = material_per_polygon ? mesh.GetPolygonCount() : 1;
      for (int p = 0; p < polygons && used.size() < materials.size(); ++p) {
        const int m = MaterialOf(p);
        if (m >= 0 && static_cast<size_t>(m) < materials.size() && !seen[m]) {
          seen[m] = true;
          used.push_back(m);
        }
      }
      return used;
    }

    const Mesh& mesh;
    std::vector<SurfaceMaterial*> materials;
    std::vector<FileTexture*> textures;
    const LayerElementMaterial* element = nullptr;  // layer 0's
    bool material_per_polygon = false;
    std::vector<int> used;
    bool used_known = false;
    // The (channel, texture) of each element that picks one texture for
    // all polygons.
    std::set<std::pair<std::string_view, int>> all_same_linked;
  };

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
  // polygon's material takes it. Pairs link in order of first use.
  void LinkLegacyTextureElement(const Record& element, LegacyTexturing& texturing, const char* property) {
    std::vector<int32_t> texture_ids;
    if (const Record* ids = element.Find("TextureId")) ids->GetInt32s(texture_ids);
    if (texture_ids.empty()) return;
    std::vector<std::pair<int, int>> pairs;
    if (ParseMapping(ChildString(element, "MappingInformationType")) == MappingMode::kByPolygon) {
      std::set<std::pair<int, int>> seen;
      const int polygons = std::min(texturing.mesh.GetPolygonCount(), static_cast<int>(texture_ids.size()));
      for (int p = 0; p < polygons; ++p) {
        if (texture_ids[p] < 0) continue;
        std::pair<int, int> pair{texturing.MaterialOf(p), texture_ids[p]};
        if (seen.insert(pair).second) pairs.push_back(pair);
      }
    } else if (texture_ids[0] >= 0) {
      // An element like one before it links nothing new. Each other one
      // pairs its texture with every material the polygons use, which
      // the file's elements and materials could multiply: they share a
      // budget.
      if (!texturing.all_same_linked.insert({property, texture_ids[0]}).second) return;
      const std::vector<int>& used = texturing.UsedMaterials();
      if (static_cast<int64_t>(used.size()) > all_same_pairs_left_) {
        all_same_pairs_left_ = 0;
        return;
      }
      all_same_pairs_left_ -= static_cast<int64_t>(used.size());
      for (int material : used) pairs.push_back({material, texture_ids[0]});
    }
    auto at = [](const auto& list, int index) {
      return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : nullptr;
    };
    for (auto [material_index, texture_index] : pairs) {
      SurfaceMaterial* material = at(texturing.materials, material_index);
      FileTexture* texture = at(texturing.textures, texture_index);
      if (!material || !texture) continue;
      Property target = material->FindProperty(property);
      if (!target.IsValid()) continue;
      // The textures that the file's connections linked to the channel
      // join the set once, the first time the channel is met.
      if (legacy_texture_links_.insert({nullptr, material, property}).second)
        for (int k = 0; FileTexture* t = target.GetSrcObject<FileTexture>(k); ++k)
          legacy_texture_links_.insert({t, material, property});
      if (legacy_texture_links_.insert({texture, material, property}).second) Connect(texture, material, property);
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
    // Connections are read once, so each (layer, curve node, property)
    // gives one channel. A curve node belongs to one layer, the first that
    // holds it: sharing it between layers would otherwise multiply layers
    // by the nodes it animates.
    std::unordered_set<const AnimCurveNode*> placed;
    for (int l = 0; AnimLayer* layer = stack->GetSrcObject<AnimLayer>(l); ++l) {
      if (layer->FindProperty("Mute").Get<bool>()) continue;
      Node::Channel shape = ReadLayer(*layer);
      shape.layer = l;
      for (int c = 0; AnimCurveNode* curve_node = layer->GetSrcObject<AnimCurveNode>(c); ++c) {
        if (!placed.insert(curve_node).second) continue;
        // The curve node's axes, the same for every property it animates:
        // looked up once, as each lookup may walk all its sources.
        static const char* kAxes[3] = {"d|X", "d|Y", "d|Z"};
        std::array<Property, 3> axes;
        for (int axis = 0; axis < 3; ++axis) axes[axis] = curve_node->FindProperty(kAxes[axis]);
        std::array<const AnimCurve*, 3> curves;
        for (int axis = 0; axis < 3; ++axis) curves[axis] = axes[axis].GetSrcObject<AnimCurve>(0);
        for (const Object::Link& link : curve_node->destinations_) {
          int slot = PropertySlot(link.property);
          Node* node = Cast<Node>(link.object);
          if (slot < 0 || !node) continue;
          Node::Channel channel = shape;
          Double3 base = node->FindProperty(link.property).Get<Double3>();
          for (int axis = 0; axis < 3; ++axis) {
            channel.defaults[axis] = axes[axis].IsValid() ? axes[axis].Get<double>() : base[axis];
            channel.curves[axis] = curves[axis];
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
  // "X"/"Y"/"Z", read into curves of the same shape as FBX 7's. A model
  // listed again takes each of T, R and S from its first listing that has
  // it, as the public readers evaluate such takes.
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
    std::unordered_map<const Node*, std::array<bool, 3>> animated;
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
        if (!channel_record || std::exchange(animated[node][slot], true)) continue;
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

  // Every node's rest matrix, each parent evaluated once for all its
  // descendants.
  void CacheRestGlobals() {
    std::vector<AMatrix> rest = scene_.EvaluateGlobalTransforms();
    for (size_t i = 0; i < rest.size(); ++i) {
      scene_.nodes_[i]->rest_global_ = rest[i];
      scene_.nodes_[i]->rest_global_cached_ = true;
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
  std::unordered_map<int64_t, Object*, KeyedIdHash> by_id_;
  std::unordered_map<std::string, Object*, KeyedTextHash> by_name_;
  // The templates: the last of each "type|class", the first of each type.
  std::unordered_map<std::string, const PropertyTable*, KeyedTextHash> templates_by_key_;
  std::unordered_map<std::string, const PropertyTable*, KeyedTextHash> templates_by_type_;
  std::string template_key_;  // FindTemplate's key, kept to spare an allocation per object
  // FBX 6 mesh nodes: the mesh each holds and the record it was read from.
  struct LegacyModel {
    Mesh* mesh;
    const Record* record;
  };
  std::unordered_map<Node*, LegacyModel> legacy_mesh_;
  std::vector<std::pair<Pose*, const Record*>> pose_records_;
  // The textures linked to FBX 6 material channels, as (texture, material,
  // channel), and as (null, material, channel) each channel whose links
  // are all among them.
  std::unordered_set<LinkKey, LinkKeyHash> legacy_texture_links_;
  // What the elements that pick one texture for all polygons may still
  // link: far more (material, texture) pairs than a real file's few such
  // elements per material channel give.
  static constexpr int64_t kAllSamePairs = int64_t{1} << 18;
  int64_t all_same_pairs_left_ = kAllSamePairs;
  CurveLists curve_lists_;
};

}  // namespace

void BuildScene(Document& doc, Scene& scene) {
  if (doc.version < 6000) RewriteFbx5Layout(doc);
  Builder(doc, scene).Run();
}

}  // namespace fbx
