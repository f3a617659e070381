// Curve evaluation: constant, linear and weighted cubic (Bezier) segments,
// and the four kinds of extrapolation before the first and after the last
// key, with their repetition counts. Times are in FBX units; slopes are per
// second. Automatic and TCB slopes are solved when the curve is read.

#include <algorithm>
#include <cmath>

#include "platform/fbx/scene.h"

namespace fbx {
namespace {

constexpr double kSecond = static_cast<double>(Time::kUnitsPerSecond);

// x(u) of the Bezier whose inner control points lie at w0 and 1 - w1.
double BezierX(double u, double w0, double w1) {
  double v = 1 - u;
  return 3 * v * v * u * w0 + 3 * v * u * u * (1 - w1) + u * u * u;
}

double Segment(const CurveKey& a, const CurveKey& b, double t) {
  double dt = static_cast<double>(b.time) - static_cast<double>(a.time);
  double s = dt > 0 ? (t - static_cast<double>(a.time)) / dt : 1.0;
  switch (a.interpolation) {
    case Interpolation::kConstant: return a.value;
    case Interpolation::kConstantNext: return b.value;
    case Interpolation::kLinear: return a.value + (b.value - a.value) * s;
    case Interpolation::kCubic: break;
  }
  double w0 = std::clamp<double>(a.right_weight, 0.0, 1.0);
  double w1 = std::clamp<double>(a.next_left_weight, 0.0, 1.0);
  double seconds = dt / kSecond;
  double y1 = a.value + static_cast<double>(a.right_slope) * w0 * seconds;
  double y2 = b.value - static_cast<double>(a.next_left_slope) * w1 * seconds;
  double u = s;
  // With thirds x(u) = u; otherwise find u by bisection (x is monotonic
  // for weights in [0, 1]).
  if (std::fabs(w0 - 1.0 / 3) > 1e-7 || std::fabs(w1 - 1.0 / 3) > 1e-7) {
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
      u = 0.5 * (lo + hi);
      if (BezierX(u, w0, w1) < s) lo = u;
      else hi = u;
    }
  }
  double v = 1 - u;
  return v * v * v * a.value + 3 * v * v * u * y1 + 3 * v * u * u * y2 + u * u * u * b.value;
}

}  // namespace

double AnimCurve::Evaluate(Time time, double fallback) const {
  size_t n = keys_.size();
  if (n == 0) return fallback;
  if (n == 1) return keys_[0].value;
  double t = static_cast<double>(time.Get());
  const CurveKey& first = keys_.front();
  const CurveKey& last = keys_.back();
  double t0 = static_cast<double>(first.time), t1 = static_cast<double>(last.time);
  double period = t1 - t0;
  double offset = 0;
  if (t < t0 || t > t1) {
    bool before = t < t0;
    Extrapolation mode = before ? pre_ : post_;
    int repetitions = before ? pre_repetitions_ : post_repetitions_;
    if (mode == Extrapolation::kConstant || period < 1 || repetitions == 0) return before ? first.value : last.value;
    if (mode == Extrapolation::kKeepSlope) {
      const CurveKey& a = before ? keys_[0] : keys_[n - 2];
      const CurveKey& b = before ? keys_[1] : keys_[n - 1];
      double slope;
      if (a.interpolation == Interpolation::kCubic) {
        slope = (before ? a.right_slope : a.next_left_slope) / kSecond;
      } else if (a.interpolation == Interpolation::kLinear) {
        slope = (b.value - a.value) / (static_cast<double>(b.time) - static_cast<double>(a.time));
      } else {
        slope = 0;
      }
      return before ? first.value + slope * (t - t0) : last.value + slope * (t - t1);
    }
    // n whole periods and a remainder past the end; once a limited count
    // runs out, the curve stays where its last repetition ended.
    double distance = before ? t0 - t : t - t1;
    double cycles = std::floor(distance / period);
    double rest = distance - cycles * period;
    if (repetitions > 0 && cycles >= repetitions) {
      cycles = repetitions - 1;
      rest = period;
    }
    if (mode == Extrapolation::kMirror && std::fmod(cycles, 2.0) == 0.0) rest = period - rest;
    if (before) rest = period - rest;
    if (mode == Extrapolation::kRelativeRepetition)
      offset = (before ? -(cycles + 1) : cycles + 1) * (last.value - first.value);
    t = std::clamp(t0 + rest, t0, t1);
  }
  auto after = std::upper_bound(keys_.begin(), keys_.end(), t,
                                [](double value, const CurveKey& k) { return value < static_cast<double>(k.time); });
  if (after == keys_.begin()) return first.value + offset;
  if (after == keys_.end()) return last.value + offset;
  const CurveKey& a = *(after - 1);
  if (static_cast<double>(a.time) == t) return a.value + offset;
  return Segment(a, *after, t) + offset;
}

}  // namespace fbx
