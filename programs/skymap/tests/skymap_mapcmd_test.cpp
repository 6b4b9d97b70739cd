// The main frame's map commands on project maps of a work folder: the levels box, the part menus of complex
// grids, titles, the colour and level types with the bar's drop-down menus, and when CLEAN and MME are offered.
#include <cmath>
#include <filesystem>

#include <maps/AMapGraph.h>
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>

#include <print/AMDIPrintOut.h>
#include <print/APrnAddDlg.h>

#include "maps/AIColLev.h"
#include "maps/AIFnDlgs.h"
#include "maps/AIntersect.h"
#include "maps/AIMapWnd.h"
#include "maps_test_util.h"
#include "skymap_test_util.h"

namespace skymap_mapcmd_test {

using namespace skymaptest;

namespace {

// Drives the main frame with the messages a user's actions would send, then reads back child
// windows, titles, recorded menus, message boxes and update states. Tests that open maps write
// small files into a temporary work folder, let Open start the frame there, pick a tree node with
// SelectKind and send a command that acts on that selection. Answers to menus, boxes and modal
// dialogs must be queued before the message that raises them, because SendMessage returns only
// when the handler is done. Pump then handles what is still pending before results are read.
TMinMax square(double half) {
  TMinMax r;
  r.x = TMnMx(-half, half);
  r.y = TMnMx(-half, half);
  r.z = TMnMx(0, 1);
  return r;
}

// A round hill with its peak of 1 at row 10, column 10, the middle of a 21 by 21 map. Three cells
// off along one axis it is exp(-9/20), about 0.64, so the values stay inside the z range 0 to 1
// that square gives.
double bump(int r, int c) { return std::exp(-((r - 10) * (r - 10) + (c - 10) * (c - 10)) / 20.0); }

// Records what an update handler asks.
struct RecordingCmdUI : CCmdUI {
  // Stays -1 until a handler calls Enable, so a command without an answer can be told from one
  // that was disabled (0).
  int enabled = -1;
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};

// Fixture with its own work folder and helpers that write maps, select them in the tree and read
// the frame's newest child window. The helpers pump messages after a selection or a notification,
// so a test can go on with settled state.
class MapCmdTest : public SkymapTest {
protected:
  void SetUp() override {
    SkymapTest::SetUp();
    // The closing slash is needed: file names are appended to this string as they are, giving for
    // example "work/03_03_bm.amap".
    folder = TempPath("work/");
    std::filesystem::create_directories(folder.GetString());
  }
  // The name decides how the workspace files the map: "03_04_dm.amap" is later found as project 3,
  // kind 4. The write is checked with EXPECT because an ASSERT cannot be used in a function that
  // returns a value.
  CString Write(const char* name) {
    CString p = folder + name;
    EXPECT_TRUE(mapstest::writeMap(p.str(), 21, 21, bump, square(10)));
    return p;
  }
  // The cell at row r, column c holds r + ci, so row 3, column 2 has real part 3 and imaginary
  // part 2 and the parts differ from one another.
  CString WriteComplex(const char* name) {
    CString p = folder + name;
    EXPECT_TRUE(mapstest::writeCMap(p.str(), 21, 11, [](int r, int c) { return std::complex<float>(r, c); },
                                    square(10)));
    return p;
  }
  // Call this after the maps are written; the tests rely on the folder's files being in the tree
  // as soon as it returns.
  CMainFrame* Open() {
    CMainFrame* f = Start();
    f->SelectWorkFolder(folder);
    Pump();
    return f;
  }
  // Selects the project's file of the kind in the tree.
  void SelectKind(CMainFrame* f, int number, int kind) {
    AIWorkArray& w = f->Workspace();
    // Turns the project number into its position in the workspace array, which is what
    // SelectionCode takes. A negative position means that there is no such project. The ASSERT and
    // FAIL here leave just this helper: the calling test records the failure and carries on.
    const int m = w.FindNumber(number);
    ASSERT_GE(m, 0);
    for (int k = 0; k < w(m).FileCount(); ++k)
      if (w(m).File(k).kind == kind) {
        ASSERT_TRUE(f->Tree().SelectCode(SelectionCode(m, k)));
        Pump();
        return;
      }
    FAIL() << "no file of kind " << kind;
  }
  int ChildCount(CMainFrame* f) { return f->GetChildList().count(); }
  // Returns the window inside the last frame of the list, or null when no child is open. The tests
  // count on a new child being added at the end, and a dynamic_cast of the null simply gives null
  // again.
  ABWindow* LastChild(CMainFrame* f) {
    AChildWndList& l = f->GetChildList();
    return l.count() ? l(l.count() - 1)->GetChild() : nullptr;
  }
  // Reads the caption of the child frame, not of the map window within it. With no child the empty
  // string makes a title check fail without touching the list.
  std::string LastTitle(CMainFrame* f) {
    AChildWndList& l = f->GetChildList();
    return l.count() ? TitleOf(l(l.count() - 1)) : std::string();
  }
  // Sends the update request along the normal command route with a recorder in place of a menu
  // item or button. The result is 1 for enabled, 0 for disabled and -1 when no handler called
  // Enable.
  int UpdateState(CMainFrame* f, UINT id) {
    RecordingCmdUI ui;
    ui.m_nID = id;
    f->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.enabled;
  }
  // Imitates a click on the arrow of a bar button by sending the notification the toolbar control
  // would send to its parent. For TBN_DROPDOWN iItem holds the command id of the button, not its
  // position on the bar.
  void DropDown(CMainFrame* f, UINT button) {
    NMTOOLBAR nm{};
    nm.hdr.hwndFrom = f->MapBar().m_hWnd;
    nm.hdr.idFrom = ID_MAP_BAR;
    nm.hdr.code = TBN_DROPDOWN;
    nm.iItem = (int)button;
    f->SendMessage(WM_NOTIFY, ID_MAP_BAR, (LPARAM)&nm);
    Pump();
  }
  // Keeps the order of the menu, so comparing the result with a list checks the sequence of the
  // entries as well as their ids.
  static std::vector<UINT> Ids(const MenuShown& m) {
    std::vector<UINT> ids;
    for (const auto& i : m.items) ids.push_back(i.id);
    return ids;
  }

