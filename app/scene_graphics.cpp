/*
 * Small functions that reach the global scene for the views; each one does nothing, or returns
 * false, while g_pScene is null. Drawing needs node matrices: a COrvaneDoc supplies its own, any
 * other document gets identity matrices, and a null document draws nothing.
 */
#include "app/scene_graphics.h"

#include "document/orvane_doc.h"
#include "platform/framework/document.h"
#include "platform/gpu/result.h"
#include "scene/node_matrix_provider.h"
#include "scene/velmora3d.h"

namespace {

// Node matrices for a document that has no FBX loader: the identity.
class IdentityNodeMatrices : public NodeMatrixProvider {
 public:
  void GetNodeMatrix(int, Matrix4& matrix, float) const override { matrix = Matrix4::Identity(); }
};

const NodeMatrixProvider* DocumentLoader(framework::Document* document) {
  static IdentityNodeMatrices identity;
  if (auto* orvane = dynamic_cast<COrvaneDoc*>(document)) return &orvane->GetNodeMatrices();
  return document != nullptr ? &identity : nullptr;
}

}  // namespace

bool InitSceneDevice(gpu::Window* window) {
  if (g_pScene == nullptr) return false;
  return gpu::Succeeded(g_pScene->InitDevice(window));
}

void RenderScene(framework::Document* document) {
  const NodeMatrixProvider* loader = DocumentLoader(document);
  // Drawing is also skipped until the device has been set up.
  if (g_pScene == nullptr || loader == nullptr || g_pScene->m_pDevice == nullptr) return;
  g_pScene->Render(*loader);
}

void ResizeScene(int width, int height) {
  if (g_pScene != nullptr) g_pScene->Resize(width, height);
}

void ReleaseSceneDevice() {
  if (g_pScene != nullptr) g_pScene->ReleaseDevice();
}
