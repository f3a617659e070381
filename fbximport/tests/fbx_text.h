#pragma once
// Small ASCII FBX 7.4 files composed in the tests, so that every expected
// value can be worked out by hand from the text.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fbxtest {

// Numbers as the text of an FBX array: "1,2,3".
std::string List(const std::vector<double>& values);

class FbxText {
 public:
  // Appends an object record (a whole "Name: id, ... { }" block).
  FbxText& Object(const std::string& record);
  // Object-object connection (child is a source of parent), or
  // object-property connection when `property` is given.
  FbxText& Connect(int64_t child, int64_t parent, const std::string& property = "");
  // The first take (an animation stack) with its local time span.
  FbxText& Take(int64_t id, const std::string& name, int64_t start, int64_t stop);
  std::string Text() const;

 private:
  std::string objects_;
  std::string connections_;
};

// Records. `properties` are "P:" lines without the "P: " prefix.
std::string Model(int64_t id, const std::string& name, const std::string& type,
                  const std::vector<std::string>& properties = {});
std::string Material(int64_t id, const std::string& name, const std::string& shading,
                     const std::vector<std::string>& properties);
std::string FileTexture(int64_t id, const std::string& name, const std::string& fileName,
                        const std::string& uvSet = "");
// A mesh: control points (x, y, z each), polygon corners with the last of
// each polygon written as -(n + 1), and any further lines (layer elements).
std::string Geometry(int64_t id, const std::string& name, const std::vector<double>& vertices,
                     const std::vector<double>& polygonVertexIndex, const std::string& layers = "");
// Layer elements and the layer 0 that names them.
std::string UVElement(const std::string& mapping, const std::string& reference, const std::vector<double>& uv,
                      const std::vector<double>& uvIndex = {});
std::string MaterialElement(const std::string& mapping, const std::vector<double>& materials);
std::string Layer0(bool uv, bool material);
std::string Skin(int64_t id, const std::string& name);
// A cluster with its control points, weights and link matrix (16 numbers,
// row by row), binding a mesh that stood at the origin: its "Transform" is
// the inverse of the link matrix.
std::string Cluster(int64_t id, const std::string& name, const std::vector<double>& indexes,
                    const std::vector<double>& weights, const std::vector<double>& transformLink);
// The same with both matrices given as the file stores them ("Transform":
// the mesh relative to the bone); an empty one is left out.
std::string Cluster(int64_t id, const std::string& name, const std::vector<double>& indexes,
                    const std::vector<double>& weights, const std::vector<double>& transform,
                    const std::vector<double>& transformLink);
// A bind pose: per node id its global matrix (16 numbers, row by row).
std::string BindPose(int64_t id, const std::vector<std::pair<int64_t, std::vector<double>>>& nodes);
// An animation curve node on "Lcl Translation" with X animated by a linear
// curve through the given keys (times in FBX units).
std::string CurveNode(int64_t id, double x, double y, double z);
std::string LinearCurve(int64_t id, const std::vector<int64_t>& times, const std::vector<double>& values);
std::string AnimLayer(int64_t id);

// Files of one flat mesh on the unit circle: a disc of `triangles`
// triangles around control point 0, and one polygon of `corners` corners.
std::string DiscFile(int triangles);
std::string PolygonFile(int corners);

// Writes `text` to a file of that name in the test's own temporary folder
// and gives its path.
std::string WriteTempFile(const std::string& name, const std::string& text);

}  // namespace fbxtest
