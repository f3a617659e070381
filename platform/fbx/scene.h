#pragma once
// The object graph of an imported FBX file, shaped after the FBX SDK's
// classes so that importing code reads like SDK code. Every object belongs
// to its Scene; pointers stay valid until the scene is destroyed. Nothing
// here throws for bad files: missing data reads as empty or as defaults.

#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fbx/document.h"
#include "platform/fbx/keyed_hash.h"
#include "platform/fbx/math.h"
#include "platform/fbx/time.h"

namespace fbx {

class Manager;
class Scene;
class Node;
class AnimCurve;

enum class ClassKind {
  kObject,
  kScene,
  kNode,
  kNodeAttribute,
  kMesh,
  kGeometry,  // other geometry (shapes, curves): not a mesh
  kSurfaceMaterial,
  kSurfaceLambert,
  kSurfacePhong,
  kFileTexture,
  kLayeredTexture,
  kVideo,
  kImplementation,
  kBindingTable,
  kDeformer,
  kSkin,
  kCluster,
  kPose,
  kAnimStack,
  kAnimLayer,
  kAnimCurveNode,
  kAnimCurve,
  kIOSettings,
  kImporter,
};

// One stored property value. Numbers hold the numeric values (three for a
// colour or vector, one for a number, bool, enum or time); text holds a
// string value. The characters and numbers belong to the table's owner: a
// scene's property store, or static tables.
struct PropertyData {
  std::string_view name;
  std::string_view type;
  std::string_view flags;
  std::span<const double> numbers;
  int64_t integer = 0;  // the first value as a whole number (times, ids)
  std::string_view text;
};

// A block of properties in file order. A long one is indexed by name once
// it is complete, so that a lookup costs the same however many properties
// the file gives it: objects, templates and readers ask for their few
// names once per object that uses the table, and a template is used by
// every object of its class.
class PropertyTable : public std::vector<PropertyData> {
 public:
  using std::vector<PropertyData>::vector;
  // The first entry named `name`; null when there is none.
  const PropertyData* Find(std::string_view name) const;
  // Indexes the entries when there are more than a few. An entry added
  // later is found by a scan of the whole table until it is indexed again.
  void Index();

 private:
  static constexpr size_t kScanned = 16;  // entries found by a scan
  std::vector<uint32_t> slots_;           // position + 1 of each name's first entry, 0 free
  size_t indexed_ = 0;                    // the entries when indexed
};

class Object;

// A handle to a property of an object; invalid when the object's class has
// no property of that name and the file wrote none.
class Property {
 public:
  Property() = default;
  Property(Object* owner, const PropertyData* data) : owner_(owner), data_(data) {}

  bool IsValid() const { return data_ != nullptr; }
  std::string GetName() const { return data_ ? std::string(data_->name) : std::string(); }

  // Reads the value: double (first number), Double3 (first three numbers,
  // missing ones 0), int64_t, int, bool, std::string, or std::string_view
  // (the text where the scene keeps it, valid while the scene lives). An
  // invalid property reads as zero or empty.
  template <class T>
  T Get() const;

  // Objects connected to this property (object-property connections), in
  // connection order, filtered by class T. Walking the indices in order
  // costs constant time per step, as for Object's.
  template <class T>
  int GetSrcObjectCount() const;
  template <class T>
  T* GetSrcObject(int index = 0) const;

 private:
  Object* owner_ = nullptr;
  const PropertyData* data_ = nullptr;
};

template <> double Property::Get<double>() const;
template <> Double3 Property::Get<Double3>() const;
template <> int64_t Property::Get<int64_t>() const;
template <> int Property::Get<int>() const;
template <> bool Property::Get<bool>() const;
template <> std::string Property::Get<std::string>() const;
template <> std::string_view Property::Get<std::string_view>() const;

class Object {
 public:
  struct Link {
    Object* object;
    std::string property;  // empty for object-object connections
  };

  Object(ClassKind kind, Scene* scene) : kind_(kind), scene_(scene) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  static bool Accepts(ClassKind) { return true; }
  ClassKind GetClassKind() const { return kind_; }
  // The name without its class prefix, as 8-bit text from the file.
  const char* GetName() const { return name_.c_str(); }
  int64_t GetUniqueID() const { return id_; }
  Scene* GetScene() const { return scene_; }

