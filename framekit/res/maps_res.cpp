// Resources of the map windows: the context menus of the axis and map windows, the cross-section, projection,
// statistics and table dialogs.
#include <platgui/CMenu.h>
#include <platcore/uihooks.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "maps/MapIds.h"

namespace {

using namespace plat::res;

// Items with this flag are visible but cannot be chosen until code enables them.
constexpr UINT kGrayed = MF_STRING | MF_GRAYED;

// MF_END on "Invert color" and "into BMP..." closes the Colors and Copy submenus, and the entry
// after each belongs to "Map" again. On "Cancel" it closes "Map" itself. An entry added behind one
// of these must take the flag over, or it lands on the wrong level.
const MenuItemDef kWndMenu[] = {
    {MF_POPUP | MF_END, 0, "Map"},
    {MF_STRING, ID_FK_RECTANGLE, "Rectangle"},
    {kGrayed, ID_FK_CUT, "Cut"},
    {kGrayed, ID_FK_TABLE, "Table..."},
    {kGrayed, ID_FK_STATISTICS, "Statistics..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FK_ZOOM, "Zoom"},
    {kGrayed, ID_FK_UNZOOM, "Unzoom"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "Colors"},
    {kGrayed, ID_FK_PLAY_COLORS, "Play colors..."},
    {kGrayed | MF_END, ID_FK_INVERT_COLOR, "Invert color"},
    {MF_POPUP, 0, "Copy"},
    {MF_STRING, ID_FK_COPY_CLIPBOARD, "into ClipBoard"},
    {MF_STRING | MF_END, ID_FK_COPY_BMP, "into BMP..."},
    {MF_SEPARATOR, 0, nullptr},
    {kGrayed | MF_END, ID_FK_CANCEL, "Cancel"},
};

// Commands shared with the menu above keep their ids, so one handler can serve both. The color
// commands start enabled here, and "Into FITS..." ends the Copy submenu, so "into BMP..." carries
// no MF_END.
const MenuItemDef kMapWndMenu[] = {
    {MF_POPUP | MF_END, 0, "Map"},
    {MF_STRING, ID_FK_RECTANGLE, "Rectangle"},
    {MF_STRING, ID_FK_CROSS_SECTIONS, "Cross sections"},
    {kGrayed, ID_FK_CUT, "Cut"},
    {kGrayed, ID_FK_TABLE, "Table..."},
    {kGrayed, ID_FK_STATISTICS, "Statistics..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FK_ZOOM, "Zoom"},
    {kGrayed, ID_FK_UNZOOM, "Unzoom"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "Colors"},
    {MF_STRING, ID_FK_PLAY_COLORS, "Play colors..."},
    {MF_STRING | MF_END, ID_FK_INVERT_COLOR, "Invert color"},
    {MF_POPUP, 0, "Copy"},
    {MF_STRING, ID_FK_COPY_CLIPBOARD, "into ClipBoard"},
    {MF_STRING, ID_FK_COPY_BMP, "into BMP..."},
    {MF_STRING | MF_END, ID_FK_INTO_FITS, "Into FITS..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FK_PROJECTIVE, "Projective on..."},
    {MF_STRING, ID_FK_PARAMETERS, "Parameters..."},
    {MF_STRING, ID_FK_SCALE_TO_REGION, "Scale to current region"},
    {MF_STRING, ID_FK_ALL_WINDOW_SIZE, "All window size to current"},
    {MF_SEPARATOR, 0, nullptr},
    {kGrayed | MF_END, ID_FK_CANCEL, "Cancel"},
};

const MenuDef kMenus[] = {{IDR_FK_WND_MENU, kWndMenu}, {IDR_FK_MAPWND_MENU, kMapWndMenu}};

// DS_MODALFRAME gives only the look of the frame; whether the dialog is modal depends on how it is
// opened.
constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Control ids are unique within one dialog only: IDC_FK_PLACE is an empty bordered text here, the
// angle's caption in the projection dialog and an empty text in the table dialog.
const DialogItemDef kCrossSecItems[] = {
    LText("", IDC_FK_PLACE, 4, 4, 244, 48, WS_BORDER),
    CheckBox("Aproximation", IDC_FK_CHECK, 6, 57, 64, 10, WS_TABSTOP),
    LText("Order: ", (UINT)-1, 84, 58, 26, 8),
    EditText(IDC_FK_EDIT, 112, 56, 30, 12, ES_AUTOHSCROLL | WS_TABSTOP),
};

// The two escaped bytes are the degree sign in UTF-8. A hex escape runs on while hex digits
// follow; the bracket ends it here. The combo box's height of 60 includes its dropped-down list.
const DialogItemDef kProjectionItems[] = {
    ComboBox(IDC_FK_PRJ_KIND, 7, 7, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    CheckBox("Mean", IDC_FK_CHECK, 96, 8, 50, 10, WS_TABSTOP),
    LText("Angle [\xC2\xB0]: ", IDC_FK_PLACE, 7, 26, 38, 8),
    EditText(IDC_FK_PRJ_ANGLE, 47, 24, 40, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    DefPushButton("OK", IDOK, 22, 42, 50, 14, WS_TABSTOP),
    PushButton("Cancel", IDCANCEL, 80, 42, 50, 14, WS_TABSTOP),
};

// "Close" has the id IDCANCEL, so the button, Esc and the caption's close box all end the dialog
// the same way.
const DialogItemDef kStatisticsItems[] = {
    EditText(IDC_FK_EDIT, 7, 7, 173, 59, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER),
    DefPushButton("Close", IDCANCEL, 68, 71, 50, 14, WS_TABSTOP),
};

const DialogItemDef kTableItems[] = {
    LText("", IDC_FK_PLACE, 7, 7, 185, 154),
    PushButton("Print...", IDC_FK_PRINT, 7, 166, 50, 14, WS_TABSTOP),
    DefPushButton("Close", IDCANCEL, 142, 166, 50, 14, WS_TABSTOP),
};

// The cross-section dialog has no button to close it, so it needs WS_SYSMENU for its close box.
const DialogDef kDialogs[] = {
    {IDD_FK_CROSS_SECTION, "Cross section", 0, 0, 252, 73, WS_POPUP | WS_CAPTION | WS_SYSMENU, kCrossSecItems,
     "MS Shell Dlg"},
    {IDD_FK_PROJECTION, "Projection parameters", 0, 0, 152, 61, kModal, kProjectionItems, "MS Shell Dlg"},
    {IDD_FK_STATISTICS, "Statistics", 0, 0, 187, 91, kModal, kStatisticsItems, "MS Shell Dlg"},
    {IDD_FK_TABLE, "Table", 0, 0, 199, 187, kModal, kTableItems, "MS Shell Dlg"},
};

}  // namespace

PLAT_RESOURCES(framekit_maps, plat::res::ModuleKind::Library, {.menus = kMenus, .dialogs = kDialogs})
