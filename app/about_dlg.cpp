#include "app/about_dlg.h"

#include "app/dialog_layout.h"
#include "res/dialogs.h"

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, wxEmptyString) {
  CreateDialogControls(*this, AboutDialogResource());
  CentreOnParent();
}
