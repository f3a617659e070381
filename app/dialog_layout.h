#pragma once
// Dialog windows laid out from the resource templates: positions and sizes
// in dialog units, converted with the dialog's font as wx converts them.

class wxDialog;
class wxWindow;
struct DialogResource;

// Creates the controls of `resource` in `dialog` in tab order (group boxes
// first, so the controls inside them stay on top) and sizes its client area.
// Control ids 1 and 2 become wxID_OK and wxID_CANCEL.
void CreateDialogControls(wxDialog& dialog, const DialogResource& resource);

// The wx id of a template's control id.
int DialogControlId(int resourceId);

// The control of template id `resourceId` in `dialog`, or null.
wxWindow* FindDialogControl(wxDialog& dialog, int resourceId);
