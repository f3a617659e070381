#pragma once
// What evaluating a node's transform at a finite time costs, counted in
// units of about one plain curve evaluation, so that a caller can bound
// the work of many evaluations before it starts them.

#include <cstdint>
#include <unordered_map>

#include "platform/fbx/scene.h"

namespace fbx {

class EvaluationWork {
 public:
  // The node's own matrices and every animation channel it evaluates,
  // its parent's scaling included where its inherit type asks for it.
  uint64_t OfNode(const Node& node);

 private:
  uint64_t OfChannels(const Node& node, int slot);
  uint64_t OfParentScaling(const Node& parent);
  uint64_t OfCurve(const AnimCurve* curve);

  // A curve may feed many channels; its keys are looked at once.
  std::unordered_map<const AnimCurve*, uint64_t> curves_;
  // A parent's scaling channels, which each child that undoes its scale
  // evaluates again, are counted once.
  std::unordered_map<const Node*, uint64_t> parent_scalings_;
};

}  // namespace fbx
