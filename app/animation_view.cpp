/*
 * Hosts the animation report list and connects its mouse presses, popup menu and label edits to
 * the scene operations in animation_list. A left or right press first collects the selection and
 * redraws the scene. A right press then pops up the animation menu, whose commands act on the
 * stored m_selection and mark the document modified. A finished label edit is vetoed and passed to
 * the rename, which decides whether the row text changes. OnUpdate rebuilds every row from the
 * scene.
 */
#include "app/animation_view.h"

#include <wx/listctrl.h>
#include <wx/menu.h>

#include "app/animation_list.h"
#include "app/scene_graphics.h"
#include "app/wx_ids.h"
#include "app/wx_lists.h"
#include "app/wx_services.h"
#include "document/orvane_doc.h"
#include "platform/framework/document.h"
#include "platform/framework/message_box.h"
#include "res/menus.h"
#include "res/resource.h"
#include "scene/velmora3d.h"

namespace {
constexpr const char* kNameTakenText = "重複する名前があるので、アニメーション名を変更できません！";
}

CAnimationView::CAnimationView(wxWindow* parent)
    : m_list(new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_EDIT_LABELS | wxBORDER_SUNKEN)) {
  wxWindow& rows = ListRowsWindow(*m_list);
  // The presses are bound on the rows' window, not on the control. The handlers call Skip, so the
  // control's own press handling still runs after the selection has been collected.
  rows.Bind(wxEVT_LEFT_DOWN, &CAnimationView::OnLButtonDown, this);
  rows.Bind(wxEVT_RIGHT_DOWN, &CAnimationView::OnRButtonDown, this);
  m_list->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& event) {
    // The list keeps no edited text by itself: the rename sets the row.
    event.Veto();
    OnEndLabelEdit(event.IsEditCancelled(), FromWx(event.GetLabel()));
  });
  // One handler covers the id range from load to delete; the wx ids are mapped back to command ids
  // before dispatch.
  m_list->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnAnimationCommand(CommandFromWxId(event.GetId())); },
               WxCommandId(ID_ANIMATION_LOAD), WxCommandId(ID_ANIMATION_DELETE));
  // The popup asks its owner, this list, whether its items are enabled; the
  // question would otherwise reach the frame, which knows only the routed
  // commands. Every item is enabled, with or without selected rows.
  m_list->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, WxCommandId(ID_ANIMATION_LOAD),
               WxCommandId(ID_ANIMATION_DELETE));
}

void CAnimationView::OnInitialUpdate() {
  framework::View::OnInitialUpdate();
  m_selection.clear();
}

void CAnimationView::OnUpdate(framework::View*, long) {
  // While g_pScene is null an empty scene is used, which gives a list with columns and no rows.
  static const CVelmora3D empty;
  FillReportList(*m_list, AnimationListColumns(), AnimationListRows(g_pScene != nullptr ? *g_pScene : empty));
}

void CAnimationView::CollectSelection() {
  m_selection = CollectAnimationSelection(SelectedListRows(*m_list), ListRowUnderCursor(*m_list));
  RenderScene(GetDocument());
}

void CAnimationView::OnLButtonDown(wxMouseEvent& event) {
  CollectSelection();
  event.Skip();
}

void CAnimationView::OnRButtonDown(wxMouseEvent& event) {
  CollectSelection();
  ShowAnimationMenu();
  event.Skip();
}

void CAnimationView::ShowAnimationMenu() {
  std::unique_ptr<wxMenu> menu = MenuFromResource(AnimationMenuResource());
  m_list->PopupMenu(menu.get());
}

void CAnimationView::OnAnimationCommand(int id) {
  if (id == ID_ANIMATION_LOAD) {
    // The document's own load-animation command, called directly.
    if (GetDocument() != nullptr) GetDocument()->OnCommand(ID_FILE_LOAD_ANIMATION);
  } else {
    RunAnimationCommand(id, m_selection);
  }
  // The selection is dropped after every command, load included, so each later command needs a new
  // press.
  m_selection.clear();
  if (framework::Document* document = GetDocument()) ContentChanged(*document, ModifiedFlag::Set);
}

void CAnimationView::OnEndLabelEdit(bool cancelled, const std::string& text) {
  if (cancelled) return;
  // The current index is read before the rename because it picks the row whose text is set
  // afterwards.
  const int current = g_pScene != nullptr ? g_pScene->m_currentAnimation : -1;
  switch (RenameCurrentAnimation(text)) {
    case AnimationRename::Unchanged: return;
    case AnimationRename::NameTaken:
      framework::ShowMessageBox(kNameTakenText, framework::MessageButtons::Ok, framework::MessageIcon::Warning);
      return;
    case AnimationRename::Renamed:
      // The vetoed edit left the old text in place, so the row is set here. A successful rename
      // implies the index is at least 0; the upper bound guards a list that has not been refreshed
      // yet.
      if (current < m_list->GetItemCount()) m_list->SetItemText(current, ToWx(text));
      if (framework::Document* document = GetDocument()) document->SetModifiedFlag(true);
      return;
  }
}
