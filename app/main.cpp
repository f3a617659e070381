// The program's entry: starts the toolkit (a clear message and failure when
// there is no display), then the application object.

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>

#include "app/orvane_app.h"
#include "app/shell_registration.h"
#include "app/wx_services.h"

namespace {

class OrvaneWxApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(FromWx(argv[i]));
    if (!theApp.InitInstance(arguments)) {
      exitCode_ = theApp.ExitCode();
      return false;
    }
    return true;
  }

  int OnExit() override {
    theApp.ExitInstance();
    return wxApp::OnExit();
  }

  int OnRun() override {
    const int code = wxApp::OnRun();
    return code != 0 ? code : exitCode_;
  }

  int ExitCode() const { return exitCode_; }

 private:
  int exitCode_ = 0;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(OrvaneWxApp);

// Names the windows for the window manager (their WM_CLASS) through GLib
// and GDK, which the toolkit has loaded; nothing happens without them.
static void SetWindowClassName(const char* name) {
  using SetName = void (*)(const char*);
  if (auto set = reinterpret_cast<SetName>(dlsym(RTLD_DEFAULT, "g_set_prgname"))) set(name);
  if (auto set = reinterpret_cast<SetName>(dlsym(RTLD_DEFAULT, "gdk_set_program_class"))) set(name);
}


int main(int argc, char** argv) {
  wxApp::SetInstance(new OrvaneWxApp);
  // The toolkit names the windows' class after the application.
  wxTheApp->SetAppName(kWindowClassName);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "Orvane: the window system could not be started (is DISPLAY set?).\n");
    return 1;
  }
  SetWindowClassName(kWindowClassName);
  auto* app = static_cast<OrvaneWxApp*>(wxTheApp);
  int code = 1;
  if (app->CallOnInit()) {
    code = app->OnRun();
  } else {
    code = app->ExitCode();
  }
  app->OnExit();
  wxEntryCleanup();
  return code;
}
