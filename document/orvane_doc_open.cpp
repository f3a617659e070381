// The document's life, New, the open operation and the archive save.

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "document/orvane_doc.h"
#include "fbximport/animation_import.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "platform/framework/file_error.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/message_box.h"
#include "platform/framework/text.h"
#include "platform/gpu/objects.h"
#include "scene/node_matrix_provider.h"
#include "scene/paths.h"
#include "scene/velmora3d.h"

const framework::RuntimeClass COrvaneDoc::classCOrvaneDoc = {"COrvaneDoc", 0, &COrvaneDoc::CreateObject};

framework::Object* COrvaneDoc::CreateObject() { return new COrvaneDoc; }

const framework::RuntimeClass* COrvaneDoc::GetRuntimeClass() const { return &classCOrvaneDoc; }

COrvaneDoc::COrvaneDoc()
    : m_pLoader(std::make_unique<CFbxLoader>()) {}

COrvaneDoc::~COrvaneDoc() = default;

const NodeMatrixProvider& COrvaneDoc::GetNodeMatrices() const { return *m_pLoader; }

std::string DocumentPathExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

namespace {

// The three steps that follow every model import, in this order.
void PrepareImportedModels() {
  g_pScene->SmoothAllModels();
  g_pScene->BuildAllBuffers();
  g_pScene->LoadAllTextures();
}

// The model import of an open with the three steps after it. Running out of
// memory in any of them ends this import, not the program: the open goes on
// as with a model file that cannot be read (no model; for an FBX file no
// materials either, as it would have replaced them), after the message the
// framework gives for an open that failed.
void ImportModel(const std::string& path, std::unique_ptr<CFbxLoader>& loader, bool replaceMaterials) {
  CVelmora3D& scene = *g_pScene;
  std::exception_ptr failure;
  try {
    ImportFbxFile(path, *loader, replaceMaterials);
    PrepareImportedModels();
    return;
  } catch (const std::bad_alloc&) {
    failure = std::current_exception();
  } catch (const std::length_error&) {
    failure = std::current_exception();
  }
  for (CModel& model : scene.m_models) model.ReleaseBuffers();
  scene.m_models.clear();
  if (replaceMaterials) {
    for (CMaterial& material : scene.m_materials) {
      if (material.m_pTextureView == nullptr) continue;
      material.m_pTextureView->Release();
      material.m_pTextureView = nullptr;
    }
    scene.m_materials.clear();
  }
  loader = std::make_unique<CFbxLoader>();
  framework::ShowMessageBox(framework::DocumentErrorMessage(failure, false), framework::MessageButtons::Ok,
                            framework::MessageIcon::Warning);
}

// Imports the document's animation files in order and drops the names, and
// the material-number lists at the same positions, of those that fail, so
// every animation that loaded keeps the list stored for it.
void ImportDocumentAnimations(CFbxLoader& loader) {
  CVelmora3D& scene = *g_pScene;
  std::vector<size_t> failed;
  // A copy: the names are read while the import runs.
  const std::vector<std::string> names = scene.m_animationFiles;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!ImportAnimationFile(names[i], loader)) failed.push_back(i);
  }
  for (size_t k = failed.size(); k-- > 0;) {
    const size_t at = failed[k];
    scene.m_animationFiles.erase(scene.m_animationFiles.begin() + static_cast<std::ptrdiff_t>(at));
    if (at < scene.m_animationMaterials.size())
      scene.m_animationMaterials.erase(scene.m_animationMaterials.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

}  // namespace

bool COrvaneDoc::OnNewDocument() {
  if (!Document::OnNewDocument()) return false;
  g_pScene->Reset();
  g_pScene->Render(GetNodeMatrices());
  SetPathName(framework::kUntitledText, false);
  return true;
}

bool COrvaneDoc::OnOpenDocument(const std::string& path) {
  const std::string extension = DocumentPathExtension(path);
  g_pScene->Reset();
  SetCurrentDirectoryToFile(path);

  if (framework::EqualsNoCase(extension, "orvane")) {
    if (!Document::OnOpenDocument(path)) return false;
    SetPathName(path, true);
    m_pLoader = std::make_unique<CFbxLoader>();
    // The stored name has no folder: the model file is looked for beside the
    // document. One that cannot be opened adds no model and the open goes on.
    ImportModel(g_pScene->m_fbxFileName, m_pLoader, false);
    ImportDocumentAnimations(*m_pLoader);
  } else if (framework::EqualsNoCase(extension, "fbx")) {
    SetPathName(framework::kUntitledText, false);
    m_pLoader = std::make_unique<CFbxLoader>();
    ImportModel(path, m_pLoader, true);
    GetFileNamePart(g_pScene->m_fbxFileName, path);
  }

  UpdateAllViews(nullptr, kHintOpenFinished);
  return true;
}

bool COrvaneDoc::OnSaveDocument(const std::string& path) {
  if (!Document::OnSaveDocument(path)) return false;
  SetPathName(path, false);
  return true;
}