  // Exact, case-sensitive lookup: the object's own value, else its
  // template's, else its class's built-in default.
  Property FindProperty(std::string_view name) const;
  // The same without the object's own values: its template's, else its
  // class's.
  Property FindInheritedProperty(std::string_view name) const;
  // Lookup of a name whose levels are separated by "|" ("Maya|DiffuseTexture");
  // files store such properties under their full name.
  Property FindPropertyHierarchical(std::string_view name) const;

  // Objects connected to this one (object-object connections), in
  // connection order, filtered by class T. Walking the indices in order
  // costs constant time per step: the last lookup is remembered.
  template <class T>
  int GetSrcObjectCount() const {
    return Count(sources_, {&T::Accepts, nullptr}, source_cursor_);
  }
  template <class T>
  T* GetSrcObject(int index = 0) const {
    return static_cast<T*>(At(sources_, {&T::Accepts, nullptr}, index, source_cursor_));
  }
  template <class T>
  int GetDstObjectCount() const {
    return Count(destinations_, {&T::Accepts, nullptr}, destination_cursor_);
  }
  template <class T>
  T* GetDstObject(int index = 0) const {
    return static_cast<T*>(At(destinations_, {&T::Accepts, nullptr}, index, destination_cursor_));
  }
  // Objects of class T connected to any property of this one, in
  // connection order, as fast as GetSrcObject.
  template <class T>
  T* GetSrcPropertyObject(int index = 0) const {
    return static_cast<T*>(At(sources_, {&T::Accepts, &kAnyProperty}, index, source_cursor_));
  }

  // Reading-stage access (scene_builder).
  std::string name_;
  std::string class_name_;  // the record name ("Model", "Material"...)
  std::string sub_type_;    // the third header value ("Mesh", "Skin"...)
  int64_t id_ = 0;
  PropertyTable properties_;
  const PropertyTable* template_ = nullptr;
  const PropertyTable* class_defaults_ = nullptr;
  bool class_closed_ = false;  // the template may add only class properties
  std::vector<Link> sources_;
  std::vector<Link> destinations_;

 private:
  // The links a walk takes: of an object of an accepted class, connected
  // to the object itself (property null), to the property of that name, or
  // to any property (kAnyProperty). A name is known by its address, which
  // stays put: property tables are complete before objects are connected.
  struct Filter {
    bool (*accepts)(ClassKind);
    const std::string_view* property;
    bool operator==(const Filter&) const = default;
    bool Takes(const Link& link) const;
  };
  static const std::string_view kAnyProperty;
  // The last filtered lookup in a link list, so that loops over indices
  // and counts do not rescan the list; valid while the list keeps its size.
  struct Cursor {
    Filter filter{};
    size_t links = 0;
    int index = -1;
    size_t position = 0;
    Filter count_filter{};
    size_t count_links = 0;
    int count = 0;
  };
  static int Count(const std::vector<Link>& links, Filter filter, Cursor& cursor);
  static Object* At(const std::vector<Link>& links, Filter filter, int index, Cursor& cursor);
  mutable Cursor source_cursor_;
  mutable Cursor destination_cursor_;
  friend class Property;
  ClassKind kind_;
  Scene* scene_;
};

template <class T>
int Property::GetSrcObjectCount() const {
  if (!owner_ || !data_) return 0;
  return Object::Count(owner_->sources_, {&T::Accepts, &data_->name}, owner_->source_cursor_);
}

template <class T>
T* Property::GetSrcObject(int index) const {
  if (!owner_ || !data_) return nullptr;
  return static_cast<T*>(Object::At(owner_->sources_, {&T::Accepts, &data_->name}, index, owner_->source_cursor_));
}

// Casts when the object is of class T, else null.
template <class T>
T* Cast(Object* object) {
  return object && T::Accepts(object->GetClassKind()) ? static_cast<T*>(object) : nullptr;
}

class NodeAttribute : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) {
    return k == ClassKind::kNodeAttribute || k == ClassKind::kMesh || k == ClassKind::kGeometry;
  }
  // The nodes that hold this attribute, in connection order.
  int GetNodeCount() const { return GetDstObjectCount<Node>(); }
  Node* GetNode(int index = 0) const { return GetDstObject<Node>(index); }
};

