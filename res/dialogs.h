#pragma once
// Dialog templates as data: caption, size and controls in dialog units, in
// tab order. The application lays the windows out from them.

#include <vector>

struct DialogControlResource {
  enum class Kind {
    DefaultButton,
    Button,
    Label,       // static text, left-aligned
    RightLabel,  // static text, right-aligned
    Edit,        // bordered, scrolls horizontally
    Radio,
    GroupBox,
    Trackbar,    // horizontal, no ticks, range 0 to 100
    Frame,       // static with a black frame
    Icon,
  };
  int id;  // -1 for controls that are never addressed
  Kind kind;
  const char* text;
  int x, y, width, height;
  bool startsGroup = false;
};

struct DialogResource {
  int id;
  const char* caption;
  const char* font;
  int pointSize;
  int width, height;
  std::vector<DialogControlResource> controls;
};

const DialogResource& AboutDialogResource();     // dialog 100
const DialogResource& MaterialDialogResource();  // dialog 311
const DialogResource& SettingDialogResource();   // dialog 313
