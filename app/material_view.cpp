/*
 * Shows the scene's materials in a report-mode list and turns presses and popup commands on it
 * into scene changes. Each update rebuilds the rows from the scene (from a default-constructed
 * scene while g_pScene is null), then redraws the colour swatches and selects the scene's selected
 * material in the list. A left press, a right press and a double click each first record the row
 * under the pointer as the scene's selected material; the right press then shows the popup menu,
 * and the double click opens the material dialog. Popup commands go to RunMaterialCommand with the
 * list's first selected row, and the document is marked modified only when it returns true.
 */
#include "app/material_view.h"

#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "app/colour.h"
#include "app/dlg_material.h"
#include "app/material_dialog_data.h"
#include "app/material_list.h"
#include "app/wx_ids.h"
#include "app/wx_lists.h"
#include "app/wx_services.h"
#include "document/orvane_doc.h"
#include "platform/framework/document.h"
#include "platform/framework/text.h"
#include "res/menus.h"
#include "res/resource.h"
#include "scene/velmora3d.h"

namespace {

constexpr int kSwatchImageSize = 12;  // the 11 x 11 square starts at (1, 1)

// Fills a 12 x 12 image: row 0 and column 0 are transparent, the ring where x or y is 1 or 11 is
// an opaque black border, and the inner 9 x 9 pixels (2 to 10) take the colour.
wxBitmap SwatchBitmap(const Rgb& colour) {
  wxImage image(kSwatchImageSize, kSwatchImageSize);
  image.InitAlpha();
  for (int y = 0; y < kSwatchImageSize; ++y) {
    for (int x = 0; x < kSwatchImageSize; ++x) {
      if (x == 0 || y == 0) {
        image.SetRGB(x, y, 0, 0, 0);
        image.SetAlpha(x, y, wxIMAGE_ALPHA_TRANSPARENT);
      } else if (x == 1 || y == 1 || x == kSwatchImageSize - 1 || y == kSwatchImageSize - 1) {
        image.SetRGB(x, y, 0, 0, 0);
        image.SetAlpha(x, y, wxIMAGE_ALPHA_OPAQUE);
      } else {
        image.SetRGB(x, y, colour.red, colour.green, colour.blue);
        image.SetAlpha(x, y, wxIMAGE_ALPHA_OPAQUE);
      }
    }
  }
  return wxBitmap(image);
}

}  // namespace

CMaterialView::CMaterialView(wxWindow* parent)
    : m_list(new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN)),
      m_swatches(new wxImageList(kSwatchImageSize, kSwatchImageSize, false, 0)) {
  // AssignImageList hands the image list to the list control, which deletes it, so m_swatches is
  // not freed by this class.
  m_list->AssignImageList(m_swatches, wxIMAGE_LIST_SMALL);
  // The press handlers sit on the window that ListRowsWindow returns, and each one calls Skip, so
  // the list's own press handling still runs after them.
  wxWindow& rows = ListRowsWindow(*m_list);
  rows.Bind(wxEVT_LEFT_DOWN, &CMaterialView::OnLButtonDown, this);
  rows.Bind(wxEVT_RIGHT_DOWN, &CMaterialView::OnRButtonDown, this);
  rows.Bind(wxEVT_LEFT_DCLICK, &CMaterialView::OnLButtonDblClk, this);
  // Every id from ID_MATERIAL_ADD through ID_MATERIAL_NUMBER_LAST lands here, including the number
  // items appended to the popup, and is turned back into its command number before
  // RunMaterialCommand sees it.
  m_list->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnMaterialCommand(CommandFromWxId(event.GetId())); },
               WxCommandId(ID_MATERIAL_ADD), WxCommandId(ID_MATERIAL_NUMBER_LAST));
  // The popup asks its owner, this list, whether its items are enabled; the
  // question would otherwise reach the frame, which knows only the routed
  // commands. Every item is enabled; a number without a selected row does
  // nothing when chosen.
  m_list->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, WxCommandId(ID_MATERIAL_ADD),
               WxCommandId(ID_MATERIAL_NUMBER_LAST));
}

CMaterialView::~CMaterialView() = default;

void CMaterialView::OnInitialUpdate() { framework::View::OnInitialUpdate(); }

