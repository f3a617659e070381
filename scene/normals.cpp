// Face normals and smoothing by angle. Single precision throughout, except
// the degree-to-radian product and the arc cosine, which are formed in
// double precision and rounded to float.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "scene/model.h"
#include "scene/model_indices.h"
#include "scene/populate.h"
#include "scene/velmora3d.h"

namespace {

// Faces of up to this many corners find a corner of theirs by looking
// through their corners.
constexpr size_t kCornersLookedAt = 16;

// Whether faces of normals a and b are averaged together: the arc cosine of
// their dot product, rounded to float, lies below the limit. NaN (a dot
// product outside [-1, 1]) compares false and so never joins. The result
// depends on the bits of the two normals alone.
class AngleLimit {
 public:
  // Dot products well inside or well outside the limit are decided by
  // comparing them with the cosines of angles 2^-16 of the limit below and
  // above it. That band is far wider than the errors of cos and acos and
  // the rounding of the angle to float together, so outside it the arc
  // cosine would decide the same. Near 0 and pi, where the cosine is flat,
  // no such cosine is used.
  explicit AngleLimit(float radians) : radians_(radians) {
    constexpr double kMargin = 1.0 / 65536, kLowest = 0.01, kHighest = 3.1;
    const double inner = std::min(radians * (1 - kMargin), kHighest);
    if (inner >= kLowest) joinsAbove_ = std::cos(inner);
    const double outer = radians * (1 + kMargin);
    if (outer >= kLowest && outer <= kHighest) apartBelow_ = std::cos(outer);
  }

  // Counts in `arcCosines` a judgement that takes the arc cosine.
  bool Joins(Float3 a, Float3 b, uint64_t& arcCosines) const {
    const float d = (a.x * b.x + a.y * b.y) + a.z * b.z;
    if (d > joinsAbove_ && d <= 1.0f) return true;
    if (d < apartBelow_) return false;
    ++arcCosines;
    const float theta = static_cast<float>(std::acos(static_cast<double>(d)));
    return radians_ > theta;
  }

 private:
  float radians_;
  double joinsAbove_ = std::numeric_limits<double>::infinity();
  double apartBelow_ = -std::numeric_limits<double>::infinity();
};

struct NormalBits {
  uint32_t x, y, z;
  bool operator==(const NormalBits&) const = default;
};

NormalBits BitsOf(Float3 n) {
  NormalBits bits;
  std::memcpy(&bits, &n, sizeof bits);
  return bits;
}

struct NormalBitsHash {
  size_t operator()(const NormalBits& b) const {
    uint64_t h = (uint64_t{b.x} << 32 | b.y) * 0x9e3779b97f4a7c15ull;
    return static_cast<size_t>((h ^ (h >> 29) ^ b.z) * 0xbf58476d1ce4e5b9ull);
  }
};

// How the corners of one group of equal normals get their lists.
enum class Listing : uint8_t {
  kWhole,   // every corner shares the vertex's list
  kJoined,  // the corners share one list: the entries of the groups that join this one
  kApart,   // per face, one list: the face's own entries and those of the other groups that join
};

// The faces around one vertex, grouped by the bits of their normals: faces
// whose normals have the same bits join the same faces and sum to the same
// normal, so each group is judged, listed and summed once. Buffers are kept
// from vertex to vertex.
class VertexGroups {
 public:
  VertexGroups(const std::vector<CFace>& faces, float radians) : faces_(faces), limit_(radians) {}

