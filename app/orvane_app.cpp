#include "app/orvane_app.h"

#include <chrono>
#include <csignal>
#include <new>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/stdpaths.h>

#include "app/about_dlg.h"
#include "app/document_factory.h"
#include "app/frame_rate_meter.h"
#include "app/main_frame.h"
#include "app/shell_open.h"
#include "app/shell_registration.h"
#include "platform/framework/command_line.h"
#include "platform/framework/document.h"
#include "platform/framework/document_template.h"
#include "platform/framework/message_box.h"
#include "platform/framework/path_name.h"
#include "platform/framework/runtime_class.h"
#include "res/resource.h"
#include "res/strings.h"
#include "scene/material.h"
#include "scene/velmora3d.h"

namespace {

constexpr const char* kRegistryDeletedText = "レジストリ情報を削除しました！";

// Static start-up, in this order, after every library global.
const bool g_frameRateMeterReady = (ResetFrameRate(), true);
const bool g_materialClassRegistered = (framework::RegisterClass(CMaterial::classCMaterial), true);
const bool g_sceneClassRegistered = (framework::RegisterClass(CVelmora3D::classCVelmora3D), true);

}  // namespace

COrvaneApp theApp;

namespace {
// The one scene object; the 3-D view's destructor deletes it.
const bool g_sceneCreated = (g_pScene = new (std::nothrow) CVelmora3D, true);
}  // namespace

// The running instance's end of the shell-open channel, looked at from the
// event loop a few times a second; the listener itself never waits.
class ShellOpenServer : public wxTimer {
 public:
  static constexpr int kPeriodMilliseconds = 100;

  bool Start(const std::string& socketPath) {
    return m_listener.Listen(socketPath) && wxTimer::Start(kPeriodMilliseconds);
  }

  void Notify() override {
    for (std::string& path : m_listener.Service()) {
      // After this tick: the open may ask questions.
      wxTheApp->CallAfter([path = std::move(path)] { theApp.OnShellOpen(path); });
    }
  }

 private:
  ShellOpenListener m_listener;
};

COrvaneApp::COrvaneApp()
    : framework::Application(&m_settings, framework::ParseDocumentTemplateString(LoadResourceString(IDR_MAINFRAME)),
                             &CreateOrvaneDocument) {}

COrvaneApp::~COrvaneApp() = default;

bool COrvaneApp::InitInstance(const std::vector<std::string>& arguments) {
  // A file that grows beyond the process's size limit (ulimit -f) fails its
  // write with EFBIG, which the save reports and cleans up after, instead of
  // the signal ending the program with the temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
  framework::SetMessageBoxService(&m_messageBoxes);
  framework::SetFileDialogService(&m_fileDialogs);
  framework::SetDialogService(&m_dialogs);
  m_exitCode = 1;

  LoadStdProfileSettings(4);

  bool shellOpen = false;
  for (const std::string& argument : arguments) {
    if (argument == kShellOpenOption) shellOpen = true;
  }
  const framework::CommandLineInfo info = framework::ParseCommandLine(arguments);

  // A shell open goes to the instance that runs already, as the shell's
  // open command did; a plain start is a new instance.
  if (shellOpen && info.command == framework::CommandLineInfo::ShellCommand::FileOpen &&
      HandOverToRunningInstance(framework::FullPath(info.fileName))) {
    m_exitCode = 0;
    return false;
  }
  StartShellOpenServer();

  RegisterShellFileTypes(FromWx(wxStandardPaths::Get().GetExecutablePath()));

  if (!ProcessShellCommand(info)) return false;
  if (m_mainFrame != nullptr) {
    m_mainFrame->Show();
    m_mainFrame->Raise();
  }
  m_exitCode = 0;
  return true;
}

int COrvaneApp::ExitInstance() {
  m_shellOpenServer.reset();
  framework::SetMessageBoxService(nullptr);
  framework::SetFileDialogService(nullptr);
  framework::SetDialogService(nullptr);
  return 0;
}

bool COrvaneApp::HandOverToRunningInstance(const std::string& path) {
  const std::optional<std::string> socket = ShellOpenSocketPath();
  // A running instance that does not answer in time is left alone: this
  // start then opens the file itself.
  return socket && SendShellOpenCommand(*socket, path, std::chrono::seconds(5));
}

void COrvaneApp::StartShellOpenServer() {
  const std::optional<std::string> socket = ShellOpenSocketPath();
  if (!socket) return;
  auto server = std::make_unique<ShellOpenServer>();
  if (server->Start(*socket)) m_shellOpenServer = std::move(server);
}

void COrvaneApp::OnShellOpen(const std::string& path) {
  OpenDocumentFile(path);
  if (m_mainFrame != nullptr) m_mainFrame->Raise();
}

framework::Frame* COrvaneApp::CreateMainFrame(framework::Document& document) {
  auto* frame = new CMainFrame(*this);
  m_mainFrame = frame;
  if (!frame->Create(document)) {
    m_mainFrame = nullptr;
    frame->DestroyFrame();
    return nullptr;
  }
  return frame;
}

void COrvaneApp::DestroyMainFrame() {
  if (m_mainFrame == nullptr) return;
  CMainFrame* frame = m_mainFrame;
  m_mainFrame = nullptr;
  frame->DestroyFrame();
}

framework::CommandTarget::Handler COrvaneApp::FindCommandHandler(unsigned id) {
  static const framework::CommandTable<COrvaneApp> table{
      {ID_APP_ABOUT, &COrvaneApp::OnAppAbout},
      {ID_DELETE_REGISTRY, &COrvaneApp::OnDeleteRegistry},
  };
  if (Handler handler = table.Find(*this, id)) return handler;
  return framework::Application::FindCommandHandler(id);
}

void COrvaneApp::OnAppAbout() {
  CAboutDlg dialog(m_mainFrame);
  dialog.ShowModal();
}

void COrvaneApp::OnDeleteRegistry() {
  UnregisterShellFileTypes();
  framework::ShowMessageBox(kRegistryDeletedText, framework::MessageButtons::Ok, framework::MessageIcon::Information);
}
