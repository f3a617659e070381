#pragma once
// The document type's registration with the desktop, in the freedesktop
// form under the user's data folder: a MIME type for "*.orvane", a desktop
// entry that opens such files (asking a running instance first), the icons,
// and an empty "*.orvane" file in the user's templates folder so the file
// manager's New menu can make one.

#include <string>
#include <vector>

struct ShellRegistrationPaths {
  std::string mimePackage;      // <data>/mime/packages/tavroorvane-document.xml
  std::string desktopEntry;     // <data>/applications/tavro-orvane.desktop
  std::string applicationIcon;  // <data>/icons/hicolor/scalable/apps/tavro-orvane.svg
  std::string documentIcon;     // <data>/icons/hicolor/scalable/mimetypes/application-x-tavroorvane-document.svg
  std::string newFileTemplate;  // <templates>/Orvane.orvane
  std::string mimeDatabase;     // <data>/mime
  std::string desktopDatabase;  // <data>/applications
};

inline constexpr const char* kOrvaneMimeType = "application/x-tavroorvane-document";
// The option that hands the file to a running instance when there is one.
inline constexpr const char* kShellOpenOption = "--shell-open";
// The program's class name for the window manager.
inline constexpr const char* kWindowClassName = "Tavro.Orvane";

// Paths from XDG_DATA_HOME (else $HOME/.local/share) and the templates
// folder (XDG_TEMPLATES_DIR, the user-dirs file's entry, else $HOME/Templates).
ShellRegistrationPaths CurrentShellRegistrationPaths();

// Writes every file for the program at `executable` (absolute) and refreshes
// the MIME and desktop databases when their tools exist. An existing
// template file is left as it is. False when a file could not be written.
bool RegisterShellFileTypes(const std::string& executable);

// Removes what RegisterShellFileTypes wrote (the template file only while
// it is still empty). False when a file could not be removed.
bool UnregisterShellFileTypes();

// The desktop entry's text for `executable`.
std::string DesktopEntryText(const std::string& executable);
