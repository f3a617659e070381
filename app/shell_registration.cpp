/*
 * Writes and removes the per-user desktop registration for the program's document type: a MIME
 * package, a desktop entry, two SVG icons and an empty template file. Their locations come from
 * XDG variables, with fallbacks under HOME. CurrentShellRegistrationPaths computes every location,
 * and both RegisterShellFileTypes and UnregisterShellFileTypes use it, so they act on the same
 * files. Both then run the database refresh tools through RunIfPresent. Every step is attempted
 * even after an earlier one fails, and the result reports whether all of them succeeded.
 */
#include "app/shell_registration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "res/icons.h"
#include "res/resource.h"
#include "res/strings.h"

// The process environment, handed unchanged to the spawned tools.
extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  // An empty variable is treated like an unset one, so HOME set to an empty string falls back to
  // /tmp.
  return value != nullptr && value[0] != '\0' ? std::string(value) : fallback;
}

std::string Home() { return EnvOr("HOME", "/tmp"); }

// XDG_TEMPLATES_DIR from user-dirs.dirs ("$HOME/Templates" form).
std::string TemplatesFolder() {
  // An environment value is used as given, without the $HOME expansion applied to the file's
  // entries.
  const std::string fromEnv = EnvOr("XDG_TEMPLATES_DIR", "");
  if (!fromEnv.empty()) return fromEnv;
  // A missing config file only leaves the stream failed. The loop then reads nothing and the
  // default below is used.
  std::ifstream dirs(EnvOr("XDG_CONFIG_HOME", Home() + "/.config") + "/user-dirs.dirs");
  std::string line;
  while (std::getline(dirs, line)) {
    const std::string key = "XDG_TEMPLATES_DIR=\"";
    // Only lines of the form XDG_TEMPLATES_DIR="..." with the closing quote at the very end are
    // read; commented or differently written lines are skipped.
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // A leading $HOME is replaced by the home folder, and substr(5) drops its five characters:
    // "$HOME/Vorlagen" becomes "<home>/Vorlagen".
    if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
    // An entry equal to the home folder, with or without a trailing slash, is skipped, so the
    // template is never written straight into home.
    if (!value.empty() && value != Home() && value != Home() + "/") return value;
  }
  return Home() + "/Templates";
}

