// libFuzzer target: any bytes through detection, parsing, the object graph,
// triangulation and evaluation, as an importing program would use them.

#include <cstddef>
#include <cstdint>

#include "platform/fbx/fbx.h"
#include "platform/fbx/tests/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fbx::Manager* manager = fbx::Manager::Create();
  fbx::IOSettings* settings = fbx::IOSettings::Create(manager, "IOSRoot");
  // Keep single inputs within the fuzzer's memory limit.
  settings->options.max_array_bytes = uint64_t{64} << 20;
  settings->options.max_total_array_bytes = uint64_t{256} << 20;
  fbx::Importer* importer = fbx::Importer::Create(manager, "");
  if (importer->InitializeFromMemory(data, size, settings)) {
    importer->GetTakeInfo(0);
    fbx::Scene* scene = fbx::Scene::Create(manager, "scene");
    importer->Import(scene);
    fbx::testing::TouchEverything(scene, manager);
  }
  manager->Destroy();
  return 0;
}