enum class MappingMode { kNone = 0, kByControlPoint = 1, kByPolygonVertex = 2, kByPolygon = 3, kByEdge = 4, kAllSame = 5 };
enum class ReferenceMode { kDirect = 0, kIndex = 1, kIndexToDirect = 2 };

// Where the entries of a layer element's array come from. Triangulation
// gives every per-corner and per-polygon array one entry per triangle
// corner or triangle. An array that holds far fewer entries than that (a
// file may repeat thousands of empty or one-value elements) is not copied
// to that length: its entries are read through a list of the stored entry
// each one repeats, shared by the mesh's elements.
class EntryOrigins {
 public:
  // The entries' number, given `stored` entries held.
  int Count(int stored) const { return origins_ ? static_cast<int>(origins_->size()) : stored; }
  // The stored entry that entry `index` reads, or -1 where it reads zero.
  int Origin(int index, int stored) const {
    if (index < 0 || index >= Count(stored)) return -1;
    int origin = origins_ ? (*origins_)[index] : index;
    return origin < stored ? origin : -1;
  }
  std::shared_ptr<const Buffer<int>> origins_;  // null: the stored entries themselves
};

template <class T>
class LayerElementArray : public EntryOrigins {
 public:
  int GetCount() const { return Count(Stored()); }
  // An index outside the array reads as a zero value.
  T GetAt(int index) const {
    int origin = Origin(index, Stored());
    return origin >= 0 ? data_[origin] : T{};
  }
  int Stored() const { return static_cast<int>(data_.size()); }
  // Stores the entries as they read, and reads them directly from then on.
  void Flatten() {
    Buffer<T> entries(GetCount());
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = GetAt(static_cast<int>(i));
    data_ = std::move(entries);
    origins_.reset();
  }
  Buffer<T> data_;
};

// UV pairs are kept as the file's flat list of doubles.
template <>
class LayerElementArray<Vector2> : public EntryOrigins {
 public:
  int GetCount() const { return Count(Stored()); }
  Vector2 GetAt(int index) const {
    int origin = Origin(index, Stored());
    return origin >= 0 ? Vector2(values_[2 * origin], values_[2 * origin + 1]) : Vector2();
  }
  int Stored() const { return static_cast<int>(values_.size() / 2); }
  void Flatten() {
    Buffer<double> entries(2 * static_cast<size_t>(GetCount()));
    for (size_t i = 0; i < entries.size(); i += 2) {
      Vector2 uv = GetAt(static_cast<int>(i / 2));
      entries[i] = uv[0];
      entries[i + 1] = uv[1];
    }
    values_ = std::move(entries);
    origins_.reset();
  }
  Buffer<double> values_;
};

class LayerElement {
 public:
  virtual ~LayerElement() = default;
  MappingMode GetMappingMode() const { return mapping_; }
  ReferenceMode GetReferenceMode() const { return reference_; }
  const char* GetName() const { return name_.c_str(); }
  MappingMode mapping_ = MappingMode::kNone;
  ReferenceMode reference_ = ReferenceMode::kDirect;
  std::string name_;
  int typed_index_ = 0;  // the number after "LayerElementUV:" in the file
};

class LayerElementUV : public LayerElement {
 public:
  LayerElementArray<Vector2>& GetDirectArray() { return direct_; }
  LayerElementArray<int>& GetIndexArray() { return index_; }
  const LayerElementArray<Vector2>& GetDirectArray() const { return direct_; }
  const LayerElementArray<int>& GetIndexArray() const { return index_; }
  LayerElementArray<Vector2> direct_;
  LayerElementArray<int> index_;
};

// Material numbers of a mesh's node, one per polygon or one for all.
class LayerElementMaterial : public LayerElement {
 public:
  LayerElementArray<int>& GetIndexArray() { return index_; }
  const LayerElementArray<int>& GetIndexArray() const { return index_; }
  LayerElementArray<int> index_;
};

