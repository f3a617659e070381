/*
 * Builds wx dialogs from template resources: each control record becomes a wx control at its
 * dialog-unit position and size, and the client area is sized from the template. Control ids are
 * mapped through DialogControlId, which FindDialogControl also uses, so callers look controls up
 * by their template ids.
 */
#include "app/dialog_layout.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/app_icons.h"
#include "app/wx_services.h"
#include "res/dialogs.h"
#include "res/resource.h"

int DialogControlId(int resourceId) {
  if (resourceId == IDOK) return wxID_OK;
  if (resourceId == IDCANCEL) return wxID_CANCEL;
  // Any negative template id becomes wxID_ANY; every other id passes through unchanged.
  return resourceId < 0 ? wxID_ANY : resourceId;
}

wxWindow* FindDialogControl(wxDialog& dialog, int resourceId) { return dialog.FindWindow(DialogControlId(resourceId)); }

void CreateDialogWindow(wxDialog& dialog, wxWindow* parent, const DialogResource& resource) {
  using K = DialogControlResource::Kind;
  dialog.SetBackgroundStyle(wxBG_STYLE_TRANSPARENT);  // only before Create
  dialog.Create(parent, wxID_ANY, ToWx(resource.caption));
  // With the transparent background style the window gets no default erase, so the handler clears
  // the client area in the dialog's own colour.
  dialog.Bind(wxEVT_PAINT, [&dialog](wxPaintEvent&) {
    wxPaintDC dc(&dialog);
    dc.SetBackground(wxBrush(dialog.GetBackgroundColour()));
    dc.Clear();
  });
  auto create = [&](const DialogControlResource& c) {
    const wxPoint position = dialog.ConvertDialogToPixels(wxPoint(c.x, c.y));
    const wxSize size = dialog.ConvertDialogToPixels(wxSize(c.width, c.height));
    const int id = DialogControlId(c.id);
    const wxString text = ToWx(c.text);
    switch (c.kind) {
      case K::DefaultButton: {
        auto* button = new wxButton(&dialog, id, text, position, size);
        // SetDefault makes Enter activate this button.
        button->SetDefault();
        break;
      }
      case K::Button: new wxButton(&dialog, id, text, position, size); break;
      case K::Label: new wxStaticText(&dialog, id, text, position, size, wxST_NO_AUTORESIZE); break;
      case K::RightLabel:
        new wxStaticText(&dialog, id, text, position, size, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        break;
      case K::Edit: new wxTextCtrl(&dialog, id, wxEmptyString, position, size, wxTE_LEFT); break;
      case K::Radio: new wxRadioButton(&dialog, id, text, position, size, c.startsGroup ? wxRB_GROUP : 0); break;
      case K::GroupBox: new wxStaticBox(&dialog, id, text, position, size); break;
      case K::Trackbar: new wxSlider(&dialog, id, 0, 0, 100, position, size, wxSL_HORIZONTAL); break;
      case K::Frame: new wxPanel(&dialog, id, position, size, wxBORDER_SIMPLE); break;
      // The icon is taken from the bundle at the control's pixel size.
      case K::Icon: new wxStaticBitmap(&dialog, id, ApplicationIconBundle().GetIcon(size), position, size); break;
    }
  };
  // There are two passes. Group boxes are created first, so later siblings sit above them; the
  // other controls follow in template order, which becomes their tab order.
  for (const DialogControlResource& c : resource.controls) {
    if (c.kind == K::GroupBox) create(c);
  }
  for (const DialogControlResource& c : resource.controls) {
    if (c.kind != K::GroupBox) create(c);
  }
  // The client size is converted with the same font-based units as the controls.
  dialog.SetClientSize(dialog.ConvertDialogToPixels(wxSize(resource.width, resource.height)));
}