void CMaterialView::OnUpdate(framework::View*, long) {
  static const CVelmora3D empty;
  const CVelmora3D& scene = g_pScene != nullptr ? *g_pScene : empty;
  // The swatches must follow the fill, because they are set per row of the freshly built list.
  FillReportList(*m_list, MaterialListColumns(), MaterialListRows(scene));
  UpdateSwatches();
  // Both tests are needed: the scene test rejects -1 and indices past the materials, and the item
  // count test keeps SetItemState from touching a row the list does not have.
  if (IsSceneMaterialRow(scene, scene.m_selectedMaterial) && scene.m_selectedMaterial < m_list->GetItemCount()) {
    m_list->SetItemState(scene.m_selectedMaterial, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  }
}

// Image i of the image list is always row i's swatch. Images are replaced in place while they
// exist, appended otherwise, and never removed. With 3 images and 5 materials, rows 0 to 2 replace
// images and rows 3 and 4 add images 3 and 4. Nothing is set without a colour column.
void CMaterialView::UpdateSwatches() {
  const int rows = m_list->GetItemCount();
  const int materials = g_pScene != nullptr ? static_cast<int>(g_pScene->m_materials.size()) : 0;
  if (m_list->GetColumnCount() < 2) return;
  for (int row = 0; row < rows; ++row) {
    // A row whose material has gone (the list is rebuilt at the next update)
    // shows no swatch.
    if (row >= materials) {
      // Image -1 clears column 1's image for this row.
      m_list->SetItemColumnImage(row, 1, -1);
      continue;
    }
    // The colour's x, y and z go through SwatchColour to give the Rgb that fills the swatch.
    const Float4& c = g_pScene->m_materials[row].m_color;
    const wxBitmap bitmap = SwatchBitmap(SwatchColour(c.x, c.y, c.z));
    if (row < m_swatches->GetImageCount()) {
      m_swatches->Replace(row, bitmap);
    } else {
      m_swatches->Add(bitmap);
    }
    m_list->SetItemColumnImage(row, 1, row);
  }
}

// The row is written to the scene even when it is -1, so a press below the last row clears the
// scene's selected material; the list selection is only set here, never cleared.
void CMaterialView::PressRow(int row) {
  if (g_pScene != nullptr) g_pScene->m_selectedMaterial = row;
  if (row != -1) {
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  }
}

void CMaterialView::OnLButtonDown(wxMouseEvent& event) {
  PressRow(ListRowAt(*m_list, event.GetPosition()));
  event.Skip();
}

void CMaterialView::OnRButtonDown(wxMouseEvent& event) {
  PressRow(ListRowAt(*m_list, event.GetPosition()));
  // The row is selected before the popup opens, so a command chosen from it works on that row.
  ShowMaterialMenu();
  event.Skip();
}

void CMaterialView::OnLButtonDblClk(wxMouseEvent& event) {
  PressRow(ListRowAt(*m_list, event.GetPosition()));
  // For a press on no row nothing opens, because OpenMaterialDialog checks the selected material
  // first.
  OpenMaterialDialog();
  event.Skip();
}

void CMaterialView::ShowMaterialMenu() {
  std::unique_ptr<wxMenu> menu = MenuFromResource(MaterialMenuResource());
  const int numbers = g_pScene != nullptr ? MaterialMenuNumberCount(*g_pScene) : 0;
  // Item k gets id ID_MATERIAL_NUMBER_FIRST + k and the text k. For a current list of length 3,
  // the items 0, 1 and 2 are appended. Without a scene, no number items are appended.
  for (int k = 0; k < numbers; ++k) menu->Append(WxCommandId(ID_MATERIAL_NUMBER_FIRST + k), ToWx(framework::Format("%d", k)));
  m_list->PopupMenu(menu.get());
}

void CMaterialView::OnMaterialCommand(int id) {
  // The selected row is read before the command runs, and the focus goes back to the list after
  // the popup.
  const int selected = FirstSelectedListRow(*m_list);
  m_list->SetFocus();
  if (!RunMaterialCommand(id, selected)) return;
  if (framework::Document* document = GetDocument()) ContentChanged(*document, ModifiedFlag::Set);
}

void CMaterialView::OpenMaterialDialog() {
  if (g_pScene == nullptr || !IsSceneMaterialRow(*g_pScene, g_pScene->m_selectedMaterial)) return;
  const int index = g_pScene->m_selectedMaterial;
  // The dialog edits a copy of the material. Only an OK whose write-back succeeds reloads that
  // material's texture on the scene's device and marks the document modified.
  CDlgMaterial dialog(m_list, GetSceneMaterial(index));
  if (dialog.ShowModal() != wxID_OK) return;
  // The scene may have changed while the dialog was open.
  if (!WriteBackMaterialDialog(*g_pScene, index, dialog)) return;
  g_pScene->m_materials[index].LoadTexture(g_pScene->m_pDevice);
  if (framework::Document* document = GetDocument()) ContentChanged(*document, ModifiedFlag::Set);
}
