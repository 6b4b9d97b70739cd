// Resources of skymap's make command: the page of baselines, channels and Stokes combination, and its texts.
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "make/AIMakeMapDlg.h"

namespace {

namespace r = plat::res;
constexpr UINT kStatic = (UINT)-1;
// The property sheet takes the tab's text from the template's caption.
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | WS_DISABLED;

using P = AIMMPage3;
// The two empty texts are placeholders: AIMMPage3 takes their rectangles, destroys them and
// creates the baseline and channel windows there, so moving them here moves those windows. The
// combo box height of 80 includes its dropped list.
const r::DialogItemDef kPage3Items[] = {
    r::LText("Baselines", kStatic, 7, 3, 120, 8),
    r::LText("", P::IDC_BASELINES, 7, 13, 128, 162),
    r::LText("Frequencies", kStatic, 143, 3, 120, 8),
    r::LText("", P::IDC_FREQS, 143, 13, 130, 138),
    r::LText("Stokes: ", kStatic, 143, 160, 30, 8),
    r::ComboBox(P::IDC_STOKES, 175, 158, 98, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
};

const r::DialogDef kDialogs[] = {
    {IDD_MM_PAGE3, "Observation parameters", 0, 0, 280, 180, kPageStyle, kPage3Items},
};

const r::StringDef kStrings[] = {
    {IDS_NO_MARK_FREQUENCIES, "No mark frequencies"},
    {IDS_GENERATE_MAPS_IN, "Generate map files in: "},
};

}  // namespace

PLAT_RESOURCES(skymap_make, plat::res::ModuleKind::Library, {.strings = kStrings, .dialogs = kDialogs})
