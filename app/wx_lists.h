#pragma once
// What both list views do with their wxListCtrl, and menus from the
// resource data.

#include <memory>
#include <vector>

#include "app/list_rows.h"

class wxListCtrl;
class wxMenu;
class wxPoint;
class wxWindow;
struct MenuItemResource;

// Deletes every row and column, inserts `columns` and then `rows`; no row is
// selected afterwards.
void FillReportList(wxListCtrl& list, const std::vector<ListColumn>& columns, const std::vector<ListRow>& rows);

// The selected rows in ascending order.
std::vector<int> SelectedListRows(const wxListCtrl& list);

// The first selected row, -1 for none.
int FirstSelectedListRow(const wxListCtrl& list);

// The row under the mouse cursor now, -1 for none.
int ListRowUnderCursor(const wxListCtrl& list);

// The row at `point` in ListRowsWindow's client coordinates, -1 for none.
int ListRowAt(wxListCtrl& list, const wxPoint& point);

// The window of the list that receives the presses on its rows (the list
// itself where the toolkit's list is native).
wxWindow& ListRowsWindow(wxListCtrl& list);

// A popup menu with the items of `popup` (a popup resource).
std::unique_ptr<wxMenu> MenuFromResource(const MenuItemResource& popup);