  // Groups the entries of one vertex's face list.
  void Build(const FaceList& list) {
    groupOf_.resize(list.size());
    normals_.clear();
    // Clearing a map costs its buckets: one left large by a vertex of many
    // faces is let go rather than cleared at every later vertex.
    if (lookup_.bucket_count() > 2 * list.size() + 64) {
      lookup_ = Lookup();
    } else {
      lookup_.clear();
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const Float3 n = faces_[list[i]].m_normal;
      const NormalBits bits = BitsOf(n);
      int group = -1;
      if (list.size() <= kLinear) {
        for (size_t k = 0; k < normals_.size() && group < 0; ++k) {
          if (BitsOf(normals_[k]) == bits) group = static_cast<int>(k);
        }
      } else {
        const auto found = lookup_.try_emplace(bits, static_cast<int>(normals_.size())).first;
        group = found->second;
      }
      if (group < 0 || group == static_cast<int>(normals_.size())) {
        group = static_cast<int>(normals_.size());
        normals_.push_back(n);
      }
      groupOf_[i] = group;
    }
    // Entries ordered by group, in list order within each.
    const size_t groups = normals_.size();
    firstOfGroup_.assign(groups + 1, 0);
    for (int g : groupOf_) ++firstOfGroup_[g + 1];
    for (size_t k = 0; k < groups; ++k) firstOfGroup_[k + 1] += firstOfGroup_[k];
    byGroup_.resize(list.size());
    std::vector<uint32_t>& next = scratch_;
    next.assign(firstOfGroup_.begin(), firstOfGroup_.end() - 1);
    for (size_t i = 0; i < list.size(); ++i) byGroup_[next[groupOf_[i]]++] = static_cast<uint32_t>(i);
  }

  size_t Groups() const { return normals_.size(); }
  int GroupOf(size_t entry) const { return groupOf_[entry]; }
  std::span<const uint32_t> Entries(int group) const {
    return {byGroup_.data() + firstOfGroup_[group], byGroup_.data() + firstOfGroup_[group + 1]};
  }

  // The judgements Judge makes: each pair of groups once (the dot product,
  // and so the judgement, is the same either way round), each group with
  // itself.
  uint64_t Judgements() const {
    const uint64_t groups = normals_.size();
    return groups * (groups + 1) / 2;
  }

  // Judges every pair of groups into a table and notes, per group, which
  // join it. Gives the units spent: one per judgement, kArcCosineUnits for
  // one that takes the arc cosine; stops, row by row, once past `most`.
  uint64_t Judge(uint64_t most) {
    const size_t groups = normals_.size();
    words_ = (groups + 63) / 64;
    table_.assign(groups * words_, 0);
    joins_.assign(groups, {});
    uint64_t units = 0;
    for (size_t a = 0; a < groups && units <= most; ++a) {
      const uint64_t sizeA = firstOfGroup_[a + 1] - firstOfGroup_[a];
      uint64_t arcCosines = 0;
      for (size_t b = a; b < groups; ++b) {
        if (!limit_.Joins(normals_[a], normals_[b], arcCosines)) continue;
        table_[a * words_ + b / 64] |= uint64_t{1} << (b % 64);
        table_[b * words_ + a / 64] |= uint64_t{1} << (a % 64);
        if (a == b) {
          joins_[a].self = true;
          joins_[a].entries += sizeA;
          continue;
        }
        ++joins_[a].others;
        ++joins_[b].others;
        joins_[a].entries += firstOfGroup_[b + 1] - firstOfGroup_[b];
        joins_[b].entries += sizeA;
      }
      units += groups - a + (kArcCosineUnits - 1) * arcCosines;
    }
    return units;
  }

  // Whether every group joins every other and itself.
  bool AllJoin() const {
    return std::all_of(joins_.begin(), joins_.end(),
                       [&](const Joins& j) { return j.self && j.others + 1 == normals_.size(); });
  }

  // How the corners of `group` are listed, and the work of listing them
  // added to `work`: the list entries looked at and written.
  Listing ListingOf(int group, const FaceList& list, uint64_t& work) const {
    const Joins& j = joins_[group];
    const std::span<const uint32_t> members = Entries(group);
    // A list that keeps every entry is the vertex's list itself: where every
    // group joins, and, for a group that does not join itself, where all its
    // entries are of one face (on a curved surface, most).
    const bool oneFace = list[members.front()] == list[members.back()];
    if (j.others + 1 == normals_.size() && (j.self || oneFace)) return Listing::kWhole;
    if (j.self) {
      work += list.size() + j.entries;
      return Listing::kJoined;
    }
    work += members.size();
    if (j.others == 0) return Listing::kApart;
    uint64_t faces = 1;
    for (size_t m = 1; m < members.size(); ++m) faces += list[members[m]] != list[members[m - 1]];
    work += faces * (list.size() + j.entries);
    return Listing::kApart;
  }