bool WriteFile(const std::string& path, std::string_view text) {
  std::error_code error;
  // Missing parent folders are made first. A failure here is ignored and shows up as the open
  // below failing.
  fs::create_directories(fs::path(path).parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Success means the stream is still good after writing and flushing, so a file that could not be
  // opened also gives false.
  return static_cast<bool>(out.flush());
}

bool RemoveFile(const std::string& path) {
  std::error_code error;
  // With the error_code overload nothing throws. A file that is already gone is not an error, so
  // it counts as removed.
  fs::remove(path, error);
  return !error;
}

// Runs `program` with `argument` when it is on the PATH; its result is not
// needed for the registration to count.
void RunIfPresent(const char* program, const std::string& argument) {
  pid_t pid = 0;
  // argv needs mutable char pointers, so copies of both strings supply the buffers; they live
  // until the spawn returns.
  std::string programCopy(program);
  std::string argumentCopy(argument);
  char* argv[] = {programCopy.data(), argumentCopy.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // posix_spawnp searches PATH. When the program is missing the spawn fails and nothing is waited
  // for.
  if (posix_spawnp(&pid, program, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    // The function waits for the tool to finish, so the databases are refreshed before the caller
    // goes on; the exit status is ignored.
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

// A desktop entry's Exec argument: quoted, with the characters the format
// reserves escaped.
std::string QuoteExecArgument(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // A backslash goes before each character the desktop entry format reserves inside quotes; the
    // $ in /opt/a$b gets one.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    // A percent sign is doubled, since a single % would start a field code such as %f.
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

std::string MimePackageText() {
  // The comment keeps only the part of field 3 before its first " (", or the whole field when it
  // has none.
  const std::string filterName(DocumentTemplateField(3));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + std::string(kOrvaneMimeType) + "\">\n"
         "    <comment>" + filterName.substr(0, filterName.find(" (")) + "</comment>\n"
         "    <icon name=\"application-x-tavroorvane-document\"/>\n"
         "    <glob pattern=\"*" + std::string(DocumentTemplateField(4)) + "\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

}  // namespace

ShellRegistrationPaths CurrentShellRegistrationPaths() {
  // All paths derive from the same data folder. The MIME package and desktop entry therefore sit
  // inside the folders the refresh tools are pointed at.
  const std::string data = EnvOr("XDG_DATA_HOME", Home() + "/.local/share");
  ShellRegistrationPaths paths;
  paths.mimeDatabase = data + "/mime";
  paths.desktopDatabase = data + "/applications";
  paths.mimePackage = paths.mimeDatabase + "/packages/tavroorvane-document.xml";
  paths.desktopEntry = paths.desktopDatabase + "/tavro-orvane.desktop";
  paths.applicationIcon = data + "/icons/hicolor/scalable/apps/tavro-orvane.svg";
  paths.documentIcon = data + "/icons/hicolor/scalable/mimetypes/application-x-tavroorvane-document.svg";
  // The template's name ends in field 4, the same text that follows * in the MIME glob, so a new
  // file made from it matches the registered type.
  paths.newFileTemplate = TemplatesFolder() + "/" + std::string(DocumentTemplateField(2)) +
                          std::string(DocumentTemplateField(4));
  return paths;
}

std::string DesktopEntryText(const std::string& executable) {
  // The Exec line quotes the executable and puts kShellOpenOption before %f, so the program gets
  // the option and then one file path.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + std::string(DocumentTemplateField(0)) + "\n"
         "Comment=FBXファイル変換ツール\n"
         "Exec=" + QuoteExecArgument(executable) + " " + kShellOpenOption + " %f\n"
         "Icon=tavro-orvane\n"
         "MimeType=" + std::string(kOrvaneMimeType) + ";\n"
         "Categories=Graphics;3DGraphics;\n"
         "StartupWMClass=" + kWindowClassName + "\n"
         "Terminal=false\n";
}

bool RegisterShellFileTypes(const std::string& executable) {
  const ShellRegistrationPaths paths = CurrentShellRegistrationPaths();
  // Each write comes before && ok, so a later write is never skipped because an earlier one
  // already failed.
  bool ok = WriteFile(paths.mimePackage, MimePackageText());
  ok = WriteFile(paths.desktopEntry, DesktopEntryText(executable)) && ok;
  ok = WriteFile(paths.applicationIcon, ApplicationIconSvg()) && ok;
  ok = WriteFile(paths.documentIcon, DocumentIconSvg()) && ok;
  std::error_code error;
  // An existing template, empty or not, is left untouched. A failed exists check counts as
  // missing.
  if (!fs::exists(paths.newFileTemplate, error)) ok = WriteFile(paths.newFileTemplate, "") && ok;
  // The refresh tools run whether or not the writes succeeded, and they do not affect the result.
  RunIfPresent("update-mime-database", paths.mimeDatabase);
  RunIfPresent("update-desktop-database", paths.desktopDatabase);
  return ok;
}

bool UnregisterShellFileTypes() {
  const ShellRegistrationPaths paths = CurrentShellRegistrationPaths();
  // All removals run as well; a file that was never written counts as removed.
  bool ok = RemoveFile(paths.mimePackage);
  ok = RemoveFile(paths.desktopEntry) && ok;
  ok = RemoveFile(paths.applicationIcon) && ok;
  ok = RemoveFile(paths.documentIcon) && ok;
  std::error_code error;
  // Only an empty template is removed, so one the user has filled stays. When file_size fails it
  // returns uintmax_t(-1), which is not 0, and the file is kept.
  if (fs::exists(paths.newFileTemplate, error) && fs::file_size(paths.newFileTemplate, error) == 0) {
    ok = RemoveFile(paths.newFileTemplate) && ok;
  }
  RunIfPresent("update-mime-database", paths.mimeDatabase);
  RunIfPresent("update-desktop-database", paths.desktopDatabase);
  return ok;
}
