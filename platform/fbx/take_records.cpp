// The takes of a document: FBX 7 animation stacks, else the Takes section.

#include <optional>
#include <string>
#include <vector>

#include "platform/fbx/record_readers.h"
#include "platform/fbx/scene_builder.h"

namespace fbx {
namespace {

TimeSpan ReadSpan(const Record* record, const TimeScale& scale) {
  TimeSpan span;
  if (record) {
    span.start = Time(scale(record->GetInt(0)));
    span.stop = Time(scale(record->GetInt(1)));
  }
  return span;
}

// A span from a stack's start and stop properties (a missing one counts as
// zero); nothing when it has neither.
std::optional<TimeSpan> PropertySpan(const PropertyTable& props, std::string_view start_name,
                                     std::string_view stop_name) {
  const PropertyData* start = FindData(props, start_name);
  const PropertyData* stop = FindData(props, stop_name);
  if (!start && !stop) return std::nullopt;
  TimeSpan span;
  span.start = Time(start ? start->integer : 0);
  span.stop = Time(stop ? stop->integer : 0);
  return span;
}

}  // namespace

std::vector<TakeInfo> ReadTakeInfos(const Document& doc) {
  std::vector<TakeInfo> takes;
  TimeScale scale = ReadTimeScale(doc);
  const Record* takes_record = doc.root.Find("Takes");
  auto find_take = [&](std::string_view name) -> const Record* {
    if (!takes_record) return nullptr;
    for (const Record& t : takes_record->children)
      if (t.name == "Take" && t.GetString(0) == name) return &t;
    return nullptr;
  };
  if (doc.version >= 7000) {
    if (const Record* objects = doc.root.Find("Objects")) {
      for (const Record& record : objects->children) {
        if (std::string_view(record.name) != "AnimationStack") continue;
        TakeInfo info;
        std::string class_name;
        SplitName(record.GetString(1), class_name, info.name);
        std::pmr::monotonic_buffer_resource store;
        PropertyTable props;
        ReadProperties(record, props, scale, store);
        const Record* take = find_take(info.name);
        if (std::optional<TimeSpan> local = PropertySpan(props, "LocalStart", "LocalStop")) {
          info.local_time_span = *local;
        } else if (take) {
          info.local_time_span = ReadSpan(take->Find("LocalTime"), scale);
        }
        if (std::optional<TimeSpan> reference = PropertySpan(props, "ReferenceStart", "ReferenceStop")) {
          info.reference_time_span = *reference;
        } else if (take) {
          info.reference_time_span = ReadSpan(take->Find("ReferenceTime"), scale);
        } else {
          info.reference_time_span = info.local_time_span;
        }
        takes.push_back(std::move(info));
      }
    }
    if (!takes.empty()) return takes;
  }
  if (!takes_record) return takes;
  for (const Record& t : takes_record->children) {
    if (t.name != "Take") continue;
    TakeInfo info;
    info.name = t.GetString(0);
    info.local_time_span = ReadSpan(t.Find("LocalTime"), scale);
    info.reference_time_span = ReadSpan(t.Find("ReferenceTime"), scale);
    takes.push_back(std::move(info));
  }
  return takes;
}

}  // namespace fbx
