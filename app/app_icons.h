#pragma once
// The application's icon for the windows. (The document icon goes to the
// desktop with the registration.)

#include <wx/iconbndl.h>

// The application icon (main window, about box) in several sizes.
const wxIconBundle& ApplicationIconBundle();
