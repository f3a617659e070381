#pragma once
// CMaterialView: the material list, the upper pane of the main window's left
// column; one row per material with its name, a colour swatch and the
// current animation's material number for the slot. The scene work is in
// material_list.h.
//
// The swatch: a wxListCtrl in report mode with a per-row image in the colour
// column, made from the scene's materials at every update; every change of
// a material's colour ends in one. The generic list control draws cell
// images itself, so no owner drawing is needed, which the control does not
// offer; wxDataViewCtrl would need the native tree view's own press
// handling, which the press rules of this list depend on. The images are
// never set while the rows paint: setting them asks for another paint.

#include "platform/framework/view.h"

class wxImageList;
class wxListCtrl;
class wxMouseEvent;
class wxWindow;

class CMaterialView : public framework::View {
 public:
  explicit CMaterialView(wxWindow* parent);
  ~CMaterialView() override;

  void OnInitialUpdate() override;
  void OnUpdate(framework::View* sender, long hint) override;

  void ShowMaterialMenu();
  void OnMaterialCommand(int id);
  // The press at `row` (-1: none) as a left press, right press or double
  // click handles it before the list does.
  void PressRow(int row);
  void OpenMaterialDialog();

  // Brings the swatch images level with the scene's material colours.
  void UpdateSwatches();

  wxListCtrl* GetListCtrl() const { return m_list; }

 private:
  void OnLButtonDown(wxMouseEvent& event);
  void OnRButtonDown(wxMouseEvent& event);
  void OnLButtonDblClk(wxMouseEvent& event);

  wxListCtrl* m_list;
  wxImageList* m_swatches;  // owned by the list
};
