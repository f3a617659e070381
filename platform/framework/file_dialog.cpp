#include "platform/framework/file_dialog.h"

#include <utility>

#include "platform/framework/command_ids.h"
#include "platform/framework/path_name.h"

namespace framework {
namespace {

FileDialogService* g_service = nullptr;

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
  if (from < filter.size()) fields.emplace_back(filter.substr(from));
  for (size_t i = 0; i + 1 < fields.size(); i += 2) filters.push_back({fields[i], fields[i + 1]});
  return filters;
}

std::string ApplyDefaultExtension(const std::string& path, const std::string& defaultExtension) {
  if (defaultExtension.empty() || FileNamePart(path).find('.') != std::string::npos) return path;
  return path + "." + defaultExtension;
}

ScriptedFileDialog::ScriptedFileDialog() : previous_(g_service) { g_service = this; }

ScriptedFileDialog::~ScriptedFileDialog() { g_service = previous_; }

FileDialogResult ScriptedFileDialog::Show(const FileDialogRequest& request) {
  requests.push_back(request);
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
