#include "app/main_frame.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/dnd.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "app/animation_view.h"
#include "app/app_icons.h"
#include "app/frame_rate_meter.h"
#include "app/gl_canvas.h"
#include "app/material_view.h"
#include "app/orvane_view.h"
#include "app/wx_ids.h"
#include "app/wx_lists.h"
#include "app/wx_services.h"
#include "platform/framework/application.h"
#include "platform/framework/command_target.h"
#include "platform/framework/document.h"
#include "platform/framework/recent_file_list.h"
#include "platform/framework/text.h"
#include "res/menus.h"
#include "res/resource.h"
#include "res/strings.h"
#include "scene/velmora3d.h"

namespace {

CMainFrame* g_mainFrame = nullptr;

constexpr int kLeftColumnWidth = 200;
constexpr int kStatusPanes = 5;
constexpr int kFpsPane = 1;

const char* ToolArt(int id) {
  switch (id) {
    case ID_FILE_NEW: return wxART_NEW;
    case ID_FILE_OPEN: return wxART_FILE_OPEN;
    case ID_FILE_SAVE: return wxART_FILE_SAVE;
    case ID_FILE_LOAD_ANIMATION: return wxART_PLUS;
    case ID_EDIT_CUT: return wxART_CUT;
    case ID_EDIT_COPY: return wxART_COPY;
    case ID_EDIT_PASTE: return wxART_PASTE;
    default: return wxART_HELP;
  }
}

int AcceleratorKey(const AcceleratorResource& a) {
  switch (a.key) {
    case AcceleratorResource::Key::Letter: return a.letter;
    case AcceleratorResource::Key::Backspace: return WXK_BACK;
    case AcceleratorResource::Key::Delete: return WXK_DELETE;
    case AcceleratorResource::Key::Insert: return WXK_INSERT;
    case AcceleratorResource::Key::F6: return WXK_F6;
  }
  return 0;
}

wxMenu* MenuFromPopup(const MenuItemResource& popup) {
  auto* menu = new wxMenu;
  for (const MenuItemResource& item : popup.children) {
    if (item.kind == MenuItemResource::Kind::Separator) {
      menu->AppendSeparator();
    } else if (item.kind == MenuItemResource::Kind::Item) {
      const bool check = item.id == ID_VIEW_TOOLBAR || item.id == ID_VIEW_STATUS_BAR;
      menu->Append(WxCommandId(item.id), ToWx(item.text), ToWx(std::string(CommandPrompt(item.id))),
                   check ? wxITEM_CHECK : wxITEM_NORMAL);
      if (item.grayed) menu->Enable(WxCommandId(item.id), false);
    }
  }
  return menu;
}

// The width of a status-bar pane that shows each of `texts` whole in the
// bar's font: the bar draws a pane's text inside the pane less its border
// on either side, and 2 pixels in from that field's edges (the generic
// status bar's text margin, which the toolkit's bar is).
int StatusPaneWidth(const wxStatusBar& bar, const std::vector<wxString>& texts) {
  constexpr int kTextMargin = 2;
  int widest = 0;
  for (const wxString& text : texts) widest = std::max(widest, bar.GetTextExtent(text).x);
  return widest + 2 * (bar.GetBorderX() + kTextMargin);
}

// The frame-rate pane's widest texts: its first text, and the meter's
// longest value written with each digit, since a font's digits may differ
// in width.
std::vector<wxString> WidestFrameRateTexts() {
  std::vector<wxString> texts = {ToWx(std::string(LoadResourceString(ID_INDICATOR_FPS)))};
  const wxString longest = ToWx(framework::Format("FPS %f", static_cast<double>(kLargestFrameRate)));
  for (wxChar digit = '0'; digit <= '9'; ++digit) {
    wxString text = longest;
    for (wxString::iterator c = text.begin(); c != text.end(); ++c) {
      if (wxIsdigit(*c)) *c = digit;
    }
    texts.push_back(text);
  }
  return texts;
}

class FileDropTarget : public wxFileDropTarget {
 public:
  explicit FileDropTarget(framework::Application& application) : application_(application) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    std::vector<std::string> paths;
    for (const wxString& name : names) paths.push_back(FromWx(name));
    // After the drop has finished: the open may show dialogs.
    wxTheApp->CallAfter([&application = application_, paths] { application.OnDropFiles(paths); });
    return true;
  }

 private:
  framework::Application& application_;
};

}  // namespace

CMainFrame* CMainFrame::GetMainFrame() { return g_mainFrame; }

