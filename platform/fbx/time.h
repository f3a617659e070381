#pragma once
// FBX time: whole units of 1/46,186,158,000 s, as the FBX SDK counts it.

#include <cstdint>
#include <string>

namespace fbx {

class Time {
 public:
  static constexpr int64_t kUnitsPerSecond = 46186158000;
  // Stands for "no particular time": evaluation then uses the unanimated
  // property values.
  static constexpr int64_t kInfinite = INT64_MAX;

  enum class Mode { kFrames120, kFrames100, kFrames60, kFrames50, kFrames48, kFrames30, kFrames24, kFrames1000 };

  constexpr Time(int64_t units = 0) : units_(units) {}
  constexpr int64_t Get() const { return units_; }
  void Set(int64_t units) { units_ = units; }
  double GetSecondDouble() const { return static_cast<double>(units_) / static_cast<double>(kUnitsPerSecond); }
  bool IsInfinite() const { return units_ == kInfinite; }
  static constexpr Time Infinite() { return Time(kInfinite); }
  // Units in one frame of `mode`: 769,769,300 for kFrames60.
  static int64_t GetOneFrameValue(Mode mode);

 private:
  int64_t units_;
};

struct TimeSpan {
  Time start;
  Time stop;
  Time GetStart() const { return start; }
  Time GetStop() const { return stop; }
};

// What the importer reports about one take (an animation stack in FBX 7, a
// Take in FBX 6). The import offset is 0: files do not store one.
struct TakeInfo {
  std::string name;
  TimeSpan local_time_span;
  TimeSpan reference_time_span;
  Time import_offset;
};

}  // namespace fbx