  CString folder;
};

// Goes through the texts twice: first quietly, where a bad text just yields -1, then with
// reporting, where it also raises a message box. Text that is no integer, such as "12a" or "1.5",
// gets the short message; an empty box or a number outside the range gets the one naming 1 and 32.
TEST_F(MapCmdTest, TheLevelsBoxTakesAWholeNumberFromOneTo32) {
  CMainFrame* f = Start();
  struct Case {
    const char* text;
    int count;
    // Null marks a valid text, which the reporting pass skips.
    const char* message;
  } cases[] = {{"", -1, "Please enter an integer between 1 and 32"},
               {"12a", -1, "Please enter an integer"},
               {"0", -1, "Please enter an integer between 1 and 32"},
               {"33", -1, "Please enter an integer between 1 and 32"},
               {"-4", -1, "Please enter an integer between 1 and 32"},
               {"1.5", -1, "Please enter an integer"},
               {"32", 32, nullptr},
               {" 7 ", 7, nullptr},
               {"1", 1, nullptr}};
  for (const Case& c : cases) {
    f->LevelsEdit().SetWindowText(c.text);
    EXPECT_EQ(f->GetContourCount(FALSE), c.count) << c.text;
    EXPECT_TRUE(Boxes().empty()) << "without report nothing is shown";
  }
  for (const Case& c : cases) {
    if (!c.message) continue;
    f->LevelsEdit().SetWindowText(c.text);
    ExpectBox(IDOK, c.message);
    EXPECT_EQ(f->GetContourCount(TRUE), -1) << c.text;
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(CString(Boxes().back().text).str(), c.message) << c.text;
    int a = 0, b = 0;
    // Both ends start at 0, which is also the right answer for the empty text; for "12a" the
    // selection must run from 0 to 3, ready to be typed over.
    f->LevelsEdit().GetSel(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, (int)strlen(c.text)) << "the box text is selected";
  }
}

TEST_F(MapCmdTest, ABeamMapOpensAsAColourMapTitledByItsProjectAndKind) {
  Write("03_03_bm.amap");
  Write("03_04_dm.amap");
  CMainFrame* f = Open();
  // The first number is the project and the second the kind, so this picks "03_03_bm.amap", and 3,
  // 4 further down picks "03_04_dm.amap".
  SelectKind(f, 3, 3);
  EXPECT_TRUE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_COLOR_MAP));
  f->SendMessage(WM_COMMAND, ID_COLOR_MAP);
  Pump();
  EXPECT_TRUE(Menus().empty()) << "no part menu for a real map";
  ASSERT_EQ(ChildCount(f), 1);
  auto* w = dynamic_cast<AIColorMapWnd*>(LastChild(f));
  ASSERT_NE(w, nullptr);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the title begins with this text. What follows the dash is left open.
  EXPECT_EQ(LastTitle(f).rfind("[3] Beam map - ", 0), 0u) << LastTitle(f);
  EXPECT_NE(LastTitle(f).find("(Color)"), std::string::npos) << LastTitle(f);

