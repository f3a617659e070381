#pragma once
// The animation import: one FBX motion file into one bone animation of
// every model of the scene.

#include <cstddef>
#include <string>

class CFbxLoader;

// Limits on the frames an animation import stores, counted in matrices of
// 64 bytes, with 4 more per frame of each model for the frame's own list
// and its evaluation. Within the defaults the longest take accepted imports
// in seconds and under 150 MB (60 animated bones: about 9 minutes), and the
// scene's animations together stay under about 2 GiB.
struct AnimationLimits {
  size_t perImport = size_t{1} << 21;  // one motion file, over all models
  size_t scene = size_t{1} << 25;      // every animation of the scene with the new one
};

// Imports the motion file `path` (UTF-8, this machine's path; a name
// without folder is taken from the current directory) with `loader`, which
// holds the model file, and appends to every model of g_pScene an animation
// named after the file (made unique among the first model's animations)
// with one bone palette per frame of 1/60 s, from time 0 up to, not
// including, the end of the file's first take. False, with nothing changed,
// when the loader holds no material record (no message), when the motion
// file cannot be read or has no take (after the loader's message), and,
// after "アニメーション読み込み失敗", when its frames would pass either of
// `limits` (the animation scene and its node map then stay those of the
// motion file loaded before) or when memory runs out during the import
// (whatever it added to the models is taken back). True also when the
// scene has no model.
bool ImportAnimationFile(const std::string& path, CFbxLoader& loader, const AnimationLimits& limits = {});
