// Animation curves: FBX 7 key arrays with their attribute flags, FBX 6
// "Key:" lists, and the tangents both leave to the reader.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/fbx/record_readers.h"

namespace fbx {
namespace {

float FloatFromBits(int64_t bits) {
  uint32_t u = static_cast<uint32_t>(bits);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// KeyAttrDataFloat: binary files store floats; ASCII files from 7.2 on
// store the floats' bit patterns as integers.
void ReadAttrData(const Record* record, std::vector<float>& out) {
  out.clear();
  if (!record) return;
  for (const Value& v : record->values) {
    if (v.type != ValueType::kArray) continue;
    const Array& a = record->arrays[v.index];
    out.resize(a.size());
    bool bits = a.type == ArrayType::kInt64 || a.type == ArrayType::kInt32;
    for (size_t i = 0; i < a.size(); ++i)
      out[i] = bits ? FloatFromBits(a.GetInt(i)) : static_cast<float>(a.GetDouble(i));
    return;
  }
  std::vector<double> d;
  record->GetDoubles(d);
  out.assign(d.begin(), d.end());
}

constexpr uint32_t kFlagConstant = 0x2, kFlagCubic = 0x8;
// Bit 0x100 has two meanings, told apart by the interpolation bits beside
// it: on a constant key it holds the next key's value (ConstantNext); on a
// cubic or linear key it is the SDK's automatic tangent (TangentAuto, the
// "RightAuto" of linear keys). Cubic keys take automatic tangents from the
// absence of the user and TCB bits, so only the first meaning is read.
constexpr uint32_t kFlagConstantNext = 0x100, kFlagTcb = 0x200, kFlagUser = 0x400;
constexpr uint32_t kFlagClamp = 0x1000, kFlagTimeIndependent = 0x2000, kFlagClampProgressive = 0x4000;
constexpr uint32_t kFlagWeightedRight = 0x01000000, kFlagWeightedNextLeft = 0x02000000;

// A key's attribute flags and its four floats as the file stores them:
// slopes for user tangents, biases for automatic ones, tension,
// continuity and bias for TCB keys.
struct KeyAttributes {
  uint32_t flags = 0;
  float data[4] = {0, 0, 0, 0};
};

void ApplyFlags(const KeyAttributes& attributes, CurveKey& key) {
  uint32_t flags = attributes.flags;
  if (flags & kFlagConstant) {
    key.interpolation = (flags & kFlagConstantNext) ? Interpolation::kConstantNext : Interpolation::kConstant;
  } else if (flags & kFlagCubic) {
    key.interpolation = Interpolation::kCubic;
    // A cubic key that names neither user nor TCB tangents has automatic
    // ones, whatever else its flags say.
    key.tangent = (flags & (kFlagUser | kFlagTcb)) ? TangentMode::kUser : TangentMode::kAuto;
  } else {
    // Linear, and interpolation bits this reader does not know: automatic
    // tangent flags and biases on such a key change nothing.
    key.interpolation = Interpolation::kLinear;
  }
  key.right_slope = attributes.data[0];
  key.next_left_slope = attributes.data[1];
  uint32_t packed;
  std::memcpy(&packed, &attributes.data[2], 4);
  if (flags & kFlagWeightedRight) key.right_weight = static_cast<float>(packed & 0xFFFF) / 10000.0f;
  if (flags & kFlagWeightedNextLeft) key.next_left_weight = static_cast<float>(packed >> 16) / 10000.0f;
}

Extrapolation ParseExtrapolation(int64_t code) {
  switch (code) {
    case 'R': return Extrapolation::kRepetition;
    case 'A': return Extrapolation::kRelativeRepetition;
    case 'M': return Extrapolation::kMirror;
    case 'K': return Extrapolation::kKeepSlope;
    default: return Extrapolation::kConstant;
  }
}

// Maya flattens a clamped tangent when a neighbour's value lies this close.
constexpr double kClampThreshold = 0.05;

// The automatic slope (value per second) of a key between two others, as
// the authoring tools compute it: the chord through the neighbours, or (not
// time independent) its mean with the time-weighted one-sided slopes,
// pulled toward one side by the bias (percent; beyond 500 it also adds a
// steepening term), then limited so that the curve does not overshoot a
// neighbour (progressive clamp). Times are in seconds.
double AutoSlope(double t0, double t1, double t2, double v0, double v1, double v2, double weight_left,
                 double weight_right, double bias, uint32_t flags) {
  if ((flags & kFlagClamp) && std::min(std::fabs(v0 - v1), std::fabs(v2 - v1)) <= kClampThreshold) return 0;
  double slope = (v2 - v0) / (t2 - t0);
  if (!(flags & kFlagTimeIndependent)) {
    double left = (v1 - v0) / (t1 - t0), right = (v2 - v1) / (t2 - t1);
    double d = (t1 - t0) / (t2 - t0);
    slope = 0.5 * slope + 0.5 * (left * (1 - d) + right * d);
    double b = std::fabs(bias) / 100;
    if (b > 1e-4) {
      double target = bias > 0 ? right : left;
      double toward = target - slope;
      slope = slope * (1 - b) + target * b;
      if (b > 5) {
        double sign = std::fabs(toward) > 1e-5 ? toward : bias;
        slope += (b - 5) * (b - 5) * 40 * (sign > 0 ? 1 : -1);
      }
    }
  }
  if (flags & kFlagClampProgressive) {
    double sign = slope >= 0 ? 1 : -1;
    double limit_left = weight_left * (t1 - t0) > 0 ? sign * (v1 - v0) / (weight_left * (t1 - t0)) : 0;
    double limit_right = weight_right * (t2 - t1) > 0 ? sign * (v2 - v1) / (weight_right * (t2 - t1)) : 0;
    if (!(limit_left > 0)) limit_left = 0;
    if (!(limit_right > 0)) limit_right = 0;
    slope = sign * std::min({sign * slope, limit_left, limit_right});
  }
  return slope;
}

// The automatic slope of an end key from its one neighbour (t0, v0 to
// t1, v1): flat with a progressive clamp, else the chord, steepened by a
// bias beyond 500 percent.
double EndSlope(double t0, double t1, double v0, double v1, double bias, uint32_t flags) {
  if (flags & kFlagClampProgressive) return 0;
  if ((flags & kFlagClamp) && std::fabs(v1 - v0) <= kClampThreshold) return 0;
  double slope = (v1 - v0) / (t1 - t0);
  double b = std::fabs(bias) / 100 - 5;
  if (!(flags & kFlagTimeIndependent) && b > 0) slope += b * b * 40 * (bias > 0 ? 1 : -1);
  return slope;
}

// Slopes of automatic and TCB keys come from the neighbours. A key's own
// slope leaves it (right_slope); the slope entering it belongs to the
// previous key's segment (that key's next_left_slope), which a solved key
// overwrites. An automatic key's biases: its own [0] on the right, the
// negated [1] of the key before it on the left.
void SolveTangents(AnimCurve& curve, const std::vector<KeyAttributes>& attributes) {
  std::vector<CurveKey>& keys = curve.keys_;
  size_t n = keys.size();
  auto seconds = [&](size_t k) { return static_cast<double>(keys[k].time) / Time::kUnitsPerSecond; };
  for (size_t k = 0; k < n; ++k) {
    CurveKey& key = keys[k];
    if (key.interpolation != Interpolation::kCubic) continue;
    uint32_t flags = attributes[k].flags;
    bool has_left = k > 0 && keys[k - 1].time < key.time;
    bool has_right = k + 1 < n && keys[k + 1].time > key.time;
    double v = key.value;
    double left = 0, right = 0;
    if (flags & kFlagTcb) {
      double tension = attributes[k].data[0], continuity = attributes[k].data[1], bias = attributes[k].data[2];
      double in = has_left ? (v - keys[k - 1].value) / (seconds(k) - seconds(k - 1)) : 0;
      double out = has_right ? (keys[k + 1].value - v) / (seconds(k + 1) - seconds(k)) : 0;
      double f = has_left && has_right ? 0.5 : 1.0;
      left = f * (1 - tension) * ((1 + bias) * (1 - continuity) * in + (1 - bias) * (1 + continuity) * out);
      right = f * (1 - tension) * ((1 + bias) * (1 + continuity) * in + (1 - bias) * (1 - continuity) * out);
      // Nothing says how a TCB key shapes the end of its segment; flat
      // unless the next key solves its own.
      key.next_left_slope = 0;
    } else if (key.tangent == TangentMode::kAuto) {
      double bias_right = attributes[k].data[0];
      double bias_left = k > 0 && keys[k - 1].interpolation == Interpolation::kCubic ? -attributes[k - 1].data[1] : 0;
      double weight_left = k > 0 ? keys[k - 1].next_left_weight : 1.0 / 3;
      if (has_left && has_right) {
        auto solve = [&](double bias) {
          return AutoSlope(seconds(k - 1), seconds(k), seconds(k + 1), keys[k - 1].value, v, keys[k + 1].value,
                           weight_left, key.right_weight, bias, flags);
        };
        right = solve(bias_right);
        left = std::fabs(bias_left - bias_right) <= 1e-4 ? right : solve(bias_left);
      } else if (has_left) {
        left = right = EndSlope(seconds(k - 1), seconds(k), keys[k - 1].value, v, bias_left, flags);
      } else if (has_right) {
        left = right = EndSlope(seconds(k), seconds(k + 1), v, keys[k + 1].value, bias_right, flags);
      }
    } else {
      continue;
    }
    key.right_slope = static_cast<float>(right);
    if (k > 0) keys[k - 1].next_left_slope = static_cast<float>(left);
  }
}

// Times must ascend for the segment search; a file that disagrees keeps
// its keys (with their attributes) in a stable time order.
void SortKeys(AnimCurve& curve, std::vector<KeyAttributes>& attributes) {
  auto& keys = curve.keys_;
  auto earlier = [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; };
  if (std::is_sorted(keys.begin(), keys.end(), earlier)) return;
  std::vector<size_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
  std::vector<CurveKey> sorted_keys(keys.size());
  std::vector<KeyAttributes> sorted_attributes(keys.size());
  for (size_t i = 0; i < order.size(); ++i) {
    sorted_keys[i] = keys[order[i]];
    sorted_attributes[i] = attributes[order[i]];
  }
  keys.swap(sorted_keys);
  attributes.swap(sorted_attributes);
}

void ReadExtrapolations(const Record& record, AnimCurve& curve) {
  if (const Record* pre = record.Find("Pre-Extrapolation")) {
    if (const Record* t = pre->Find("Type")) curve.pre_ = ParseExtrapolation(t->GetInt(0, 'C'));
    if (const Record* r = pre->Find("Repetition")) curve.pre_repetitions_ = static_cast<int>(r->GetInt(0, -1));
  }
  if (const Record* post = record.Find("Post-Extrapolation")) {
    if (const Record* t = post->Find("Type")) curve.post_ = ParseExtrapolation(t->GetInt(0, 'C'));
    if (const Record* r = post->Find("Repetition")) curve.post_repetitions_ = static_cast<int>(r->GetInt(0, -1));
  }
}

}  // namespace

void ReadCurve(const Record& record, AnimCurve& curve, const TimeScale& scale, CurveLists& lists) {
  std::vector<int64_t>& times = lists.times;
  std::vector<double>& values = lists.values;
  std::vector<int64_t>& flags = lists.flags;
  std::vector<int64_t>& refcounts = lists.refcounts;
  std::vector<float>& data = lists.data;
  times.clear();
  values.clear();
  flags.clear();
  refcounts.clear();
  if (const Record* n = record.Find("KeyTime")) n->GetInts(times);
  if (const Record* n = record.Find("KeyValueFloat")) n->GetDoubles(values);
  if (const Record* n = record.Find("KeyAttrFlags")) n->GetInts(flags);
  if (const Record* n = record.Find("KeyAttrRefCount")) n->GetInts(refcounts);
  ReadAttrData(record.Find("KeyAttrDataFloat"), data);
  size_t n = std::min(times.size(), values.size());
  curve.keys_.resize(n);
  std::vector<KeyAttributes> attributes(n);
  size_t attr = 0;
  int64_t left_in_attr = refcounts.empty() ? INT64_MAX : refcounts[0];
  for (size_t k = 0; k < n; ++k) {
    while (left_in_attr <= 0 && attr + 1 < refcounts.size()) left_in_attr = refcounts[++attr];
    CurveKey& key = curve.keys_[k];
    key.time = scale(times[k]);
    // Values are floats in the file; keep exactly that value.
    key.value = static_cast<float>(values[k]);
    if (attr < flags.size()) {
      KeyAttributes& a = attributes[k];
      a.flags = static_cast<uint32_t>(flags[attr]);
      if (attr * 4 + 4 <= data.size()) std::copy_n(&data[attr * 4], 4, a.data);
      ApplyFlags(a, key);
    }
    --left_in_attr;
  }
  ReadExtrapolations(record, curve);
  SortKeys(curve, attributes);
  SolveTangents(curve, attributes);
}

// FBX 6 "Key:" lists: time, value, interpolation letter, letter data...
void ReadLegacyKeys(const Record& channel, AnimCurve& curve, const TimeScale& scale) {
  const Record* key_record = channel.Find("Key");
  if (!key_record) return;
  const Record* ver = channel.Find("KeyVer");
  int64_t key_version = ver ? ver->GetInt(0, 4005) : 4005;
  const Record& k = *key_record;
  size_t n = k.values.size();
  size_t i = 0;
  auto number = [&](size_t at) { return k.GetDouble(at); };
  std::vector<KeyAttributes> attributes;
  while (i + 2 < n) {
    CurveKey key;
    KeyAttributes attribute;
    key.time = scale(k.GetInt(i));
    key.value = static_cast<float>(number(i + 1));
    int64_t letter = k.GetInt(i + 2);
    i += 3;
    if (letter == 'C') {
      key.interpolation = Interpolation::kConstant;
      if (k.IsChar(i)) {
        if (k.GetInt(i) == 'n') key.interpolation = Interpolation::kConstantNext;
        ++i;
      }
    } else if (letter == 'U') {
      key.interpolation = Interpolation::kCubic;
      int64_t mode = k.IsChar(i) ? k.GetInt(i++) : 's';
      if (mode == 's' || mode == 'b') {
        key.tangent = TangentMode::kUser;
        key.right_slope = static_cast<float>(number(i));
        key.next_left_slope = static_cast<float>(number(i + 1));
        i += 2;
      } else {
        // Automatic tangents of these files never overshoot a neighbour.
        key.tangent = TangentMode::kAuto;
        attribute.flags = kFlagCubic | kFlagTimeIndependent | kFlagClampProgressive;
        size_t skip = mode == 'p' || mode == 'q' ? 2 : mode == 't' ? 3 : mode == 'd' ? 1 : 0;
        i += skip;
      }
      if (key_version != 4003 && k.IsChar(i)) {
        int64_t weight_mode = k.GetInt(i++);
        if (weight_mode == 'a') {
          key.right_weight = static_cast<float>(number(i));
          key.next_left_weight = static_cast<float>(number(i + 1));
          i += 2;
        } else if (weight_mode == 'r') {
          key.right_weight = static_cast<float>(number(i));
          ++i;
        } else if (weight_mode == 'l') {
          key.next_left_weight = static_cast<float>(number(i));
          ++i;
        }
      }
    } else {
      key.interpolation = Interpolation::kLinear;
    }
    // Anything else until the next time value is data of a key kind this
    // reader does not know.
    while (i < n && k.IsChar(i)) ++i;
    curve.keys_.push_back(key);
    attributes.push_back(attribute);
  }
  ReadExtrapolations(channel, curve);
  SortKeys(curve, attributes);
  SolveTangents(curve, attributes);
}

}  // namespace fbx
