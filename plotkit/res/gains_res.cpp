// Resources of the gain view: the view itself, the averaging plan, the gain graph and the fringe-rate copy.
#include <platgui/resources.h>

#include "interaction/dialogs/AGainGraphDlg.h"
#include "interaction/dialogs/AGainMeanInfoDlg.h"
#include "interaction/dialogs/AGanViewFRateDlg.h"
#include "interaction/dialogs/SolpeekDlg.h"

namespace {

namespace res = plat::res;
using S = SolpeekDlg;
using G = AGainGraphDlg;

// For labels that code never looks up; the graph dialog's gain and view labels have ids of their
// own instead.
constexpr UINT kStatic = 0xFFFF;
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// The user can pick from the list but not type into it, so a selection is one of the entries or
// none.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The buttons start 53 units apart, from 7 to 378. The last is 47 wide instead of 50, so that it
// ends at 425 like the two areas above. The doubled ampersand shows as a single one, where one
// alone would underline the next letter. Three buttons start disabled.
const res::DialogItemDef kViewItems[] = {
    res::LText("", S::IDC_ITEMS, 7, 7, 418, 96),
    res::LText("", S::IDC_VALUES, 7, 108, 418, 152),
    res::LText("View gain(s) as: ", kStatic, 7, 274, 58, 8),
    res::ComboBox(S::IDC_VIEW, 66, 272, 90, 60, kList),
    res::PushButton("Averraging...", S::IDC_AVERAGE, 7, 290, 50, 14),
    res::PushButton("Graph...", S::IDC_GRAPH, 60, 290, 50, 14),
    res::PushButton("As text...", S::IDC_AS_TEXT, 113, 290, 50, 14, WS_DISABLED),
    res::PushButton("F. rate to...", S::IDC_FRATE, 166, 290, 50, 14),
    res::PushButton("Reset", S::IDC_RESET, 219, 290, 50, 14, WS_DISABLED),
    res::PushButton("Save as...", S::IDC_SAVE_AS, 272, 290, 50, 14),
    res::PushButton("Save && Exit", S::IDC_SAVE_EXIT, 325, 290, 50, 14, WS_DISABLED),
    res::PushButton("Cancel", IDCANCEL, 378, 290, 47, 14),
};

// The table and the Cancel button both end at 243, which leaves a margin of 7 in a width of 250.
const res::DialogItemDef kMeanItems[] = {
    res::LText("", AGainMeanInfoDlg::IDC_TABLE, 7, 7, 236, 110),
    res::LText("Averrage as: ", kStatic, 7, 124, 46, 8),
    res::ComboBox(AGainMeanInfoDlg::IDC_KIND, 54, 122, 90, 60, kList),
    res::DefPushButton("OK", IDOK, 150, 121, 45, 14),
    res::PushButton("Cancel", IDCANCEL, 198, 121, 45, 14),
};

// The graph, the page list and the print button use the ids of AResizeMultiAxisDlg, so they must
// keep those to be found under them; the selection lists use those of AGainGraphDlg. Each list in
// the top row starts one unit after its label, as 7 + 42 = 49 and then 50. Print is the default
// button, so Enter starts it.
const res::DialogItemDef kGraphItems[] = {
    res::LText("Souurce ID: ", kStatic, 7, 9, 42, 8),
    res::ComboBox(G::IDC_SOURCE, 50, 7, 45, 100, kList),
    res::LText("Freq. ID: ", kStatic, 102, 9, 33, 8),
    res::ComboBox(G::IDC_FREQ_ID, 136, 7, 45, 100, kList),
    res::LText("IF #: ", kStatic, 188, 9, 20, 8),
    res::ComboBox(G::IDC_IF, 209, 7, 45, 100, kList),
    res::LText("Stokes #: ", kStatic, 261, 9, 34, 8),
    res::ComboBox(G::IDC_STOKES, 296, 7, 45, 100, kList),
    res::LText("", AResizeMultiAxisDlg::IDC_GRAPH, 7, 24, 377, 227),
    res::LText("Gain type: ", G::IDC_GAIN_LABEL, 7, 258, 37, 8),
    res::ComboBox(G::IDC_GAIN, 45, 256, 55, 100, kList),
    res::LText("View as: ", G::IDC_VIEW_LABEL, 106, 258, 31, 8),
    res::ComboBox(G::IDC_VIEW, 138, 256, 62, 100, kList),
    res::ComboBox(AResizeMultiAxisDlg::IDC_PAGE, 206, 256, 60, 129, kList),
    res::DefPushButton("Print...", AResizeMultiAxisDlg::IDC_PRINT, 280, 255, 50, 14),
    res::PushButton("Cancel", IDCANCEL, 334, 255, 50, 14),
};

// The reference is a single choice from a list, while the destinations are typed as text. The line
// break in the label splits it in two, for which its height of 18 leaves room.
const res::DialogItemDef kFRateItems[] = {
    res::LText("Select ref. IF:", kStatic, 7, 7, 60, 8),
    res::ComboBox(AGanViewFRateDlg::IDC_REF_IF, 7, 17, 60, 100, kList),
    res::LText("Enter destination(s) IF(s)\n etc 2,3,5", kStatic, 7, 35, 110, 18),
    res::EditText(AGanViewFRateDlg::IDC_DEST, 7, 55, 110, 13),
    res::DefPushButton("OK", IDOK, 125, 7, 50, 14),
    res::PushButton("Cancel", IDCANCEL, 125, 24, 50, 14),
};

// The graph dialog alone has a sizing border. It and the last dialog carry no title text in the
// template.
const res::DialogDef kDialogs[] = {
    {SolpeekDlg::IDD, "Gains", 0, 0, 432, 311, kDialogStyle, kViewItems},
    {AGainMeanInfoDlg::IDD, "Enter mean intervals", 0, 0, 250, 142, kDialogStyle, kMeanItems},
    {AGainGraphDlg::IDD, "", 0, 0, 391, 276, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, kGraphItems},
    {AGanViewFRateDlg::IDD, "", 0, 0, 182, 76, kDialogStyle, kFRateItems},
};

}  // namespace

// The set has no string table; the member left out keeps its default.
PLAT_RESOURCES(plotkit_gains, plat::res::ModuleKind::Library, {.dialogs = kDialogs})
