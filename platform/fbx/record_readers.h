#pragma once
// The scene builder's readers of single records, shared by its files:
// names, times and properties (scene_builder.cpp), mesh and skin data
// (mesh_records.cpp), curves (curve_records.cpp). Not part of the
// library's interface.

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fbx/document.h"
#include "platform/fbx/scene.h"

namespace fbx {

// FBX 7.7 files may count time in 1/141,120,000 s; everything here is in
// the SDK's 1/46,186,158,000 s.
struct TimeScale {
  bool convert = false;
  int64_t operator()(int64_t t) const {
    if (!convert) return t;
    __int128 scaled = static_cast<__int128>(t) * Time::kUnitsPerSecond;
    __int128 q = scaled / 141120000;
    if (q > INT64_MAX) return INT64_MAX;
    if (q < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(q);
  }
};

// The time unit the document's header declares.
TimeScale ReadTimeScale(const Document& doc);

// "Class::Name" (ASCII) or "Name\0\1Class" (binary) split into its parts.
void SplitName(std::string_view full, std::string& class_name, std::string& name);

// The record's "Properties70" (7.x) or "Properties60" (6.x) block appended
// to `out`, times in the SDK's unit; a name listed twice keeps its first
// place and its last value; `out` is indexed again. The entries'
// characters and numbers are kept in `store`, which must outlive `out`.
void ReadProperties(const Record& record, PropertyTable& out, const TimeScale& scale, std::pmr::memory_resource& store);

// The child `name`'s first string; empty when there is no such child.
std::string_view ChildString(const Record& record, std::string_view name);

// A "MappingInformationType" value; kNone for unknown ones.
MappingMode ParseMapping(std::string_view s);

// Whether `record` holds a whole matrix (16 numbers); ReadMatrix gives it,
// or the identity when it does not.
bool HasMatrix(const Record* record);
AMatrix ReadMatrix(const Record* record);

// Whether a Geometry (7.x) or Model (6.x) record carries a mesh.
bool HoldsMesh(const Record& record, std::string_view sub_type);

// Control points, polygons, layer elements and layers of a mesh record.
// Large arrays are moved out of `record`.
void ReadMeshData(Record& record, Mesh& mesh);

// A cluster with neither a weighted control point nor a bind matrix is
// broken: like the SDK, the skin leaves it out (it reads as a plain
// deformer), so it takes no bone index.
bool ClusterHasData(const Record& record);
void ReadCluster(const Record& record, Cluster& cluster);

// The lists a curve's keys are read into on their way, kept by the caller
// so that its curves reuse them.
struct CurveLists {
  std::vector<int64_t> times, flags, refcounts;
  std::vector<double> values;
  std::vector<float> data;
};

// An FBX 7 "AnimationCurve" record: keys sorted by time, tangents solved.
void ReadCurve(const Record& record, AnimCurve& curve, const TimeScale& scale, CurveLists& lists);

// An FBX 6 axis channel's "Key:" list, into a curve of the same shape.
void ReadLegacyKeys(const Record& channel, AnimCurve& curve, const TimeScale& scale);

}  // namespace fbx