  // Whether each group joins `group`, one flag per group.
  std::span<const uint8_t> JoinsOf(int group) {
    const size_t groups = normals_.size();
    row_.resize(groups);
    const uint64_t* bits = table_.data() + group * words_;
    for (size_t k = 0; k < groups; ++k) row_[k] = (bits[k / 64] >> (k % 64)) & 1;
    return row_;
  }

  bool OthersJoin(int group) const { return joins_[group].others > 0; }

 private:
  static constexpr size_t kLinear = 16;
  // The arc cosine takes several times as long as the rest of a judgement.
  static constexpr uint64_t kArcCosineUnits = 4;

  // The groups that join one group: whether it joins itself, how many
  // others, and the entries of all of them.
  struct Joins {
    bool self = false;
    size_t others = 0;
    uint64_t entries = 0;
  };

  const std::vector<CFace>& faces_;
  const AngleLimit limit_;
  std::vector<int> groupOf_;
  std::vector<Float3> normals_;
  using Lookup = std::unordered_map<NormalBits, int, NormalBitsHash>;
  Lookup lookup_;
  std::vector<uint32_t> firstOfGroup_;
  std::vector<uint32_t> byGroup_;
  std::vector<uint32_t> scratch_;
  std::vector<Joins> joins_;
  std::vector<uint64_t> table_;  // a row of bits per group
  size_t words_ = 0;             // per row
  std::vector<uint8_t> row_;
};

// What one vertex may spend: the units its own corners bring, and beyond
// them what the scene has left.
class VertexWork {
 public:
  VertexWork(SmoothingWork& scene, size_t corners) : scene_(scene), own_(SmoothingWork::kPerCorner * corners) {}

  uint64_t Available() const { return own_ + scene_.left; }
  void SpendAll() { own_ = scene_.left = 0; }

  // Takes `units`, its own first; false, taking nothing, when they pass
  // what is available.
  bool Spend(uint64_t units) {
    const uint64_t own = std::min(units, own_);
    if (units - own > scene_.left) return false;
    own_ -= own;
    scene_.left -= units - own;
    return true;
  }

