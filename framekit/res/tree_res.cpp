// Resources of the work tree and the tree work frame: the folder tool bar with its picture and prompts, the
// tree's node, open-node and leaf images, its check-box images, and "Edit folders list".
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "tree/ATWFolderListEditDlg.h"
#include "tree/ATreeWorkFrame.h"

namespace {

using namespace plat::res;

// Three 18 x 17 buttons: the folder box's place, browse for a folder, edit the list.
const char* const kToolBarPicture[] = {
    "......................................................",
    "......................................kkkkkkkkkkkk....",
    "....................kkkkk.............kwwwwwwwwwwk....",
    ".ggggggggggggggggg.kYYYYYk............kwbbbbbbbwwk....",
    ".gwwwwwwwwwwwgfffg.kYyyyyYkkkkkkk.....kwwwwwwwwwwk....",
    ".gwkkkkkkkwwwgfffg.kyyyyyyyyyyyyyk....kwbbbbbbwwwk.rr.",
    ".gwwwwwwwwwwwgfkfg.kyYYYYYYYYYYYyk....kwwwwwwwwwwkrrrr",
    ".gwwwwwwwwwwwgkkkg.kyyyyyyyyyyyyyk....kwbbbbbbbwwrrrr.",
    ".gwwwwwwwwwwwgfffg.kyyyyyyyykkkyyk....kwwwwwwwwwrrrr..",
    ".ggggggggggggggggg.kyyyyyyykwwwkyk....kwbbbbbwwrrrrk..",
    "...................kyyyyyyykwwwkyk....kwwwwwwwoorrwk..",
    "...................kyyyyyyykwwwkyk....kwbbbbbwooowwk..",
    "....................kkkkkkkkkkkkk.....kwwwwwwkkwwwwk..",
    "..............................kkk.....kwwwwwwwwwwwwk..",
    "...............................kkk....kkkkkkkkkkkkkk..",
    "................................kk....................",
    "......................................................",
};

// Three 16 x 16 images on blue, the colour the tree takes as transparent: a node, an open node and a leaf.
const char* const kTreeImages[] = {
    "................................................",
    "..................................kkkkkkkkk.....",
    "..kkkkk...........kkkkk...........kwwwwwwwkk....",
    ".kYYYYYk.........kYYYYYk..........kwwwwwwwkwk...",
    ".kYyyyyYkkkkkkk..kYyyyyYkkkkkk....kwbbbbwwkkkk..",
    ".kyyyyyyyyyyyyyk.kyyyyyyyyyyyyk...kwbccbbwwwwk..",
    ".kyYYYYYYYYYYYyk.kyykkkkkkkkkkkk..kbccrccbwwwk..",
    ".kyyyyyyyyyyyyyk.kykYYYYYYYYYYYk..kbcrRrcbwwwk..",
    ".kyyyyyyyyyyyyyk.kykYyyyyyyyyyk...kbccrccbwwwk..",
    ".kyyyyyyyyyyyyyk.kkYyyyyyyyyyyk...kwbccbbwwwwk..",
    ".kyyyyyyyyyyyyyk.kkYyyyyyyyyyk....kwbbbbwwwwwk..",
    ".kyyyyyyyyyyyyyk.kYyyyyyyyyyyk....kwwwwwwwwwwk..",
    ".kyyyyyyyyyyyyyk.kYyyyyyyyyyk.....kwwwwwwwwwwk..",
    "..kkkkkkkkkkkkk...kkkkkkkkkk......kwwwwwwwwwwk..",
    "..................................kkkkkkkkkkkk..",
    "................................................",
};

// The check-box states on blue: none, clear and checked.
const char* const kCheckImages[] = {
    "................................................",
    "................................................",
    ".................gggggggggggg....gggggggggggg...",
    ".................gwwwwwwwwwwg....gwwwwwwwwwwg...",
    ".................gwwwwwwwwwwg....gwwwwwwwwwwg...",
    ".................gwwwwwwwwwwg....gwwwwwwwwwkg...",
    ".................gwwwwwwwwwwg....gwwwwwwwwkkg...",
    ".................gwwwwwwwwwwg....gwwkwwwwkkwg...",
    ".................gwwwwwwwwwwg....gwwkkwwkkwwg...",
    ".................gwwwwwwwwwwg....gwwwkkkkwwwg...",
    ".................gwwwwwwwwwwg....gwwwwkkwwwwg...",
    ".................gwwwwwwwwwwg....gwwwwwwwwwwg...",
    ".................gwwwwwwwwwwg....gwwwwwwwwwwg...",
    ".................gggggggggggg....gggggggggggg...",
    "................................................",
    "................................................",
};
// Each character of a picture row stands for one pixel and is looked up in the legend named beside
// that picture in kBitmaps. This legend has no '.' entry, while kTreeLegend has one. A letter is
// not tied to one colour across the legends: 'r' is RGB(200, 40, 30) here and RGB(240, 150, 40) in
// kTreeLegend, so moving a picture to the other legend changes its look.
const PixelLegend kBarLegend[] = {{'k', RGB(0, 0, 0)},        {'w', RGB(255, 255, 255)}, {'g', RGB(128, 128, 128)},
                                  {'f', RGB(212, 208, 200)},  {'Y', RGB(255, 232, 140)}, {'y', RGB(240, 190, 40)},
                                  {'b', RGB(60, 90, 200)},    {'r', RGB(200, 40, 30)},   {'o', RGB(250, 200, 150)}};
// Shared by the node images and the check boxes, so a change to '.', 'k' or 'w' recolours both.
// Only the check boxes draw with 'g'; the yellows, 'b', 'c', 'r' and 'R' occur only in the node
// images. The '.' blue has to stay equal to the colour the tree treats as transparent, or a blue
// square shows behind each image.
const PixelLegend kTreeLegend[] = {{'.', RGB(0, 0, 255)},     {'k', RGB(0, 0, 0)},       {'w', RGB(255, 255, 255)},
                                   {'g', RGB(128, 128, 128)}, {'Y', RGB(255, 232, 140)}, {'y', RGB(240, 190, 40)},
                                   {'b', RGB(70, 110, 220)},  {'c', RGB(80, 200, 220)},  {'r', RGB(240, 150, 40)},
                                   {'R', RGB(220, 30, 30)}};

// The tool bar's picture carries the same id as the tool bar in kToolBars, because a tool bar and
// its bitmap are loaded by one id. The two image strips have bare numbers for ids, so a change
// here has to be made wherever they are loaded as well.
const ImageDef kBitmaps[] = {
    {ATreeWorkFrame::IDR_TREE_WORK, kToolBarPicture, kBarLegend, {}, {0, 0}, -1},
    {12100, kTreeImages, kTreeLegend, {}, {0, 0}, -1},
    {12101, kCheckImages, kTreeLegend, {}, {0, 0}, -1},
};

// The ids follow the picture's cells from left to right: columns 0 to 17 belong to the first id,
// 18 to 35 to browse and 36 to 53 to edit. Reordering the ids without the picture puts the wrong
// image on a command. The first button reuses the resource's own id as its command id, and it is
// the one whose place the folder box takes.
const UINT kFolderBar[] = {ATreeWorkFrame::IDR_TREE_WORK, ATreeWorkFrame::ID_BROWSE_FOLDER,
                           ATreeWorkFrame::ID_EDIT_FOLDERS};
// The cell size has to agree with the picture: 3 buttons of 18 pixels make its 54 columns, and 17
// is its number of rows.
const ToolBarDef kToolBars[] = {{ATreeWorkFrame::IDR_TREE_WORK, 18, 17, kFolderBar}};

// The part before the line break is the longer prompt for the status bar, the part after it the
// short tool tip. The strings are found by command id. The folder box's place has no entry here.
const StringDef kStrings[] = {
    {ATreeWorkFrame::ID_BROWSE_FOLDER, "Select work folder\nBrowse folder"},
    {ATreeWorkFrame::ID_EDIT_FOLDERS, "Edit work folders list\nEdit folders list"},
};

using D = ATWFolderListEditDlg;
// Positions are in dialog units with a margin of 7: the buttons end at 225 + 50 = 275 in a dialog
// 282 wide, and both the list and Cancel end at 143 in one 150 high. LBS_NOINTEGRALHEIGHT keeps
// the list at its full 136 instead of shrinking it to whole rows. Delete and "Kill dead" start
// disabled, so the dialog's code has to enable them before they can be used.
const DialogItemDef kFolderListItems[] = {
    ListBox(D::IDC_FOLDERS, 7, 7, 212, 136, LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP),
    PushButton("Add...", D::IDC_ADD, 225, 7, 50, 14),
    PushButton("Delete", D::IDC_DELETE, 225, 25, 50, 14, WS_DISABLED),
    PushButton("Kill dead", D::IDC_KILL_DEAD, 225, 43, 50, 14, WS_DISABLED),
    DefPushButton("OK", IDOK, 225, 111, 50, 14),
    PushButton("Cancel", IDCANCEL, 225, 129, 50, 14),
};
// The template's id and its controls' ids come from the dialog class itself, so the two cannot
// drift apart when an id is renumbered.
const DialogDef kDialogs[] = {
    {D::IDD, "Edit folders list", 0, 0, 282, 150, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kFolderListItems},
};

}  // namespace

// The initialisers have to stay in the order in which the members are declared, as C++ demands of
// designated initialisers. A member that is left out keeps its default. The tables sit in an
// unnamed namespace, so other resource sources can reuse names such as kStrings and kBitmaps.
PLAT_RESOURCES(framekit_tree, ModuleKind::Library,
               {.strings = kStrings, .bitmaps = kBitmaps, .dialogs = kDialogs, .toolbars = kToolBars})