  // grey scale from now on; the open window stays in colour
  f->SendMessage(WM_COMMAND, ID_COLOR_TYPE_GREY);
  // In the frame 0 stands for grey and 1 for colour.
  EXPECT_EQ(f->ColorType(), 0);
  SelectKind(f, 3, 4);
  f->SendMessage(WM_COMMAND, ID_COLOR_MAP);
  Pump();
  ASSERT_EQ(ChildCount(f), 2);
  EXPECT_EQ(LastTitle(f).rfind("[3] Dirty map - ", 0), 0u) << LastTitle(f);
  EXPECT_NE(LastTitle(f).find("(Grey scale)"), std::string::npos) << LastTitle(f);
  auto* grey = dynamic_cast<AIColorMapWnd*>(LastChild(f));
  ASSERT_NE(grey, nullptr);
  // The graph counts the other way round from the frame: 1 is grey here and 0 is colour. The
  // second check shows that the window opened earlier did not follow the new type.
  EXPECT_EQ(dynamic_cast<AMapGraph*>(grey->GetAxis()->child(0))->GetColorType(), 1);
  EXPECT_EQ(dynamic_cast<AMapGraph*>(w->GetAxis()->child(0))->GetColorType(), 0);

  // contours with the levels box's count; a bad count opens nothing
  f->LevelsEdit().SetWindowText("12a");
  ExpectBox(IDOK, "Please enter an integer");
  f->SendMessage(WM_COMMAND, ID_CONTOUR_MAP);
  Pump();
  EXPECT_EQ(ChildCount(f), 2);
  f->LevelsEdit().SetWindowText("6");
  // The tree selection has not moved since the grey map, so the contours are drawn from the dirty
  // map too, as the title check confirms.
  f->SendMessage(WM_COMMAND, ID_CONTOUR_MAP);
  Pump();
  ASSERT_EQ(ChildCount(f), 3);
  EXPECT_NE(dynamic_cast<AILevelMapWnd*>(LastChild(f)), nullptr);
  EXPECT_EQ(LastTitle(f).rfind("[3] Dirty map - ", 0), 0u) << LastTitle(f);
}

