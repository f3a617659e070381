/*
 * Implements the wxWidgets services. It provides UTF-8 conversion, and a message box that maps the
 * framework's buttons and icons to wx styles and the answer back. The file dialog runs inside
 * framework::RunFileDialog and reuses one wxFileDialog per style through weak references. The
 * settings store opens a wxFileConfig on first use and flushes after every change.
 */
#include "app/wx_services.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include "res/resource.h"
#include "res/strings.h"

// The explicit length converts exactly text.size() bytes, without relying on a terminating zero.
wxString ToWx(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

std::string FromWx(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return std::string(utf8.data(), utf8.length());
}

framework::MessageAnswer WxMessageBoxService::Show(const std::string& text, framework::MessageButtons buttons,
                                                   framework::MessageIcon icon) {
  long style = 0;
  switch (buttons) {
    case framework::MessageButtons::Ok: style |= wxOK; break;
    case framework::MessageButtons::OkCancel: style |= wxOK | wxCANCEL; break;
    case framework::MessageButtons::YesNo: style |= wxYES_NO; break;
    case framework::MessageButtons::YesNoCancel: style |= wxYES_NO | wxCANCEL; break;
  }
  switch (icon) {
    case framework::MessageIcon::None: style |= wxICON_NONE; break;
    case framework::MessageIcon::Information: style |= wxICON_INFORMATION; break;
    case framework::MessageIcon::Warning: style |= wxICON_WARNING; break;
    case framework::MessageIcon::Error: style |= wxICON_ERROR; break;
    case framework::MessageIcon::Question: style |= wxICON_QUESTION; break;
  }
  const std::string caption(LoadResourceString(AFX_IDS_APP_TITLE));
  // The dialog is parented to the top window when an application object exists, and has no parent
  // otherwise.
  wxMessageDialog dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, ToWx(text), ToWx(caption), style);
  // wxID_OK and any other result not listed here map to Ok.
  switch (dialog.ShowModal()) {
    case wxID_YES: return framework::MessageAnswer::Yes;
    case wxID_NO: return framework::MessageAnswer::No;
    case wxID_CANCEL: return framework::MessageAnswer::Cancel;
    default: return framework::MessageAnswer::Ok;
  }
}

wxString ToWxWildcard(const std::string& filter, bool anyCase) {
  wxString wildcard;
  // Each parsed filter adds "description|pattern" to the string, with "|" between filters. If
  // nothing is parsed, the wildcard is "*".
  for (const framework::FileFilter& f : framework::ParseFileFilter(filter)) {
    if (!wildcard.empty()) wildcard += "|";
    wildcard += ToWx(f.description) + "|" + ToWx(anyCase ? framework::CaseInsensitiveGlob(f.pattern) : f.pattern);
  }
  return wildcard.empty() ? wxString("*") : wildcard;
}

