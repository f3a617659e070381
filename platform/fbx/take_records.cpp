// The takes of a document: FBX 7 animation stacks, else the Takes section.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fbx/keyed_hash.h"
#include "platform/fbx/record_readers.h"
#include "platform/fbx/scene_builder.h"

namespace fbx {
namespace {

// Each end is the record's first or second integer passed through the scale; with no record the
// span keeps its default value.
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
  const PropertyData* start = props.Find(start_name);
  const PropertyData* stop = props.Find(stop_name);
  // Returns nothing only when both properties are absent, so the caller can fall back to the Take
  // record; one is enough, e.g. only LocalStop at 5 gives start 0, stop 5. Values are used as
  // stored, without the scale that ReadSpan applies.
  if (!start && !stop) return std::nullopt;
  TimeSpan span;
  span.start = Time(start ? start->integer : 0);
  span.stop = Time(stop ? stop->integer : 0);
  return span;
}

// A Take record's spans, read on first need.
struct TakeSpans {
  explicit TakeSpans(const Record& take) : record(take) {}
  void Read(const TimeScale& scale) {
    // Later calls return at once and ignore their scale, so every call must pass the same one.
    if (read) return;
    local = ReadSpan(record.Find("LocalTime"), scale);
    reference = ReadSpan(record.Find("ReferenceTime"), scale);
    read = true;
  }
  const Record& record;
  bool read = false;
  TimeSpan local, reference;
};

}  // namespace

std::vector<TakeInfo> ReadTakeInfos(const Document& doc) {
  std::vector<TakeInfo> takes;
  TimeScale scale = ReadTimeScale(doc);
  const Record* takes_record = doc.root.Find("Takes");
  // From version 7000, animation stacks are tried first; if none yield a take, control falls
  // through to the plain Takes section below.
  if (doc.version >= 7000) {
    // The first Take of each name, with its spans read once: stacks may
    // name one take many times.
    std::unordered_map<std::string_view, TakeSpans, KeyedTextHash> take_of_name;
    // try_emplace keeps the first Take of each name and ignores later duplicates.
    if (takes_record)
      for (const Record& t : takes_record->children)
        if (t.name == "Take") take_of_name.try_emplace(t.GetString(0), t);
    auto find_take = [&](std::string_view name) -> const TakeSpans* {
      auto it = take_of_name.find(name);
      if (it == take_of_name.end()) return nullptr;
      it->second.Read(scale);
      return &it->second;
    };
    if (const Record* objects = doc.root.Find("Objects")) {
      for (const Record& record : objects->children) {
        if (std::string_view(record.name) != "AnimationStack") continue;
        TakeInfo info;
        std::string class_name;
        SplitName(record.GetString(1), class_name, info.name);
        // Each stack gets its own buffer; props is declared after it, so it is destroyed first and
        // never outlives its storage.
        std::pmr::monotonic_buffer_resource store;
        PropertyTable props;
        ReadProperties(record, props, scale, store);
        const TakeSpans* take = find_take(info.name);
        // The local span comes from the stack's properties if it has any, else from the matching
        // Take, else it stays default.
        if (std::optional<TimeSpan> local = PropertySpan(props, "LocalStart", "LocalStop")) {
          info.local_time_span = *local;
        } else if (take) {
          info.local_time_span = take->local;
        }
        if (std::optional<TimeSpan> reference = PropertySpan(props, "ReferenceStart", "ReferenceStop")) {
          info.reference_time_span = *reference;
        } else if (take) {
          info.reference_time_span = take->reference;
        } else {
          // With neither properties nor a Take, the reference span copies the local span.
          info.reference_time_span = info.local_time_span;
        }
        takes.push_back(std::move(info));
      }
    }
    // A 7000+ file with no stacks still gets its takes from the Takes section.
    if (!takes.empty()) return takes;
  }
  if (!takes_record) return takes;
  // Here every Take record becomes a take, including ones with repeated names.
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
