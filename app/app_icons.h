#pragma once
// The application's and the document's icons for the windows.

#include <wx/iconbndl.h>

// The application icon (main window, about box) in several sizes.
const wxIconBundle& ApplicationIconBundle();

// The document icon in several sizes.
const wxIconBundle& DocumentIconBundle();