CMainFrame::CMainFrame(framework::Application& application)
    : wxFrame(nullptr, wxID_ANY, ToWx(std::string(DocumentTemplateField(0))), wxDefaultPosition, wxSize(1024, 720)),
      m_application(application) {
  g_mainFrame = this;
  SetIcons(ApplicationIconBundle());
}

CMainFrame::~CMainFrame() {
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

bool CMainFrame::Create(framework::Document& document) {
  CreateMenus();
  OnCreateClient(document);
  if (!CreateToolBarWithTexts()) return false;
  if (!CreateStatusBarWithIndicators()) return false;
  SetToolBarTexts();
  BindEventHandlers();
  SetDropTarget(new FileDropTarget(m_application));
  // The frame is whole before the window manager sees it. Its window keeps
  // the size given to the constructor: with a client size set, the toolkit
  // shows the frame at once; otherwise it first asks the manager for its
  // frame extents to fit the decorations in, and openbox answers that with
  // a configure event for the hidden 2x1 placeholder window, which makes the
  // toolkit lay the frame out at 2x1 (negative sizes inside) and map it at
  // the menu bar's natural size.
  SetClientSize(GetClientSize());
  Layout();
  Show();
  // The graphics context needs the canvas's window on the screen.
  return m_pView3D->OnInitialShow();
}

void CMainFrame::OnCreateClient(framework::Document& document) {
  // The whole client area at creation time: the bars do not exist yet.
  const wxSize client = GetClientSize();
  m_wndSplitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, client, wxSP_3D | wxSP_LIVE_UPDATE);
  m_wndSplitter->SetMinimumPaneSize(1);
  m_wndLeftSplitter = new wxSplitterWindow(m_wndSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                           wxSP_3D | wxSP_LIVE_UPDATE);
  m_wndLeftSplitter->SetMinimumPaneSize(1);
  const int h = client.y / 3;

  m_pMaterialView = std::make_unique<CMaterialView>(m_wndLeftSplitter);
  m_pAnimationView = std::make_unique<CAnimationView>(m_wndLeftSplitter);
  m_pView3D = std::make_unique<COrvaneView>();
  m_pView3D->OnCreate(m_wndSplitter);
  m_wndLeftSplitter->SplitHorizontally(m_pMaterialView->GetListCtrl(), m_pAnimationView->GetListCtrl(), h);
  m_wndSplitter->SplitVertically(m_wndLeftSplitter, m_pView3D->GetCanvas(), kLeftColumnWidth);

  document.AddView(*m_pMaterialView);
  document.AddView(*m_pAnimationView);
  document.AddView(*m_pView3D);
  TrackActiveView(ListRowsWindow(*m_pMaterialView->GetListCtrl()), *m_pMaterialView);
  TrackActiveView(ListRowsWindow(*m_pAnimationView->GetListCtrl()), *m_pAnimationView);
  TrackActiveView(*m_pView3D->GetCanvas(), *m_pView3D);
  SetActiveView(m_pView3D.get());
  ResetFrameRate();
}

void CMainFrame::TrackActiveView(wxWindow& window, framework::View& view) {
  window.Bind(wxEVT_SET_FOCUS, [this, &view](wxFocusEvent& event) {
    SetActiveView(&view);
    event.Skip();
  });
}

void CMainFrame::CreateMenus() {
  auto* bar = new wxMenuBar;
  for (const MenuItemResource& item : MainMenuResource()) {
    // A menu bar here cannot hold a separator; the popups follow in order.
    if (item.kind == MenuItemResource::Kind::Popup) bar->Append(MenuFromPopup(item), ToWx(item.text));
  }
  SetMenuBar(bar);

  std::vector<wxAcceleratorEntry> entries;
  for (const AcceleratorResource& a : AcceleratorTableResource()) {
    int flags = wxACCEL_NORMAL;
    if (a.ctrl) flags |= wxACCEL_CTRL;
    if (a.alt) flags |= wxACCEL_ALT;
    if (a.shift) flags |= wxACCEL_SHIFT;
    entries.emplace_back(flags, AcceleratorKey(a), WxCommandId(a.command));
  }
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
  // The entries change while the menu is closed (an open, a save): the
  // toolkit sizes a menu when it opens, so one rebuilt then opens cut short.
  m_application.GetRecentFileList().SetChangeListener([this] { UpdateRecentFileMenu(); });
  UpdateRecentFileMenu();
}

