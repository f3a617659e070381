/*
 * Runs the material dialog over a MaterialDialogData copy of one material. The controls are
 * created from the template, and the members move to and from them through the wx transfer
 * methods. MaterialValuePairs pairs each value edit with a trackbar. Moving any trackbar reads all
 * the controls and then rewrites every edit from its trackbar. Leaving an edit reads all the
 * controls and moves only that edit's trackbar. The preview panel paints the current red, green
 * and blue members as a swatch.
 */
#include "app/dlg_material.h"

#include <filesystem>

#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "app/colour.h"
#include "app/dialog_layout.h"
#include "platform/framework/data_exchange.h"
#include "app/wx_services.h"
#include "platform/framework/file_dialog.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "scene/material.h"

CDlgMaterial::CDlgMaterial(wxWindow* parent, const CMaterial& material)
    : MaterialDialogData(MaterialDialogDataFrom(material)) {
  CreateDialogWindow(*this, parent, MaterialDialogResource());
  // The cast relies on the template giving IDC_PREVIEW the frame kind, which the layout creates as
  // a wxPanel.
  m_preview = static_cast<wxPanel*>(FindDialogControl(*this, IDC_PREVIEW));
  m_preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaintPreview(); });
  for (const MaterialValuePair& pair : MaterialValuePairs()) {
    Slider(pair.slider)->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnHScroll(); });
    Edit(pair.edit)->Bind(wxEVT_KILL_FOCUS, [this, edit = pair.edit](wxFocusEvent& event) {
      event.Skip();
      // After the focus has moved: the exchange may show a message box.
      CallAfter([this, edit] { OnKillFocusValue(edit); });
    });
  }
  FindDialogControl(*this, IDC_TEXTURE_BUTTON)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTextureButton(); });
  CentreOnParent();
}

wxTextCtrl* CDlgMaterial::Edit(int id) const {
  // The const_cast is needed only because FindDialogControl takes a non-const dialog; the lookup
  // does not change the dialog.
  return static_cast<wxTextCtrl*>(FindDialogControl(const_cast<CDlgMaterial&>(*this), id));
}

wxSlider* CDlgMaterial::Slider(int id) const {
  return static_cast<wxSlider*>(FindDialogControl(const_cast<CDlgMaterial&>(*this), id));
}

bool CDlgMaterial::TransferDataToWindow() {
  for (const MaterialValuePair& pair : MaterialValuePairs()) {
    // Each edit is filled from its pointer-to-member value. ChangeValue sends no text event, so
    // filling the edits does not trigger other handlers.
    Edit(pair.edit)->ChangeValue(ToWx(framework::FormatDialogFloat(this->*pair.value)));
  }
  Edit(IDC_MATERIAL_NAME)->ChangeValue(ToWx(m_name));
  Edit(IDC_TEXTURE_PATH)->ChangeValue(ToWx(m_texturePath));
  for (const MaterialValuePair& pair : MaterialValuePairs()) Slider(pair.slider)->SetValue(this->*pair.position);
  return true;
}

bool CDlgMaterial::ExchangeFromControls() {
  // A nonzero result is the template id of the edit that held no number; that edit gets the focus
  // with its text selected.
  const int failed = ExchangeMaterialDialogFromControls(
      *this, [this](int id) { return FromWx(Edit(id)->GetValue()); },
      [this](int id) { return Slider(id)->GetValue(); });
  if (failed == 0) return true;
  wxTextCtrl* edit = Edit(failed);
  edit->SetFocus();
  edit->SelectAll();
  return false;
}

bool CDlgMaterial::TransferDataFromWindow() { return ExchangeFromControls(); }

void CDlgMaterial::OnHScroll() {
  // The controls are read into the members before the edits are rewritten, so each member keeps
  // its edit's typed value. The test shows m_blue staying 1.0 after its trackbar moved to 40.
  ExchangeFromControls();
  for (const MaterialValuePair& pair : MaterialValuePairs()) {
    // SliderEditText formats a trackbar position; in the test, the red trackbar at 57 gives
    // "0.570000".
    Edit(pair.edit)->ChangeValue(ToWx(SliderEditText(Slider(pair.slider)->GetValue(), pair.isPower)));
  }
  m_preview->Refresh(false);
}

void CDlgMaterial::OnKillFocusValue(int editId) {
  ExchangeFromControls();
  for (const MaterialValuePair& pair : MaterialValuePairs()) {
    if (pair.edit != editId) continue;
    // The position is derived from the edit text and held to the trackbar's range. In the tests,
    // "2.5" gives 100, and "5.9" on the power pair gives 5.
    Slider(pair.slider)->SetValue(SliderPositionFromEditText(FromWx(Edit(pair.edit)->GetValue()), pair.isPower));
    if (pair.repaintsPreview) m_preview->Refresh(false);
  }
}

void CDlgMaterial::OnTextureButton() {
  framework::FileDialogRequest request;
  request.open = true;
  request.defaultExtension = "bmp";
  request.flags = framework::OFN_HIDEREADONLY;
  request.filter = kTextureFilter;
  const framework::FileDialogResult result = framework::ShowFileDialog(request);
  // Anything other than OK leaves the path unchanged.
  if (result.code != IDOK) return;
  std::error_code error;
  // With an error_code, current_path reports a failure through `error` instead of throwing, and
  // returns an empty path.
  const std::string currentDirectory = std::filesystem::current_path(error).string();
  Edit(IDC_TEXTURE_PATH)->ChangeValue(ToWx(MakeTexturePathRelative(result.path, currentDirectory)));
  // Refresh(false) repaints the dialog without erasing the background first.
  Refresh(false);
}

void CDlgMaterial::OnPaintPreview() {
  wxPaintDC dc(m_preview);
  const Rgb colour = SwatchColour(m_red, m_green, m_blue);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(colour.red, colour.green, colour.blue)));
  // The fill is 170 x 45 pixels from the corner, or the whole preview when
  // the screen makes the preview larger.
  const wxSize size = m_preview->GetClientSize();
  dc.DrawRectangle(0, 0, std::max(170, size.x), std::max(45, size.y));
}
