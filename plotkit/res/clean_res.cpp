// Resources of the CLEAN dialogs of the kit: the CLEAN parameters with the map and its boxes, the CLEAN areas,
// the beam shape, the beam graphic and the beam information.
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "interaction/dialogs/ABeamInfoDlg.h"
#include "interaction/dialogs/ACLNParamDlg.h"
#include "interaction/dialogs/ACleanSelectDlg.h"
#include "interaction/dialogs/ABeamShapeGraphDlg.h"
#include "interaction/dialogs/ACleanBeamShapeDlg.h"

namespace {

using namespace plat::res;

// The shared id of labels that code does not address. Several items in one dialog carry it, so a
// label that must be found at run time needs an id of its own.
constexpr UINT kStatic = 0xFFFF;
// A caption with a close box and a fixed frame; a dialog that should be resized or maximized needs
// another style.
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Works on its own copy of the definition, so it can wrap an item right inside a table. The id,
// place and text stay as given.
constexpr DialogItemDef Hidden(DialogItemDef d) {
  d.noVisible = true;
  return d;
}

// Each label sits 8 units above its field and the pairs repeat every 22 units, at 7, 29 and 51.
// The hidden button keeps its place in the row with OK and Cancel, each 51 units after the last.
const DialogItemDef kBeamShapeItems[] = {
    ListBox(ACleanBeamShapeDlg::IDC_SHAPE, 7, 7, 92, 64, WS_VSCROLL),
    LText("FWHM at RA [as]", kStatic, 103, 7, 78, 8),
    EditText(ACleanBeamShapeDlg::IDC_FWHM1, 103, 15, 78, 12),
    LText("FWHM at RA [as]", kStatic, 103, 29, 78, 8),
    EditText(ACleanBeamShapeDlg::IDC_FWHM2, 103, 37, 78, 12),
    LText("Position angle [\u00B0]", kStatic, 103, 51, 78, 8),
    EditText(ACleanBeamShapeDlg::IDC_ANGLE, 103, 59, 78, 12),
    Hidden(PushButton("Graph...", ACleanBeamShapeDlg::IDC_GRAPH, 29, 79, 50, 14)),
    DefPushButton("OK", IDOK, 80, 79, 50, 14),
    PushButton("Cancel", IDCANCEL, 131, 79, 50, 14),
};
// The graph's place is an empty static with a sunken edge. It ends at 7 + 228 = 235, in line with
// the Close button's right edge, which leaves a margin of 7 in the width of 242.
const DialogItemDef kBeamGraphItems[] = {
    Control("", ABeamShapeGraphDlg::IDC_GRAPH, "STATIC", 0, 7, 7, 228, 161, WS_EX_CLIENTEDGE),
    DefPushButton("Close", IDOK, 185, 171, 50, 14),
};
// Centres the text vertically. A value box 12 high at 7 then has the same middle, 13, as its label
// 8 high at 9.
constexpr DWORD kInfoStatic = SS_CENTERIMAGE;
// The rows are 14 units apart. The empty label on the right ends at 61, level with the bottom of
// the last value box.
const DialogItemDef kBeamInfoItems[] = {
    RText("FWHM (large): ", kStatic, 7, 9, 55, 8),
    Control("", ABeamInfoDlg::IDC_LARGE, "STATIC", kInfoStatic, 62, 7, 60, 12, WS_EX_STATICEDGE),
    RText("FWHM (small): ", kStatic, 7, 23, 55, 8),
    Control("", ABeamInfoDlg::IDC_SMALL, "STATIC", kInfoStatic, 62, 21, 60, 12, WS_EX_STATICEDGE),
    RText("Position angle: ", kStatic, 7, 37, 55, 8),
    Control("", ABeamInfoDlg::IDC_ANGLE, "STATIC", kInfoStatic, 62, 35, 60, 12, WS_EX_STATICEDGE),
    RText("Beam arrea: ", kStatic, 7, 51, 55, 8),
    Control("", ABeamInfoDlg::IDC_AREA, "STATIC", kInfoStatic, 62, 49, 60, 12, WS_EX_STATICEDGE),
    LText("", ABeamInfoDlg::IDC_BEAM, 126, 7, 59, 54),
    DefPushButton("Close", IDOK, 135, 69, 50, 14),
};

// CLEAN_PARAM_ITEMS in CleanParamItems.h repeats this layout for the templates that extend the
// dialog, so a control moved here has to be moved there as well. The map ends at 244 and the rows
// below start at 247, so there is little room for it to grow. The combo box height of 97 includes
// its dropped list.
const DialogItemDef kParamItems[] = {
    LText("", ACLNParamDlg::IDC_AXIS, 7, 1, 365, 243),
    RText("Gain: ", 1005, 7, 253, 40, 8),
    EditText(ACLNParamDlg::IDC_GAIN, 47, 251, 80, 12),
    RText("Threshold: ", 1007, 7, 266, 40, 8),
    EditText(ACLNParamDlg::IDC_THRESHOLD, 47, 264, 80, 12),
    RText("Iterations: ", 1035, 129, 253, 40, 8),
    EditText(ACLNParamDlg::IDC_ITERATIONS, 169, 251, 38, 12),
    PushButton("CLEAN beam shape...", ACLNParamDlg::IDC_BEAM_SHAPE, 209, 250, 86, 14),
    RText("Condition: ", 1036, 129, 264, 40, 12, SS_CENTERIMAGE),
    ComboBox(ACLNParamDlg::IDC_CONDITION, 169, 264, 126, 97, CBS_DROPDOWNLIST | WS_VSCROLL),
    DefPushButton("OK", IDOK, 322, 247, 50, 14),
    PushButton("Cancel", IDCANCEL, 322, 262, 50, 14),
};

using A = ACleanAreaDlg;
// The CLEAN area dialog's controls; the parameter dialog moves OK, Cancel, the map and the threshold.
#define CLEAN_AREA_ITEMS(mapX, mapY, thresholdY, okY, cancelY)                      \
  LText("", A::IDC_AREA, mapX, mapY, 270, 238), LText("Active box", kStatic, 283, 7, 49, 8), \
      ComboBox(A::IDC_BOX_LIST, 282, 16, 50, 87, CBS_DROPDOWNLIST | WS_VSCROLL),            \
      PushButton("New box", A::IDC_NEW_BOX, 282, 31, 50, 14),                                \
      PushButton("Delete box", A::IDC_DELETE_BOX, 282, 47, 50, 14, WS_DISABLED),             \
      PushButton(" Make contour", A::IDC_MAKE_CONTOUR, 282, 63, 50, 14, WS_DISABLED),        \
      PushButton("Load boxes", A::IDC_LOAD_BOXES, 282, 79, 50, 14),                          \
      PushButton("Save boxes", A::IDC_SAVE_BOXES, 282, 95, 50, 14),                          \
      PushButton("Zoom", A::IDC_ZOOM, 282, 183, 50, 14), PushButton("Unzoom", A::IDC_UNZOOM, 282, 199, 50, 14), \
      PushButton("Execute zoom", A::IDC_EXECUTE_ZOOM, 282, 215, 50, 14),                     \
      PushButton("Cancel zoom", A::IDC_CANCEL_ZOOM, 282, 231, 50, 14),                       \
      RText("Gain: ", kStatic, 7, 253, 35, 8), EditText(A::IDC_GAIN, 42, 251, 70, 12),       \
      RText("Threshold: ", kStatic, 7, 266, 35, 8), EditText(A::IDC_THRESHOLD, 42, thresholdY, 70, 12), \
      RText("Iterations: ", kStatic, 114, 252, 35, 8), EditText(A::IDC_ITERATIONS, 149, 250, 33, 12), \
      DefPushButton("OK", IDOK, 282, okY, 50, 14), PushButton("Cancel", IDCANCEL, 282, cancelY, 50, 14)

// The arguments are the map's corner, the top of the threshold field and the tops of OK and
// Cancel. Cancel ends at 263 + 14 = 277, 7 units above the bottom of a dialog 284 high. The
// buttons for deleting a box and making a contour start disabled.
const DialogItemDef kAreaItems[] = {CLEAN_AREA_ITEMS(7, 6, 265, 248, 263)};
// Everything sits one unit off the plain area dialog, matching a height of 283 instead of 284. The
// added button fits between the iterations field, which ends at 182, and the button column at 282;
// the combo box starts just below it.
const DialogItemDef kSelectItems[] = {
    CLEAN_AREA_ITEMS(7, 7, 264, 247, 262),
    PushButton("CLEAN beam shape...", ACleanSelectDlg::IDC_BEAM_SHAPE, 184, 249, 93, 14, BS_FLAT),
    RText("Condition: ", kStatic, 114, 264, 35, 12),
    ComboBox(ACleanSelectDlg::IDC_CONDITION, 149, 264, 100, 97, CBS_DROPDOWNLIST | WS_VSCROLL),
};
#undef CLEAN_AREA_ITEMS

// A row gives id, title, position, size, style and items. The one for ACLNParamDlg also names a
// font, and it has a maximize box and no title text of its own. A size here has to follow when the
// items of its table move.
const DialogDef kDialogs[] = {
    {ACleanAreaDlg::IDD, "CLEAN boxes", 0, 0, 339, 284, kDialogStyle, kAreaItems},
    {ACleanSelectDlg::IDD, "CLEAN parameters", 0, 0, 339, 283, kDialogStyle, kSelectItems},
    {ACLNParamDlg::IDD, "", 0, 0, 379, 279, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, kParamItems,
     "MS Shell Dlg", 8},
    {ACleanBeamShapeDlg::IDD, "CLEAN beam shape", 0, 0, 188, 100, kDialogStyle, kBeamShapeItems},
    {ABeamShapeGraphDlg::IDD, "Beam graphic", 0, 0, 242, 192, kDialogStyle, kBeamGraphItems},
    {ABeamInfoDlg::IDD, "Beam information", 0, 0, 192, 90, kDialogStyle, kBeamInfoItems},
};

const StringDef kStrings[] = {{10001, "Boxes out of window"}};

}  // namespace

// Hands over the strings and dialogs under one name; a dialog is included by its row in kDialogs,
// not by having an item table.
PLAT_RESOURCES(plotkit_clean, ModuleKind::Library, {.strings = kStrings, .dialogs = kDialogs})
