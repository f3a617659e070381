// The smoothing against a plain reference: every corner walks its vertex's
// whole face list and sums the listed face normals in order. The model's
// own smoothing shares lists and sums wherever that gives the same floats;
// this checks that every face normal, corner list and corner normal comes
// out bit for bit as the plain walk gives them, on varied meshes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "scene/model.h"

namespace {

struct Corner {
  std::vector<int> faces;
  Float3 normal{};
};

struct Result {
  std::vector<Float3> faceNormals;
  std::vector<std::vector<Corner>> corners;
  std::vector<std::vector<int>> vertexFaces;
};

bool Valid(int v, size_t count) { return v >= 0 && static_cast<size_t>(v) < count; }

Float3 ReferenceNormalize(Float3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
  return {v.x / length, v.y / length, v.z / length};
}

// The plain walk, on plain lists.
Result Reference(const CModel& model) {
  const size_t count = model.m_positions.size();
  const float radians = static_cast<float>(static_cast<double>(model.m_smoothingAngle) * 0.017453292519943295);
  Result r;
  r.vertexFaces.resize(count);
  for (size_t f = 0; f < model.m_faces.size(); ++f) {
    for (int v : model.m_faces[f].m_indices) {
      if (Valid(v, count)) r.vertexFaces[v].push_back(static_cast<int>(f));
    }
  }
  for (const CFace& face : model.m_faces) {
    Float3 normal = face.m_normal;
    const auto& i = face.m_indices;
    if (i.size() >= 3 && Valid(i[0], count) && Valid(i[1], count) && Valid(i[2], count)) {
      const Float3 p0 = model.m_positions[i[0]], p1 = model.m_positions[i[1]], p2 = model.m_positions[i[2]];
      const Float3 a{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
      const Float3 b{p0.x - p2.x, p0.y - p2.y, p0.z - p2.z};
      normal = ReferenceNormalize({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
    }
    r.faceNormals.push_back(normal);
  }
  for (size_t f = 0; f < model.m_faces.size(); ++f) {
    const Float3 nf = r.faceNormals[f];
    std::vector<Corner>& corners = r.corners.emplace_back(model.m_faces[f].m_indices.size());
    for (size_t c = 0; c < corners.size(); ++c) {
      const int v = model.m_faces[f].m_indices[c];
      if (!Valid(v, count)) continue;
      for (int g : r.vertexFaces[v]) {
        const Float3 ng = r.faceNormals[g];
        const float d = (nf.x * ng.x + nf.y * ng.y) + nf.z * ng.z;
        const float theta = static_cast<float>(std::acos(static_cast<double>(d)));
        if (static_cast<size_t>(g) == f || radians > theta) corners[c].faces.push_back(g);
      }
      Float3 sum{0.0f, 0.0f, 0.0f};
      for (int g : corners[c].faces) {
        sum.x += r.faceNormals[g].x;
        sum.y += r.faceNormals[g].y;
        sum.z += r.faceNormals[g].z;
      }
      corners[c].normal = ReferenceNormalize(sum);
    }
  }
  return r;
}

bool SameBits(Float3 a, Float3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <class List>
std::vector<int> Plain(const List& list) {
  return std::vector<int>(list.begin(), list.end());
}

void ExpectSameAsReference(CModel model) {
  const Result expected = Reference(model);
  model.SmoothNormals();
  ASSERT_EQ(model.m_vertexFaces.size(), expected.vertexFaces.size());
  for (size_t v = 0; v < expected.vertexFaces.size(); ++v) {
    ASSERT_EQ(Plain(model.m_vertexFaces[v].faces), expected.vertexFaces[v]) << "vertex " << v;
  }
  for (size_t f = 0; f < model.m_faces.size(); ++f) {
    const CFace& face = model.m_faces[f];
    ASSERT_TRUE(SameBits(face.m_normal, expected.faceNormals[f])) << "face " << f;
    ASSERT_EQ(face.m_cornerNormals.size(), expected.corners[f].size());
    for (size_t c = 0; c < expected.corners[f].size(); ++c) {
      ASSERT_EQ(Plain(face.m_cornerNormals[c].faces), expected.corners[f][c].faces) << "face " << f << " corner " << c;
      ASSERT_TRUE(SameBits(face.m_cornerNormals[c].normal, expected.corners[f][c].normal))
          << "face " << f << " corner " << c;
    }
  }
}

CFace Face(std::vector<int> indices) {
  CFace face;
  face.m_indices = std::move(indices);
  return face;
}

// Random corners over few vertices: shared vertices, repeated and invalid
// indices, faces of one to six corners, degenerate and coinciding points,
// and normals whose dot product with themselves rounds above one.
CModel RandomMesh(std::mt19937& random, float angle) {
  CModel model;
  model.m_smoothingAngle = angle;
  std::uniform_int_distribution<int> vertexCount(1, 12);
  const int vertices = vertexCount(random);
  std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
  std::uniform_int_distribution<int> grid(-1, 1);
  const bool coarse = random() % 2 == 0;  // many parallel faces
  for (int v = 0; v < vertices; ++v) {
    if (coarse) {
      model.m_positions.push_back({float(grid(random)), float(grid(random)), float(grid(random))});
    } else {
      model.m_positions.push_back({coordinate(random), coordinate(random), coordinate(random)});
    }
  }
  std::uniform_int_distribution<int> faces(0, 40), corners(1, 6), index(-1, vertices);
  const int faceCount = faces(random);
  for (int f = 0; f < faceCount; ++f) {
    std::vector<int> indices(corners(random) <= 4 ? 3 : corners(random));
    for (int& i : indices) i = index(random);
    CFace face = Face(indices);
    face.m_normal = {coordinate(random), coordinate(random), coordinate(random)};
    model.m_faces.push_back(face);
  }
  return model;
}

// A fan of triangles around vertex 0, either flat or bent into a cone.
CModel Fan(int triangles, float height, float angle) {
  CModel model;
  model.m_smoothingAngle = angle;
  model.m_positions.push_back({0.0f, 0.0f, height});
  for (int k = 0; k < triangles; ++k) {
    const double a = 6.283185307179586 * k / triangles;
    model.m_positions.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f});
  }
  for (int k = 0; k < triangles; ++k) model.m_faces.push_back(Face({0, 1 + k, 1 + (k + 1) % triangles}));
  return model;
}

}  // namespace

TEST(SmoothingReference, RandomMeshesAtEveryKindOfAngle) {
  std::mt19937 random(12345);
  for (float angle : {89.5f, 0.0f, -10.0f, 30.0f, 90.0f, 179.0f, 180.0f, 360.0f, NAN}) {
    for (int n = 0; n < 300; ++n) {
      SCOPED_TRACE(n);
      ExpectSameAsReference(RandomMesh(random, angle));
    }
  }
}

TEST(SmoothingReference, FlatAndBentFansAroundOneVertex) {
  for (float angle : {89.5f, 0.0f, 10.0f}) {
    for (float height : {0.0f, 0.05f, 0.7f, -3.0f}) {
      ExpectSameAsReference(Fan(50, height, angle));
    }
  }
}

TEST(SmoothingReference, ConeOfThousandsOfFacesAroundItsApex) { ExpectSameAsReference(Fan(3000, 1.0f, 89.5f)); }

TEST(SmoothingReference, TiltedFlatFanOfParallelNormals) {
  // One plane that no axis lies in: every face normal is the same few bit
  // patterns, some of whose dot products with themselves round above one.
  CModel model;
  model.m_smoothingAngle = 89.5f;
  for (int k = 0; k < 40; ++k) {
    const float x = static_cast<float>(k % 7) * 0.37f, y = static_cast<float>(k / 7) * 0.53f;
    model.m_positions.push_back({x, y, 0.3f * x + 0.7f * y});
  }
  for (int k = 1; k + 1 < 40; ++k) model.m_faces.push_back(Face({0, k, k + 1}));
  ExpectSameAsReference(model);
}

TEST(SmoothingReference, WavyGridOfQuadsAndTriangles) {
  CModel model;
  model.m_smoothingAngle = 45.0f;
  const int side = 12;
  for (int y = 0; y <= side; ++y) {
    for (int x = 0; x <= side; ++x) {
      model.m_positions.push_back({float(x), float(y), std::sin(x * 0.9f) * std::cos(y * 0.7f)});
    }
  }
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int v = y * (side + 1) + x;
      if ((x + y) % 3 == 0) {
        model.m_faces.push_back(Face({v, v + 1, v + side + 2, v + side + 1}));
      } else {
        model.m_faces.push_back(Face({v, v + 1, v + side + 2}));
        model.m_faces.push_back(Face({v, v + side + 2, v + side + 1}));
      }
    }
  }
  ExpectSameAsReference(model);
  // Smoothed a second time, from lists that already hold the first result.
  CModel again = model;
  again.SmoothNormals();
  ExpectSameAsReference(again);
}

TEST(SmoothingReference, LargePolygonsThatUseAVertexAtSeveralCorners) {
  std::mt19937 random(777);
  for (int n = 0; n < 20; ++n) {
    CModel model = RandomMesh(random, n % 2 ? 89.5f : 0.0f);
    std::uniform_int_distribution<int> index(0, static_cast<int>(model.m_positions.size()) - 1);
    std::vector<int> corners(40);
    for (int& c : corners) c = index(random);
    model.m_faces.push_back(Face(corners));
    ExpectSameAsReference(model);
  }
}