 private:
  SmoothingWork& scene_;
  uint64_t own_;
};

// The normal of a face with at least three valid vertex indices; other
// faces keep theirs.
void ComputeFaceNormal(CFace& face, const std::vector<Float3>& positions) {
  if (face.m_indices.size() < 3) return;
  const size_t count = positions.size();
  const int i0 = face.m_indices[0], i1 = face.m_indices[1], i2 = face.m_indices[2];
  if (!IndexInRange(i0, count) || !IndexInRange(i1, count) || !IndexInRange(i2, count)) return;
  const Float3 p0 = positions[i0], p1 = positions[i1], p2 = positions[i2];
  const Float3 a{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
  const Float3 b{p0.x - p2.x, p0.y - p2.y, p0.z - p2.z};
  const Float3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  face.m_normal = Normalize(n);
}

}  // namespace

void CModel::ComputeFaceNormals() {
  for (CFace& face : m_faces) ComputeFaceNormal(face, m_positions);
}

// Each corner's list is the vertex's face list, in order, cut down to the
// corner's own face and the faces that join it. Which faces join depends
// on the bits of the face normals alone, so the corners of one vertex are
// taken together, group by group of equal normals: where a group's normal
// joins itself, all its corners have the same list (often the vertex's
// whole list, then shared rather than copied); where it does not (its dot
// product with itself rounds above one), each face keeps itself apart.
// The work of a vertex grows with the square of its faces where their
// normals differ, so it is weighed before it is done: first the
// judgements, then the lists they give.
void CModel::SmoothNormals(SmoothingWork& work) {
  const float radians = static_cast<float>(static_cast<double>(m_smoothingAngle) * 0.017453292519943295);
  const size_t count = m_positions.size();

  // One pass over the faces, which a large model holds far from the cache:
  // their corner records are emptied, their normals computed and their
  // corners counted per vertex. The vertex face lists are then filled in
  // face and corner order.
  std::vector<uint32_t> uses(count, 0);
  size_t largestFace = 0, corners = 0;
  for (CFace& face : m_faces) {
    largestFace = std::max(largestFace, face.m_indices.size());
    face.m_cornerNormals.resize(face.m_indices.size());
    for (NormalRecord& record : face.m_cornerNormals) record.faces.clear();
    ComputeFaceNormal(face, m_positions);
    for (int v : face.m_indices) {
      if (IndexInRange(v, count)) ++uses[v];
    }
    corners += face.m_indices.size();
  }
  work.left += SmoothingWork::kPerCorner * corners;
  ReservePopulated(m_vertexFaces, count);
  m_vertexFaces.resize(count);
  {
    std::vector<int*> next;
    std::vector<FaceList> lists = FaceList::MakeTogether(uses, next);
    uses = {};
    for (size_t v = 0; v < count; ++v) m_vertexFaces[v].faces = std::move(lists[v]);
    lists = {};
    for (size_t f = 0; f < m_faces.size(); ++f) {
      for (int v : m_faces[f].m_indices) {
        if (IndexInRange(v, count)) *next[v]++ = static_cast<int>(f);
      }
    }
  }
  // Entry i of a vertex's list stands for the k-th corner at that vertex of
  // face list[i], k counted within the face's run of entries. Faces of a few
  // corners find it by a look at their corners; a model with larger faces
  // notes each entry's corner as it is listed.
  const bool noteCorners = largestFace > kCornersLookedAt;
  std::vector<uint32_t> entryCorners;
  std::vector<size_t> entryStart;
  if (noteCorners) {
    entryStart.assign(count + 1, 0);
    for (size_t v = 0; v < count; ++v) entryStart[v + 1] = entryStart[v] + m_vertexFaces[v].faces.size();
    entryCorners.resize(entryStart[count]);
    std::vector<size_t> at(entryStart.begin(), entryStart.end() - 1);
    for (const CFace& face : m_faces) {
      for (size_t c = 0; c < face.m_indices.size(); ++c) {
        const int v = face.m_indices[c];
        if (IndexInRange(v, count)) entryCorners[at[v]++] = static_cast<uint32_t>(c);
      }
    }
  }
  const auto cornerOf = [&](size_t v, const FaceList& list, size_t i) -> NormalRecord& {
    CFace& face = m_faces[list[i]];
    if (noteCorners) return face.m_cornerNormals[entryCorners[entryStart[v] + i]];
    size_t k = 0;
    while (k < i && list[i - k - 1] == list[i]) ++k;
    for (size_t c = 0;; ++c) {
      if (face.m_indices[c] == static_cast<int>(v) && k-- == 0) return face.m_cornerNormals[c];
    }
  };
  // As at an angle of 0: the corners of each face list that face alone, as
  // often as it has corners at the vertex (they are neighbours in the list).
  const auto shadeFlat = [&](size_t v, const FaceList& list) {
    ++work.verticesShadedFlat;
    for (size_t i = 0; i < list.size();) {
      size_t end = i + 1;
      while (end < list.size() && list[end] == list[i]) ++end;
      const FaceList own(std::span<const int>(list.data() + i, end - i));
      for (size_t e = i; e < end; ++e) cornerOf(v, list, e).faces = own;
      i = end;
    }
  };

  VertexGroups groups(m_faces, radians);
  std::vector<Listing> listings;
  std::vector<int> joined;
  for (size_t v = 0; v < count; ++v) {
    const FaceList& list = m_vertexFaces[v].faces;
    if (list.empty()) continue;
    groups.Build(list);
    VertexWork vertexWork(work, list.size());
    if (groups.Judgements() > vertexWork.Available()) {
      shadeFlat(v, list);
      continue;
    }
    // Judgements made are spent even where they pass what is available.
    if (!vertexWork.Spend(groups.Judge(vertexWork.Available()))) {
      vertexWork.SpendAll();
      shadeFlat(v, list);
      continue;
    }
    if (groups.AllJoin()) {
      // The common case of a smooth surface: every corner lists every face.
      for (size_t i = 0; i < list.size(); ++i) cornerOf(v, list, i).faces = list;
      continue;
    }
    listings.resize(groups.Groups());
    uint64_t listingWork = 0;
    for (int k = 0; k < static_cast<int>(groups.Groups()) && listingWork <= vertexWork.Available(); ++k) {
      listings[k] = groups.ListingOf(k, list, listingWork);
    }
    if (!vertexWork.Spend(listingWork)) {
      shadeFlat(v, list);
      continue;
    }
    for (int k = 0; k < static_cast<int>(groups.Groups()); ++k) {
      const std::span<const uint32_t> members = groups.Entries(k);
      if (listings[k] == Listing::kWhole) {
        for (uint32_t i : members) cornerOf(v, list, i).faces = list;
        continue;
      }
      const bool othersJoin = groups.OthersJoin(k);
      const std::span<const uint8_t> joins =
          listings[k] == Listing::kJoined || othersJoin ? groups.JoinsOf(k) : std::span<const uint8_t>();
      if (listings[k] == Listing::kJoined) {
        // Every face of the group is in every list of the group, its own
        // face among them.
        joined.clear();
        for (size_t i = 0; i < list.size(); ++i) {
          if (joins[groups.GroupOf(i)]) joined.push_back(list[i]);
        }
        const FaceList shared(joined);
        for (uint32_t i : members) cornerOf(v, list, i).faces = shared;
        continue;
      }
      for (size_t m = 0; m < members.size();) {
        const int f = list[members[m]];
        size_t end = m + 1;
        while (end < members.size() && list[members[end]] == f) ++end;
        joined.clear();
        if (othersJoin) {
          for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == f || joins[groups.GroupOf(i)]) joined.push_back(list[i]);
          }
        } else {
          joined.assign(end - m, f);
        }
        // The corners of one face at this vertex are neighbours in the list
        // and share one list.
        const FaceList own(joined);
        for (size_t i = m; i < end; ++i) cornerOf(v, list, members[i]).faces = own;
        m = end;
      }
    }
  }

  AverageCornerNormals();
}

