#pragma once
// FBX files generated for the benchmarks.

#include <string>

namespace fbxbench {

// A binary FBX 7.4 file of one skinned mesh: a grid of `columns` x `rows`
// quads (two triangles each after triangulation), UVs by polygon vertex,
// `bones` clusters of which four (or all, when fewer) weigh every control
// point, their bones named as in WriteMotionPair. With `deflate` the large
// arrays are deflated, as the modelling tools write them; otherwise stored
// raw. Returns the file's path.
// `materials` gives the mesh more materials than its one.
struct GridMaterials {
  int count = 1;
  // Polygon p takes material p modulo the count; otherwise every polygon
  // takes the first, its index written per polygon all the same.
  bool cycle = false;
  // When not empty, every material has a texture of its own naming this
  // image file.
  std::string texture;
};
std::string WriteGridModel(const std::string& path, int columns, int rows, int bones = 4, bool deflate = false,
                           const GridMaterials& materials = {});

// An ASCII FBX 7.4 pair: a model file whose mesh is skinned to `bones`
// bones, and a motion file whose take of `frames` frames of 1/60 s turns
// every bone about all three axes with one key per frame. The bones hang
// in chains of ten under one root.
void WriteMotionPair(const std::string& modelPath, const std::string& motionPath, int bones, int frames);

// The take of a binary FBX 7.4 motion file for the models of
// WriteGridModel: bones "bone0", "bone1", ... in chains of ten under a node
// "root", which hangs at the end of `chain` further nodes; each layer
// animates every bone's translation, rotation and scaling.
struct MotionShape {
  int bones = 1;
  int frames = 1;  // of 1/60 s
  int chain = 0;
  int layers = 1;
  // One linear key a frame, as exporters bake a take; otherwise the
  // costliest evaluation: four cubic keys with weighted tangents a curve,
  // and every layer after the first blended by an animated weight.
  bool baked = true;
};
void WriteMotion(const std::string& path, const MotionShape& shape);

// An ASCII FBX 7.4 pair: a model file of `meshes` triangles without bones,
// each a mesh of its own, and a motion file of nothing but a take of
// `frames` frames of 1/60 s.
void WriteMeshesAndTake(const std::string& modelPath, const std::string& motionPath, int meshes, int frames);

// ASCII FBX 7.4 files of one flat mesh: a disc of `triangles` triangles
// around control point 0, and one polygon of `corners` corners on a circle.
std::string WriteDiscModel(const std::string& path, int triangles);
std::string WritePolygonModel(const std::string& path, int corners);

}  // namespace fbxbench
