// The document's life, New, the open operation and the archive save.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

#include "document/orvane_doc.h"
#include "fbximport/animation_import.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "platform/framework/file_error.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/message_box.h"
#include "platform/framework/path_name.h"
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

std::optional<std::string> ModelFileReport(const std::string& name, const CFbxLoader& loader);

// The model import of an open with the three steps after it. Running out of
// memory in any of them ends this import, not the program: the open goes on
// as with a model file that cannot be read (no model; for an FBX file no
// materials either, as it would have replaced them), after the message the
// framework gives for an open that failed; false then. Otherwise `report`
// receives what the user is told of a model file read in part or not at all.
bool ImportModel(const std::string& path, std::unique_ptr<CFbxLoader>& loader, bool replaceMaterials,
                 std::optional<std::string>& report) {
  CVelmora3D& scene = *g_pScene;
  std::exception_ptr failure;
  try {
    ImportFbxFile(path, *loader, replaceMaterials);
    PrepareImportedModels();
    report = ModelFileReport(path, *loader);
    return true;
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
  return false;
}

// A file as the system knows it, whatever the name that reaches it.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash {
  size_t operator()(const FileIdentity& id) const {
    return std::hash<uint64_t>()(static_cast<uint64_t>(id.inode) * 0x9e3779b97f4a7c15ull ^ id.device);
  }
};

// What the open's work budget is charged, beside each file's sampling, for
// what grows with the names a document lists: the new animation's name is
// made unique among those already held (a unit each), and a file that an
// earlier name already read is read again, at what its first reading
// showed it to cost. A document cannot make the open read one file over
// and over, nor name thousands of animations against each other, beyond
// the budget.
//
// Reading costs a unit per 8 bytes of a file (a baked take reads at about
// 10 ns a byte) and kObjectReadWork per object it makes (a file of 22,000
// blended curve nodes reads at about 15 us an object).
constexpr uint64_t kBytesPerReadUnit = 8;
constexpr uint64_t kObjectReadWork = 160;

struct FileRead {
  uint64_t work = 0;     // what reading it again is charged
  bool refused = false;  // refused for its size: it would be again
};

std::optional<FileIdentity> IdentityOf(const std::string& name, uint64_t& bytes) {
  struct stat status;
  if (::stat(name.c_str(), &status) != 0) return std::nullopt;
  bytes = static_cast<uint64_t>(status.st_size);
  return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace

void ImportDocumentAnimations(CFbxLoader& loader, uint64_t workLimit) {
  CVelmora3D& scene = *g_pScene;
  // A copy: the names are read while the import runs.
  const std::vector<std::string> names = scene.m_animationFiles;
  std::vector<size_t> loaded, kept;
  std::unordered_map<FileIdentity, FileRead, FileIdentityHash> read;
  size_t stored = AnimationFrameBytes(scene);
  for (size_t i = 0; i < names.size(); ++i) {
    uint64_t charge = scene.m_models.empty() ? 0 : scene.m_models.front().m_animations.size();
    uint64_t bytes = 0;
    const std::optional<FileIdentity> identity = IdentityOf(names[i], bytes);
    const auto earlier = identity ? read.find(*identity) : read.end();
    if (earlier != read.end()) charge += earlier->second.work;
    // Within one open the room for frames and work only shrinks: a file
    // refused for its size is refused again, without reading it.
    if ((earlier != read.end() && earlier->second.refused) || charge > workLimit) {
      kept.push_back(i);
      ReportAnimationRefused();
      continue;
    }
    workLimit -= charge;
    bool tooLarge = false;
    uint64_t work = 0;
    const bool ok = ImportAnimationFile(names[i], loader, kAnimationByteLimit, &tooLarge, workLimit, &work, &stored);
    if (ok) {
      loaded.push_back(i);
    } else if (tooLarge) {
      kept.push_back(i);
    }
    workLimit -= work;
    if (identity && earlier == read.end()) {
      FileRead& first = read[*identity];
      first.work = bytes / kBytesPerReadUnit + 1;
      if (ok && loader.m_pAnimScene != nullptr) {
        first.work += kObjectReadWork * static_cast<uint64_t>(loader.m_pAnimScene->owned_.size());
      }
    }
    if (identity && tooLarge) read[*identity].refused = true;
  }
  std::vector<size_t> order = loaded;
  order.insert(order.end(), kept.begin(), kept.end());

  std::vector<std::vector<int>>& lists = scene.m_animationMaterials;
  // Up to the last position in the new order that has a stored list; a name
  // before it without one (a document can hold fewer lists than names) gets
  // an empty list, which draws as no list does.
  size_t listed = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (order[k] < lists.size()) listed = k + 1;
  }
  std::vector<std::vector<int>> ordered(listed);
  for (size_t k = 0; k < listed; ++k) {
    if (order[k] < lists.size()) ordered[k] = std::move(lists[order[k]]);
  }
  // Lists beyond the names stay, after the others.
  for (size_t i = names.size(); i < lists.size(); ++i) ordered.push_back(std::move(lists[i]));
  lists = std::move(ordered);

  std::vector<std::string> files;
  files.reserve(order.size());
  for (size_t i : order) files.push_back(names[i]);
  scene.m_animationFiles = std::move(files);
}