TEST_F(MapCmdTest, AComplexGridOffersItsPartsBelowTheButton) {
  WriteComplex("04_01_grdbm.amap");
  WriteComplex("04_02_grd.amap");
  CMainFrame* f = Open();
  // The part entries have consecutive ids, and the offset from the first one is the part number:
  // choosing ID_COLOR_PART_FIRST + 1 must open a window whose part is 1.
  const std::vector<UINT> colourParts{ID_COLOR_PART_FIRST, ID_COLOR_PART_FIRST + 1, ID_COLOR_PART_FIRST + 2,
                                      ID_COLOR_PART_FIRST + 3};
  for (int kind : {1, 2}) {
    SelectKind(f, 4, kind);
    ChooseInNextMenu(ID_COLOR_PART_FIRST + 1);
    f->SendMessage(WM_COMMAND, ID_COLOR_MAP);
    Pump();
    ASSERT_FALSE(Menus().empty()) << kind;
    EXPECT_EQ(Ids(Menus().back()), colourParts);
    // The button's rectangle comes in the bar's own coordinates while a popup menu is placed in
    // screen coordinates, hence the conversion. The menu starts at the button's left edge, one
    // pixel below its bottom: a bottom of 130 gives y = 131.
    CRect b;
    f->MapBar().GetItemRect(0, &b);
    f->MapBar().ClientToScreen(&b);
    EXPECT_EQ(Menus().back().call.point.x, b.left);
    EXPECT_EQ(Menus().back().call.point.y, b.bottom + 1);
    EXPECT_TRUE(Menus().back().call.flags & TPM_RIGHTBUTTON);
    auto* w = dynamic_cast<AICColorMapWnd*>(LastChild(f));
    ASSERT_NE(w, nullptr) << kind;
    EXPECT_EQ(w->part, 1);
  }
  EXPECT_EQ(ChildCount(f), 2);

  // contours: the part menu for the grid map only
  SelectKind(f, 4, 1);
  ChooseInNextMenu(ID_CONTOUR_PART_FIRST + 3);
  f->SendMessage(WM_COMMAND, ID_CONTOUR_MAP);
  Pump();
  EXPECT_EQ(Ids(Menus().back()), (std::vector<UINT>{ID_CONTOUR_PART_FIRST, ID_CONTOUR_PART_FIRST + 1,
                                                    ID_CONTOUR_PART_FIRST + 2, ID_CONTOUR_PART_FIRST + 3}));
  auto* l = dynamic_cast<AICLevelMapWnd*>(LastChild(f));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->part, 3);
  EXPECT_EQ(LastTitle(f).rfind("[4] Grid map - ", 0), 0u) << LastTitle(f);
  // Menus keeps what was shown before, so an unchanged count is the proof that the next command
  // raised no menu.
  const size_t menus = Menus().size();
  SelectKind(f, 4, 2);
  f->SendMessage(WM_COMMAND, ID_CONTOUR_MAP);
  Pump();
  EXPECT_EQ(Menus().size(), menus) << "the grid beam opens directly";
  EXPECT_NE(dynamic_cast<AILevelMapWnd*>(LastChild(f)), nullptr);
}

// The rows run in order on one frame, so a row starts from the types the previous one left. The
// last two numbers of a row are the types expected after its choice.
TEST_F(MapCmdTest, TheDropDownMenusMarkAndSetTheTypes) {
  CMainFrame* f = Start();
  struct Case {
    UINT button, choose;
    int colorType, levelType;
  } cases[] = {{ID_COLOR_MAP, ID_COLOR_TYPE_GREY, 0, 0},
               {ID_COLOR_MAP, ID_COLOR_TYPE_COLOR, 1, 0},
               {ID_CONTOUR_MAP, ID_LEVEL_TYPE_COLOUR, 1, 1},
               {ID_CONTOUR_MAP, ID_LEVEL_TYPE_STANDARD, 1, 0}};
  for (const Case& c : cases) {
    // Worked out before the menu opens, because the choice changes the type. The colour menu lists
    // colour first, so type 1 marks entry 0 and type 0 marks entry 1; in the level menu the entry
    // equals the type.
    const int markedBefore = c.button == ID_COLOR_MAP ? (f->ColorType() == 1 ? 0 : 1) : (f->LevelType() != 0 ? 1 : 0);
    ChooseInNextMenu(c.choose);
    DropDown(f, c.button);
    ASSERT_FALSE(Menus().empty());
    const MenuShown& m = Menus().back();
    ASSERT_EQ(m.items.size(), 2u);
    // Compares two truth values, so the expected entry must be checked and the other one must not.
    for (int i = 0; i < 2; ++i) EXPECT_EQ((m.items[(size_t)i].state & MF_CHECKED) != 0, i == markedBefore) << c.choose;
    EXPECT_FALSE(m.call.flags & TPM_RIGHTBUTTON) << "left-button tracking";
    EXPECT_EQ(m.call.owner, AfxGetMainWnd()->m_hWnd);
    EXPECT_EQ(f->ColorType(), c.colorType) << c.choose;
    EXPECT_EQ(f->LevelType(), c.levelType) << c.choose;
  }
  // the buttons show the types
  UINT id = 0, style = 0;
  int image = -1;
  f->SendMessage(WM_COMMAND, ID_COLOR_TYPE_GREY);
  // GetButtonInfo takes the position on the bar, not the command id. Position 0 shows the colour
  // type and position 3 the level type, through their image numbers.
  f->MapBar().GetButtonInfo(0, id, style, image);
  EXPECT_EQ(image, 8);
  f->SendMessage(WM_COMMAND, ID_LEVEL_TYPE_COLOUR);
  f->MapBar().GetButtonInfo(3, id, style, image);
  EXPECT_EQ(image, 9);
}

