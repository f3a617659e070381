#pragma once
// Dialog windows laid out from the resource templates: positions and sizes
// in dialog units, converted with the dialog's font as wx converts them.

class wxDialog;
class wxWindow;
struct DialogResource;

// Creates `dialog` (constructed without a window) on `parent` with the
// caption and the controls of `resource` in tab order (group boxes first, so
// the controls inside them stay on top) and sizes its client area. Control
// ids 1 and 2 become wxID_OK and wxID_CANCEL.
//
// The window takes the screen's visual with an alpha channel, as the
// toolkit's own dialogs do, and paints its background itself: under a
// compositing window manager a wx dialog on the plain visual opened after
// the main window was left unshown (its client showed what lay beneath)
// until the user moved it.
void CreateDialogWindow(wxDialog& dialog, wxWindow* parent, const DialogResource& resource);

// The wx id of a template's control id.
int DialogControlId(int resourceId);

// The control of template id `resourceId` in `dialog`, or null.
wxWindow* FindDialogControl(wxDialog& dialog, int resourceId);
