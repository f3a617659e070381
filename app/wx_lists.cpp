/*
 * Helpers shared by the list views over wxListCtrl. They fill a report list from column and row
 * data, read the selected rows or the row under a point, and find the child window that actually
 * receives presses on rows. They also build a popup wxMenu from menu resource data, with command
 * ids mapped through WxCommandId.
 */
#include "app/wx_lists.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "app/wx_ids.h"
#include "app/wx_services.h"
#include "res/menus.h"

void FillReportList(wxListCtrl& list, const std::vector<ListColumn>& columns, const std::vector<ListRow>& rows) {
  list.DeleteAllItems();
  // Columns are deleted too, so a refill with a different column set leaves none of the old ones
  // behind.
  list.DeleteAllColumns();
  for (size_t c = 0; c < columns.size(); ++c) {
    list.InsertColumn(static_cast<long>(c), ToWx(columns[c].title), wxLIST_FORMAT_LEFT, columns[c].width);
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    const ListRow& row = rows[r];
    // A row with no cells still gets an item, with an empty first cell; row.data stays attached to
    // the item.
    const long item = list.InsertItem(static_cast<long>(r), ToWx(row.cells.empty() ? std::string() : row.cells[0]));
    list.SetItemData(item, row.data);
    for (size_t c = 1; c < row.cells.size(); ++c) list.SetItem(item, static_cast<long>(c), ToWx(row.cells[c]));
  }
}

std::vector<int> SelectedListRows(const wxListCtrl& list) {
  std::vector<int> rows;
  // Starting from -1 searches from the first item; GetNextItem returns -1 after the last selected
  // one, which ends the loop.
  for (long item = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
       item = list.GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    rows.push_back(static_cast<int>(item));
  }
  return rows;
}

int FirstSelectedListRow(const wxListCtrl& list) {
  return static_cast<int>(list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

int ListRowUnderCursor(const wxListCtrl& list) {
  // HitTest and ListRowsWindow need a non-const list. The screen position of the mouse is
  // converted into that window's client coordinates because ListRowAt expects them.
  wxListCtrl& control = const_cast<wxListCtrl&>(list);
  return ListRowAt(control, ListRowsWindow(control).ScreenToClient(wxGetMousePosition()));
}

int ListRowAt(wxListCtrl& list, const wxPoint& point) {
  int flags = 0;
  const long item = list.HitTest(point, flags);
  // Only a hit on an item counts; a point on empty space below the last row gives -1.
  return (flags & wxLIST_HITTEST_ONITEM) != 0 ? static_cast<int>(item) : -1;
}

wxWindow& ListRowsWindow(wxListCtrl& list) {
#ifdef __WXMSW__
  return list;
#else
  // The generic list draws its rows in a child window, which gets the
  // presses; it is the child that is not the header.
  for (wxWindow* child : list.GetChildren()) {
    // The addresses are compared as void pointers. If no child matches, the list itself is
    // returned.
    if (static_cast<void*>(child) == static_cast<void*>(list.m_mainWin)) return *child;
  }
  return list;
#endif
}

std::unique_ptr<wxMenu> MenuFromResource(const MenuItemResource& popup) {
  auto menu = std::make_unique<wxMenu>();
  // Only separators and plain items are added; any other kind of child is skipped. Ids pass
  // through WxCommandId, so 32772 becomes 4.
  for (const MenuItemResource& item : popup.children) {
    if (item.kind == MenuItemResource::Kind::Separator) {
      menu->AppendSeparator();
    } else if (item.kind == MenuItemResource::Kind::Item) {
      menu->Append(WxCommandId(item.id), ToWx(item.text));
      if (item.grayed) menu->Enable(WxCommandId(item.id), false);
    }
  }
  return menu;
}