// Project 3 has both maps, project 5 lacks the dirty one, and the .exm file lands in the external
// group. Selecting one after the other shows which selections offer the commands.
TEST_F(MapCmdTest, CleanAndMmeNeedTheBeamAndDirtyMapsOfTheSelectedProject) {
  Write("03_03_bm.amap");
  const CString dirty = Write("03_04_dm.amap");
  Write("05_03_bm.amap");
  Write("x^other.exm");
  CMainFrame* f = Open();
  for (UINT id : {ID_CLEAN, ID_MS_CLEAN, ID_MME}) EXPECT_EQ(UpdateState(f, id), 1) << "project 3 is selected first";
  SelectKind(f, 3, 3);
  EXPECT_EQ(UpdateState(f, ID_CLEAN), 1) << "a map of the project";
  SelectKind(f, 5, 3);
  for (UINT id : {ID_CLEAN, ID_MS_CLEAN, ID_MME}) EXPECT_EQ(UpdateState(f, id), 0) << "no dirty map";
  const int group = f->Workspace().FindNumber(kExternalGroupNumber);
  ASSERT_GE(group, 0);
  // A code without a file index selects the node of the group itself.
  f->Tree().SelectCode(SelectionCode(group));
  EXPECT_EQ(UpdateState(f, ID_CLEAN), 0);
  SelectKind(f, 3, 4);
  // The file goes while its node is still selected and no rescan is asked for, so the state can
  // change only if the handler checks the disk again.
  std::filesystem::remove(dirty.GetString());
  EXPECT_EQ(UpdateState(f, ID_CLEAN), 0) << "looked up on the disk";
  // the frequency selector shares MME's number and stays usable
  AfxGetApp()->OnIdle(0);
  Pump();
  // The dirty map is gone by now, so a disable meant for the command would show up in the combo
  // box if idle updating passed it on.
  EXPECT_TRUE(f->FreqSelCombo().IsWindowEnabled());
}

