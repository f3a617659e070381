#pragma once
// CAboutDlg: the about box (template 100), closed with OK.

#include <wx/dialog.h>

class CAboutDlg : public wxDialog {
 public:
  explicit CAboutDlg(wxWindow* parent = nullptr);
};
