// Face normals and smoothing by angle. Single precision throughout, except
// the degree-to-radian product and the arc cosine, which are formed in
// double precision and rounded to float.

#include <cmath>

#include "scene/model.h"
#include "scene/velmora3d.h"

namespace {

bool ValidVertex(int v, size_t count) { return v >= 0 && static_cast<size_t>(v) < count; }

}  // namespace

void CModel::ComputeFaceNormals() {
  const size_t count = m_positions.size();
  for (CFace& face : m_faces) {
    if (face.m_indices.size() < 3) continue;
    const int i0 = face.m_indices[0], i1 = face.m_indices[1], i2 = face.m_indices[2];
    if (!ValidVertex(i0, count) || !ValidVertex(i1, count) || !ValidVertex(i2, count)) continue;
    const Float3 p0 = m_positions[i0], p1 = m_positions[i1], p2 = m_positions[i2];
    const Float3 a{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
    const Float3 b{p0.x - p2.x, p0.y - p2.y, p0.z - p2.z};
    const Float3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    face.m_normal = Normalize(n);
  }
}

void CModel::SmoothNormals() {
  const float radians = static_cast<float>(static_cast<double>(m_smoothingAngle) * 0.017453292519943295);
  const size_t count = m_positions.size();

  // Each list is sized once before it is filled: growing millions of small
  // lists step by step costs more than the smoothing itself.
  std::vector<int> uses(count, 0);
  for (const CFace& face : m_faces) {
    for (int v : face.m_indices) {
      if (ValidVertex(v, count)) ++uses[v];
    }
  }
  m_vertexFaces.resize(count);
  for (size_t v = 0; v < count; ++v) {
    m_vertexFaces[v].faces.clear();
    m_vertexFaces[v].faces.reserve(uses[v]);
  }
  for (size_t f = 0; f < m_faces.size(); ++f) {
    for (int v : m_faces[f].m_indices) {
      if (ValidVertex(v, count)) m_vertexFaces[v].faces.push_back(static_cast<int>(f));
    }
  }

  for (CFace& face : m_faces) {
    face.m_cornerNormals.resize(face.m_indices.size());
    for (NormalRecord& record : face.m_cornerNormals) record.faces.clear();
  }

  ComputeFaceNormals();

  for (size_t f = 0; f < m_faces.size(); ++f) {
    CFace& face = m_faces[f];
    const Float3 nf = face.m_normal;
    for (size_t c = 0; c < face.m_indices.size(); ++c) {
      const int v = face.m_indices[c];
      if (!ValidVertex(v, count)) continue;
      std::vector<int>& joined = face.m_cornerNormals[c].faces;
      joined.reserve(m_vertexFaces[v].faces.size());
      for (int g : m_vertexFaces[v].faces) {
        if (static_cast<size_t>(g) == f) {
          joined.push_back(g);
          continue;
        }
        const Float3 ng = m_faces[g].m_normal;
        const float d = (nf.x * ng.x + nf.y * ng.y) + nf.z * ng.z;
        const float theta = static_cast<float>(std::acos(static_cast<double>(d)));
        // NaN (d outside [-1, 1]) compares false and so never joins.
        if (radians > theta) joined.push_back(g);
      }
    }
  }

  AverageCornerNormals();
}

void CModel::AverageCornerNormals() {
  for (CFace& face : m_faces) {
    for (NormalRecord& corner : face.m_cornerNormals) {
      Float3 sum{0.0f, 0.0f, 0.0f};
      for (int g : corner.faces) {
        const Float3 n = m_faces[g].m_normal;
        sum.x += n.x;
        sum.y += n.y;
        sum.z += n.z;
      }
      corner.normal = Normalize(sum);
    }
  }
}

void CVelmora3D::SmoothAllModels() {
  for (CModel& model : m_models) model.SmoothNormals();
}
