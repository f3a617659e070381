// Mesh extraction: one triangulated FBX mesh into an ImportedMesh.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fbximport/fbx_loader.h"
#include "fbximport/matrix_convert.h"
#include "fbximport/skin.h"
#include "fbximport/vertex_dedup.h"
#include "platform/fbx/scene.h"
#include "scene/populate.h"

namespace {

// x, y, z of a control point rounded to floats; (0, 0, 0) outside the mesh.
Float3 PositionOf(const fbx::Mesh& mesh, int32_t point) {
  const fbx::Vector4 p = mesh.GetControlPointAt(point);
  return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

// The texture coordinates (as stored, v not flipped) of the corners, from
// the mesh's first UV element mapped by control point or by polygon vertex;
// (0, 0) for every corner otherwise, for a missing corner and for an entry
// outside the element's arrays.
class CornerUVs {
 public:
  explicit CornerUVs(const fbx::Mesh& mesh) : mesh_(mesh) {
    if (mesh.GetElementUVCount() < 1) return;
    element_ = mesh.GetElementUV(0);
    if (!element_) return;
    mapping_ = element_->GetMappingMode();
    indexed_ = element_->GetReferenceMode() != fbx::ReferenceMode::kDirect;
  }

  // Corner `corner` (0 to 2) of `polygon`, whose control point is `point`
  // (-1 for a missing corner).
  Float2 Of(int polygon, int corner, int32_t point) const {
    switch (mapping_) {
      case fbx::MappingMode::kByControlPoint: return Entry(point);
      case fbx::MappingMode::kByPolygonVertex:
        // The polygon-vertex number of a corner is the polygon's first
        // number plus the corner's.
        return corner < mesh_.GetPolygonSize(polygon) ? Entry(mesh_.GetPolygonVertexIndex(polygon) + corner)
                                                      : Float2{0.0f, 0.0f};
      default: return {0.0f, 0.0f};
    }
  }

 private:
  Float2 Entry(int n) const {
    if (n < 0) return {0.0f, 0.0f};
    if (indexed_) n = element_->GetIndexArray().GetAt(n);
    const fbx::Vector2 uv = element_->GetDirectArray().GetAt(n);
    return {static_cast<float>(uv[0]), static_cast<float>(uv[1])};
  }

  const fbx::Mesh& mesh_;
  const fbx::LayerElementUV* element_ = nullptr;
  fbx::MappingMode mapping_ = fbx::MappingMode::kNone;
  bool indexed_ = false;
};

// The steps that read the corners, a batch at a time rather than into lists
// of all corners: a large mesh would otherwise hold 12 bytes per corner for
// its control-point numbers and positions, and 64 per assembled vertex.

// The control-point numbers of corners [first, first + count) of the
// triangles, three per polygon (-1 for a missing corner).
void ReadTriangleCorners(const fbx::Mesh& mesh, size_t first, size_t count, int32_t* points) {
  for (size_t i = 0; i < count; ++i) {
    points[i] = mesh.GetPolygonVertex(static_cast<int>((first + i) / 3), static_cast<int>((first + i) % 3));
  }
}

// The positions of those corners, from their control-point numbers.
void ReadPositions(const fbx::Mesh& mesh, const int32_t* points, size_t count, MeshVertex* vertices) {
  for (size_t i = 0; i < count; ++i) vertices[i].position = PositionOf(mesh, points[i]);
}

// The texture coordinates of corners [first, first + count).
void ReadUVs(const CornerUVs& uvs, size_t first, const int32_t* points, size_t count, MeshVertex* vertices) {
  for (size_t i = 0; i < count; ++i) {
    vertices[i].texcoord = uvs.Of(static_cast<int>((first + i) / 3), static_cast<int>((first + i) % 3), points[i]);
  }
}

}  // namespace

int32_t CFbxLoader::MaterialPosition(const fbx::SurfaceMaterial& material) const {
  if (const auto known = m_materialOfObject.find(&material); known != m_materialOfObject.end()) return known->second;
  const auto named = m_materialIndex.find(material.GetName());
  return named != m_materialIndex.end() ? named->second : 0;
}

const SharedMeshParts::NodeParts& CFbxLoader::PartsOf(const fbx::Node& node, SharedMeshParts& shared) const {
  const auto [it, added] = shared.nodes.try_emplace(&node);
  SharedMeshParts::NodeParts& parts = it->second;
  if (added) {
    parts.inverseRestGlobal = ToMatrix4(node.EvaluateGlobalTransform().Inverse());
    // The first material record of the same name, per material number.
    const int materialCount = node.GetMaterialCount();
    parts.materials.resize(materialCount);
    for (int i = 0; i < materialCount; ++i) parts.materials[i] = MaterialPosition(*node.GetMaterial(i));
  }
  return parts;
}

ImportedMesh CFbxLoader::ReadMesh(const fbx::Mesh& mesh, SharedMeshParts& shared) const {
  ImportedMesh record;
  const fbx::Node* node = mesh.GetNode(0);
  const SharedMeshParts::NodeParts* parts = node ? &PartsOf(*node, shared) : nullptr;
  if (node) {
    record.name = node->GetName();
    record.inverseRestGlobal = parts->inverseRestGlobal;
  }

  // Corners 0 to 2 of every polygon.
  const size_t triangles = static_cast<size_t>(mesh.GetPolygonCount());
  const size_t corners = triangles * 3;
  const CornerUVs uvs(mesh);
  // Skin records per control point: the corners of one point share its
  // record, so there is no need for a list per corner.
  const std::vector<SkinVertex> skin = shared.skins.Read(mesh, record);

  // Material per triangle: the first material record of the same name as
  // the node's material of the triangle's number. Whatever is missing (node,
  // layer 0, material element, material, name) gives material 0.
  ReservePopulated(record.triangleMaterials, triangles);
  record.triangleMaterials.assign(triangles, 0);
  const fbx::Layer* layer = mesh.GetLayerCount() > 0 ? mesh.GetLayer(0) : nullptr;
  const fbx::LayerElementMaterial* element = layer ? layer->GetMaterials() : nullptr;
  if (node && element) {
    const std::vector<int32_t>& byNumber = parts->materials;
    const auto& numbers = element->GetIndexArray();
    for (size_t t = 0; t < triangles; ++t) {
      const int number = numbers.GetAt(static_cast<int>(t));
      if (number >= 0 && static_cast<size_t>(number) < byNumber.size()) record.triangleMaterials[t] = byNumber[number];
    }
  }

  // Distinct vertices usually number about as many as control points.
  const size_t points = static_cast<size_t>(mesh.GetControlPointsCount());
  ReservePopulated(record.vertices, std::min(points, corners));
  ReservePopulated(record.indices, corners);
  VertexDeduplicator deduplicator(record.vertices, std::min(points, corners));
  // The vertex that each control point gave last: corners of one point
  // mostly give the same vertex again, which a comparison finds without the
  // deduplicator's search. Equal bytes mean the same vertex, since the
  // vertex list holds each only once.
  constexpr uint32_t kNone = UINT32_MAX;
  std::vector<uint32_t> lastOfPoint(points, kNone);
  const SkinVertex unskinned;
  // Corners are taken a batch at a time: the deduplicator's searches for
  // the batch's new points are started together, so that their memory
  // loads overlap.
  constexpr size_t kBatch = 16;
  MeshVertex batch[kBatch];
  int32_t batchPoints[kBatch];
  for (size_t first = 0; first < corners; first += kBatch) {
    const size_t count = std::min(kBatch, corners - first);
    ReadTriangleCorners(mesh, first, count, batchPoints);
    ReadPositions(mesh, batchPoints, count, batch);
    ReadUVs(uvs, first, batchPoints, count, batch);
    for (size_t i = 0; i < count; ++i) {
      const int32_t point = batchPoints[i];
      const SkinVertex& s = point >= 0 && static_cast<size_t>(point) < skin.size() ? skin[point] : unskinned;
      MeshVertex& vertex = batch[i];
      vertex.normal = {0.0f, 0.0f, 0.0f};
      vertex.bone = {float(s.bone[0]), float(s.bone[1]), float(s.bone[2]), float(s.bone[3])};
      vertex.weight = {s.weight[0], s.weight[1], s.weight[2], s.weight[3]};
      const bool known = point >= 0 && static_cast<size_t>(point) < points;
      if (!known || lastOfPoint[point] == kNone) deduplicator.Prefetch(vertex);
    }
    for (size_t i = 0; i < count; ++i) {
      const int32_t point = batchPoints[i];
      const MeshVertex& vertex = batch[i];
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
  }
  return record;
}
