#pragma once
// CMainFrame: the main window. Its client is two nested splitters holding
// the material list above the animation list in a left column and the 3-D
// view on the right; it carries the menu, the toolbar with captions under
// its buttons and the status bar with the frame-rate pane.

#include <memory>
#include <string>

#include <wx/frame.h>

#include "platform/framework/frame.h"

class CAnimationView;
class CMaterialView;
class COrvaneView;
class wxSplitterWindow;
class wxToolBar;
class wxStatusBar;

namespace framework {
class Application;
class Document;
}  // namespace framework

class CMainFrame : public wxFrame, public framework::Frame {
 public:
  // `application` routes the commands of the menu, the toolbar and the
  // accelerators.
  explicit CMainFrame(framework::Application& application);
  ~CMainFrame() override;

  // Builds the client with the three views of `document`, the toolbar and
  // the status bar, shows the frame and sets up the 3-D view's graphics.
  // False when anything fails (the 3-D view cannot set up its graphics): the
  // caller destroys the frame.
  bool Create(framework::Document& document);

  // Releases the views (the 3-D view first gives back its graphics objects)
  // and destroys the frame's windows.
  void DestroyFrame();

  // One tick of the frame-rate meter; a new value goes into pane 1.
  void UpdateFrameRatePane();

  // Shows the caps, num and scroll lock keys' state in panes 2 to 4.
  void UpdateLockKeyPanes();

  // Rebuilds the File menu's recent-file entries from the application's
  // list: up to 4 entries, or the greyed placeholder. Runs whenever the list
  // changes.
  void UpdateRecentFileMenu();

  void SetCaption(const std::string& caption) override;

  // The main window of the running application, or null.
  static CMainFrame* GetMainFrame();

  COrvaneView* GetView3D() const { return m_pView3D.get(); }
  CAnimationView* GetAnimationView() const { return m_pAnimationView.get(); }
  CMaterialView* GetMaterialView() const { return m_pMaterialView.get(); }
  wxSplitterWindow* GetSplitter() const { return m_wndSplitter; }
  wxSplitterWindow* GetLeftSplitter() const { return m_wndLeftSplitter; }

  // Moves the focus to the next (or previous) of the three panes.
  void OnNextPane();
  void OnPrevPane();
  void OnViewToolBar();
  void OnViewStatusBar();

 protected:
  Handler FindCommandHandler(unsigned id) override;

 private:
  void OnCreateClient(framework::Document& document);
  bool CreateToolBarWithTexts();
  bool CreateStatusBarWithIndicators();
  void SetToolBarTexts();
  void CreateMenus();
  void BindEventHandlers();
  void MovePaneFocus(int step);
  void TrackActiveView(wxWindow& window, framework::View& view);

  framework::Application& m_application;
  wxSplitterWindow* m_wndSplitter = nullptr;
  wxSplitterWindow* m_wndLeftSplitter = nullptr;
  std::unique_ptr<COrvaneView> m_pView3D;
  std::unique_ptr<CAnimationView> m_pAnimationView;
  std::unique_ptr<CMaterialView> m_pMaterialView;
  wxToolBar* m_wndToolBar = nullptr;
  wxStatusBar* m_wndStatusBar = nullptr;
};
