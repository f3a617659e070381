/*
 * Builds the about box from its dialog template and centres it over the parent.
 */
#include "app/about_dlg.h"

#include "app/dialog_layout.h"
#include "res/dialogs.h"

CAboutDlg::CAboutDlg(wxWindow* parent) {
  CreateDialogWindow(*this, parent, AboutDialogResource());
  CentreOnParent();
}
