/*
 * Keeps at most one document and its main frame, which are made together on the first New or open
 * and dropped together when that first attempt fails or the main window closes. NewDocument, Open
 * and CloseMainWindow all go through the document's SaveModified prompt when a document exists,
 * and a cancelled prompt ends the route with nothing changed. Commands start at the active view,
 * or the application's document when no view is active, pass through the main frame and end at the
 * application. Recent-file commands get handlers built on the fly, for ids up to the list's
 * maximum size.
 */
#include "platform/framework/application.h"

#include <utility>

#include "platform/framework/command_ids.h"
#include "platform/framework/document.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/frame.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/message_box.h"
#include "platform/framework/path_name.h"
#include "platform/framework/view.h"

namespace framework {

// template_ is given recentFiles_.get(), which is sound only because recentFiles_ is declared, and
// therefore built, before template_.
Application::Application(SettingsStore* settings, DocumentTemplateStrings strings, DocumentFactory createDocument)
    : recentFiles_(std::make_unique<RecentFileList>(settings)),
      template_(std::make_unique<DocumentTemplate>(std::move(strings), recentFiles_.get())),
      createDocument_(std::move(createDocument)) {}

Application::~Application() {
  // A derived application has destroyed its own frame by now; the document
  // detaches whatever views are left.
  document_.reset();
  // The plain frame, made only by the base CreateMainFrame, goes after the document.
  plainFrame_.reset();
}

void Application::LoadStdProfileSettings(int maxRecentFiles) {
  recentFiles_->SetMaxSize(maxRecentFiles);
  recentFiles_->ReadList();
}

Document* Application::NewDocument() {
  // Marks a document made by this call, so only that one is dropped when OnNewDocument fails; an
  // existing document keeps the default title set below.
  bool created = false;
  if (document_ != nullptr) {
    if (!document_->SaveModified()) return nullptr;
  } else {
    if (!CreateDocumentAndFrame()) return nullptr;
    created = true;
  }
  document_->SetTitle(template_->DefaultTitle());
  if (!document_->OnNewDocument()) {
    if (created) DropDocumentAndFrame();
    return nullptr;
  }
  InitialUpdate();
  return document_.get();
}

Document* Application::OpenDocumentFile(const std::string& path, bool addToRecentFiles) {
  return Open(path, addToRecentFiles).document;
}

Application::OpenResult Application::Open(const std::string& path, bool addToRecentFiles) {
  const std::string fullPath = FullPath(path);
  bool created = false;
  if (document_ != nullptr) {
    // Cancelled is set only here, for a refused save prompt, so OnOpenRecentFile keeps the entry;
    // any other failure returns cancelled as false.
    if (!document_->SaveModified()) return {nullptr, true};
  } else {
    if (!CreateDocumentAndFrame()) return {};
    created = true;
  }
  // The flag is cleared before the read so that, on failure, IsModified tells whether
  // OnOpenDocument changed the document part-way; if it did not, the old flag is restored.
  const bool wasModified = document_->IsModified();
  document_->SetModifiedFlag(false);
  if (!document_->OnOpenDocument(fullPath)) {
    if (created) {
      DropDocumentAndFrame();
    } else if (!document_->IsModified()) {
      document_->SetModifiedFlag(wasModified);
    } else {
      // The failed read changed the document part-way: start afresh.
      document_->SetTitle(template_->DefaultTitle());
      document_->OnNewDocument();
    }
    return {};
  }
  // The path, and with it the recent-file entry, is recorded only after a successful read.
  document_->SetPathName(fullPath, addToRecentFiles);
  InitialUpdate();
  return {document_.get(), false};
}

bool Application::CloseMainWindow() {
  if (document_ != nullptr) {
    if (!document_->SaveModified()) return false;
    DropDocumentAndFrame();
  }
  return true;
}

bool Application::ProcessShellCommand(const CommandLineInfo& info) {
  // Any command other than FileOpen is treated as New: OnCommand(ID_FILE_NEW) gets the first say,
  // and NewDocument runs only when it reports false. The result is whether a main frame exists.
  if (info.command == CommandLineInfo::ShellCommand::FileOpen) return OpenDocumentFile(info.fileName) != nullptr;
  if (!OnCommand(ID_FILE_NEW)) NewDocument();
  return mainFrame_ != nullptr;
}

Application::ActiveTargets Application::GetActiveTargets() const {
  View* view = mainFrame_ != nullptr ? mainFrame_->GetActiveView() : nullptr;
  // A view without a document falls back to the application's document.
  Document* document = view != nullptr && view->GetDocument() != nullptr ? view->GetDocument() : document_.get();
  return {view, document};
}

bool Application::RouteCommand(unsigned id) {
  const ActiveTargets active = GetActiveTargets();
  return framework::RouteCommand(id, {active.view, active.document, mainFrame_, this});
}

bool Application::CanRouteCommand(unsigned id) {
  const ActiveTargets active = GetActiveTargets();
  return framework::CanRouteCommand(id, {active.view, active.document, mainFrame_, this});
}

void Application::OnFileNew() { NewDocument(); }

void Application::OnFileOpen() {
  FileDialogRequest request;
  request.open = true;
  request.title = kOpenFileTitle;
  request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
  request.filter = template_->DialogFilter();
  request.defaultExtension = template_->DefaultExtension();
  const FileDialogResult chosen = ShowFileDialog(request);
  if (chosen.code != IDOK || chosen.path.empty()) return;
  OpenDocumentFile(chosen.path);
}

void Application::OnAppExit() { CloseMainWindow(); }

bool Application::OnOpenRecentFile(unsigned id) {
  const std::vector<std::string>& entries = recentFiles_->GetEntries();
  // The first test keeps the unsigned subtraction from wrapping for an id below the first entry.
  if (id < ID_FILE_MRU_FILE1 || id - ID_FILE_MRU_FILE1 >= entries.size()) return false;
  // A copy: the route may change the list (a save from the prompt adds to
  // it), so the entry is removed by its path, not by its position.
  const std::string path = entries[id - ID_FILE_MRU_FILE1];
  const OpenResult result = Open(path, true);
  // A failure to make the document also returns cancelled as false, so the entry is removed in
  // that case too.
  if (result.document == nullptr && !result.cancelled) recentFiles_->Remove(path);
  return true;
}

void Application::OnDropFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) OpenDocumentFile(path);
}

