#pragma once
// The framework's user-interface services on wxWidgets: message boxes
// captioned with the application's name, the open and save file dialogs,
// and the settings store on wxConfig.

#include <map>
#include <memory>
#include <string>

#include <wx/filedlg.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "platform/framework/file_dialog.h"
#include "platform/framework/message_box.h"
#include "platform/framework/settings_store.h"

class wxConfigBase;

// Program text (UTF-8) to wx and back.
wxString ToWx(const std::string& text);
std::string FromWx(const wxString& text);

class WxMessageBoxService : public framework::MessageBoxService {
 public:
  framework::MessageAnswer Show(const std::string& text, framework::MessageButtons buttons,
                                framework::MessageIcon icon) override;
};

// The toolkit's file dialogs, one kept per style for the main window's life:
// each new one holds on to memory of the toolkit's for good (about 12 KB a
// showing), while one shown again holds nearly none.
class WxFileDialogService : public framework::FileDialogService {
 public:
  framework::FileDialogResult Show(const framework::FileDialogRequest& request) override;

 private:
  // The dialog of `style` on `parent`, made on first use; its parent
  // destroys it.
  wxFileDialog& Dialog(wxWindow* parent, long style);

  std::map<long, wxWeakRef<wxFileDialog>> m_dialogs;
};

// A "description|pattern|" filter in wx's form ("description|pattern|...",
// patterns separated by ';'); with `anyCase` the patterns match letters in
// either case.
wxString ToWxWildcard(const std::string& filter, bool anyCase);

// Values kept by wxConfig under the application's name ("Orvane"): a
// section is a group, a key an entry. The configuration is opened on first
// use, after the toolkit has started.
class WxSettingsStore : public framework::SettingsStore {
 public:
  WxSettingsStore();
  ~WxSettingsStore() override;

  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const override;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  void DeleteValue(std::string_view section, std::string_view key) override;

 private:
  wxConfigBase& Config() const;
  mutable std::unique_ptr<wxConfigBase> config_;
};
