#pragma once
// Helpers for the windows' tests.

#include <wx/window.h>

#include <functional>
#include <string>
#include <vector>

class CMainFrame;
class CVelmora3D;
class wxListCtrl;

// The running main frame; starts the application (New) when there is none.
CMainFrame& MainFrame();

// Closes the main window without asking (the document is marked clean).
void CloseMainWindowForTests();

// Runs the event loop for `milliseconds` (timers, repaints, idle).
void RunEventLoopFor(int milliseconds);

// Runs the event loop until `condition` holds, for at most `milliseconds`;
// whether it held. Tests wait for what they need, not for a time.
bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 15000);

// A folder of the test's own under the temporary folder, removed with what
// it holds at the end; the artefact folder is made current again first,
// since an open or a save makes the document's folder current.
class TempFolder {
 public:
  // Named `prefix` and six random characters.
  explicit TempFolder(const std::string& prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The texts of `column` of `list`, row by row, as it shows them.
std::vector<std::string> Column(wxListCtrl& list, int column);

// Sends a mouse event of `type` at `x`, `y` to `window`'s handlers.
void SendMouse(wxWindow& window, wxEventType type, int x, int y, int wheelRotation = 0);

// The folder the tests started in, where they leave their artefacts.
const std::string& ArtefactFolder();

// Writes what `window` shows to the PNG file `path`; false when the screen
// cannot be read.
bool SaveWindowShot(wxWindow& window, const std::string& path);

// Adds to `scene` a model holding one animation per name, each of `frames`
// frames of one identity matrix.
void AddAnimatedModel(CVelmora3D& scene, const std::vector<std::string>& names, int frames);
