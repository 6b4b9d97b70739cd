// Resources of the make-map sheet: its pages, the field-of-view, resolution, oversampling and shift dialogs,
// the weighting, taper, kernel and regularisation dialogs with their graph dialogs, the field-of-view
// messages and the taper pictures.
#include <platcore/CProgressCtrl.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "imaging/AMakeParDlg.h"
#include "imaging/AMakeParFuncDlgs.h"
#include "imaging/AMakeParSizeDlgs.h"
#include "res/DialogStyles.h"

namespace {

namespace res = plat::res;
using res::CheckBox;
using res::ComboBox;
using res::DefPushButton;
using res::EditText;
using res::GroupBox;
using res::LText;
using res::PushButton;

using namespace mapworks_res;
// Passed to the list boxes of the weighting, taper and kernel dialogs, so that a list longer than
// its box can be scrolled.
constexpr DWORD kList = WS_VSCROLL;
// CBS_DROPDOWNLIST keeps the user to the listed map sizes, since nothing can be typed in. Both
// combo boxes of SIZES take this style.
constexpr DWORD kSizeList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// Wraps an item inside a table to have it start out invisible. The descriptor is taken by value,
// so the change is made on a copy that is then returned, and the item keeps its id, place and
// styles. Being constexpr, it does not stop a table from being initialised at compile time.
constexpr res::DialogItemDef Hidden(res::DialogItemDef d) {
  d.noVisible = true;
  return d;
}

// ---------------------------------------------------------------- the sheet's pages
using P1 = AMakeParPage1;
// Expands to four items: two rows of label and value, 13 units apart. With y = 8 the values stand
// at 8 and 21 and the labels 2 lower, at 10 and 23. Pass y as a plain number, because it is used
// without parentheses, and write the comma after the call, because the expansion ends without one.
#define VALUE_PAIR(y, first, second, a, b)                                             \
  LText(first, kStatic, 108, y + 2, 100, 8), LText("", a, 210, y, 60, 11, kValue), \
      LText(second, kStatic, 108, y + 15, 100, 8), LText("", b, 210, y + 13, 60, 11, kValue)
// The first box holds two pairs, at 8 and 34. They are 26 apart, twice the row step of 13, so the
// four rows are evenly spaced. The later boxes repeat every 36 units, with the button 10 and the
// pair 6 below the top of the box. The values are static texts with ids: code can set them, but
// the user cannot type into them here.
const res::DialogItemDef kPage1[] = {
    GroupBox("", kStatic, 7, 2, 266, 58),
    PushButton("Field of view ...", P1::IDC_FOV, 13, 22, 88, 14),
    VALUE_PAIR(8, "Field of view RA: ", "Field of view DEC: ", P1::IDC_FOV_RA, P1::IDC_FOV_DEC),
    VALUE_PAIR(34, "Map size RA: ", "Map size DEC: ", P1::IDC_SIZE_RA, P1::IDC_SIZE_DEC),
    GroupBox("", kStatic, 7, 62, 266, 34),
    PushButton("Angular resolution ...", P1::IDC_ANGULAR, 13, 72, 88, 14),
    VALUE_PAIR(68, "Angular resolution RA: ", "Angular resolution DEC: ", P1::IDC_PIXEL_RA, P1::IDC_PIXEL_DEC),
    GroupBox("", kStatic, 7, 98, 266, 34),
    PushButton("Oversampling factor ...", P1::IDC_OVR, 13, 108, 88, 14),
    VALUE_PAIR(104, "Oversampling factor RA: ", "Oversampling factor DEC: ", P1::IDC_OVR_RA, P1::IDC_OVR_DEC),
    GroupBox("", kStatic, 7, 134, 266, 34),
    DefPushButton("Shift ...", P1::IDC_SHIFT, 13, 144, 88, 14),
    VALUE_PAIR(140, "Shift RA: ", "Shift DEC: ", P1::IDC_SHIFT_RA, P1::IDC_SHIFT_DEC),
};
#undef VALUE_PAIR

using P3 = AMakeParPage3;
// Three items are hidden: the map regularization check box, its button and the non-negativity
// check box. Their places stay reserved. The map regularization row at 138 to 152 still lies
// inside the Gridding box, which ends at 80 + 76 = 156, so showing it again needs no new layout.
// Tab order follows the order of the items, which would put the non-negativity box after the beam
// estimate although it is drawn higher up.
const res::DialogItemDef kPage3[] = {
    GroupBox("Weighting", kStatic, 7, 2, 266, 44),
    PushButton("Set density weight...", P3::IDC_WEIGHTING, 13, 13, 88, 14),
    LText("UV-Weighting: ", kStatic, 110, 16, 84, 8),
    LText("", P3::IDC_WEIGHTING_NAME, 196, 14, 70, 11, kValue),
    CheckBox("SNR weight", P3::IDC_SNR, 13, 31, 88, 10),
    GroupBox("Tapering", kStatic, 7, 48, 266, 30),
    PushButton("Set...", P3::IDC_TAPER, 13, 59, 88, 14),
    LText("UV-Tapering: ", kStatic, 110, 62, 84, 8),
    LText("", P3::IDC_TAPER_NAME, 196, 60, 70, 11, kValue),
    GroupBox("Gridding", kStatic, 7, 80, 266, 76),
    PushButton("Kernel...", P3::IDC_KERNEL, 13, 91, 88, 14),
    LText("Gridding kernel type: ", kStatic, 110, 94, 84, 8),
    LText("", P3::IDC_KERNEL_NAME, 196, 92, 70, 11, kValue),
    CheckBox("Use grid corrector", P3::IDC_GRID_CORRECTOR, 13, 110, 100, 10),
    CheckBox("Use beam regularization", P3::IDC_BEAM_REG, 13, 125, 100, 10),
    PushButton("Regularization...", P3::IDC_BEAM_REG_SET, 178, 123, 88, 14),
    Hidden(CheckBox("Use map regularization", P3::IDC_MAP_REG, 13, 140, 100, 10)),
    Hidden(PushButton("Map regularization...", P3::IDC_MAP_REG_SET, 178, 138, 88, 14)),
    PushButton("Estimate beam...", P3::IDC_ESTIMATE_BEAM, 7, 161, 88, 14),
    res::DialogItemDef{PROGRESS_CLASS, "", P3::IDC_PROGRESS, 101, 163, 172, 10, PBS_SMOOTH, 0, true},
    Hidden(CheckBox("Input non-negativity", P3::IDC_NON_NEGATIVE, 178, 110, 88, 10)),
};
// The page holds one label under the shared kStatic id, so it has no control that code could look
// up by an id of its own.
const res::DialogItemDef kPage4[] = {
    LText("", kStatic, 7, 7, 10, 8),
};

// ---------------------------------------------------------------- page 1 dialogs
#define TWO_VALUES(first, second, unit)                                                                  \
  LText(first, kStatic, 7, 9, 74, 8), EditText(AMakeParSizeDlg::IDC_RA, 82, 7, 64, 12, ES_AUTOHSCROLL), \
      LText(unit, kStatic, 149, 9, 18, 8), LText(second, kStatic, 7, 25, 74, 8),                        \
      EditText(AMakeParSizeDlg::IDC_DEC, 82, 23, 64, 12, ES_AUTOHSCROLL), LText(unit, kStatic, 149, 25, 18, 8)
// Continues the rows of TWO_VALUES at the same step of 16: the edits are at 7 and 23, these boxes
// at 41 and 57 after a slightly wider gap. The height of 120 covers the opened list, not the
// closed box, so it may reach past the bottom of the dialog.
#define SIZES                                                                                               \
  LText("Map size RA: ", kStatic, 7, 43, 74, 8), ComboBox(AMakeParSizeDlg::IDC_SIZE_RA, 82, 41, 64, 120, kSizeList), \
      LText("Map size DEC: ", kStatic, 7, 59, 74, 8),                                                     \
      ComboBox(AMakeParSizeDlg::IDC_SIZE_DEC, 82, 57, 64, 120, kSizeList)
// Stacks the two buttons at x, from 7 down to 24 + 14 = 38. A dialog using it is x + 50 + 7 wide:
// 172 gives 229, 252 gives 309, 288 gives 345 and 116 gives 173. Change x and the width in
// kDialogs together. The page 3 dialogs use the macro too, so it is undefined later than
// TWO_VALUES and SIZES.
#define OK_CANCEL(x) DefPushButton("OK", IDOK, x, 7, 50, 14), PushButton("Cancel", IDCANCEL, x, 24, 50, 14)
// Twelve items: six from TWO_VALUES, four from SIZES and the two buttons.
const res::DialogItemDef kFOVItems[] = {
    TWO_VALUES("Field of view RA: ", "Field of view DEC: ", "[as]"), SIZES, OK_CANCEL(172)};
// The control ids are those of the field of view dialog, with other captions. IDC_RA holds a pixel
// size here and a field of view there, so code that reads it has to know which template is open.
const res::DialogItemDef kAngularItems[] = {
    TWO_VALUES("Pixel size RA: ", "Pixel size DEC: ", "[as]"), SIZES, OK_CANCEL(172)};
// The two unit labels remain part of the template, because TWO_VALUES places its unit argument
// twice. The layout therefore matches the two dialogs above, and the three share the size 229 x
// 78.
const res::DialogItemDef kOVRItems[] = {
    TWO_VALUES("Oversampling RA: ", "Oversampling DEC: ", ""), SIZES, OK_CANCEL(172)};
// Without SIZES this template has no IDC_SIZE_RA or IDC_SIZE_DEC, so code shared with the other
// size dialogs must not expect to find those controls. The dialog is lower for the same reason, 44
// instead of 78.
const res::DialogItemDef kShiftItems[] = {TWO_VALUES("Shift RA: ", "Shift DEC: ", "[as]"), OK_CANCEL(172)};
#undef TWO_VALUES
#undef SIZES

// ---------------------------------------------------------------- page 3 dialogs
using W = AMakeParWeightDlg;
// The two captions have ids of their own instead of kStatic, so code can reach them together with
// their edits. The buttons stand side by side below the fields, which is why OK_CANCEL is not
// used; the right one ends at 194 + 50 = 244, 7 short of the width of 251.
const res::DialogItemDef kWeightItems[] = {
    res::ListBox(W::IDC_LIST, 7, 7, 84, 40, kList),
    LText("Field of view RA (0..1): ", W::IDC_LABEL_RA, 98, 9, 90, 8),
    EditText(W::IDC_FOV_RA, 190, 7, 54, 12, ES_AUTOHSCROLL),
    LText("Field of view DEC (0..1): ", W::IDC_LABEL_DEC, 98, 25, 90, 8),
    EditText(W::IDC_FOV_DEC, 190, 23, 54, 12, ES_AUTOHSCROLL),
    DefPushButton("OK", IDOK, 138, 48, 50, 14),
    PushButton("Cancel", IDCANCEL, 194, 48, 50, 14),
};

using T = AMakeParTaperDlg;
// Five rows of caption and edit, 16 units apart from 7 to 71. Each caption has its own id, so code
// can change or hide it along with its edit. The picture pane and the graph buttons end on the
// same line, 56 + 46 = 88 + 14 = 102, which with the margin of 7 gives the height of 109.
const res::DialogItemDef kTaperItems[] = {
    res::ListBox(T::IDC_LIST, 7, 7, 84, 44, kList),
    LText("", T::IDC_PICTURE, 7, 56, 84, 46, SS_SUNKEN),
    LText("FWHM of U (wavelengths)", T::IDC_LABEL0, 98, 9, 96, 8),
    EditText(T::IDC_WIDTH0, 196, 7, 84, 12, ES_AUTOHSCROLL),
    LText("FWHM of V (wavelengths)", T::IDC_LABEL1, 98, 25, 96, 8),
    EditText(T::IDC_WIDTH1, 196, 23, 84, 12, ES_AUTOHSCROLL),
    LText("Alpha V", T::IDC_LABEL2, 98, 41, 96, 8),
    EditText(T::IDC_WIDTH2, 196, 39, 84, 12, ES_AUTOHSCROLL),
    LText("Beta V", T::IDC_LABEL3, 98, 57, 96, 8),
    EditText(T::IDC_WIDTH3, 196, 55, 84, 12, ES_AUTOHSCROLL),
    LText("Angle (grad)", T::IDC_ANGLE_LABEL, 98, 73, 96, 8),
    EditText(T::IDC_ANGLE, 196, 71, 84, 12, ES_AUTOHSCROLL),
    PushButton("Graph 2D...", T::IDC_GRAPH2D, 98, 88, 60, 14),
    PushButton("Graph 3D...", T::IDC_GRAPH3D, 164, 88, 60, 14),
    OK_CANCEL(288),
};

using K = AMakeParKernelDlg;
// The list sets the height of this dialog: 7 + 44 + 7 = 58. The widths are captioned in grid
// cells, whereas the taper dialog captions its widths in wavelengths, so a number cannot be
// carried from one to the other as it stands.
const res::DialogItemDef kKernelItems[] = {
    res::ListBox(K::IDC_LIST, 7, 7, 84, 44, kList),
    LText("FWHM of U (cell unit)", K::IDC_LABEL_U, 98, 9, 90, 8),
    EditText(K::IDC_WIDTH_U, 190, 7, 56, 12, ES_AUTOHSCROLL),
    LText("FWHM of V (cell unit)", K::IDC_LABEL_V, 98, 25, 90, 8),
    EditText(K::IDC_WIDTH_V, 190, 23, 54, 12, ES_AUTOHSCROLL),
    PushButton("Graph...", K::IDC_GRAPH, 98, 40, 60, 14),
    OK_CANCEL(252),
};

using R = AMakeParRegularDlg;
const res::DialogItemDef kRegularItems[] = {
    LText("Qu: ", kStatic, 7, 9, 40, 8),          EditText(R::IDC_QU, 48, 7, 60, 12, ES_AUTOHSCROLL),
    LText("Ru ", kStatic, 7, 25, 40, 8),          EditText(R::IDC_RU, 48, 23, 60, 12, ES_AUTOHSCROLL),
    LText("Qv ", kStatic, 7, 41, 40, 8),          EditText(R::IDC_QV, 48, 39, 60, 12, ES_AUTOHSCROLL),
    LText("Rv: ", kStatic, 7, 57, 40, 8),         EditText(R::IDC_RV, 48, 55, 60, 12, ES_AUTOHSCROLL),
    LText("Angle [\u00B0]: ", kStatic, 7, 73, 40, 8), EditText(R::IDC_ANGLE, 48, 71, 60, 12, ES_AUTOHSCROLL),
    PushButton("Graph 2D...", R::IDC_GRAPH2D, 116, 55, 50, 14),
    PushButton("Graph 3D...", R::IDC_GRAPH3D, 116, 71, 50, 14),
    OK_CANCEL(116),
};
#undef OK_CANCEL

// ---------------------------------------------------------------- graph dialogs
const res::DialogItemDef kTaperGraphItems[] = {
    LText("", AMakeParTaperGraphDlg::IDC_U, 7, 7, 220, 160),
    LText("", AMakeParTaperGraphDlg::IDC_V, 233, 7, 220, 160),
    DefPushButton("OK", IDOK, 403, 172, 50, 14),
};
// Four panes in two rows: U and V above, RA and DEC below in the same columns. The rows run from 7
// to 147 and from 152 to 292, and the OK button ends at 297 + 14 = 311, 7 above the bottom of the
// dialog.
const res::DialogItemDef kKernelGraphItems[] = {
    LText("", AMakeParGridGraphDlg::IDC_U, 7, 7, 220, 140),
    LText("", AMakeParGridGraphDlg::IDC_V, 233, 7, 220, 140),
    LText("", AMakeParGridGraphDlg::IDC_RA, 7, 152, 220, 140),
    LText("", AMakeParGridGraphDlg::IDC_DEC, 233, 152, 220, 140),
    DefPushButton("OK", IDOK, 403, 297, 50, 14),
};
// The layout equals that of the taper graphs, but the ids come from another class. The two tables
// therefore have to be kept alike by hand.
const res::DialogItemDef kRegularGraphItems[] = {
    LText("", AMakeParRegularGraphDlg::IDC_U, 7, 7, 220, 160),
    LText("", AMakeParRegularGraphDlg::IDC_V, 233, 7, 220, 160),
    DefPushButton("OK", IDOK, 403, 172, 50, 14),
};

// The three pages are child windows of one common size, 280 x 180, and a property sheet shows
// their captions on its tabs. The remaining entries are popup dialogs with their own frame. Width
// and height are not derived from the items, so moving a control near the right or bottom edge
// means adjusting the numbers here as well.
const res::DialogDef kDialogs[] = {
    {IDD_MAKE_PAGE1, "Map parameters", 0, 0, 280, 180, kPageStyle, kPage1},
    {IDD_MAKE_PAGE3, "Gridding", 0, 0, 280, 180, kPageStyle, kPage3},
    {IDD_MAKE_PAGE4, "Page 4", 0, 0, 280, 180, kPageStyle, kPage4},
    {IDD_MAKE_FOV, "Field of view", 0, 0, 229, 78, kDialogStyle, kFOVItems},
    {IDD_MAKE_ANGULAR, "Angular resolution", 0, 0, 229, 78, kDialogStyle, kAngularItems},
    {IDD_MAKE_OVR, "Oversampling", 0, 0, 229, 78, kDialogStyle, kOVRItems},
    {IDD_MAKE_SHIFT, "Shift", 0, 0, 229, 44, kDialogStyle, kShiftItems},
    {IDD_MAKE_WEIGHT, "UV-Weighting", 0, 0, 251, 69, kDialogStyle, kWeightItems},
    {IDD_MAKE_TAPER, "UV-Taper", 0, 0, 345, 109, kDialogStyle, kTaperItems},
    {IDD_MAKE_KERNEL, "Kernel", 0, 0, 309, 58, kDialogStyle, kKernelItems},
    {IDD_MAKE_REGULAR, "Regularization", 0, 0, 173, 90, kDialogStyle, kRegularItems},
    {IDD_MAKE_TAPER_GRAPH, "Taper graphics", 0, 0, 460, 193, kDialogStyle, kTaperGraphItems},
    {IDD_MAKE_KERNEL_GRAPH, "Gridding kernel graphics", 0, 0, 460, 318, kDialogStyle, kKernelGraphItems},
    {IDD_MAKE_REGULAR_GRAPH, "Regularization graphics", 0, 0, 460, 193, kDialogStyle, kRegularGraphItems},
};

// One message for each axis of the field of view, x and y, each under its own id.
const res::StringDef kStrings[] = {{IDS_MAKE_ERROR_FOVX, "Error fovx"}, {IDS_MAKE_ERROR_FOVY, "Error fovy"}};

// ---------------------------------------------------------------- taper pictures, 48 x 32, magenta transparent
const char* const kTaperUniform[] = {
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbMM",
    "MMbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMggggggggggggggggggggggggggggggggggggggggggggMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
};
// Has the same axes as kTaperUniform, and its peak is at the height of the flat line there, so the
// pictures can be compared when one replaces another. The tails run into the base line and are
// drawn over it in blue.
const char* const kTaperGauss[] = {
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMbbbbMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMbbbbMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMbbgMbbMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMbbgMbbMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMbbMgMMbbMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMbbMgMMbbMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMbbMMgMMMbbMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMbbMMgMMMbbMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMbbMMMgMMMMbbMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMbbMMMgMMMMbbMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMbMMMMgMMMMMbMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMbbMMMMgMMMMMbbMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMbbMMMMgMMMMMbbMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMbbMMMMMgMMMMMMbbMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMbbMMMMMgMMMMMMbbMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMbMMMMMMgMMMMMMMbMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMbbMMMMMMgMMMMMMMbbMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMbbbMMMMMMgMMMMMMMbbbMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMbbMMMMMMMgMMMMMMMMbbMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMbbMMMMMMMMgMMMMMMMMMbbMMMMMMMMMMMM",
    "MMMMMMMMMMMMMbbbMMMMMMMMgMMMMMMMMMbbbMMMMMMMMMMM",
    "MMMMMMMMMMbbbbbMMMMMMMMMgMMMMMMMMMMbbbbbMMMMMMMM",
    "MMbbbbbbbbbbbbMMMMMMMMMMgMMMMMMMMMMMbbbbbbbbbbMM",
    "MMbbbbbbbbbggggggggggggggggggggggggggggbbbbbbbMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
};
// Narrower at the peak than the Gaussian, with wider wings: the tails end one row above the base
// line, which stays grey along its full length.
const char* const kTaperLorentz[] = {
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMbbMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMbbbbMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMbbbbMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMbgMbMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMbbgMbbMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMbbgMbbMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMbMgMMbMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMbMgMMbMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMbbMgMMbbMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMbbMgMMbbMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMbMMgMMMbMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMbbMMgMMMbbMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMbbMMgMMMbbMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMbbMMMgMMMMbbMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMbbMMMgMMMMbbMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMbbMMMMgMMMMMbbMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMbbMMMMgMMMMMbbMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMbbMMMMMgMMMMMMbbMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMbbbbMMMMMgMMMMMMbbbbMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMbbbbbMMMMMMgMMMMMMMbbbbbMMMMMMMMMMM",
    "MMMMMMMMMMbbbbbbMMMMMMMMgMMMMMMMMMbbbbbbMMMMMMMM",
    "MMbbbbbbbbbbbbMMMMMMMMMMgMMMMMMMMMMMbbbbbbbbbbMM",
    "MMbbbbbbbbbMMMMMMMMMMMMMgMMMMMMMMMMMMMMbbbbbbbMM",
    "MMggggggggggggggggggggggggggggggggggggggggggggMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
};
// A flat top with steep sides, between the level line of kTaperUniform and the bell of
// kTaperGauss. The tails reach the base line, as they do for the Gaussian.
const char* const kTaperTanh[] = {
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMgMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMbbbbbbbbbbbbbbMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMbbbbbbbbbbbbbbbbMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMbbbMMMMMgMMMMMMbbbMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMbbMMMMMMgMMMMMMMbbMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMbMMMMMMMgMMMMMMMMbMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMbbMMMMMMMgMMMMMMMMbbMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMbbMMMMMMMgMMMMMMMMbbMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMbMMMMMMMMgMMMMMMMMMbMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMbMMMMMMMMgMMMMMMMMMbMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMbMMMMMMMMgMMMMMMMMMbMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMbMMMMMMMMgMMMMMMMMMbMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMbbMMMMMMMMgMMMMMMMMMbbMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMbbMMMMMMMMgMMMMMMMMMbbMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMbMMMMMMMMMgMMMMMMMMMMbMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMbMMMMMMMMMgMMMMMMMMMMbMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMbMMMMMMMMMgMMMMMMMMMMbMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMbMMMMMMMMMgMMMMMMMMMMbMMMMMMMMMMMM",
    "MMMMMMMMMMMMMbbMMMMMMMMMgMMMMMMMMMMbbMMMMMMMMMMM",
    "MMMMMMMMMMMMMbbMMMMMMMMMgMMMMMMMMMMbbMMMMMMMMMMM",
    "MMMMMMMMMMMMMbMMMMMMMMMMgMMMMMMMMMMMbMMMMMMMMMMM",
    "MMMMMMMMMMMMbbMMMMMMMMMMgMMMMMMMMMMMbbMMMMMMMMMM",
    "MMMMMMMMMMMbbbMMMMMMMMMMgMMMMMMMMMMMbbbMMMMMMMMM",
    "MMbbbbbbbbbbbMMMMMMMMMMMgMMMMMMMMMMMMbbbbbbbbbMM",
    "MMbbbbbbbbbbggggggggggggggggggggggggggbbbbbbbbMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
};
// One legend serves the four pictures, so a colour changed here changes in each of them. Magenta
// marks the transparent background and must not be used for a part that is to be seen.
const res::PixelLegend kTaperLegend[] = {
    {'M', RGB(255, 0, 255)}, {'g', RGB(96, 96, 96)}, {'b', RGB(0, 0, 200)}};
// The ids run on from IDB_MAKE_TAPER_FIRST without a gap, so a picture can be found by adding an
// index: 0 uniform, 1 Gaussian, 2 Lorentzian, 3 tanh. Index 2, for example, gives kTaperLorentz.
// Inserting a picture in the middle would shift the ids after it, and the ids past the first must
// stay free for these pictures.
const res::ImageDef kBitmaps[] = {{IDB_MAKE_TAPER_FIRST, kTaperUniform, kTaperLegend, {}, {0, 0}, -1},
                                  {IDB_MAKE_TAPER_FIRST + 1, kTaperGauss, kTaperLegend, {}, {0, 0}, -1},
                                  {IDB_MAKE_TAPER_FIRST + 2, kTaperLorentz, kTaperLegend, {}, {0, 0}, -1},
                                  {IDB_MAKE_TAPER_FIRST + 3, kTaperTanh, kTaperLegend, {}, {0, 0}, -1}};

}  // namespace

// ModuleKind is written with its full namespace because this source imports just a few names of
// plat::res. The initialisers follow the declaration order of the members, strings, bitmaps,
// dialogs, as C++ requires; a table left out of this list is not handed over.
PLAT_RESOURCES(mapworks_makemap, plat::res::ModuleKind::Library,
               {.strings = kStrings, .bitmaps = kBitmaps, .dialogs = kDialogs})
