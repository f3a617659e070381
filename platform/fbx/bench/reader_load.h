#pragma once
// The FBX reader's plain load: measured against Assimp's, and the yardstick
// the import and the open are measured against.

#include <string>

namespace fbxbench {

// Reads the file at `path` into a scene of its own and frees it; whether
// the read succeeded.
bool ReaderLoad(const std::string& path);

}  // namespace fbxbench
