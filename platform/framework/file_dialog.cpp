/*
 * Routes file dialogs through a replaceable global service, parses "description|pattern|" filter
 * strings and completes chosen names with an extension. RunFileDialog loops: it shows the window,
 * completes the path and, for a save with OFN_OVERWRITEPROMPT, asks through the message box before
 * returning an existing file, showing the dialog again on No. ScriptedFileDialog pushes itself as
 * the service on construction and restores the previous one on destruction, so nested instances
 * must end in reverse order of creation.
 */
#include "platform/framework/file_dialog.h"

#include <sys/stat.h>

#include <cctype>
#include <utility>

#include "platform/framework/command_ids.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/message_box.h"
#include "platform/framework/path_name.h"

namespace framework {
namespace {

// Shared by SetFileDialogService, ShowFileDialog and ScriptedFileDialog; null makes every dialog
// cancel.
FileDialogService* g_service = nullptr;

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void SetFileDialogService(FileDialogService* service) { g_service = service; }

FileDialogResult ShowFileDialog(const FileDialogRequest& request) {
  if (g_service != nullptr) return g_service->Show(request);
  return ScriptedFileDialog::Cancel();
}

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<FileFilter> filters;
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t bar = filter.find('|'); bar != std::string_view::npos; bar = filter.find('|', from)) {
    fields.emplace_back(filter.substr(from, bar - from));
    from = bar + 1;
  }
  // The text after the last bar is kept only when non-empty, so a trailing "|" adds no empty
  // field.
  if (from < filter.size()) fields.emplace_back(filter.substr(from));
  // Fields pair up two by two and an odd last field is dropped: "A|*.a|B" gives one filter.
  for (size_t i = 0; i + 1 < fields.size(); i += 2) filters.push_back({fields[i], fields[i + 1]});
  return filters;
}

std::string ApplyDefaultExtension(const std::string& path, const std::string& defaultExtension) {
  if (defaultExtension.empty() || FileNamePart(path).find('.') != std::string::npos) return path;
  return path + "." + defaultExtension;
}

std::string FilterExtension(std::string_view filter, int filterIndex) {
  const std::vector<FileFilter> filters = ParseFileFilter(filter);
  // Zero, negative or too-large indexes all give an empty extension.
  if (filterIndex < 1 || static_cast<size_t>(filterIndex) > filters.size()) return {};
  const std::string& pattern = filters[static_cast<size_t>(filterIndex) - 1].pattern;
  // Only the first glob counts: "*.fbx;*.obj" gives "fbx". A "*.*" glob is then rejected by the
  // '*' check, and "*." is rejected by the length check.
  const std::string first = pattern.substr(0, pattern.find(';'));
  if (first.size() < 3 || first.compare(0, 2, "*.") != 0) return {};
  const std::string extension = first.substr(2);
  if (extension.find_first_of("*?[.") != std::string::npos) return {};
  return extension;
}

std::string CompleteChosenPath(const FileDialogRequest& request, const std::string& path, int filterIndex) {
  // An existing file is returned as picked, even without an extension.
  if (request.open) return Exists(path) ? path : ApplyDefaultExtension(path, request.defaultExtension);
  const std::string filterExtension = FilterExtension(request.filter, filterIndex);
  // Saving "scene" with filter "*.fbx" gives "scene.fbx"; with "*.*" the default extension is used
  // instead.
  return ApplyDefaultExtension(path, filterExtension.empty() ? request.defaultExtension : filterExtension);
}

FileDialogResult RunFileDialog(const FileDialogRequest& request,
                               const std::function<FileDialogResult(const FileDialogRequest&)>& showWindow) {
  FileDialogRequest shown = request;
  for (;;) {
    FileDialogResult result = showWindow(shown);
    // A cancel or an empty path is returned as the window gave it.
    if (result.code != IDOK || result.path.empty()) return result;
    result.path = CompleteChosenPath(request, result.path, result.filterIndex);
    const bool askFirst = !request.open && (request.flags & OFN_OVERWRITEPROMPT) != 0;
    // A folder or a missing file is returned without asking.
    if (!askFirst || !Exists(result.path) || IsFolder(result.path)) return result;
    if (ShowMessageBox(FormatString1(kOverwriteQuestion, result.path), MessageButtons::YesNo,
                       MessageIcon::Warning) == MessageAnswer::Yes) {
      return result;
    }
    // After No, the dialog reopens with the completed name and the last selected filter;
    // completion still uses the caller's request.
    shown.fileName = result.path;
    shown.filterIndex = result.filterIndex;
  }
}

std::string CaseInsensitiveGlob(std::string_view glob) {
  std::string result;
  for (const char c : glob) {
    const unsigned char u = static_cast<unsigned char>(c);
    // The u < 0x80 test keeps locale-dependent letters and UTF-8 bytes out of the classes; such
    // bytes are copied unchanged.
    if (std::isalpha(u) != 0 && u < 0x80) {
      result += '[';
      result += static_cast<char>(std::tolower(u));
      result += static_cast<char>(std::toupper(u));
      result += ']';
    } else {
      result += c;
    }
  }
  return result;
}

ScriptedFileDialog::ScriptedFileDialog() : previous_(g_service) { g_service = this; }

ScriptedFileDialog::~ScriptedFileDialog() { g_service = previous_; }

FileDialogResult ScriptedFileDialog::Show(const FileDialogRequest& request) {
  requests.push_back(request);
  // The request is recorded even when the script is empty.
  if (answers.empty()) return Cancel();
  FileDialogResult answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

FileDialogResult ScriptedFileDialog::Choose(std::string path, int filterIndex) {
  return {IDOK, std::move(path), filterIndex};
}

FileDialogResult ScriptedFileDialog::Cancel() { return {IDCANCEL, {}, 0}; }

}  // namespace framework
