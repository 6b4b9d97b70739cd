// The catalogue dialogs: the telescope entry's checks as the dialog shows them, the overwrite question, the
// catalogue rewritten after each change, and picking telescopes onto the page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <platgui/modal.h>

#include "model/Catalogues.h"
#include "page1/AMOrbitalParDlg.h"
#include "page1/AMTlscEditDlg.h"
#include "page1/AMTlscSelectDlg.h"
#include "skysim_frame_util.h"


namespace page1_catalogue_dialogs_test {
using namespace skysimtest;

namespace {

class SkysimCatalogue : public FrameTest {
protected:
  // Opens the file anew on each call, so it shows what the last change wrote. A missing file gives
  // an empty string.
  static std::string Read(const CString& path) {
    std::ifstream f(path.GetString());
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Builds a ground entry with valid limits. Only the first parameter can be chosen, which lets a
  // test tell a new entry from the one it replaces.
  static AMTlscInfoItem Entry(const char* name, const char* id, double a = 1000) {
    AMTlscInfoItem t;
    t.name = name;
    t.idName = id;
    double p[8] = {a, 2000, 3000, 25, 0, 360, 0, 85};
    for (int k = 0; k < 8; ++k) t.par[k] = p[k];
    return t;
  }
};

}  // namespace

TEST_F(SkysimCatalogue, TheEntryDialogRefusesEachFaultWithItsTextAndKeepsOpen) {
  // Valid ground values that fill all the edits; each case then overwrites only those it lists.
  // Orbital cases keep the rest of these numbers in edits they don't test.
  const char* ground[8] = {"1000", "2000", "3000", "25", "0", "360", "0", "85"};
  const struct {
    int kind;  // 0 ground, 1 orbital
    const char* name;
    const char* id;
    std::vector<std::pair<int, const char*>> pars;  // edit, text
    const char* message;                           // null: accepted
  } cases[] = {
      {0, "  ", "EF", {}, "Telescope name must be not empty."},
      {0, "Dish", " ", {}, "Telescope ID name must be not empty."},
      {0, "Dish", "DS", {{1007, "10"}, {1008, "5"}}, "AZmin must be less than AZmax"},
      {0, "Dish", "DS", {{1009, "10"}, {1010, "5"}}, "Zmin must be less than Zmax"},
      {0, "Dish", "DS", {{1007, "7"}, {1008, "7"}, {1009, "5"}, {1010, "5"}}, nullptr},  // equal limits pass
      {1, "Sat", "ST", {{1002, "-1"}, {1003, "0.5"}}, "Invalid semimajor axis."},
      {1, "Sat", "ST", {{1002, "7000"}, {1003, "0"}}, "Invalid eccentrity."},
      {1, "Sat", "ST", {{1002, "7000"}, {1003, "1.5"}}, "Invalid eccentrity."},
      {1, "Sat", "ST", {{1002, "7000"}, {1003, "0.1"}}, "Pericentric distance of orbit is too low!"},
      // e = 1 passes the eccentricity check; its perigee is then 0.
      {1, "Sat", "ST", {{1002, "7200"}, {1003, "1"}}, "Pericentric distance of orbit is too low!"},
      {1, "Sat", "ST", {{1002, "7200"}, {1003, "0.1"}}, nullptr},
      {0, " my big  dish ", "a b", {}, nullptr},
  };
  // The edits in the order of the values above; the numbers skip 1005, so they can't be counted up
  // from 1002.
  const int ids[8] = {1002, 1003, 1004, 1006, 1007, 1008, 1009, 1010};
  for (const auto& c : cases) {
    AMTlscEditDlg dlg;
    bool stayed = false;
    // The callback has to be registered before DoModal, which returns only when the dialog has
    // ended.
    OnNextDialog(IDD_EDIT_TLSC, [&](HWND d) {
      Pump();
      // The kind is chosen before anything else because the labels and the eighth edit depend on
      // it.
      Select(::GetDlgItem(d, IDC_TE_KIND), c.kind);
      EXPECT_EQ(Text(d, 1023), c.kind ? "Semimajor axis [km]: " : "X [m]: ");
      EXPECT_EQ(::IsWindowVisible(::GetDlgItem(d, 1010)) != 0, c.kind == 0) << "the eighth value is ground only";
      ExpectStaticTextsFit(d, c.kind ? "orbital" : "ground");
      SetText(::GetDlgItem(d, IDC_TE_NAME), c.name);
      SetText(::GetDlgItem(d, IDC_TE_ID), c.id);
      for (int k = 0; k < 8; ++k) SetText(::GetDlgItem(d, ids[k]), ground[k]);
      for (const auto& [id, text] : c.pars) SetText(::GetDlgItem(d, id), text);
      // The expected box is announced before OK is sent, since it opens and must be answered while
      // that command is running.
      if (c.message) ExpectBox(IDOK, c.message);
      Command(d, IDOK);
      // A refused entry leaves the dialog in its modal loop. The test must then end the loop
      // itself, or DoModal would not return.
      stayed = plat::IsInModalLoop(d);
      if (stayed) plat::EndModalLoop(d, IDCANCEL);
    });
    const INT_PTR r = dlg.DoModal();
    EXPECT_EQ(stayed, c.message != nullptr) << c.name << " " << (c.message ? c.message : "");
    EXPECT_EQ(r, c.message ? IDCANCEL : IDOK) << c.name << " [" << dlg.item.name << "][" << dlg.item.idName << "]";
    // This picks out the accepted ground case with blanks in its names. Outer blanks are trimmed
    // and each inner one becomes an underscore, so the double blank gives two.
    if (!c.message && c.kind == 0 && CString(c.name) != "Dish") {
      EXPECT_EQ(dlg.item.name, "my_big__dish");
      EXPECT_EQ(dlg.item.idName, "a_b");
      EXPECT_EQ(dlg.item.ground, 1);
    }
  }
}

TEST_F(SkysimCatalogue, AddingAnEntryAsksBeforeOverwritingAndEveryChangeRewritesTheFile) {
  const CString path = TempPath("cat.dat");
  AMTlscInfoArray cat;
  cat.Add(Entry("Alpha", "AB"));
  cat.Add(Entry("Gamma", "GG"));
  // The dialog works on the caller's catalogue through the pointer, so cat shows each change.
  // AddEntry and DeleteEntry are used here without opening the window.
  AMTlscSelectDlg dlg(&cat, path);
  // Names compare in upper case: alpha/ab is Alpha/AB.
  ExpectBox(IDNO, "Telescope already exists. Do you want overwrite this?");
  // Answering No returns -1 and leaves the stored entry as it was.
  EXPECT_EQ(dlg.AddEntry(Entry("alpha", "ab", 5000)), -1);
  EXPECT_EQ(cat(0).par[0], 1000);
  ExpectBox(IDYES, "Telescope already exists. Do you want overwrite this?");
  // Answering Yes returns the index of the replaced entry. The count stays at two, and the new
  // spelling "alpha" replaces the old one in the file.
  EXPECT_EQ(dlg.AddEntry(Entry("alpha", "ab", 5000)), 0);
  ASSERT_EQ(cat.count(), 2);
  EXPECT_EQ(cat(0).par[0], 5000);
  EXPECT_NE(Read(path).find("1\tab alpha\t5000\t"), std::string::npos) << Read(path);
  // A new entry goes to its sorted place and the file follows.
  EXPECT_EQ(dlg.AddEntry(Entry("Beta", "BB")), 1);
  EXPECT_NE(Read(path).find("2\tBB Beta\t"), std::string::npos);
  // Sequence numbers are given afresh at each write, so Gamma moves from 2 to 3 once Beta is in.
  EXPECT_NE(Read(path).find("3\tGG Gamma\t"), std::string::npos);
  dlg.DeleteEntry(0);
  EXPECT_EQ(Read(path).find("alpha"), std::string::npos);
  // A catalogue that cannot be written keeps the change in memory only, and says so.
  AMTlscSelectDlg lost(&cat, TempPath("no/such/folder/cat.dat"));
  ExpectBox(IDOK, "err telescope file");
  lost.AddEntry(Entry("Delta", "DD"));
  // Beta and Gamma were left after the deletion; Delta makes three although its file was not
  // written.
  EXPECT_EQ(cat.count(), 3);
}

TEST_F(SkysimCatalogue, MarkedTelescopesAreAddedOnceAndSelectedOnThePage) {
  ASSERT_TRUE(Start());
  AMPage1& page = Page1();
  page.NewObs();
  // Opens the selection dialog from the page's button and marks the given catalogue entries. Each
  // call first presses OK with nothing marked, so the refusal is checked every time.
  auto pick = [&](std::vector<int> entries) {
    OnNextDialog(IDD_SELECT_TLSC, [&, entries](HWND d) {
      Pump();
      auto* sel = dynamic_cast<AMTlscSelectDlg*>(CWnd::FromHandlePermanent(d));
      ASSERT_TRUE(sel);
      ExpectBox(IDOK, "Can`t find selected telescopes. Please select one or more telescope(s).");
      Command(d, IDOK);  // nothing marked yet
      EXPECT_TRUE(plat::IsInModalLoop(d));
      // An entry number has to be turned into a table cell first: y is its row and x its column.
      // Changing that cell marks the entry.
      for (int i : entries) sel->table.changeCell(sel->table.Index_RowCol(i).y, sel->table.Index_RowCol(i).x);
      Command(d, IDOK);
    });
    Command(page.m_hWnd, IDC_TLSC_ADD);
  };
  pick({0, 2});  // Effelsberg, Orbiter (sorted: Effelsberg, Onsala, Orbiter, Westerbork)
  ASSERT_EQ(frame->obs.tlscs.count(), 2);
  EXPECT_EQ(frame->obs.tlscs(0).name, "Effelsberg");
  EXPECT_EQ(frame->obs.tlscs(1).name, "Orbiter");
  // current counts from zero, so 1 is the Orbiter, the last one added.
  EXPECT_EQ(page.current, 1);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_USE_ORBFILE))) << "an orbiter shows its orbit controls";
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_ORB_PAR)));
  // Cleared so that the check after the next pick shows whether that pick alone marked the page as
  // changed.
  page.modified = 0;
  pick({0});  // already there: nothing added, its row selected
  EXPECT_EQ(frame->obs.tlscs.count(), 2);
  // Table rows count from 1, with the header as row 0, so row 1 is tlscs(0), Effelsberg.
  EXPECT_EQ(page.tlscTbl.getSelectRect().anchorRow, 1);
  EXPECT_EQ(page.modified, 0);
  // Deleting the last row selects the new last one; deleting the only one disables the orbit controls.
  page.tlscTbl.SetSelectOneCell(2, 1);
  // Row 2, the Orbiter, goes. Its row no longer exists, so the selection has to fall back to row
  // 1.
  Command(page.m_hWnd, IDC_TLSC_DELETE);
  EXPECT_EQ(frame->obs.tlscs.count(), 1);
  EXPECT_EQ(page.tlscTbl.getSelectRect().anchorRow, 1);
  Command(page.m_hWnd, IDC_TLSC_DELETE);
  EXPECT_EQ(frame->obs.tlscs.count(), 0);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_TLSC_DELETE)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_ORB_PAR)));
}