TEST_F(MapCmdTest, ColourWithContourOpensWhatTheDialogChose) {
  const CString bm = Write("03_03_bm.amap");
  const CString dm = Write("03_04_dm.amap");
  CMainFrame* f = Open();
  SelectKind(f, 3, 4);
  // The callback runs inside the SendMessage below, while the modal dialog is open; that is why it
  // may capture the test's local variables by reference.
  OnNextDialog(AIColLevDlg::IDD, [&](HWND d) {
    // FromHandlePermanent finds the dialog object itself. FromHandle might return a temporary
    // wrapper, on which the cast would fail.
    auto* dlg = dynamic_cast<AIColLevDlg*>(CWnd::FromHandlePermanent(d));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->par->items[0].file, dm);
    EXPECT_EQ(dlg->par->items[1].file, dm);
    // the second row becomes the colour map of the beam, the first the contours
    dlg->table.setCellStr(2, AIColLevTbl::colFile, bm);
    // Table rows count from 1 below the header while par->items counts from 0, so row 2 edits
    // items[1]. ApplyCommand works on the selected cell, so the selection has to be set first.
    ASelectRect s{2, AIColLevTbl::colGraphType, 2, AIColLevTbl::colGraphType};
    dlg->table.SetSelectRect(s);
    EXPECT_EQ(dlg->table.ApplyCommand(ID_AI_ITEM_COLOR), 1);
    // There is one colour map and one contour map, so making row 2 the colour map turns row 1 into
    // contours (graphType 1).
    EXPECT_EQ(dlg->par->items[0].graphType, 1);
    EXPECT_EQ(dlg->table.cellAsStr(1, AIColLevTbl::colGraphType, nullptr), "Contour");
    EXPECT_EQ(dlg->table.ApplyCommand(ID_AI_ITEM_GREY_MAP), 1);
    EXPECT_EQ(dlg->table.cellAsStr(2, AIColLevTbl::colColor, nullptr), "Grey scale map");
    s = ASelectRect{1, AIColLevTbl::colColor, 1, AIColLevTbl::colColor};
    dlg->table.SetSelectRect(s);
    EXPECT_EQ(dlg->table.ApplyCommand(ID_AI_WORK_COLOR_FIRST + 4), 1);
    EXPECT_EQ(dlg->table.cellAsStr(1, AIColLevTbl::colColor, nullptr), "4:");
    Select(GetDlgItem(d, AIColLevDlg::IDC_COORD_MODE), 1);
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  f->SendMessage(WM_COMMAND, ID_COLOR_CONTOUR_MAP);
  Pump();
  ASSERT_EQ(ChildCount(f), 1);
  EXPECT_NE(dynamic_cast<AIColorLevelMapWnd*>(LastChild(f)), nullptr);
  // The files are named in row order, the contour map first, whatever is drawn from them.
  EXPECT_EQ(LastTitle(f), "Color&Contour maps (03_04_dm.amap, 03_03_bm.amap)");
  const AIColLevParam& kept = f->ColLevParam();
  EXPECT_EQ(kept.coordMode, AIColLevParam::cmUnited);
  EXPECT_EQ(kept.items[1].grey, 1);
  EXPECT_EQ(kept.items[0].contourColor, 4);

  // Cancel keeps the frame's choice
  OnNextDialog(AIColLevDlg::IDD, [&](HWND d) { ::SendMessage(d, WM_COMMAND, IDCANCEL, 0); });
  f->SendMessage(WM_COMMAND, ID_COLOR_CONTOUR_MAP);
  Pump();
  EXPECT_EQ(ChildCount(f), 1);
  EXPECT_EQ(f->ColLevParam().items[1].file, bm);
}

}  // namespace