Frame* Application::CreateMainFrame(Document&) {
  plainFrame_ = std::make_unique<Frame>();
  return plainFrame_.get();
}

void Application::DestroyMainFrame() { plainFrame_.reset(); }

CommandTarget::Handler Application::FindCommandHandler(unsigned id) {
  static const CommandTable<Application> table{
      {ID_FILE_NEW, &Application::OnFileNew},
      {ID_FILE_OPEN, &Application::OnFileOpen},
      {ID_APP_EXIT, &Application::OnAppExit},
  };
  if (Handler handler = table.Find(*this, id)) return handler;
  // Ids up to the list's maximum size get a handler even when the list holds fewer entries;
  // OnOpenRecentFile then returns false for those, and the handler drops that result.
  if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + static_cast<unsigned>(recentFiles_->GetMaxSize()))
    return [this, id] { OnOpenRecentFile(id); };
  return CommandTarget::FindCommandHandler(id);
}

bool Application::CreateDocumentAndFrame() {
  // A missing factory counts as a failure and shows the same message box as a factory that
  // returned null.
  document_ = createDocument_ ? createDocument_() : nullptr;
  if (document_ != nullptr) {
    document_->SetDocTemplate(template_.get());
    // The title handler is set before the frame exists; UpdateFrameCaption does nothing until
    // mainFrame_ is set.
    document_->SetTitleChangedHandler([this] { UpdateFrameCaption(); });
    mainFrame_ = CreateMainFrame(*document_);
    if (mainFrame_ != nullptr) {
      UpdateFrameCaption();
      return true;
    }
    // A frame that failed leaves no document behind, so document_ stays null and the next New or
    // open tries again.
    document_.reset();
  }
  ShowMessageBox(kFailedToCreateDocumentText);
  return false;
}

void Application::DropDocumentAndFrame() {
  // The views go with the frame before the document they show.
  if (mainFrame_ != nullptr) DestroyMainFrame();
  // mainFrame_ is cleared even when DestroyMainFrame was not called, so no dangling frame outlives
  // the document.
  mainFrame_ = nullptr;
  document_.reset();
}

void Application::InitialUpdate() {
  document_->SendInitialUpdate();
  UpdateFrameCaption();
}

void Application::UpdateFrameCaption() {
  if (mainFrame_ != nullptr && document_ != nullptr)
    mainFrame_->SetCaption(template_->FrameCaption(document_->GetTitle()));
}

}  // namespace framework
