#pragma once
// Numeric identifiers of the program's commands, resources and controls.
// Commands are routed by these numbers, so they must not change.

// Resources shared by the main window.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDI_DOCUMENT = 130;
constexpr int IDR_MATERIAL_MENU = 310;
constexpr int IDR_ANIMATION_MENU = 312;

// Dialogs.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDD_MATERIAL = 311;
constexpr int IDD_SETTING = 313;

// Strings that are not command prompts.
constexpr int IDP_OLE_INIT_FAILED = 100;
constexpr int AFX_IDS_APP_TITLE = 57344;
constexpr int AFX_IDS_IDLEMESSAGE = 57345;

// Commands of the framework.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_CLOSE = 57602;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int ID_FILE_MRU_LAST = 57631;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;

// Status-bar indicators.
constexpr int ID_SEPARATOR = 0;
constexpr int ID_INDICATOR_EXT = 59136;
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;
constexpr int ID_INDICATOR_FPS = 34000;

// The program's own commands.
constexpr int ID_DELETE_REGISTRY = 32772;
constexpr int ID_FILE_LOAD_ANIMATION = 32774;
constexpr int ID_MATERIAL_ADD = 32778;
constexpr int ID_MATERIAL_DELETE = 32779;
constexpr int ID_MATERIAL_NUMBER_FIRST = 32780;
constexpr int ID_MATERIAL_NUMBER_LAST = 32880;  // number 100
constexpr int ID_ANIMATION_LOAD = 32782;
constexpr int ID_ANIMATION_FIRST_FRAME = 32783;
constexpr int ID_ANIMATION_DELETE = 32784;
constexpr int ID_SETTINGS = 33000;

// Dialog buttons.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Controls of the settings dialog.
constexpr int IDC_SMOOTHING_ANGLE = 1000;
constexpr int IDC_FPS_30 = 1001;
constexpr int IDC_FPS_60 = 1002;

// Controls of the material dialog.
constexpr int IDC_MATERIAL_NAME = 1037;
constexpr int IDC_TEXTURE_PATH = 1038;
constexpr int IDC_RED_SLIDER = 1047;
constexpr int IDC_RED = 1048;
constexpr int IDC_GREEN_SLIDER = 1049;
constexpr int IDC_GREEN = 1050;
constexpr int IDC_BLUE_SLIDER = 1051;
constexpr int IDC_BLUE = 1052;
constexpr int IDC_OPACITY_SLIDER = 1053;
constexpr int IDC_OPACITY = 1054;
constexpr int IDC_PREVIEW = 1055;
constexpr int IDC_TEXTURE_BUTTON = 1056;
constexpr int IDC_DIFFUSE_SLIDER = 1059;
constexpr int IDC_DIFFUSE = 1060;
constexpr int IDC_EMISSIVE_SLIDER = 1061;
constexpr int IDC_EMISSIVE = 1062;
constexpr int IDC_SPECULAR_SLIDER = 1063;
constexpr int IDC_SPECULAR = 1064;
constexpr int IDC_POWER_SLIDER = 1065;
constexpr int IDC_POWER = 1066;
constexpr int IDC_AMBIENT_SLIDER = 1067;
constexpr int IDC_AMBIENT = 1068;
