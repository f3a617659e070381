// Node transforms. In row-vector form (a point p becomes p x M) the local
// matrix is
//   Sp^-1 S Sp Soff Rp^-1 Rpost^-1 R Rpre Rp Roff T
// (scaling pivot and scaling first, translation last), and the global one
// combines it with the parent's global matrix by the node's inherit type.
// Pre-rotation, post-rotation and the rotation order count only when
// RotationActive is set and RotationSpaceForLimitOnly is not, as the SDK's
// own exports show.

#include <array>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "platform/fbx/evaluation_work.h"
#include "platform/fbx/scene.h"
#include "platform/fbx/scene_builder.h"

namespace fbx {
namespace {

AMatrix Translate(const Double3& v) { return AMatrix::Translation(v[0], v[1], v[2]); }

struct LocalParts {
  AMatrix matrix;     // the whole local transform
  AMatrix rotation;   // Rpost^-1 R Rpre
  Double3 scaling;    // Lcl Scaling
  Double3 translation;  // the translation row of `matrix`
};

const Node::TransformProperties& Properties(const Node& node, Node::TransformProperties& scratch) {
  if (node.transform_cached_) return node.transform_;
  scratch = node.ReadTransformProperties();
  return scratch;
}

Double3 AnimatedValue(const Node& node, int slot, const Double3& static_value, Time time) {
  return node.EvaluateAnimatedProperty(slot, static_value, time);
}

LocalParts ComputeLocal(const Node& node, Time time) {
  Node::TransformProperties scratch;
  const Node::TransformProperties& p = Properties(node, scratch);
  Double3 t = AnimatedValue(node, 0, p.translation, time);
  Double3 r = AnimatedValue(node, 1, p.rotation, time);
  Double3 s = AnimatedValue(node, 2, p.scaling, time);
  const Double3& rotation_offset = p.rotation_offset;
  const Double3& rotation_pivot = p.rotation_pivot;
  const Double3& scaling_offset = p.scaling_offset;
  const Double3& scaling_pivot = p.scaling_pivot;
  AMatrix pre, post_inverse;
  RotationOrder order = RotationOrder::kXYZ;
  if (p.rotation_active) {
    pre = AMatrix::Rotation(p.pre_rotation[0], p.pre_rotation[1], p.pre_rotation[2]);
    // A rotation's inverse is its transpose.
    post_inverse = AMatrix::Rotation(p.post_rotation[0], p.post_rotation[1], p.post_rotation[2]).Transpose();
    // Spheric XYZ has no documented meaning; it is read as XYZ.
    if (p.rotation_order >= 0 && p.rotation_order <= 5) order = static_cast<RotationOrder>(p.rotation_order);
  }
  LocalParts parts;
  parts.rotation = post_inverse * AMatrix::Rotation(r[0], r[1], r[2], order) * pre;
  parts.scaling = s;
  Double3 neg_sp{{-scaling_pivot[0], -scaling_pivot[1], -scaling_pivot[2]}};
  Double3 neg_rp{{-rotation_pivot[0], -rotation_pivot[1], -rotation_pivot[2]}};
  parts.matrix = Translate(neg_sp) * AMatrix::Scaling(s[0], s[1], s[2]) * Translate(scaling_pivot) *
                 Translate(scaling_offset) * Translate(neg_rp) * parts.rotation * Translate(rotation_pivot) *
                 Translate(rotation_offset) * Translate(t);
  parts.translation = Double3{{parts.matrix.Get(3, 0), parts.matrix.Get(3, 1), parts.matrix.Get(3, 2)}};
  return parts;
}

AMatrix WithoutTranslation(const AMatrix& m) {
  AMatrix r = m;
  r.Set(3, 0, 0);
  r.Set(3, 1, 0);
  r.Set(3, 2, 0);
  return r;
}

// The rotation of a matrix that may hold scale and shear: its rows made
// orthonormal in X, Y, Z order, with the handedness of the original.
AMatrix RotationPart(const AMatrix& m) {
  double rows[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rows[i][j] = m.Get(i, j);
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < i; ++k) {
      double d = dot(rows[i], rows[k]);
      for (int j = 0; j < 3; ++j) rows[i][j] -= d * rows[k][j];
    }
    double length = std::sqrt(dot(rows[i], rows[i]));
    if (length > 0)
      for (int j = 0; j < 3; ++j) rows[i][j] /= length;
  }
  AMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.Set(i, j, rows[i][j]);
  return r;
}

AMatrix Combine(const Node& node, const LocalParts& local, const AMatrix& parent_global, Time time) {
  const Node* parent = node.GetParent();
  if (!parent) return local.matrix;
  Node::TransformProperties scratch, parent_scratch;
  int inherit = Properties(node, scratch).inherit_type;
  if (inherit == static_cast<int>(InheritType::kRrs)) {
    // The parent's own scaling is undone right after the child's
    // translation, as Maya's segment scale compensation does.
    Double3 ps = AnimatedValue(*parent, 2, Properties(*parent, parent_scratch).scaling, time);
    AMatrix undo = AMatrix::Scaling(ps[0] != 0 ? 1 / ps[0] : 0, ps[1] != 0 ? 1 / ps[1] : 0, ps[2] != 0 ? 1 / ps[2] : 0);
    return WithoutTranslation(local.matrix) * undo * Translate(local.translation) * parent_global;
  }
  if (inherit == static_cast<int>(InheritType::kRrSs)) {
    // The parent's scale applies in the child's rotated frame.
    AMatrix parent_rs = WithoutTranslation(parent_global);
    AMatrix parent_r = RotationPart(parent_rs);
    AMatrix parent_s = parent_rs * parent_r.Inverse();
    AMatrix rs = AMatrix::Scaling(local.scaling[0], local.scaling[1], local.scaling[2]) * parent_s * local.rotation *
                 parent_r;
    Vector4 t = parent_global.MultT(Vector4(local.translation[0], local.translation[1], local.translation[2], 1));
    rs.Set(3, 0, t[0]);
    rs.Set(3, 1, t[1]);
    rs.Set(3, 2, t[2]);
    return rs;
  }
  return local.matrix * parent_global;
}

}  // namespace

