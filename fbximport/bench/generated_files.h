#pragma once
// FBX files generated for the benchmarks.

#include <string>

namespace fbxbench {

// A binary FBX 7.4 file of one skinned mesh: a grid of `columns` x `rows`
// quads (two triangles each after triangulation), UVs by polygon vertex,
// four clusters that weigh every control point. Returns the file's path.
std::string WriteGridModel(const std::string& path, int columns, int rows);

// An ASCII FBX 7.4 pair: a model file whose mesh is skinned to `bones`
// bones, and a motion file whose take of `frames` frames of 1/60 s turns
// every bone about all three axes with one key per frame. The bones hang
// in chains of ten under one root.
void WriteMotionPair(const std::string& modelPath, const std::string& motionPath, int bones, int frames);

}  // namespace fbxbench
