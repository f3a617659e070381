// Mesh extraction: one triangulated FBX mesh into an ImportedMesh.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fbximport/fbx_loader.h"
#include "fbximport/matrix_convert.h"
#include "fbximport/skin.h"
#include "fbximport/vertex_dedup.h"
#include "platform/fbx/scene.h"

std::vector<int32_t> ReadTriangleCorners(const fbx::Mesh& mesh) {
  const int polygons = mesh.GetPolygonCount();
  std::vector<int32_t> corners;
  corners.reserve(static_cast<size_t>(polygons) * 3);
  for (int p = 0; p < polygons; ++p) {
    for (int c = 0; c < 3; ++c) corners.push_back(mesh.GetPolygonVertex(p, c));
  }
  return corners;
}

namespace {

// x, y, z of a control point rounded to floats; (0, 0, 0) outside the mesh.
Float3 PositionOf(const fbx::Mesh& mesh, int32_t point) {
  const fbx::Vector4 p = mesh.GetControlPointAt(point);
  return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

}  // namespace

std::vector<Float2> ReadUVs(const fbx::Mesh& mesh, std::span<const int32_t> corners) {
  std::vector<Float2> uvs;
  if (mesh.GetElementUVCount() < 1) return uvs;
  const fbx::LayerElementUV* element = mesh.GetElementUV(0);
  if (!element) return uvs;
  const auto& direct = element->GetDirectArray();
  const auto& index = element->GetIndexArray();
  const bool indexed = element->GetReferenceMode() != fbx::ReferenceMode::kDirect;
  // A corner without control point (-1) reads (0, 0) like any entry
  // outside the arrays.
  auto entry = [&](int n) {
    if (n < 0) return Float2{0.0f, 0.0f};
    if (indexed) n = index.GetAt(n);
    const fbx::Vector2 uv = direct.GetAt(n);
    return Float2{static_cast<float>(uv[0]), static_cast<float>(uv[1])};
  };

  switch (element->GetMappingMode()) {
    case fbx::MappingMode::kByControlPoint:
      uvs.reserve(corners.size());
      for (int32_t corner : corners) uvs.push_back(entry(corner));
      break;
    case fbx::MappingMode::kByPolygonVertex: {
      // The polygon-vertex number of corner c of polygon p is the polygon's
      // first number plus c; only the corners that the corner list took are
      // read, so both lists line up even for polygons that are not
      // triangles.
      uvs.reserve(corners.size());
      const int polygons = static_cast<int>(corners.size() / 3);
      for (int p = 0; p < polygons; ++p) {
        const int start = mesh.GetPolygonVertexIndex(p);
        const int size = mesh.GetPolygonSize(p);
        for (int c = 0; c < 3; ++c) uvs.push_back(c < size ? entry(start + c) : Float2{0.0f, 0.0f});
      }
      break;
    }
    default:
      break;
  }
  return uvs;
}

ImportedMesh CFbxLoader::ReadMesh(const fbx::Mesh& mesh) const {
  ImportedMesh record;
  const fbx::Node* node = mesh.GetNode(0);
  if (node) {
    record.name = node->GetName();
    record.inverseRestGlobal = ToMatrix4(node->EvaluateGlobalTransform().Inverse());
  }

  const std::vector<int32_t> corners = ReadTriangleCorners(mesh);
  const std::vector<Float2> uvs = ReadUVs(mesh, corners);
  // Skin records per control point: the corners of one point share its
  // record, so there is no need for a list per corner.
  const std::vector<SkinVertex> skin = ReadControlPointSkin(mesh, record);

  // Material per triangle, by name through the loader's map. The node's
  // materials are looked up once per material number. Whatever is missing
  // (node, layer 0, material element, material, name) gives material 0.
  const size_t triangles = corners.size() / 3;
  record.triangleMaterials.assign(triangles, 0);
  const fbx::Layer* layer = mesh.GetLayerCount() > 0 ? mesh.GetLayer(0) : nullptr;
  const fbx::LayerElementMaterial* element = layer ? layer->GetMaterials() : nullptr;
  if (node && element) {
    const int materialCount = node->GetMaterialCount();
    std::vector<int32_t> byNumber(materialCount, 0);
    for (int i = 0; i < materialCount; ++i) {
      const auto found = m_materialIndex.find(node->GetMaterial(i)->GetName());
      if (found != m_materialIndex.end()) byNumber[i] = found->second;
    }
    const auto& numbers = element->GetIndexArray();
    for (size_t t = 0; t < triangles; ++t) {
      const int number = numbers.GetAt(static_cast<int>(t));
      if (number >= 0 && static_cast<size_t>(number) < byNumber.size()) record.triangleMaterials[t] = byNumber[number];
    }
  }

  // Each corner's vertex is assembled and looked up at once, rather than
  // listed first: a large mesh would otherwise hold 64 bytes per corner.
  // Distinct vertices usually number about as many as control points.
  const size_t points = static_cast<size_t>(mesh.GetControlPointsCount());
  record.vertices.reserve(std::min(points, corners.size()));
  record.indices.reserve(corners.size());
  VertexDeduplicator deduplicator(record.vertices, std::min(points, corners.size()));
  // The vertex that each control point gave last: corners of one point
  // mostly give the same vertex again, which a comparison finds without the
  // deduplicator's search. Equal bytes mean the same vertex, since the
  // vertex list holds each only once.
  constexpr uint32_t kNone = UINT32_MAX;
  std::vector<uint32_t> lastOfPoint(points, kNone);
  const SkinVertex unskinned;
  for (size_t k = 0; k < corners.size(); ++k) {
    const int32_t point = corners[k];
    MeshVertex vertex;
    vertex.position = PositionOf(mesh, point);
    vertex.normal = {0.0f, 0.0f, 0.0f};
    vertex.texcoord = uvs.empty() ? Float2{0.0f, 0.0f} : uvs[k];
    const SkinVertex& s = point >= 0 && static_cast<size_t>(point) < skin.size() ? skin[point] : unskinned;
    vertex.bone = {float(s.bone[0]), float(s.bone[1]), float(s.bone[2]), float(s.bone[3])};
    vertex.weight = {s.weight[0], s.weight[1], s.weight[2], s.weight[3]};
    const bool known = point >= 0 && static_cast<size_t>(point) < points;
    const uint32_t last = known ? lastOfPoint[point] : kNone;
    if (last != kNone && std::memcmp(&record.vertices[last], &vertex, sizeof vertex) == 0) {
      record.indices.push_back(last);
      continue;
    }
    const uint32_t index = deduplicator.Add(vertex);
    if (known) lastOfPoint[point] = index;
    record.indices.push_back(index);
  }
  return record;
}