framework::FileDialogResult WxFileDialogService::Show(const framework::FileDialogRequest& request) {
  // The toolkit's dialog only chooses the name: the extension and the
  // question before replacing a file come after, for the completed name
  // (the toolkit's own question would see the name as typed).
  return framework::RunFileDialog(request, [this](const framework::FileDialogRequest& shown) {
    long style = shown.open ? wxFD_OPEN : wxFD_SAVE;
    // The must-exist flag is honoured only for open dialogs.
    if (shown.open && (shown.flags & framework::OFN_FILEMUSTEXIST) != 0) style |= wxFD_FILE_MUST_EXIST;
    // An empty title uses the toolkit's default prompt for open, and resource string 61441 for
    // save.
    const wxString title = shown.title.empty() ? (shown.open ? wxString(wxFileSelectorPromptStr)
                                                             : ToWx(std::string(LoadResourceString(61441))))
                                               : ToWx(shown.title);
    // The open filters match extensions in either case. The save filters
    // stay as written: the toolkit adds their extension to an initial name.
    wxFileDialog& dialog = Dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, style);
    dialog.SetTitle(title);
    dialog.SetWildcard(ToWxWildcard(shown.filter, shown.open));
    // As a new dialog would start: in the current folder, with the request's
    // name, nothing of the last showing left.
    if (shown.fileName.empty()) {
      // The kept dialog would otherwise reopen where it was last used. On save, the leftover name
      // is cleared as well.
      dialog.SetDirectory(wxGetCwd());
      if (!shown.open) dialog.SetFilename(wxEmptyString);
    } else {
      wxFileName name(ToWx(shown.fileName));
      // The name is made absolute against the current folder, so SetPath sets both the folder and
      // the name.
      name.MakeAbsolute();
      dialog.SetPath(name.GetFullPath());
    }
    // The request's index is 1-based, with 0 treated as the first filter; request index 2 selects
    // wx filter 1, and the result adds the 1 back.
    dialog.SetFilterIndex(shown.filterIndex > 0 ? shown.filterIndex - 1 : 0);
    framework::FileDialogResult result;
    // Anything other than OK returns the default-constructed result.
    if (dialog.ShowModal() != wxID_OK) return result;
    result.code = IDOK;
    result.path = FromWx(dialog.GetPath());
    result.filterIndex = dialog.GetFilterIndex() + 1;
    return result;
  });
}

wxFileDialog& WxFileDialogService::Dialog(wxWindow* parent, long style) {
  // operator[] creates an empty weak reference for a style not seen before. The reference becomes
  // null once the parent destroys the dialog, and that makes a new dialog here.
  wxWeakRef<wxFileDialog>& kept = m_dialogs[style];
  if (kept.get() == nullptr || kept->GetParent() != parent) {
    // A dialog kept for a different parent is destroyed and replaced by one on the new parent.
    if (kept.get() != nullptr) kept->Destroy();
    kept = new wxFileDialog(parent, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                            wxFileSelectorDefaultWildcardStr, style);
  }
  return *kept.get();
}

WxSettingsStore::WxSettingsStore() = default;
WxSettingsStore::~WxSettingsStore() = default;

wxConfigBase& WxSettingsStore::Config() const {
  // The file is opened only once, on first use. Its folder is made with parents and mode 0700
  // before the file is read.
  if (!config_) {
    // $XDG_CONFIG_HOME/Orvane/Orvane.conf (else under ~/.config).
    const std::string name(LoadResourceString(AFX_IDS_APP_TITLE));
    wxString folder;
    if (!wxGetEnv("XDG_CONFIG_HOME", &folder) || folder.empty()) folder = wxGetHomeDir() + "/.config";
    folder += "/" + ToWx(name);
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    wxLogNull quiet;  // a missing file is an empty list
    config_ = std::make_unique<wxFileConfig>(ToWx(name), wxEmptyString, folder + "/" + ToWx(name) + ".conf",
                                             wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  }
  return *config_;
}

namespace {
wxString EntryPath(std::string_view section, std::string_view key) {
  // For section A and key B this gives "/A/B": a group A with an entry B.
  return "/" + ToWx(std::string(section)) + "/" + ToWx(std::string(key));
}
}  // namespace

std::optional<std::string> WxSettingsStore::ReadString(std::string_view section, std::string_view key) const {
  wxString value;
  // A missing entry gives nullopt, not an empty string.
  if (!Config().Read(EntryPath(section, key), &value)) return std::nullopt;
  return FromWx(value);
}

void WxSettingsStore::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  wxLogNull quiet;  // a list that cannot be kept is no reason to stop
  Config().Write(EntryPath(section, key), ToWx(std::string(value)));
  // The flush after every write puts each value on disk at once, not only when the store is
  // destroyed.
  Config().Flush();
}

void WxSettingsStore::DeleteValue(std::string_view section, std::string_view key) {
  wxLogNull quiet;
  // With false, the group stays even when this was its last entry.
  Config().DeleteEntry(EntryPath(section, key), false);
  Config().Flush();
}
