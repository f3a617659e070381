#include "fbximport/skin.h"

#include <cmath>
#include <limits>

SkinVertex StartGathering() {
  SkinVertex gathering;
  for (float& weight : gathering.weight) weight = std::numeric_limits<float>::quiet_NaN();
  return gathering;
}

void Gather(SkinVertex& gathering, BoneInfluence influence) {
  if (influence.cluster < 0 || influence.cluster >= kBonePaletteSize || std::isnan(influence.weight)) return;
  // The four heaviest in the order of a stable sort by falling weight: a
  // newcomer goes after every kept influence at least as heavy, so equal
  // weights stay in gathered order.
  int kept = 0;
  while (kept < 4 && !std::isnan(gathering.weight[kept])) ++kept;
  int at = 0;
  while (at < kept && !(gathering.weight[at] < influence.weight)) ++at;
  if (at >= 4) return;
  for (int k = (kept < 4 ? kept : 3); k > at; --k) {
    gathering.bone[k] = gathering.bone[k - 1];
    gathering.weight[k] = gathering.weight[k - 1];
  }
  gathering.bone[at] = static_cast<uint8_t>(influence.cluster);
  gathering.weight[at] = influence.weight;
}

void FinishGathering(SkinVertex& gathering) {
  const SkinVertex unskinned;
  // Free places count as bone 0 of weight 0, as in a list padded to four.
  int kept = 0;
  for (int k = 0; k < 4; ++k) {
    if (std::isnan(gathering.weight[k])) {
      gathering.bone[k] = 0;
      gathering.weight[k] = 0.0f;
    } else {
      ++kept;
    }
  }
  if (kept == 0) {
    gathering = unskinned;
    return;
  }
  float sum = 0.0f;
  for (int k = 0; k < 4; ++k) sum += gathering.weight[k];
  if (!std::isfinite(sum)) {
    gathering = unskinned;
    return;
  }
  for (int k = 0; k < 4; ++k) {
    gathering.weight[k] /= sum;
    if (!std::isfinite(gathering.weight[k])) {
      gathering = unskinned;
      return;
    }
  }
}

SkinVertex MakeSkinVertex(std::span<const BoneInfluence> influences) {
  SkinVertex vertex = StartGathering();
  for (const BoneInfluence& influence : influences) Gather(vertex, influence);
  FinishGathering(vertex);
  return vertex;
}
