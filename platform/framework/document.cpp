/*
 * Implements the document base: path and title, the view list, and the New, open and save routes.
 * Saving runs DoFileSave, then DoSave (which asks for a name when there is none), then
 * OnSaveDocument and WriteDocumentFile, and calls SetPathName only after success. Opening reads
 * the file into Serialize through a loading archive after DeleteContents. Views and the document
 * point at each other, so AddView, RemoveView and the destructor keep both sides matching.
 */
#include "platform/framework/document.h"

#include <algorithm>
#include <exception>

#include "platform/framework/archive.h"
#include "platform/framework/command_ids.h"
#include "platform/framework/document_file.h"
#include "platform/framework/document_template.h"
#include "platform/framework/file.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/file_error.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/message_box.h"
#include "platform/framework/path_name.h"
#include "platform/framework/recent_file_list.h"
#include "platform/framework/text.h"
#include "platform/framework/view.h"

namespace framework {
namespace {

// The text after the last '.' of the file name; empty when it has none.
std::string FileNameExtension(const std::string& path) {
  // Only the file part is searched, so a dot in a folder name does not count as an extension.
  const std::string name = FileNamePart(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

void ReportOpenFailure(std::exception_ptr error) {
  ShowMessageBox(DocumentErrorMessage(error, false), MessageButtons::Ok, MessageIcon::Warning);
}

}  // namespace

Document::~Document() {
  // Clears the back-pointers so that no view keeps pointing at a destroyed document.
  for (View* view : views_) view->document_ = nullptr;
}

void Document::SetPathName(const std::string& path, bool addToRecentFiles) {
  pathName_ = FullPath(path);
  SetTitle(FileNamePart(pathName_));
  // The absolute stored path is what enters the list, not the text the caller passed.
  if (addToRecentFiles && template_ != nullptr && template_->GetRecentFileList() != nullptr)
    template_->GetRecentFileList()->Add(pathName_);
}

void Document::SetTitle(const std::string& title) {
  title_ = title;
  if (titleChanged_) titleChanged_();
}

void Document::AddView(View& view) {
  // Adding a view twice is a no-op, so views_ never holds duplicates.
  if (view.document_ == this) return;
  if (view.document_ != nullptr) view.document_->RemoveView(view);
  views_.push_back(&view);
  view.document_ = this;
}

void Document::RemoveView(View& view) {
  const auto found = std::find(views_.begin(), views_.end(), &view);
  if (found == views_.end()) return;
  views_.erase(found);
  view.document_ = nullptr;
}

void Document::UpdateAllViews(View* sender, long hint) {
  // A copy, so that a view may attach or detach views while it is told.
  const std::vector<View*> views = views_;
  for (View* view : views) {
    // The sender has already changed itself, so it is not told again.
    if (view != sender) view->OnUpdate(sender, hint);
  }
}

void Document::SendInitialUpdate() {
  // This works on a copy for the same reason UpdateAllViews does.
  const std::vector<View*> views = views_;
  for (View* view : views) view->OnInitialUpdate();
}

bool Document::OnNewDocument() {
  DeleteContents();
  pathName_.clear();
  SetModifiedFlag(false);
  return true;
}

void Document::DeleteContents() {}

bool Document::SaveModified() {
  if (!IsModified()) return true;
  const std::string name = title_.empty() ? std::string(kUntitledText) : title_;
  // Cancel, or any other answer, gives false so that the caller abandons New, open or close.
  switch (ShowMessageBox(FormatString1(kAskToSaveText, name), MessageButtons::YesNoCancel, MessageIcon::Question)) {
    case MessageAnswer::Yes:
      return DoFileSave();
    case MessageAnswer::No:
      return true;
    default:
      return false;
  }
}

bool Document::DoFileSave() {
  // Writing in place only over a document of this type: a model file or
  // anything else the document was made from is never replaced by the
  // archive.
  const std::string extension = template_ != nullptr ? template_->DefaultExtension() : std::string();
  // With no template extension any path counts. For example, with extension "txt", "a.TXT" is
  // saved in place, while "model.obj" leads to the dialog.
  const bool ownType = extension.empty() || EqualsNoCase(FileNameExtension(pathName_), extension);
  if (!pathName_.empty() && ownType && IsWritableExistingFile(pathName_)) return DoSave(pathName_);
  return DoSave(std::string());
}

bool Document::DoSave(const std::string& path) {
  std::string newName = path;
  if (newName.empty()) {
    FileDialogRequest request;
    request.open = false;
    request.title = kSaveFileTitle;
    // The dialog asks before replacing a file and refuses folders that do not exist.
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    request.filter = template_ != nullptr ? template_->DialogFilter()
                                          : std::string(kAllFilesFilterName) + "|*.*|";
    if (template_ != nullptr) request.defaultExtension = template_->DefaultExtension();
    request.fileName = pathName_;
    if (request.fileName.empty()) {
      // A name made from the title; characters that would make it a path
      // end it.
      request.fileName = title_.substr(0, title_.find_first_of(":/\\"));
      if (!request.defaultExtension.empty()) request.fileName += "." + request.defaultExtension;
    }
    const FileDialogResult chosen = ShowFileDialog(request);
    // An empty path is treated as a cancel.
    if (chosen.code != IDOK || chosen.path.empty()) return false;
    newName = chosen.path;
  }
  // The path changes only after the write succeeds, so a failed save keeps the old name and
  // recent-file list.
  if (!OnSaveDocument(newName)) return false;
  SetPathName(newName, true);
  return true;
}

bool Document::OnOpenDocument(const std::string& path) {
  InputFile file;
  try {
    // Opening comes before DeleteContents, so a file that cannot be opened leaves the current data
    // intact.
    file.Open(path);
  } catch (...) {
    ReportOpenFailure(std::current_exception());
    return false;
  }
  DeleteContents();
  SetModifiedFlag(true);  // set while reading: a read that fails part-way leaves it set
  try {
    // An empty file is not read: the document stays emptied and the open succeeds.
    if (file.Size() != 0) {
      Archive archive = Archive::ForLoading(file);
      Serialize(archive);
    }
  } catch (...) {
    // Drops whatever Serialize read before the failure.
    DeleteContents();
    ReportOpenFailure(std::current_exception());
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

bool Document::OnSaveDocument(const std::string& path) {
  // WriteDocumentFile shows its own failure message, so nothing more is reported here.
  if (!WriteDocumentFile(path, *this)) return false;
  SetModifiedFlag(false);
  return true;
}

}  // namespace framework
