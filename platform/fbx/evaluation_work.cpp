/*
 * Estimates the cost units of evaluating one node's transform. It adds a fixed node cost, each
 * animation channel on the three transform slots with its curves and layer weights, and extra work
 * for active rotation and for inherit types that take the parent apart or undo its scaling. Curve
 * and parent-scaling results are kept in the object's maps, so one EvaluationWork reused over many
 * nodes scans each curve's keys once.
 */
#include "platform/fbx/evaluation_work.h"

namespace fbx {
namespace {

bool WeightedCubic(const CurveKey& key) {
  // Tangent weights of exactly 1/3 (compared as floats) need no bisection; any other weight on a
  // cubic key makes the curve cost kWeightedCurve.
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
    // Layer 0 is never blended. Slot 1 is rotation, which blends through quaternions and so costs
    // kRotationBlend; translation and scaling cost kBlend.
    if (channel.layer > 0 && blended) work += OfCurve(channel.weight_curve) + (slot == 1 ? kRotationBlend : kBlend);
  }
  return work;
}

uint64_t EvaluationWork::OfParentScaling(const Node& parent) {
  // A parent met for the first time gets its scaling slot counted; later children reuse that
  // count.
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
