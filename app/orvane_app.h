#pragma once
// COrvaneApp: the application object. It starts the program (the settings
// store, the recent-file list, the shell registration, the single-instance
// channel, the command line), makes the main frame with its views for the
// framework, and handles the about box and the registration's removal.

#include <memory>
#include <string>
#include <vector>

#include "app/setting_dialog_window.h"
#include "app/wx_services.h"
#include "platform/framework/application.h"

class CMainFrame;
class ShellOpenServer;

// The services the application installs; a base so they exist before the
// framework's application is built on them.
struct ApplicationServices {
  WxSettingsStore m_settings;
  WxMessageBoxService m_messageBoxes;
  WxFileDialogService m_fileDialogs;
  WxDialogService m_dialogs;
};

class COrvaneApp : private ApplicationServices, public framework::Application {
 public:
  COrvaneApp();
  ~COrvaneApp() override;

  // Start-up once the toolkit runs; `arguments` without the program's name.
  // False ends the program at once, with ExitCode() as its status (0 when
  // the file was handed to a running instance).
  bool InitInstance(const std::vector<std::string>& arguments);
  int ExitInstance();
  int ExitCode() const { return m_exitCode; }

  void OnAppAbout();
  void OnDeleteRegistry();

  // Opens `path` as the shell asked a running instance to.
  void OnShellOpen(const std::string& path);

  CMainFrame* GetMainWindow() const { return m_mainFrame; }

 protected:
  framework::Frame* CreateMainFrame(framework::Document& document) override;
  void DestroyMainFrame() override;
  Handler FindCommandHandler(unsigned id) override;

 private:
  bool HandOverToRunningInstance(const std::string& path);
  void StartShellOpenServer();

  CMainFrame* m_mainFrame = nullptr;
  std::unique_ptr<ShellOpenServer> m_shellOpenServer;
  int m_exitCode = 1;
};

extern COrvaneApp theApp;
