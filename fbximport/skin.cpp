#include "fbximport/skin.h"

#include <cmath>

InfluenceTable::InfluenceTable(std::span<const uint32_t> counts) : offsets_(counts.size() + 1), filled_(counts.size()) {
  size_t total = 0;
  for (size_t p = 0; p < counts.size(); ++p) {
    offsets_[p] = total;
    total += counts[p];
  }
  offsets_[counts.size()] = total;
  influences_.resize(total);
}

void InfluenceTable::Add(size_t point, BoneInfluence influence) {
  influences_[offsets_[point] + filled_[point]++] = influence;
}

std::span<const BoneInfluence> InfluenceTable::Of(size_t point) const {
  return std::span<const BoneInfluence>(influences_).subspan(offsets_[point], filled_[point]);
}

SkinVertex MakeSkinVertex(std::span<const BoneInfluence> influences) {
  // The four heaviest in the order of a stable sort by falling weight: a
  // newcomer goes after every kept influence at least as heavy, so equal
  // weights stay in gathered order.
  BoneInfluence top[4] = {};
  int kept = 0;
  for (const BoneInfluence& influence : influences) {
    if (influence.cluster < 0 || influence.cluster >= kBonePaletteSize || std::isnan(influence.weight)) continue;
    int at = 0;
    while (at < kept && !(top[at].weight < influence.weight)) ++at;
    if (at >= 4) continue;
    for (int k = (kept < 4 ? kept : 3); k > at; --k) top[k] = top[k - 1];
    top[at] = influence;
    if (kept < 4) ++kept;
  }

  SkinVertex vertex;
  if (kept == 0) return vertex;
  float sum = 0.0f;
  for (int k = 0; k < 4; ++k) sum += top[k].weight;
  if (!std::isfinite(sum)) return vertex;
  SkinVertex result;
  for (int k = 0; k < 4; ++k) {
    result.bone[k] = static_cast<uint8_t>(top[k].cluster);
    result.weight[k] = top[k].weight / sum;
    if (!std::isfinite(result.weight[k])) return vertex;
  }
  return result;
}
