#include "platform/fbx/evaluation_work.h"

namespace fbx {
namespace {

// Units of about 0.1 microseconds, each weight rounded up from the time of
// its path in fbximport_bench's evaluation paths (Release, on a loaded
// 8-core machine), so that the count bounds the time:
// - a node: 0.19 to 0.21 us, the same with pivots and offsets (its matrix
//   product is formed whatever their values), 0.28 us with rotations of
//   1e300 degrees (see AMatrix::Rotation); with RotationActive and pre-
//   and post-rotation 0.33 to 0.48 us, 0.46 to 0.70 us with angles of
//   1e10 to 1e300 degrees, 0.63 us a node along a chain of 1,000 of them;
//   taking the parent's matrix apart (RrSs) 0.41 to 0.51 us; undoing the
//   parent's scaling (Rrs) 0.28 to 0.35 us, besides the parent's scaling
//   channels, which it evaluates again;
// - a channel, with curves or without: 12 ns, 6 to 7 ns in the parent's
//   scaling; a curve of two linear keys 24 ns, more with keys far apart in
//   memory; a cubic one with weighted tangents, solved by 60 bisection
//   steps, 0.67 to 0.72 us;
// - a layer blended into a rotation (quaternions) 0.30 to 0.40 us, into a
//   translation or a scaling up to 0.16 us, besides its weight curve.
constexpr uint64_t kNode = 4, kRotationActive = 4, kParentTakenApart = 3, kParentScalingUndone = 1;
constexpr uint64_t kChannel = 1, kCurve = 2, kWeightedCurve = 10;
constexpr uint64_t kRotationBlend = 5, kBlend = 1;

bool WeightedCubic(const CurveKey& key) {
  return key.interpolation == Interpolation::kCubic &&
         (key.right_weight != 1.0f / 3 || key.next_left_weight != 1.0f / 3);
}

}  // namespace

uint64_t EvaluationWork::OfNode(const Node& node) {
  const Node::TransformProperties properties =
      node.transform_cached_ ? node.transform_ : node.ReadTransformProperties();
  uint64_t work = kNode + OfChannels(node, 0) + OfChannels(node, 1) + OfChannels(node, 2);
  if (properties.rotation_active) work += kRotationActive;
  if (node.GetParent()) {
    if (properties.inherit_type == static_cast<int>(InheritType::kRrSs)) work += kParentTakenApart;
    if (properties.inherit_type == static_cast<int>(InheritType::kRrs))
      work += kParentScalingUndone + OfParentScaling(*node.GetParent());
  }
  return work;
}

uint64_t EvaluationWork::OfChannels(const Node& node, int slot) {
  uint64_t work = 0;
  for (const Node::Channel& channel : node.animation_[slot]) {
    work += kChannel;
    for (const AnimCurve* curve : channel.curves) work += OfCurve(curve);
    const bool blended = channel.blend == LayerBlend::kAdditive || channel.blend == LayerBlend::kOverridePassthrough;
    if (channel.layer > 0 && blended) work += OfCurve(channel.weight_curve) + (slot == 1 ? kRotationBlend : kBlend);
  }
  return work;
}

uint64_t EvaluationWork::OfParentScaling(const Node& parent) {
  const auto [known, added] = parent_scalings_.try_emplace(&parent, 0);
  if (added) known->second = OfChannels(parent, 2);
  return known->second;
}

uint64_t EvaluationWork::OfCurve(const AnimCurve* curve) {
  if (!curve) return 0;
  const auto [known, added] = curves_.emplace(curve, kCurve);
  if (added) {
    for (const CurveKey& key : curve->keys_) {
      if (WeightedCubic(key)) {
        known->second = kWeightedCurve;
        break;
      }
    }
  }
  return known->second;
}

}  // namespace fbx
