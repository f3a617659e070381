#pragma once
// Two rules of the model that everything drawing or writing it shares: which
// corners of a face make its triangles, and what a vertex or corner number
// outside its list stands for.

#include <cstddef>
#include <span>

// The corners of a face of `cornerCount` corners that make its triangles, in
// order: three corners give 0, 1, 2; four give the two triangles 0, 1, 2 and
// 2, 3, 0; any other count gives none (the face is not drawn or written).
inline std::span<const int> TriangleCorners(size_t cornerCount) {
  static constexpr int kTriangle[] = {0, 1, 2};
  static constexpr int kQuad[] = {0, 1, 2, 2, 3, 0};
  if (cornerCount == 3) return kTriangle;
  if (cornerCount == 4) return kQuad;
  return {};
}

// Whether `index` numbers an entry of a list of `count` entries.
constexpr bool IndexInRange(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

// Entry `index` of `list`; a number outside the list (which the model builder
// never produces) gives a zero value instead of a read beyond it.
template <typename List>
const typename List::value_type& EntryOrZero(const List& list, int index) {
  static const typename List::value_type zero{};
  if (!IndexInRange(index, list.size())) return zero;
  return list[static_cast<size_t>(index)];
}