class Layer {
 public:
  LayerElementMaterial* GetMaterials() const { return materials_; }
  LayerElementUV* uvs_ = nullptr;
  LayerElementMaterial* materials_ = nullptr;
};

enum class DeformerType { kUnknown, kSkin, kBlendShape, kVertexCache };

class Deformer;

class Mesh : public NodeAttribute {
 public:
  using NodeAttribute::NodeAttribute;
  static bool Accepts(ClassKind k) { return k == ClassKind::kMesh; }

  int GetControlPointsCount() const { return static_cast<int>(control_points_.size() / 3); }
  // (x, y, z, 0); an index outside the mesh gives zeros.
  Vector4 GetControlPointAt(int index) const;

  int GetPolygonCount() const { return static_cast<int>(polygon_starts_.empty() ? 0 : polygon_starts_.size() - 1); }
  // Corners of the polygon; -1 for a polygon that does not exist.
  int GetPolygonSize(int polygon) const;
  // The control point of corner `corner` of `polygon`, -1 beyond its size.
  int GetPolygonVertex(int polygon, int corner) const;
  // Position of the polygon's first corner in the corner list.
  int GetPolygonVertexIndex(int polygon) const;

  // UV elements over all layers, layers in order.
  int GetElementUVCount() const;
  LayerElementUV* GetElementUV(int index = 0) const;

  int GetLayerCount() const { return static_cast<int>(layers_.size()); }
  Layer* GetLayer(int index) const;

  int GetDeformerCount(DeformerType type) const;
  Deformer* GetDeformer(int index, DeformerType type) const;

  Buffer<double> control_points_;  // x, y, z of each control point
  Buffer<int> polygon_vertices_;  // control points, corners in order
  Buffer<int> polygon_starts_;    // polygon count + 1 offsets
  std::vector<std::unique_ptr<LayerElementUV>> uv_elements_;
  std::vector<std::unique_ptr<LayerElementMaterial>> material_elements_;
  std::vector<std::unique_ptr<Layer>> layers_;
};

class Deformer : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) { return k == ClassKind::kDeformer || k == ClassKind::kSkin; }
  DeformerType GetDeformerType() const {
    return GetClassKind() == ClassKind::kSkin ? DeformerType::kSkin : DeformerType::kUnknown;
  }
};

class Cluster : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) { return k == ClassKind::kCluster; }
  // The bone node the cluster binds, or null.
  Node* GetLink() const;
  int GetControlPointIndicesCount() const { return static_cast<int>(indices_.size()); }
  const int* GetControlPointIndices() const { return indices_.data(); }
  const double* GetControlPointWeights() const { return weights_.data(); }
  // The link node's global matrix at bind time.
  AMatrix& GetTransformLinkMatrix(AMatrix& out) const { return out = transform_link_; }
  // The global matrix, at bind time, of the node that holds the skinned
  // mesh (its geometric transform not included). Files store it relative
  // to the bone ("Transform" = mesh global x inverse link, in row-vector
  // order); like the SDK, this gives it in scene space.
  AMatrix& GetTransformMatrix(AMatrix& out) const { return out = transform_; }

  std::vector<int> indices_;
  std::vector<double> weights_;  // as long as indices_
  // Both in scene space once the scene is built. A matrix the cluster does
  // not hold comes from the file's bind pose, else from the node at rest.
  AMatrix transform_link_;
  AMatrix transform_;
  // Reading stage: which matrices the file gave (`transform_` then still
  // relative to the bone).
  bool has_transform_link_ = false;
  bool has_transform_ = false;
};

// A stored pose: global matrices of some nodes. A bind pose holds them as
// they were when the skins were bound.
class Pose : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) { return k == ClassKind::kPose; }
  bool IsBindPose() const { return bind_pose_; }
  int GetCount() const { return static_cast<int>(entries_.size()); }
  Node* GetNode(int index) const { return entries_[index].node; }
  const AMatrix& GetMatrix(int index) const { return entries_[index].matrix; }
  // The position of `node`'s entry, or -1.
  int Find(const Node* node) const;

  struct Entry {
    Node* node;
    AMatrix matrix;
  };
  std::vector<Entry> entries_;
  bool bind_pose_ = false;
};

