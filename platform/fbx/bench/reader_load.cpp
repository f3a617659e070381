/*
 * Reads a file from disk into a fresh scene through a new manager and importer, then destroys the
 * manager; the result is whether both initializing and importing succeeded.
 */
#include "platform/fbx/bench/reader_load.h"

#include "platform/fbx/fbx.h"

namespace fbxbench {

bool ReaderLoad(const std::string& path) {
  fbx::Manager* manager = fbx::Manager::Create();
  fbx::Importer* importer = fbx::Importer::Create(manager, "");
  bool ok = importer->Initialize(path.c_str());
  if (ok) ok = importer->Import(fbx::Scene::Create(manager, "scene"));
  manager->Destroy();
  return ok;
}

}  // namespace fbxbench
