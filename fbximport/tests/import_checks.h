#pragma once
// The scene-wide invariants of an import, checked after every import in
// these tests: triangles index existing vertices and materials, every
// vertex's bones lie in its mesh's palette and its weights sum to 1.

#include <string>

#include "fbximport/fbx_loader.h"

namespace fbxtest {

// Fails the running test where the loader's records break an invariant.
void CheckImport(const CFbxLoader& loader);

// loader.Load(path), then CheckImport when it loaded; gives Load's result.
bool LoadChecked(CFbxLoader& loader, const std::string& path);

// ImportFbxFile, then CheckImport of what the loader read.
void ImportChecked(const std::string& path, CFbxLoader& loader, bool replaceMaterials);

}  // namespace fbxtest