bool CMainFrame::CreateToolBarWithTexts() {
  m_wndToolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT, wxID_ANY);
  if (m_wndToolBar == nullptr) return false;
  m_wndToolBar->SetToolBitmapSize(wxSize(kToolBarImageWidth, kToolBarImageWidth));
  for (const ToolBarButtonResource& button : ToolBarResource()) {
    if (button.id == 0) {
      m_wndToolBar->AddSeparator();
      continue;
    }
    const wxBitmapBundle art =
        wxArtProvider::GetBitmapBundle(ToolArt(button.id), wxART_TOOLBAR, wxSize(kToolBarImageWidth, kToolBarImageWidth));
    m_wndToolBar->AddTool(WxCommandId(button.id), wxEmptyString, art, ToWx(std::string(CommandTooltip(button.id))));
    m_wndToolBar->SetToolLongHelp(WxCommandId(button.id), ToWx(std::string(CommandPrompt(button.id))));
  }
  return m_wndToolBar->Realize();
}

void CMainFrame::SetToolBarTexts() {
  // Captions under the buttons; the toolkit gives every button of a text
  // toolbar the same size.
  for (const ToolBarButtonResource& button : ToolBarResource()) {
    if (button.id == 0) continue;
    if (wxToolBarToolBase* tool = m_wndToolBar->FindById(WxCommandId(button.id))) tool->SetLabel(ToWx(button.caption));
  }
  m_wndToolBar->Realize();
}

bool CMainFrame::CreateStatusBarWithIndicators() {
  m_wndStatusBar = CreateStatusBar(kStatusPanes);
  if (m_wndStatusBar == nullptr) return false;
  const std::vector<int>& indicators = StatusBarIndicators();
  int widths[kStatusPanes] = {-1};
  for (int i = 1; i < kStatusPanes; ++i) {
    widths[i] = StatusPaneWidth(*m_wndStatusBar, {ToWx(std::string(LoadResourceString(indicators[i])))});
  }
  widths[kFpsPane] = StatusPaneWidth(*m_wndStatusBar, WidestFrameRateTexts());
  m_wndStatusBar->SetStatusWidths(kStatusPanes, widths);
  m_wndStatusBar->SetStatusText(ToWx(std::string(LoadResourceString(AFX_IDS_IDLEMESSAGE))), 0);
  m_wndStatusBar->SetStatusText(ToWx(std::string(LoadResourceString(ID_INDICATOR_FPS))), kFpsPane);
  SetStatusBarPane(0);
  UpdateLockKeyPanes();
  return true;
}

void CMainFrame::BindEventHandlers() {
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    const int id = CommandFromWxId(event.GetId());
    if (id == 0 || !m_application.RouteCommand(static_cast<unsigned>(id))) event.Skip();
  });
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
    const int id = CommandFromWxId(event.GetId());
    if (id == 0) return;
    if (id == ID_VIEW_TOOLBAR) event.Check(m_wndToolBar != nullptr && m_wndToolBar->IsShown());
    if (id == ID_VIEW_STATUS_BAR) event.Check(m_wndStatusBar != nullptr && m_wndStatusBar->IsShown());
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
      event.Enable(!m_application.GetRecentFileList().GetEntries().empty());
      return;
    }
    event.Enable(m_application.CanRouteCommand(static_cast<unsigned>(id)));
  });
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    UpdateLockKeyPanes();
    event.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // The save-changes prompt; a closed main window destroys this frame.
    if (!m_application.CloseMainWindow() && event.CanVeto()) event.Veto();
  });
}

void CMainFrame::UpdateFrameRatePane() {
  const std::optional<std::string> text = TickFrameRate(g_pScene != nullptr ? g_pScene->m_fpsChoice : 0);
  if (text && m_wndStatusBar != nullptr) {
    m_wndStatusBar->SetStatusText(ToWx(*text), kFpsPane);
    m_wndStatusBar->Update();
  }
}

void CMainFrame::UpdateLockKeyPanes() {
  if (m_wndStatusBar == nullptr) return;
  const wxKeyCode keys[] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};
  const std::vector<int>& indicators = StatusBarIndicators();
  for (int i = 0; i < 3; ++i) {
    const wxString text = wxGetKeyState(keys[i]) ? ToWx(std::string(LoadResourceString(indicators[i + 2]))) : "";
    if (m_wndStatusBar->GetStatusText(i + 2) != text) m_wndStatusBar->SetStatusText(text, i + 2);
  }
}