TEST_F(SkysimCatalogue, AnOrbitersElementsAreTypedInPlaceAndItsOrbitFileIsChosen) {
  ASSERT_TRUE(Start());
  AMPage1& page = Page1();
  page.NewObs();
  AMTlscItem orbiter(page.catalogue(3));
  // The index depends on the order of the page's catalogue, so the name is checked before the rest
  // relies on an orbiter.
  ASSERT_EQ(orbiter.name, "Orbiter");
  // The telescope is put straight into the observation, past the page's own commands, so the table
  // and the controls have to be brought up to date by hand below.
  frame->obs.tlscs.Add(orbiter);
  page.tlscTbl.Refresh(1);
  page.ShowTelescope(1);
  page.modified = 0;
  OnNextDialog(IDD_ORBITAL_PAR, [&](HWND d) {
    Pump();
    auto* dlg = dynamic_cast<AMOrbitalParDlg*>(CWnd::FromHandlePermanent(d));
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->table.hdrCellAsStr(2, 0, nullptr), "Eccentricity: ");
    EXPECT_EQ(dlg->table.cellAsStr(1, 1, nullptr), "10000");
    // A typed cell goes into the observation at once, row 1 into par[0] and row 2 into par[1].
    // That is why the values are still there after Cancel.
    dlg->table.setCellStr(1, 1, "12000.5");
    dlg->table.setCellStr(2, 1, "0.25x");  // read as far as it goes
    plat::EndModalLoop(d, IDCANCEL);      // Cancel does not undo typed values
  });
  Command(page.m_hWnd, IDC_ORB_PAR);
  EXPECT_EQ(frame->obs.tlscs(0).par[0], 12000.5);
  EXPECT_EQ(frame->obs.tlscs(0).par[1], 0.25);
  EXPECT_EQ(page.modified, 0);
  // The orbit file: the box enables the chooser and disables the elements.
  HWND box = ::GetDlgItem(page.m_hWnd, IDC_USE_ORBFILE);
  ::SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
  // Setting the check by message sends no click notification, so the command that a real click
  // would cause is sent separately.
  Command(page.m_hWnd, IDC_USE_ORBFILE);
  EXPECT_EQ(frame->obs.tlscs(0).useOrbFile, 1);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_ORBFILE_BROWSE)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, IDC_ORB_PAR)));
  // The answer is lined up first, because the file dialog opens and closes within the browse
  // command.
  AnswerFileDialog(TempPath("orbit.org"));
  Command(page.m_hWnd, IDC_ORBFILE_BROWSE);
  // This has to stop the test when no dialog was shown, since back() on an empty list is
  // undefined.
  ASSERT_FALSE(FileDialogs().empty());
  EXPECT_EQ(FileDialogs().back().title, "Input orbit file");
  EXPECT_EQ(frame->obs.tlscs(0).orbFile, TempPath("orbit.org"));
  EXPECT_EQ(Text(page.m_hWnd, IDC_ORBFILE), TempPath("orbit.org"));
  EXPECT_EQ(page.modified, 1);
}

}  // namespace page1_catalogue_dialogs_test