namespace {

// The properties of a node's transform.
enum TransformSlot {
  kTranslation,
  kRotation,
  kScaling,
  kRotationOffset,
  kRotationPivot,
  kScalingOffset,
  kScalingPivot,
  kPreRotation,
  kPostRotation,
  kRotationOrder,
  kRotationActive,
  kRotationSpaceForLimitOnly,
  kInheritType,
  kSlotCount
};
constexpr std::string_view kSlotNames[kSlotCount] = {
    "Lcl Translation", "Lcl Rotation", "Lcl Scaling",  "RotationOffset", "RotationPivot",  "ScalingOffset",
    "ScalingPivot",    "PreRotation",  "PostRotation", "RotationOrder",  "RotationActive", "RotationSpaceForLimitOnly",
    "InheritType"};
using TransformSlots = std::array<Property, kSlotCount>;

Node::TransformProperties FromSlots(const TransformSlots& s) {
  Node::TransformProperties p;
  p.translation = s[kTranslation].Get<Double3>();
  p.rotation = s[kRotation].Get<Double3>();
  p.scaling = s[kScaling].Get<Double3>();
  p.rotation_offset = s[kRotationOffset].Get<Double3>();
  p.rotation_pivot = s[kRotationPivot].Get<Double3>();
  p.scaling_offset = s[kScalingOffset].Get<Double3>();
  p.scaling_pivot = s[kScalingPivot].Get<Double3>();
  p.pre_rotation = s[kPreRotation].Get<Double3>();
  p.post_rotation = s[kPostRotation].Get<Double3>();
  p.rotation_order = s[kRotationOrder].Get<int>();
  p.rotation_active = s[kRotationActive].Get<bool>() && !s[kRotationSpaceForLimitOnly].Get<bool>();
  p.inherit_type = s[kInheritType].Get<int>();
  return p;
}

}  // namespace

Node::TransformProperties Node::ReadTransformProperties() const {
  TransformSlots slots;
  for (int i = 0; i < kSlotCount; ++i) slots[i] = FindProperty(kSlotNames[i]);
  return FromSlots(slots);
}

