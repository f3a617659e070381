#pragma once
// The single-document application: it owns the one document, the recent-file
// list and the document type's template, runs the framework's routes (New,
// open by path, the open dialog, recent files, dropped files, the command
// line, closing the main window) and routes commands from the active view to
// the document, the main frame and itself.
//
// The program derives from it to make its main frame with the views
// (CreateMainFrame, DestroyMainFrame) and to add its own commands.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/command_line.h"
#include "platform/framework/command_target.h"
#include "platform/framework/document_template.h"
#include "platform/framework/recent_file_list.h"

namespace framework {

class Document;
class View;
class Frame;
class SettingsStore;

class Application : public CommandTarget {
 public:
  using DocumentFactory = std::function<std::unique_ptr<Document>()>;

  // `settings` (not owned, may be null) keeps the recent-file list;
  // `strings` describe the document type; `createDocument` makes the
  // document when the first New or open needs it.
  Application(SettingsStore* settings, DocumentTemplateStrings strings, DocumentFactory createDocument);
  ~Application() override;

  // Makes the recent-file list hold `maxRecentFiles` entries and loads it
  // from the settings store.
  void LoadStdProfileSettings(int maxRecentFiles = 4);

  RecentFileList& GetRecentFileList() { return *recentFiles_; }
  DocumentTemplate& GetDocTemplate() { return *template_; }
  // The document, or null before the first New or open (and after the main
  // window closed).
  Document* GetDocument() const { return document_.get(); }
  Frame* GetMainFrame() const { return mainFrame_; }

  // New: with no document yet, makes the document and the main frame;
  // otherwise the save-changes prompt (Cancel: null). Then the default
  // title, OnNewDocument and the initial update (OnInitialUpdate of every
  // view, hint 0). Null when anything failed; a document made here is then
  // dropped again with its frame.
  Document* NewDocument();

  // The framework's open route for `path` (made absolute first): with no
  // document yet, makes the document and the main frame; otherwise the
  // save-changes prompt (Cancel: null). Clears the modified flag and calls
  // OnOpenDocument. Success: SetPathName(path, addToRecentFiles), the
  // initial update, the document. Failure gives null: a document made here
  // is dropped with its frame; otherwise the previous modified flag is put
  // back, or, when the failed read set the flag, the default title and
  // OnNewDocument start a new document (without initial update).
  Document* OpenDocumentFile(const std::string& path, bool addToRecentFiles = true);

  // Offers the document for saving; when that is not cancelled, destroys
  // the main frame and then the document and gives true (the window may
  // close). False: the window stays.
  bool CloseMainWindow();

  // The command line: New, or the open route for the named file. False
  // when that failed (the program ends then).
  bool ProcessShellCommand(const CommandLineInfo& info);

  // Offers command `id` to the active view, then the document (the active
  // view's, or the application's when no view is active), then the main
  // frame, then the application; the first handler wins. False when none
  // has one.
  bool RouteCommand(unsigned id);
  // Whether any target on that route has a handler for `id`.
  bool CanRouteCommand(unsigned id);

  // Command handlers of the application's table.
  void OnFileNew();   // ID_FILE_NEW: NewDocument
  void OnFileOpen();  // ID_FILE_OPEN: the open dialog ("開く"), then the open route
  void OnAppExit();   // ID_APP_EXIT: CloseMainWindow
  // ID_FILE_MRU_FILE1 + i: the open route for entry i of the recent-file
  // list. When that open fails the entry is removed from the list, unless
  // the save-changes prompt was cancelled. False for an id outside the list.
  bool OnOpenRecentFile(unsigned id);
  // Files dropped on the main window: the open route for each in turn.
  void OnDropFiles(const std::vector<std::string>& paths);

 protected:
  // Makes the main frame with its views attached to `document`; null when
  // it cannot. The frame is not owned by the application; the base makes a
  // plain Frame and keeps it.
  virtual Frame* CreateMainFrame(Document& document);
  // Destroys the main frame made by CreateMainFrame with its views.
  virtual void DestroyMainFrame();

  Handler FindCommandHandler(unsigned id) override;

 private:
  // The open route's outcome: the document, or null and whether the
  // save-changes prompt was cancelled rather than the open failing.
  struct OpenResult {
    Document* document = nullptr;
    bool cancelled = false;
  };
  OpenResult Open(const std::string& path, bool addToRecentFiles);
  // The first two targets of a command's route: the active view (null when
  // none) and its document, else the application's.
  struct ActiveTargets {
    View* view;
    Document* document;
  };
  ActiveTargets GetActiveTargets() const;
  bool CreateDocumentAndFrame();
  void DropDocumentAndFrame();
  void InitialUpdate();
  void UpdateFrameCaption();

  std::unique_ptr<RecentFileList> recentFiles_;
  std::unique_ptr<DocumentTemplate> template_;
  DocumentFactory createDocument_;
  std::unique_ptr<Document> document_;
  Frame* mainFrame_ = nullptr;
  std::unique_ptr<Frame> plainFrame_;
};

}  // namespace framework