namespace {

// Why the model file at `path` could not be read, as the user can act on it.
std::string ModelFileProblem(const std::string& path, const fbx::Error& status) {
  switch (status.kind) {
    case fbx::ErrorKind::kNone:
      break;
    case fbx::ErrorKind::kFileNotFound: {
      std::error_code error;
      const std::filesystem::file_status file = std::filesystem::status(path, error);
      if (!std::filesystem::exists(file)) return "ファイルが見つかりません。";
      if (!std::filesystem::is_regular_file(file)) return "ファイルではありません。";
      return "アクセスが拒否されたか、読み取り中にエラーが発生しました。";
    }
    case fbx::ErrorKind::kNotFbx:
      return "FBX ファイルではありません。";
    case fbx::ErrorKind::kUnsupported:
      return "このバージョンまたは形式の FBX ファイルには対応していません。";
    case fbx::ErrorKind::kTruncated:
    case fbx::ErrorKind::kCorrupt:
      return "ファイルが壊れています。";
    case fbx::ErrorKind::kLimit:
      return "ファイルのデータが読み込める量を超えています。";
  }
  return "予期しないエラーが発生しました。";
}

// The message for a model file that could not be read, or read only in
// part; none when it was read whole or no model file is named. A damaged
// file of which no mesh and no material could be read counts as not read.
std::optional<std::string> ModelFileReport(const std::string& name, const CFbxLoader& loader) {
  const bool opened = loader.m_pScene != nullptr;
  if (name.empty() || (opened && !loader.m_loadStatus)) return std::nullopt;
  const bool kept = opened && (!loader.m_meshes.empty() || !loader.m_materialRecords.empty());
  const std::string path = framework::FullPath(name);
  const std::string headline =
      kept ? "モデルファイル %1 は一部しか読み込めませんでした。" : "モデルファイル %1 を読み込めませんでした。";
  return framework::FormatString1(headline, path) + "\n" + ModelFileProblem(path, loader.m_loadStatus);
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

  std::optional<std::string> report;
  if (framework::EqualsNoCase(extension, "orvane")) {
    if (!Document::OnOpenDocument(path)) return false;
    SetPathName(path, true);
    m_pLoader = std::make_unique<CFbxLoader>();
    // The stored name has no folder: the model file is looked for beside the
    // document. One that cannot be opened adds no model and the open goes on.
    // Without the model no animation can be imported. The animation names
    // and their material numbers then stay as the document stored them, so
    // that a save does not lose them and the next open with the model file
    // in place brings everything back.
    ImportModel(g_pScene->m_fbxFileName, m_pLoader, false, report);
    if (m_pLoader->m_pScene != nullptr) ImportDocumentAnimations(*m_pLoader, kDocumentAnimationWorkLimit);
  } else if (framework::EqualsNoCase(extension, "fbx")) {
    SetPathName(framework::kUntitledText, false);
    m_pLoader = std::make_unique<CFbxLoader>();
    ImportModel(path, m_pLoader, true, report);
    GetFileNamePart(g_pScene->m_fbxFileName, path);
  }

  UpdateAllViews(nullptr, kHintOpenFinished);
  // The open stands (the document keeps its materials, camera and settings);
  // the user learns why the model is missing or incomplete.
  if (report) framework::ShowMessageBox(*report, framework::MessageButtons::Ok, framework::MessageIcon::Warning);
  return true;
}

bool COrvaneDoc::OnSaveDocument(const std::string& path) {
  if (!Document::OnSaveDocument(path)) return false;
  SetPathName(path, false);
  return true;
}