void CModel::SmoothNormals() {
  SmoothingWork work;
  SmoothNormals(work);
}

void CModel::AverageCornerNormals() {
  // A list that several corners share is summed once: the same faces in the
  // same order give the same floats. Long lists are all remembered; short
  // ones in a small table by where their numbers lie, the last one of each
  // slot.
  constexpr size_t kAlwaysRemembered = 16;
  constexpr size_t kSlots = 1 << 14;
  struct Slot {
    const int* faces = nullptr;
    Float3 normal{};
  };
  std::unordered_map<const int*, Float3> longSums;
  std::vector<Slot> shortSums(kSlots);
  for (CFace& face : m_faces) {
    for (NormalRecord& corner : face.m_cornerNormals) {
      const int* faces = corner.faces.data();
      Float3* remembered = nullptr;
      if (faces) {
        if (corner.faces.size() >= kAlwaysRemembered) {
          const auto [found, added] = longSums.try_emplace(faces);
          if (!added) {
            corner.normal = found->second;
            continue;
          }
          remembered = &found->second;
        } else {
          Slot& slot = shortSums[(reinterpret_cast<uintptr_t>(faces) >> 2) % kSlots];
          if (slot.faces == faces) {
            corner.normal = slot.normal;
            continue;
          }
          slot.faces = faces;
          remembered = &slot.normal;
        }
      }
      Float3 sum{0.0f, 0.0f, 0.0f};
      for (int g : corner.faces) {
        if (g < 0 || static_cast<size_t>(g) >= m_faces.size()) continue;
        const Float3 n = m_faces[g].m_normal;
        sum.x += n.x;
        sum.y += n.y;
        sum.z += n.z;
      }
      corner.normal = Normalize(sum);
      if (remembered) *remembered = corner.normal;
    }
  }
}

void CVelmora3D::SmoothAllModels() {
  SmoothingWork work;
  for (CModel& model : m_models) model.SmoothNormals(work);
}