class Skin : public Deformer {
 public:
  using Deformer::Deformer;
  static bool Accepts(ClassKind k) { return k == ClassKind::kSkin; }
  int GetClusterCount() const { return GetSrcObjectCount<Cluster>(); }
  Cluster* GetCluster(int index) const { return GetSrcObject<Cluster>(index); }
};

class SurfaceMaterial : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) {
    return k == ClassKind::kSurfaceMaterial || k == ClassKind::kSurfaceLambert || k == ClassKind::kSurfacePhong;
  }
  // "lambert", "phong", "unknown"... as the file writes it.
  std::string GetShadingModel() const { return shading_model_; }
  std::string shading_model_;
};

class SurfaceLambert : public SurfaceMaterial {
 public:
  using SurfaceMaterial::SurfaceMaterial;
  static bool Accepts(ClassKind k) { return k == ClassKind::kSurfaceLambert || k == ClassKind::kSurfacePhong; }
};

class SurfacePhong : public SurfaceLambert {
 public:
  using SurfaceLambert::SurfaceLambert;
  static bool Accepts(ClassKind k) { return k == ClassKind::kSurfacePhong; }
};

class Texture : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) { return k == ClassKind::kFileTexture || k == ClassKind::kLayeredTexture; }
};

class FileTexture : public Texture {
 public:
  using Texture::Texture;
  static bool Accepts(ClassKind k) { return k == ClassKind::kFileTexture; }
  // The file name as stored in the file (absolute as written), 8-bit.
  const char* GetFileName() const { return file_name_.c_str(); }
  const char* GetRelativeFileName() const { return relative_file_name_.c_str(); }
  std::string file_name_;
  std::string relative_file_name_;
};

class LayeredTexture : public Texture {
 public:
  using Texture::Texture;
  static bool Accepts(ClassKind k) { return k == ClassKind::kLayeredTexture; }
};

class BindingTableEntry {
 public:
  const char* GetSource() const { return source_.c_str(); }
  const char* GetDestination() const { return destination_.c_str(); }
  std::string source_, source_type_, destination_, destination_type_;
};

class BindingTable : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) { return k == ClassKind::kBindingTable; }
  size_t GetEntryCount() const { return entries_.size(); }
  const BindingTableEntry& GetEntry(size_t index) const { return entries_[index]; }
  // The first entry whose source (up to a NUL, as GetSource gives it) is
  // `source`, or null. The entries are
  // indexed at the first call, so that the many materials that may share
  // a table do not each scan it.
  const BindingTableEntry* GetEntryForSource(std::string_view source) const;
  std::vector<BindingTableEntry> entries_;

 private:
  mutable std::unordered_map<std::string_view, const BindingTableEntry*, KeyedTextHash> by_source_;
  mutable bool indexed_ = false;
};

class Implementation : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) { return k == ClassKind::kImplementation; }
  // The binding table whose "TargetName" equals the implementation's
  // "RootBindingName", else its first table, else null. Found at the first
  // call and kept: the many materials that may share an implementation
  // do not each walk its tables.
  const BindingTable* GetRootTable() const;

 private:
  mutable const BindingTable* root_table_ = nullptr;
  mutable bool root_table_known_ = false;
};

// The implementation of `object` for a target such as "ImplementationCGFX"
// (also "ImplementationHLSL", "ImplementationSFX", "ImplementationOGS"), by
// the "ShaderLanguage" of the implementations connected to it; null when it
// has none.
const Implementation* GetImplementation(const Object* object, const char* target);

// Animation, FBX 7 shape; FBX 6 takes are read into the same objects.
class AnimStack : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) { return k == ClassKind::kAnimStack; }
};

class AnimLayer : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) { return k == ClassKind::kAnimLayer; }
};

class AnimCurveNode : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) { return k == ClassKind::kAnimCurveNode; }
};

enum class Interpolation : uint8_t { kConstant, kConstantNext, kLinear, kCubic };
enum class TangentMode : uint8_t { kUser, kAuto };
enum class Extrapolation : uint8_t { kConstant, kRepetition, kRelativeRepetition, kMirror, kKeepSlope };

