#pragma once
// What evaluating a node's transform at a finite time costs, counted in
// units of about 0.1 microseconds at most, so that a caller can bound the
// time of many evaluations before it starts them.

#include <cstdint>
#include <unordered_map>

#include "platform/fbx/scene.h"

namespace fbx {

class EvaluationWork {
 public:
  // The weights, each rounded up from the time of its path in
  // fbximport_bench's evaluation paths (Release, on a loaded 8-core
  // machine), so that the count bounds the time:
  // - a node: 0.19 to 0.21 us, the same with pivots and offsets (its matrix
  //   product is formed whatever their values), 0.28 us with rotations of
  //   1e300 degrees (see AMatrix::Rotation), but about 0.5 us a node of a
  //   chain of 20,000 (fbximport_bench's TakeAtTheWorkLimit);
  static constexpr uint64_t kNode = 4;
  // - with RotationActive (and not RotationSpaceForLimitOnly), whatever its
  //   pre- and post-rotation: 0.33 to 0.48 us, 0.46 to 0.70 us with angles
  //   of 1e10 to 1e300 degrees, 0.63 us a node along a chain of 1,000 of
  //   them;
  static constexpr uint64_t kRotationActive = 4;
  // - taking the parent's matrix apart (inherit type RrSs) 0.41 to 0.51 us;
  static constexpr uint64_t kParentTakenApart = 3;
  // - undoing the parent's scaling (Rrs) 0.28 to 0.35 us, besides the
  //   parent's scaling channels, which it evaluates again;
  static constexpr uint64_t kParentScalingUndone = 1;
  // - a channel (a layer's curve node on a translation, rotation or
  //   scaling), with curves or without: 12 ns, 6 to 7 ns in the parent's
  //   scaling;
  static constexpr uint64_t kChannel = 1;
  // - a curve of two linear keys 24 ns, more with keys far apart in memory;
  //   a cubic one with weighted tangents, solved by 60 bisection steps, 0.67
  //   to 0.72 us; a curve that feeds many channels counts at every use;
  static constexpr uint64_t kCurve = 2, kWeightedCurve = 10;
  // - a layer blended into a rotation (quaternions) 0.30 to 0.40 us, into a
  //   translation or a scaling up to 0.16 us, besides its weight curve.
  static constexpr uint64_t kRotationBlend = 5, kBlend = 1;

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