namespace {

// Reads a list box through its window handle alone, so it serves any dialog without a control
// object. An empty list gives an empty vector.
std::vector<std::string> listLines(HWND list) {
  std::vector<std::string> lines;
  const int n = (int)::SendMessage(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char buf[256] = {0};
    ::SendMessage(list, LB_GETTEXT, i, (LPARAM)buf);
    lines.push_back(buf);
  }
  return lines;
}

TEST_F(MapCmdTest, TheTransferFunctionDialogsEditCopiesThatOkKeeps) {
  CMainFrame* f = Start();
  // colour function: Cancel drops the edit, OK keeps it
  APoint<double> two[] = {APoint<double>(0, 0.25), APoint<double>(1, 0.75)};
  // Cancel has to come first. After OK the function already has two points, and a kept edit could
  // then no longer be told from a dropped one.
  for (UINT answer : {IDCANCEL, IDOK}) {
    const int before = f->ColorOP().GetFuncPts();
    OnNextDialog(AIColorFnDlg::IDD, [&](HWND d) {
      auto* dlg = dynamic_cast<AIColorFnDlg*>(CWnd::FromHandlePermanent(d));
      ASSERT_NE(dlg, nullptr);
      EXPECT_NE(dlg->line.op, &f->ColorOP()) << "a copy";
      dlg->line.op->SetFunc(two, 2);
      ::SendMessage(d, WM_COMMAND, answer, 0);
    });
    f->SendMessage(WM_COMMAND, ID_COLOR_FUNCTION);
    Pump();
    EXPECT_EQ(f->ColorOP().GetFuncPts(), answer == IDOK ? 2 : before);
  }
  EXPECT_DOUBLE_EQ(f->ColorOP().GetFunc()[1].y, 0.75);

  // contour function: the count of the levels box; a bad count opens no dialog
  f->LevelsEdit().SetWindowText("12a");
  ExpectBox(IDOK, "Please enter an integer");
  f->SendMessage(WM_COMMAND, ID_CONTOUR_FUNCTION);
  Pump();
  f->LevelsEdit().SetWindowText("5");
  OnNextDialog(AIContourFnDlg::IDD, [&](HWND d) {
    auto* dlg = dynamic_cast<AIContourFnDlg*>(CWnd::FromHandlePermanent(d));
    ASSERT_NE(dlg, nullptr);
    AAxisLevelOP* op = dlg->line.op;
    ASSERT_NE(op, &f->LevelOP());
    EXPECT_EQ(op->GetPlusLevels(), 5);
    EXPECT_EQ(dlg->table.columns(), 5);
    EXPECT_EQ(dlg->table.setCellStr(1, 1, "1"), 1);
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  f->SendMessage(WM_COMMAND, ID_CONTOUR_FUNCTION);
  Pump();
  EXPECT_EQ(f->LevelOP().GetPlusLevels(), 5);
  // The count from the box sets the number of levels, and the edited function has one point more
  // at either end of the count: 5 + 2 = 7.
  EXPECT_EQ(f->LevelOP().GetFuncPts(), 7) << "n + 2 points after the table's edit";
}

TEST_F(MapCmdTest, IntersectAndPrintWindowsWorkOnTheFramesWindows) {
  Write("03_03_bm.amap");
  Write("03_04_dm.amap");
  CMainFrame* f = Open();
  f->SendMessage(WM_COMMAND, ID_INTERSECT);  // no window: no dialog
  Pump();
  SelectKind(f, 3, 3);
  f->SendMessage(WM_COMMAND, ID_COLOR_MAP);
  SelectKind(f, 3, 4);
  f->SendMessage(WM_COMMAND, ID_COLOR_MAP);
  Pump();
  ASSERT_EQ(ChildCount(f), 2);
  const std::string first = TitleOf(f->GetChildList()(0)), second = TitleOf(f->GetChildList()(1));
  // Proves that the callback ran; if the dialog never opened, the checks inside it would be passed
  // over in silence.
  bool shown = false;
  OnNextDialog(AIntersect::IDD, [&](HWND d) {
    shown = true;
    EXPECT_EQ(listLines(GetDlgItem(d, 1063)).size(), 2u);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  f->SendMessage(WM_COMMAND, ID_INTERSECT);
  Pump();
  EXPECT_TRUE(shown);

  shown = false;
  OnNextDialog(AMDIPrintOut::IDD, [&](HWND d) {
    shown = true;
    // The add dialog opens from within the print dialog, so its answer is queued here, just before
    // the button is pressed. That press returns once the inner dialog is closed, and the outer one
    // is cancelled after it.
    OnNextDialog(APrnAddDlg::IDD, [&](HWND add) {
      EXPECT_EQ(listLines(GetDlgItem(add, APrnAddDlg::IDC_FRAMES)), (std::vector<std::string>{first, second}));
      ::SendMessage(add, WM_COMMAND, IDCANCEL, 0);
    });
    ::SendMessage(d, WM_COMMAND, AMDIPrintOut::IDC_ADD, 0);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  f->SendMessage(WM_COMMAND, ID_PRINT_WINDOWS);
  Pump();
  EXPECT_TRUE(shown);
}

}  // namespace

namespace {

// The table's cells open their menus and the file dialog; the choices land on the row of the cell.
TEST_F(MapCmdTest, TheColourAndContourTableEditsThroughItsMenus) {
  const CString bm = Write("03_03_bm.amap");
  const CString dm = Write("03_04_dm.amap");
  Start();
  // The dialog gets the address of this object and its table writes there at once, so the callback
  // can check par right after a choice without closing the dialog.
  AIColLevParam par;
  par.items[0].file = par.items[1].file = dm;
  AIColLevDlg dlg(frame_);
  dlg.SetParameters(&par, nullptr, nullptr);
  OnNextDialog(AIColLevDlg::IDD, [&](HWND d) {
    AIColLevTbl& t = dlg.table;
    // Stands in for a click on a cell: selects that single cell, then lets the table react, which
    // opens the menu or file dialog answered beforehand.
    auto activate = [&](int row, int col) {
      ASelectRect s{row, col, row, col};
      t.SetSelectRect(s);
      t.changeCell(row, col);
      Pump();
    };
    // "Contour" on the colour row turns the other row into the colour map
    ChooseInNextMenu(ID_AI_ITEM_CONTOUR);
    activate(1, AIColLevTbl::colGraphType);
    ASSERT_FALSE(Menus().empty());
    EXPECT_EQ(Ids(Menus().back()), (std::vector<UINT>{ID_AI_ITEM_COLOR, ID_AI_ITEM_CONTOUR}));
    EXPECT_EQ(par.items[0].graphType, 1);
    EXPECT_EQ(par.items[1].graphType, 0);
    // the colour row offers colour or grey, the contour row the ten work colours
    ChooseInNextMenu(ID_AI_ITEM_GREY_MAP);
    activate(2, AIColLevTbl::colColor);
    EXPECT_EQ(Ids(Menus().back()), (std::vector<UINT>{ID_AI_ITEM_COLOR_MAP, ID_AI_ITEM_GREY_MAP}));
    EXPECT_EQ(par.items[1].grey, 1);
    // The ten work colours are numbered 0 to 9, so this takes the last one.
    ChooseInNextMenu(ID_AI_WORK_COLOR_FIRST + 9);
    activate(1, AIColLevTbl::colColor);
    EXPECT_EQ(Menus().back().items.size(), 10u);
    EXPECT_EQ(par.items[0].contourColor, 9);
    // "..." takes the chosen file
    AnswerFileDialog(bm.GetString());
    activate(2, AIColLevTbl::colBrowse);
    EXPECT_EQ(par.items[1].file, bm);
    ASSERT_FALSE(FileDialogs().empty());
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  dlg.DoModal();
}

}  // namespace

namespace {

TEST_F(MapCmdTest, AMapOfAGroupIsTitledExternal) {
  Write("x^other.exm");
  CMainFrame* f = Open();
  const int g = f->Workspace().FindNumber(kExternalGroupNumber);
  ASSERT_GE(g, 0);
  ASSERT_EQ(f->Workspace()(g).FileCount(), 1);
  // Taken from the workspace, so the title checks do not depend on how a file name is turned into
  // a title.
  const CString fileTitle = f->Workspace()(g).File(0).title;
  ASSERT_TRUE(f->Tree().SelectCode(SelectionCode(g, 0)));
  Pump();
  EXPECT_EQ(f->MapWindowTitle("own"), "External [" + fileTitle + "] - own");
  f->SendMessage(WM_COMMAND, ID_COLOR_MAP);
  Pump();
  ASSERT_EQ(ChildCount(f), 1);
  EXPECT_EQ(LastTitle(f).rfind(("External [" + fileTitle + "] - ").str(), 0), 0u) << LastTitle(f);
  // the node of the group is no file: nothing opens
  ASSERT_TRUE(f->Tree().SelectCode(SelectionCode(g)));
  f->SendMessage(WM_COMMAND, ID_COLOR_MAP);
  Pump();
  EXPECT_EQ(ChildCount(f), 1);
}

}  // namespace

}  // namespace skymap_mapcmd_test