struct CurveKey {
  int64_t time = 0;   // FBX time units
  double value = 0;   // stored as float in files, widened exactly
  Interpolation interpolation = Interpolation::kLinear;
  TangentMode tangent = TangentMode::kUser;
  float right_slope = 0;       // value per second, leaving this key
  float next_left_slope = 0;   // value per second, entering the next key
  float right_weight = 1.0f / 3;
  float next_left_weight = 1.0f / 3;
};

class AnimCurve : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) { return k == ClassKind::kAnimCurve; }
  // The curve's value at `time` with its interpolation and extrapolation;
  // `fallback` when it has no key.
  double Evaluate(Time time, double fallback = 0.0) const;

  std::vector<CurveKey> keys_;  // ascending times
  double default_ = 0;          // the file's "Default" value
  Extrapolation pre_ = Extrapolation::kConstant;
  Extrapolation post_ = Extrapolation::kConstant;
  int pre_repetitions_ = -1;
  int post_repetitions_ = -1;
};

enum class InheritType { kRrSs = 0, kRSrs = 1, kRrs = 2 };
// How a layer combines with the layers before it: adding to them, taking
// their place, or mixing with them by its weight.
enum class LayerBlend { kAdditive = 0, kOverride = 1, kOverridePassthrough = 2 };
enum class PivotSet { kSourcePivot, kDestinationPivot };

class Node : public Object {
 public:
  using Object::Object;
  static bool Accepts(ClassKind k) { return k == ClassKind::kNode; }

  Node* GetParent() const { return parent_; }
  int GetChildCount() const { return static_cast<int>(children_.size()); }

  Mesh* GetMesh() const { return GetSrcObject<Mesh>(0); }

  // The node's materials in connection order; a mesh's material numbers
  // index this list.
  int GetMaterialCount() const { return GetSrcObjectCount<SurfaceMaterial>(); }
  SurfaceMaterial* GetMaterial(int index) const { return GetSrcObject<SurfaceMaterial>(index); }

  // The node's global matrix at `time` (FBX units; Time::kInfinite for the
  // unanimated values), animated by the scene's first take, with the whole
  // FBX transform model (offsets, pivots, pre/post rotation, rotation
  // order, inherit type). Geometric transforms are not part of it. The
  // remaining arguments mirror the SDK's and are ignored: pivots are
  // always the file's.
  AMatrix EvaluateGlobalTransform(Time time = Time::Infinite(), PivotSet pivot = PivotSet::kSourcePivot,
                                  bool apply_target = false, bool force_eval = false) const;
  // Lcl Translation (slot 0), Rotation (1, Euler degrees in the node's
  // rotation order) or Scaling (2) at `time`: the first take's layers
  // combined over `static_value`, which an infinite time returns as is.
  Double3 EvaluateAnimatedProperty(int slot, const Double3& static_value, Time time) const;

  // The transform properties, read once when the scene is built so that
  // evaluation does not look them up by name.
  struct TransformProperties {
    Double3 translation, rotation, scaling;
    Double3 rotation_offset, rotation_pivot, scaling_offset, scaling_pivot;
    Double3 pre_rotation, post_rotation;
    int rotation_order = 0;
    bool rotation_active = false;
    int inherit_type = 0;
  };
  TransformProperties ReadTransformProperties() const;
  TransformProperties transform_;
  bool transform_cached_ = false;
  // The global matrix at rest, kept once the scene is built: the import
  // asks for it on every node, and each node's own evaluation would walk
  // its parents again.
  AMatrix rest_global_;
  bool rest_global_cached_ = false;

  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  // Animation of "Lcl Translation", "Lcl Rotation", "Lcl Scaling" by the
  // first take: per property, the layers that animate it, in stack order.
  struct Channel {
    int layer = 0;  // the layer's position in the stack; the first replaces
    LayerBlend blend = LayerBlend::kAdditive;
    double weight = 100;  // percent, when no curve animates it
    const AnimCurve* weight_curve = nullptr;
    bool rotation_by_channel = false;  // Euler angles add one by one
    bool scale_additive = false;       // scales add instead of multiplying
    std::array<double, 3> defaults{};  // the curve node's d|X, d|Y, d|Z
    std::array<const AnimCurve*, 3> curves{};
  };
  std::array<std::vector<Channel>, 3> animation_;
};

