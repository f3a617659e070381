// The document's commands: Open, Save, Save As, Load animation, and the
// command table. Settings is in setting_dialog.cpp.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <numeric>

#include "document/exporters.h"
#include "document/orvane_doc.h"
#include "fbximport/animation_import.h"
#include "fbximport/fbx_loader.h"
#include "platform/framework/command_ids.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/file_error.h"
#include "platform/framework/message_box.h"
#include "platform/framework/text.h"
#include "res/resource.h"
#include "scene/paths.h"
#include "scene/velmora3d.h"

namespace {

framework::FileDialogResult ShowDocumentFileDialog(bool open, const char* defaultExtension, const char* filter,
                                                   unsigned flags) {
  framework::FileDialogRequest request;
  request.open = open;
  request.defaultExtension = defaultExtension;
  request.flags = flags;
  request.filter = filter;
  return framework::ShowFileDialog(request);
}

// The text for an export that could not write `path`: the file error's own
// text for its cause, as the archive's save shows it for the same cause; the
// general file error for any other failure.
std::string ExportFailureText(const std::string& path, std::exception_ptr failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const framework::FileException& error) {
    return framework::FileErrorText(error.cause(), path);
  } catch (...) {
  }
  return framework::FileErrorText(framework::FileException::Cause::Generic, path);
}

}  // namespace

void AssignAllMaterials() {
  CVelmora3D& scene = *g_pScene;
  if (scene.m_models.empty()) return;
  std::vector<std::vector<int>>& lists = scene.m_animationMaterials;
  const size_t count = scene.m_models.front().m_animations.size();
  if (count == 0) {
    lists.clear();
    return;
  }
  // The names after the animations' own are those of motion files an open
  // refused for their size; their lists stay after the newest animation's.
  const size_t keptNames = scene.m_animationFiles.size() > count ? scene.m_animationFiles.size() - count : 0;
  const size_t newest = count - 1;
  if (lists.size() < newest) lists.resize(newest);
  std::vector<int> numbers(scene.m_materials.size());
  std::iota(numbers.begin(), numbers.end(), 0);
  lists.insert(lists.begin() + static_cast<std::ptrdiff_t>(newest), std::move(numbers));
  lists.resize(std::min(lists.size(), count + keptNames));
}

void COrvaneDoc::OnFileOpen() {
  const framework::FileDialogResult chosen =
      ShowDocumentFileDialog(true, "mqo", kOpenFilter, framework::OFN_HIDEREADONLY);
  if (chosen.code != framework::IDOK) return;
  OnOpenDocument(chosen.path);
}

void COrvaneDoc::OnFileSave() {
  if (framework::EqualsNoCase(DocumentPathExtension(GetPathName()), "orvane")) {
    OnSaveDocument(GetPathName());
  } else {
    OnFileSaveAs();
  }
}

void COrvaneDoc::OnFileSaveAs() {
  const framework::FileDialogResult chosen = ShowDocumentFileDialog(
      false, "orvane", kSaveAsFilter, framework::OFN_HIDEREADONLY | framework::OFN_OVERWRITEPROMPT);
  if (chosen.code != framework::IDOK) return;
  const std::string& path = chosen.path;
  SetCurrentDirectoryToFile(path);

  bool exported = true;
  std::exception_ptr failure;
  switch (chosen.filterIndex) {
    case 1:
      OnSaveDocument(path);  // reports its own failure
      return;
    case 2:
      // Without a model there is nothing to write and no file is touched.
      if (g_pScene->m_models.empty()) return;
      exported = ExportBoneAnimation(path, 1.0f, &failure);
      break;
    case 3:
      exported = ExportMqo(path, 1.0f, &failure);
      break;
    case 4:
      if (g_pScene->m_models.empty()) return;
      exported = ExportScript(path, &failure);
      break;
    default:
      return;
  }
  if (!exported)
    framework::ShowMessageBox(ExportFailureText(path, failure), framework::MessageButtons::Ok,
                              framework::MessageIcon::Warning);
}

void COrvaneDoc::OnLoadAnimation() {
  const framework::FileDialogResult chosen =
      ShowDocumentFileDialog(true, "fbx", kMotionFilter, framework::OFN_HIDEREADONLY);
  if (chosen.code != framework::IDOK) return;
  if (!ImportAnimationFile(chosen.path, *m_pLoader)) return;
  std::string name;
  GetFileNamePart(name, chosen.path);
  // Before the names an open kept for motion files it refused for their
  // size, so that the names stay in step with the animations.
  std::vector<std::string>& files = g_pScene->m_animationFiles;
  size_t at = files.size();
  if (!g_pScene->m_models.empty()) at = std::min(g_pScene->m_models.front().m_animations.size() - 1, at);
  files.insert(files.begin() + static_cast<std::ptrdiff_t>(at), name);
  AssignAllMaterials();
  ContentChanged(*this, ModifiedFlag::Keep);
}

framework::CommandTarget::Handler COrvaneDoc::FindCommandHandler(unsigned id) {
  static const framework::CommandTable<COrvaneDoc> table{
      {framework::ID_FILE_OPEN, &COrvaneDoc::OnFileOpen},
      {framework::ID_FILE_SAVE_AS, &COrvaneDoc::OnFileSaveAs},
      {framework::ID_FILE_SAVE, &COrvaneDoc::OnFileSave},
      {ID_FILE_LOAD_ANIMATION, &COrvaneDoc::OnLoadAnimation},
      {ID_SETTINGS, &COrvaneDoc::OnSettings},
  };
  if (Handler handler = table.Find(*this, id)) return handler;
  return Document::FindCommandHandler(id);
}
