#pragma once
// The open and save file dialogs as a service: the application installs the
// window implementation, tests install a ScriptedFileDialog.

#include <deque>
#include <functional>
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

// The extension (no dot) of filter `filterIndex` (1-based) of `filter`: its
// first glob's when that is "*." and a plain extension; empty for "*.*",
// "*" or an index without filter.
std::string FilterExtension(std::string_view filter, int filterIndex);

// The file that a dialog's answer `path`, with filter `filterIndex`
// selected, stands for, as the dialogs of the platform these come from
// give it:
// - open: the file as chosen when it exists (a picked file, with or without
//   extension); otherwise a name without extension gets the default
//   extension, as a name typed without one does;
// - save: a name without extension gets the selected filter's extension,
//   or the default extension when that filter names none ("*.*").
std::string CompleteChosenPath(const FileDialogRequest& request, const std::string& path, int filterIndex);

// The question asked before a save replaces an existing file (%1: the path).
inline constexpr const char* kOverwriteQuestion = "%1 は既に存在します。\n上書きしますか?";

// Runs a file dialog whose window part is `showWindow` (it shows the dialog
// and gives the name as the user typed or picked it, without adding any
// extension or asking anything). The name is completed (CompleteChosenPath)
// and, for a save with OFN_OVERWRITEPROMPT, an existing file (not a folder)
// of the completed name is replaced only after the user answers Yes to
// kOverwriteQuestion; No shows the dialog again with that name.
FileDialogResult RunFileDialog(const FileDialogRequest& request,
                               const std::function<FileDialogResult(const FileDialogRequest&)>& showWindow);

// `glob` with every ASCII letter written as a class of both cases
// ("*.fbx" gives "*.[fF][bB][xX]"), for dialogs that compare names with
// their case; users' files from other systems often have upper-case
// extensions.
std::string CaseInsensitiveGlob(std::string_view glob);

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
