#pragma once
// The open and save file dialogs as a service: the application installs the
// window implementation, tests install a ScriptedFileDialog.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// Dialog flags, with the values of the platform they come from.
inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;  // confirm before replacing an existing file
inline constexpr unsigned OFN_HIDEREADONLY = 0x4;     // no read-only check box
inline constexpr unsigned OFN_PATHMUSTEXIST = 0x800;  // the chosen folder must exist
inline constexpr unsigned OFN_FILEMUSTEXIST = 0x1000; // open: the chosen file must exist

struct FileDialogRequest {
  bool open = true;  // true: choose a file to open; false: a name to save to
  std::string title;  // empty: the platform's title for opening or saving
  // Added (after a '.') to a file name typed without extension; no leading
  // dot ("orvane", "fbx"). Empty: nothing is added.
  std::string defaultExtension;
  std::string fileName;  // the name shown at first; may be empty
  unsigned flags = 0;
  // Filters as pairs "description|pattern|", for example
  // "FBXファイル(*.fbx)|*.fbx|"; a pattern may list several globs with ';'.
  std::string filter;
  int filterIndex = 1;  // 1-based: the filter selected at first
};

struct FileDialogResult {
  int code = 2;          // IDOK (1) when the user chose a file, else IDCANCEL (2)
  std::string path;      // the chosen file, absolute
  int filterIndex = 0;   // 1-based index of the filter selected when the user chose
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  virtual FileDialogResult Show(const FileDialogRequest& request) = 0;
};

// Installs the service used from now on (not owned); null restores the
// fallback, which cancels every dialog.
void SetFileDialogService(FileDialogService* service);

// Shows the dialog modally.
FileDialogResult ShowFileDialog(const FileDialogRequest& request);

struct FileFilter {
  std::string description;
  std::string pattern;  // one or more globs separated by ';'
};

// The pairs of a "description|pattern|" filter string, in order. A trailing
// description without pattern is dropped.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

// `path` with "." and `defaultExtension` appended when its file name has no
// '.', as the dialogs do for a name typed without extension.
std::string ApplyDefaultExtension(const std::string& path, const std::string& defaultExtension);

// Records every request and answers from a script (Cancel when the script is
// empty). Installs itself for its lifetime.
class ScriptedFileDialog : public FileDialogService {
 public:
  ScriptedFileDialog();
  ~ScriptedFileDialog() override;

  FileDialogResult Show(const FileDialogRequest& request) override;

  // Script entries: the user chooses `path` with filter `filterIndex`, or
  // cancels.
  static FileDialogResult Choose(std::string path, int filterIndex = 1);
  static FileDialogResult Cancel();

  std::vector<FileDialogRequest> requests;
  std::deque<FileDialogResult> answers;

 private:
  FileDialogService* previous_;
};

}  // namespace framework
