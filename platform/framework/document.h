#pragma once
// The document base of the single-document program: the path name, the
// title, the modified flag and the attached views, the base behaviour of
// New, open and save, and the save-changes prompt.
//
// Derived documents override OnNewDocument, OnOpenDocument, OnSaveDocument
// and Serialize, call the base first where they extend it, and announce
// their changes with UpdateAllViews and a hint number.

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/command_target.h"
#include "platform/framework/runtime_class.h"

namespace framework {

class DocumentTemplate;
class View;

class Document : public Object, public CommandTarget {
 public:
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  // Detaches the views that are still attached.
  ~Document() override;

  // The document's file as an absolute path; empty until a path is set
  // (and again after the base OnNewDocument).
  const std::string& GetPathName() const { return pathName_; }

  // Stores `path` made absolute against the current directory (FullPath),
  // sets the title to its file part and, with `addToRecentFiles`, puts the
  // stored path at the front of the template's recent-file list.
  virtual void SetPathName(const std::string& path, bool addToRecentFiles = true);

  const std::string& GetTitle() const { return title_; }
  // Sets the title and tells the title-changed handler.
  virtual void SetTitle(const std::string& title);

  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }

  // Views: a view belongs to one document at a time; attaching it here
  // detaches it from any other.
  void AddView(View& view);
  void RemoveView(View& view);
  const std::vector<View*>& GetViews() const { return views_; }

  // Calls OnUpdate(sender, hint) on every attached view but `sender`, in
  // the order they were attached.
  void UpdateAllViews(View* sender, long hint = 0);

  // Calls OnInitialUpdate on every attached view (the framework does this
  // after New and after every open through its routes).
  void SendInitialUpdate();

  // New: DeleteContents, empties the path name, clears the modified flag;
  // true.
  virtual bool OnNewDocument();

  // Open: reads the file at `path` with a loading archive. Opens the file
  // (failure: the file error is reported, the modified flag is left alone,
  // false), calls DeleteContents, sets the modified flag, runs Serialize
  // unless the file is empty, then clears the modified flag and returns true.
  // An error while reading is reported with its message (the archive's or
  // the file's, with the warning icon), the modified flag stays set,
  // DeleteContents is called again, false.
  virtual bool OnOpenDocument(const std::string& path);

  // Save: writes Serialize's storing archive to `path`, replacing the file
  // only once everything is written; clears the modified flag, true. Any
  // failure is reported with its message and gives false (the file is left
  // as it was); the path name is not changed here.
  virtual bool OnSaveDocument(const std::string& path);

  // Empties the document's data; the base does nothing.
  virtual void DeleteContents();

  // The save-changes prompt, run before New, before every open through the
  // framework and before the main window closes. An unmodified document:
  // true. Otherwise asks "%1 への変更を保存しますか?" (%1: the title, or
  // "無題" when there is none) with Yes, No and Cancel: Cancel gives false,
  // No true, Yes saves with DoFileSave and gives its result.
  virtual bool SaveModified();

  // Saves in place when the path has the document type's extension and
  // names an existing file this process may write; otherwise asks for a
  // name with DoSave(""). True when the document was saved.
  bool DoFileSave();

  // Saves to `path`, or, when `path` is empty, to a file the user chooses in
  // the framework's save dialog ("名前を付けて保存", the document type's filter
  // and "すべてのファイル (*.*)", an existing file replaced only after
  // confirmation); cancelling it gives false. After OnSaveDocument succeeds
  // the document takes the path, which joins the recent-file list.
  bool DoSave(const std::string& path);

  // The template that supplies the document type's strings and the
  // recent-file list (not owned; may be null).
  void SetDocTemplate(DocumentTemplate* documentTemplate) { template_ = documentTemplate; }
  DocumentTemplate* GetDocTemplate() const { return template_; }

  // Called after every title change (the main window shows the title).
  void SetTitleChangedHandler(std::function<void()> handler) { titleChanged_ = std::move(handler); }

 private:
  std::string pathName_;
  std::string title_;
  bool modified_ = false;
  std::vector<View*> views_;
  DocumentTemplate* template_ = nullptr;
  std::function<void()> titleChanged_;
};

}  // namespace framework
