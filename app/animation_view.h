#pragma once
// CAnimationView: the animation list, the lower pane of the main window's
// left column; a report-style wxListCtrl with one row per animation of the
// first model. The scene work is in animation_list.h.

#include <string>
#include <vector>

#include "platform/framework/view.h"

class wxListCtrl;
class wxListEvent;
class wxMouseEvent;
class wxWindow;

class CAnimationView : public framework::View {
 public:
  // Creates the list control in `parent`.
  explicit CAnimationView(wxWindow* parent);

  void OnInitialUpdate() override;
  void OnUpdate(framework::View* sender, long hint) override;

  // Run first on every left or right press: the rows selected before the
  // press go into m_selection, the row under the cursor becomes current,
  // and one frame is drawn at once.
  void CollectSelection();
  void ShowAnimationMenu();
  void OnAnimationCommand(int id);
  // `cancelled` or the edited text; the list never keeps the edited text.
  void OnEndLabelEdit(bool cancelled, const std::string& text);

  wxListCtrl* GetListCtrl() const { return m_list; }
  const std::vector<int>& GetSelection() const { return m_selection; }

 private:
  void OnLButtonDown(wxMouseEvent& event);
  void OnRButtonDown(wxMouseEvent& event);

  wxListCtrl* m_list;
  std::vector<int> m_selection;
};
