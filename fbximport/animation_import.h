#pragma once
// The animation import: one FBX motion file into one bone animation of
// every model of the scene.

#include <string>

class CFbxLoader;

// Imports the motion file `path` (UTF-8, this machine's path; a name
// without folder is taken from the current directory) with `loader`, which
// holds the model file, and appends to every model of g_pScene an animation
// named after the file (made unique among the first model's animations)
// with one bone palette per frame of 1/60 s, from time 0 up to, not
// including, the end of the file's first take. False, with nothing changed,
// when the loader holds no material record (no message), when the motion
// file cannot be read or has no take (after the loader's message), or when
// the frames would hold more than kMaxStoredMatrices matrices (after
// "アニメーション読み込み失敗"). True also when the scene has no model.
bool ImportAnimationFile(const std::string& path, CFbxLoader& loader);

// The most matrices one animation import stores over all models (2 GiB):
// a longer take is refused rather than exhausting memory.
inline constexpr size_t kMaxStoredMatrices = size_t{1} << 25;
