// Animation layers over a node's transform properties. The first layer of
// the stack replaces the static value; each later one combines with the
// result so far by its blend mode and its weight at that time:
//   additive     r + w v      (scales: r * v^w)
//   passthrough  (1 - w) r + w v   (scales: r^(1-w) * v^w)
//   override     v
// Rotations combine as rotations (quaternions in the node's rotation order)
// unless the layer accumulates them by channel, and scales add instead of
// multiplying when the layer says so.

#include <algorithm>
#include <cmath>

#include "platform/fbx/scene.h"

namespace fbx {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = kPi / 180;

struct Quaternion {
  double w = 1, x = 0, y = 0, z = 0;
};

// Element (row, column) of the rotation in column-vector form, from a
// matrix in the row-vector form of AMatrix.
double Column(const AMatrix& m, int row, int column) { return m.Get(column, row); }

Quaternion FromMatrix(const AMatrix& m) {
  double xx = Column(m, 0, 0), yy = Column(m, 1, 1), zz = Column(m, 2, 2);
  Quaternion q;
  q.w = std::sqrt(std::max(0.0, 1 + xx + yy + zz)) / 2;
  q.x = std::copysign(std::sqrt(std::max(0.0, 1 + xx - yy - zz)) / 2, Column(m, 2, 1) - Column(m, 1, 2));
  q.y = std::copysign(std::sqrt(std::max(0.0, 1 - xx + yy - zz)) / 2, Column(m, 0, 2) - Column(m, 2, 0));
  q.z = std::copysign(std::sqrt(std::max(0.0, 1 - xx - yy + zz)) / 2, Column(m, 1, 0) - Column(m, 0, 1));
  return q;
}

AMatrix ToMatrix(const Quaternion& q) {
  double c[3][3] = {
      {1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y - q.z * q.w), 2 * (q.x * q.z + q.y * q.w)},
      {2 * (q.x * q.y + q.z * q.w), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z - q.x * q.w)},
      {2 * (q.x * q.z - q.y * q.w), 2 * (q.y * q.z + q.x * q.w), 1 - 2 * (q.x * q.x + q.y * q.y)},
  };
  AMatrix m;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) m.Set(k, r, c[r][k]);
  return m;
}

// a then b in column-vector terms: the rotation b, then a.
Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// Along the shorter arc.
Quaternion Slerp(const Quaternion& a, Quaternion b, double t) {
  double d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  if (d < 0) {
    b = {-b.w, -b.x, -b.y, -b.z};
    d = -d;
  }
  double s0 = 1 - t, s1 = t;
  if (d < 0.9999) {
    double angle = std::acos(d);
    s0 = std::sin(s0 * angle) / std::sin(angle);
    s1 = std::sin(s1 * angle) / std::sin(angle);
  }
  Quaternion q{s0 * a.w + s1 * b.w, s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z};
  double length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  return {q.w / length, q.x / length, q.y / length, q.z / length};
}

Quaternion FromEuler(const Double3& e, RotationOrder order) {
  return FromMatrix(AMatrix::Rotation(e[0], e[1], e[2], order));
}

// Euler angles (degrees) in `order` of a rotation matrix, the middle
// axis in [-90, 90]; where it stands at +-90 the last axis takes no part.
Double3 ToEuler(const AMatrix& m, RotationOrder order) {
  static const int kAxes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
  const int* axes = kAxes[static_cast<int>(order)];
  int i = axes[0], j = axes[1], k = axes[2];
  // Odd permutations of X, Y, Z turn the signs around.
  double parity = (j == (i + 1) % 3) ? 1 : -1;
  double cosine = std::hypot(Column(m, k, k), Column(m, k, j));
  Double3 e;
  e[j] = std::atan2(-parity * Column(m, k, i), cosine) / kDegrees;
  if (cosine > 1e-9) {
    e[i] = std::atan2(parity * Column(m, k, j), Column(m, k, k)) / kDegrees;
    e[k] = std::atan2(parity * Column(m, j, i), Column(m, i, i)) / kDegrees;
  } else {
    e[i] = std::atan2(-parity * Column(m, j, k), Column(m, j, j)) / kDegrees;
    e[k] = 0;
  }
  return e;
}

// sign(x) |x|^e, as a layer's weight scales a scaling factor.
double WeightedPower(double x, double e) {
  if (e <= 0) return 1;
  if (e >= 1) return x;
  return std::copysign(std::pow(std::fabs(x), e), x);
}

double LayerWeight(const Node::Channel& channel, Time time) {
  double percent = channel.weight_curve ? channel.weight_curve->Evaluate(time, channel.weight) : channel.weight;
  if (!(percent > 0)) return 0;  // also a weight that is not a number
  double w = std::min(percent / 100, 1.0);
  return w > 0.99999 ? 1.0 : w;
}

RotationOrder NodeRotationOrder(const Node& node) {
  Node::TransformProperties read;
  const Node::TransformProperties& p =
      node.transform_cached_ ? node.transform_ : (read = node.ReadTransformProperties());
  // The order counts only where the transform itself uses it.
  if (!p.rotation_active || p.rotation_order < 0 || p.rotation_order > 5) return RotationOrder::kXYZ;
  return static_cast<RotationOrder>(p.rotation_order);
}

Double3 Combine(const Node& node, int slot, const Node::Channel& channel, const Double3& r, const Double3& v,
                double w) {
  bool additive = channel.blend == LayerBlend::kAdditive;
  Double3 out;
  if (slot == 1 && !channel.rotation_by_channel) {
    RotationOrder order = NodeRotationOrder(node);
    Quaternion qr = FromEuler(r, order), qv = FromEuler(v, order);
    Quaternion q = additive ? Multiply(qr, Slerp(Quaternion{}, qv, w)) : Slerp(qr, qv, w);
    return ToEuler(ToMatrix(q), order);
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (slot == 2 && !channel.scale_additive) {
      out[axis] =
          additive ? r[axis] * WeightedPower(v[axis], w) : WeightedPower(r[axis], 1 - w) * WeightedPower(v[axis], w);
    } else {
      out[axis] = additive ? r[axis] + w * v[axis] : (1 - w) * r[axis] + w * v[axis];
    }
  }
  return out;
}

}  // namespace

Double3 Node::EvaluateAnimatedProperty(int slot, const Double3& static_value, Time time) const {
  Double3 value = static_value;
  if (time.IsInfinite()) return value;
  for (const Channel& channel : animation_[slot]) {
    Double3 layer;
    for (int axis = 0; axis < 3; ++axis)
      layer[axis] =
          channel.curves[axis] ? channel.curves[axis]->Evaluate(time, channel.defaults[axis]) : channel.defaults[axis];
    bool blended = channel.blend == LayerBlend::kAdditive || channel.blend == LayerBlend::kOverridePassthrough;
    if (channel.layer == 0 || !blended) {
      value = layer;
      continue;
    }
    double w = LayerWeight(channel, time);
    if (w == 0) continue;
    if (w == 1 && channel.blend == LayerBlend::kOverridePassthrough) {
      value = layer;
      continue;
    }
    value = Combine(*this, slot, channel, value, layer, w);
  }
  return value;
}

}  // namespace fbx