void CMainFrame::UpdateRecentFileMenu() {
  wxMenuBar* bar = GetMenuBar();
  if (bar == nullptr) return;
  wxMenu* file = nullptr;
  wxMenuItem* placeholder = bar->FindItem(WxCommandId(ID_FILE_MRU_FILE1), &file);
  if (placeholder == nullptr || file == nullptr) return;
  size_t position = 0;
  for (; position < file->GetMenuItemCount(); ++position) {
    if (file->FindItemByPosition(position)->GetId() == WxCommandId(ID_FILE_MRU_FILE1)) break;
  }
  for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_LAST; ++id) {
    if (file->FindItem(WxCommandId(id)) != nullptr) file->Destroy(WxCommandId(id));
  }
  const std::vector<std::string>& entries = m_application.GetRecentFileList().GetEntries();
  if (entries.empty()) {
    file->Insert(position, WxCommandId(ID_FILE_MRU_FILE1), ToWx("最近使ったファイル"),
                 ToWx(std::string(CommandPrompt(ID_FILE_MRU_FILE1))));
    file->Enable(WxCommandId(ID_FILE_MRU_FILE1), false);
    return;
  }
  for (size_t i = 0; i < entries.size() && i < 4; ++i) {
    const int id = ID_FILE_MRU_FILE1 + static_cast<int>(i);
    // "&" in a path must not become a mnemonic.
    wxString path = ToWx(entries[i]);
    path.Replace("&", "&&");
    file->Insert(position + i, WxCommandId(id), ToWx(framework::Format("&%zu ", i + 1)) + path,
                 ToWx(std::string(CommandPrompt(id))));
  }
}

void CMainFrame::SetCaption(const std::string& caption) {
  framework::Frame::SetCaption(caption);
  SetTitle(ToWx(caption));
}

framework::CommandTarget::Handler CMainFrame::FindCommandHandler(unsigned id) {
  static const framework::CommandTable<CMainFrame> table{
      {ID_VIEW_TOOLBAR, &CMainFrame::OnViewToolBar},
      {ID_VIEW_STATUS_BAR, &CMainFrame::OnViewStatusBar},
      {ID_NEXT_PANE, &CMainFrame::OnNextPane},
      {ID_PREV_PANE, &CMainFrame::OnPrevPane},
  };
  if (Handler handler = table.Find(*this, id)) return handler;
  return framework::Frame::FindCommandHandler(id);
}

void CMainFrame::OnViewToolBar() {
  if (m_wndToolBar == nullptr) return;
  m_wndToolBar->Show(!m_wndToolBar->IsShown());
  SendSizeEvent();
}

void CMainFrame::OnViewStatusBar() {
  if (m_wndStatusBar == nullptr) return;
  m_wndStatusBar->Show(!m_wndStatusBar->IsShown());
  SendSizeEvent();
}

void CMainFrame::OnNextPane() { MovePaneFocus(1); }
void CMainFrame::OnPrevPane() { MovePaneFocus(-1); }

void CMainFrame::MovePaneFocus(int step) {
  if (!m_pMaterialView || !m_pAnimationView || !m_pView3D) return;
  wxWindow* panes[] = {&ListRowsWindow(*m_pMaterialView->GetListCtrl()),
                       &ListRowsWindow(*m_pAnimationView->GetListCtrl()), m_pView3D->GetCanvas()};
  int current = -1;
  for (wxWindow* focus = wxWindow::FindFocus(); focus != nullptr && current < 0; focus = focus->GetParent()) {
    for (int i = 0; i < 3; ++i) {
      if (panes[i] == focus || (i < 2 && focus == (i == 0 ? m_pMaterialView->GetListCtrl()
                                                          : m_pAnimationView->GetListCtrl()))) {
        current = i;
      }
    }
  }
  const int next = current < 0 ? 0 : (current + step + 3) % 3;
  panes[next]->SetFocus();
}

void CMainFrame::DestroyFrame() {
  m_application.GetRecentFileList().SetChangeListener(nullptr);
  if (m_pView3D) m_pView3D->OnDestroy();
  SetActiveView(nullptr);
  SetDropTarget(nullptr);
  // The views' windows go first, so no event reaches a view that is gone.
  if (m_wndSplitter != nullptr) m_wndSplitter->Destroy();
  m_wndSplitter = nullptr;
  m_wndLeftSplitter = nullptr;
  m_pMaterialView.reset();
  m_pAnimationView.reset();
  m_pView3D.reset();
  Destroy();
}