void CacheTransformProperties(const std::vector<Node*>& nodes) {
  // Nodes share a few templates and one class: what a node finds beyond
  // its own values is looked up once per template, and its own values
  // (a few of them) are matched against the slots' names in one pass.
  TransformSlots inherited;
  const Node* looked_up = nullptr;
  for (Node* node : nodes) {
    if (!looked_up || node->template_ != looked_up->template_ || node->class_defaults_ != looked_up->class_defaults_ ||
        node->class_closed_ != looked_up->class_closed_) {
      for (int i = 0; i < kSlotCount; ++i) inherited[i] = node->FindInheritedProperty(kSlotNames[i]);
      looked_up = node;
    }
    TransformSlots slots = inherited;
    std::array<bool, kSlotCount> own{};
    for (const PropertyData& p : node->properties_)
      for (int i = 0; i < kSlotCount; ++i)
        if (!own[i] && p.name == kSlotNames[i]) {
          slots[i] = Property(node, &p);
          own[i] = true;
          break;
        }
    node->transform_ = FromSlots(slots);
    node->transform_cached_ = true;
  }
}

AMatrix Node::EvaluateGlobalTransform(Time time, PivotSet, bool, bool) const {
  if (rest_global_cached_ && time.IsInfinite()) return rest_global_;
  // Walk up once, then evaluate from the top down without recursion.
  std::vector<const Node*> chain;
  for (const Node* n = this; n; n = n->GetParent()) chain.push_back(n);
  AMatrix global;
  for (size_t i = chain.size(); i-- > 0;) {
    LocalParts local = ComputeLocal(*chain[i], time);
    global = i + 1 == chain.size() ? local.matrix : Combine(*chain[i], local, global, time);
  }
  return global;
}

GlobalTransformPlan::GlobalTransformPlan(const Scene& scene, const std::vector<int32_t>& positions)
    : scene_node_count_(scene.nodes_.size()) {
  std::unordered_map<const Node*, size_t> position_of;
  position_of.reserve(scene_node_count_);
  for (size_t i = 0; i < scene_node_count_; ++i) position_of.emplace(scene.nodes_[i], i);
  std::vector<uint8_t> planned(scene_node_count_, 0);
  std::vector<Step> way_up;
  for (int32_t wanted : positions) {
    if (wanted < 0 || static_cast<size_t>(wanted) >= scene_node_count_) continue;
    // Up to the first node already planned (or the top), then down again,
    // so that parents come first and every node comes once.
    for (size_t n = static_cast<size_t>(wanted); !planned[n];) {
      planned[n] = 1;
      const Node* node = scene.nodes_[n];
      const auto parent = position_of.find(node->GetParent());
      const size_t parent_position = !node->GetParent()            ? kTop
                                     : parent == position_of.end() ? kOutside
                                                                   : parent->second;
      way_up.push_back({node, n, parent_position});
      if (parent_position == kTop || parent_position == kOutside) break;
      n = parent_position;
    }
    steps_.insert(steps_.end(), way_up.rbegin(), way_up.rend());
    way_up.clear();
  }
}

uint64_t GlobalTransformPlan::WorkPerEvaluation() const {
  EvaluationWork work;
  uint64_t total = 0;
  for (const Step& step : steps_) {
    total += work.OfNode(*step.node);
    // Such a node is evaluated with all its ancestors.
    if (step.parent == kOutside)
      for (const Node* n = step.node->GetParent(); n; n = n->GetParent()) total += work.OfNode(*n);
  }
  return total;
}

void GlobalTransformPlan::Evaluate(Time time, std::vector<AMatrix>& globals) const {
  if (globals.size() < scene_node_count_) globals.resize(scene_node_count_);
  for (const Step& step : steps_) {
    const Node& node = *step.node;
    if (step.parent == kTop) {
      globals[step.position] = ComputeLocal(node, time).matrix;
    } else if (step.parent == kOutside) {
      globals[step.position] = node.EvaluateGlobalTransform(time);
    } else {
      globals[step.position] = Combine(node, ComputeLocal(node, time), globals[step.parent], time);
    }
  }
}

std::vector<AMatrix> Scene::EvaluateGlobalTransforms(Time time) const {
  std::vector<int32_t> all(nodes_.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
  std::vector<AMatrix> globals;
  GlobalTransformPlan(*this, all).Evaluate(time, globals);
  return globals;
}

}  // namespace fbx
