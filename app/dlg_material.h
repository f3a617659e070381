#pragma once
// CDlgMaterial: the material dialog (template 311). It edits a copy of one
// material: nine trackbars with their edits, a colour preview, the name and
// the texture path. The caller writes the members back on OK
// (WriteBackMaterialDialog).

#include <wx/dialog.h>

#include "app/material_dialog_data.h"

class CMaterial;
class wxPanel;
class wxSlider;
class wxTextCtrl;

class CDlgMaterial : public wxDialog, public MaterialDialogData {
 public:
  // Reads `material` only.
  CDlgMaterial(wxWindow* parent, const CMaterial& material);

  // The data exchange: members into the controls, and the controls into
  // the members (false, with the message and the focus on the edit, when an
  // edit holds no number).
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // What a trackbar move does: every edit rewritten from its trackbar.
  void OnHScroll();
  // What leaving the value edit `editId` does.
  void OnKillFocusValue(int editId);
  void OnTextureButton();

  wxTextCtrl* Edit(int id) const;
  wxSlider* Slider(int id) const;
  wxPanel* Preview() const { return m_preview; }

 private:
  void OnPaintPreview();
  bool ExchangeFromControls();

  wxPanel* m_preview = nullptr;
};