class Scene : public Object {
 public:
  // Use Scene::Create: the manager owns every scene.
  Scene(Manager* manager, const std::string& name);
  ~Scene() override;
  static bool Accepts(ClassKind k) { return k == ClassKind::kScene; }

  // A new empty scene owned by `manager`.
  static Scene* Create(Manager* manager, const char* name);
  // Frees the scene and every object in it.
  void Destroy();

  // Materials of the scene in file order.
  int GetMaterialCount() const { return static_cast<int>(materials_.size()); }
  SurfaceMaterial* GetMaterial(int index) const;
  // Nodes in file order, the root node "RootNode" first.
  int GetNodeCount() const { return static_cast<int>(nodes_.size()); }
  Node* GetNode(int index) const;
  Node* GetRootNode() const { return nodes_.empty() ? nullptr : nodes_[0]; }
  // The global matrix of every node at `time`, in GetNode order, each equal
  // to GetNode(i)->EvaluateGlobalTransform(time) bit for bit. One pass,
  // parents before children: the cost grows with the number of nodes, not
  // with their depth.
  std::vector<AMatrix> EvaluateGlobalTransforms(Time time = Time::Infinite()) const;

  // Poses in file order.
  int GetPoseCount() const { return static_cast<int>(poses_.size()); }
  Pose* GetPose(int index) const { return poses_[index]; }

  // Every object of the scene is a source of the scene, in file order;
  // GetSrcObjectCount<Mesh>() and GetSrcObject<Mesh>(i) give the meshes.

  // The objects of the scene (reading stage). `Add` takes ownership and
  // makes the object a source of the scene.
  template <class T>
  T* Add(ClassKind kind) {
    auto object = std::make_unique<T>(kind, this);
    T* raw = object.get();
    owned_.push_back(std::move(object));
    sources_.push_back({raw, std::string()});
    return raw;
  }
  void Clear();

  // The characters and numbers of the objects' and templates' properties;
  // declared before them, so released after them.
  std::pmr::monotonic_buffer_resource property_store_;
  std::vector<std::unique_ptr<Object>> owned_;
  std::vector<Node*> nodes_;
  std::vector<SurfaceMaterial*> materials_;
  std::vector<Pose*> poses_;
  std::vector<std::unique_ptr<PropertyTable>> templates_;
  std::vector<TakeInfo> takes_;
  uint32_t file_version_ = 0;
  Manager* manager_;
};

// The global matrices of chosen nodes of a scene and of their ancestors,
// evaluated together at one time: each node once, parents first, so that
// a time costs what those nodes cost, however many nodes the scene has.
// Holds the scene's nodes: use it while the scene lives.
class GlobalTransformPlan {
 public:
  GlobalTransformPlan() = default;
  // The nodes at GetNode positions `positions` (others are skipped) and
  // their ancestors.
  GlobalTransformPlan(const Scene& scene, const std::vector<int32_t>& positions);

  // The work of one evaluation at a finite time, in EvaluationWork's units
  // of about 0.1 microseconds at most; counted at each call.
  uint64_t WorkPerEvaluation() const;

  // Writes the global matrix at `time` of each of the plan's nodes into
  // `globals` at its GetNode position, equal to
  // GetNode(i)->EvaluateGlobalTransform(time) bit for bit; `globals` is
  // made as long as the scene's node list, other entries are kept.
  void Evaluate(Time time, std::vector<AMatrix>& globals) const;

 private:
  struct Step {
    const Node* node;
    size_t position;
    size_t parent;  // kTop, kOutside, or the parent's GetNode position
  };
  static constexpr size_t kTop = SIZE_MAX;
  static constexpr size_t kOutside = SIZE_MAX - 1;  // a parent not in the scene's node list
  std::vector<Step> steps_;
  size_t scene_node_count_ = 0;
};

}  // namespace fbx
