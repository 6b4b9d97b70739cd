// The ZID viewer sheet and its pages offscreen: what they show, header and record edits and where they reach the
// file, the record list's modes, and the entry point.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <plattest/GuiTest.h>

#include "../../../basecore/tests/test_util.h"
#include "export/CExporterDlg.h"
#include "fits/AFITS.h"
#include "foundation/Convert.h"
#include "interaction/dialogs/AThreadPrcDlg.h"
#include "viewer/AUSrcSelect.h"
#include "viewer/AUVXSheet.h"
#include "viewer/ViewerEntries.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXPosition.h"
#include "zid_sim.h"

namespace viewer_viewer_sheet_test {

namespace {

CString textOf(HWND h) {
  // The buffer starts as zeros, so a window without text gives an empty string; longer texts are
  // cut to 511 characters.
  char buf[512] = {0};
  ::GetWindowText(h, buf, sizeof buf);
  return buf;
}

// LB_GETTEXT takes no buffer size, so the line must fit in 255 characters and the terminating
// null.
CString lineOf(HWND list, int k) {
  char buf[256] = {0};
  ::SendMessage(list, LB_GETTEXT, (WPARAM)k, (LPARAM)buf);
  return buf;
}

class ViewerTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
  // Two sources (records 1-10 and 21-25 of source 1, 11-20 of source 2), 2 IFs x 3 channels, RR and LL; record 0's
  // first value is (3, 4), record 1's first weight -1.
  std::string Make(const char* name, zidsim::Observation obs = {}) {
    // One run of 2000 records is taken as the sign of a default observation and replaced by the
    // small layout. A test that passes other runs keeps its own axes and records.
    if (obs.runs.size() == 1 && obs.runs[0].records == 2000) {
      obs.IFs = 2;
      obs.channels = 3;
      obs.stokes = {-1, -2};
      obs.antennas = 4;
      obs.runs = {{1, 1, 10}, {2, 1, 10}, {1, 1, 5}};
    }
    // Set for every file, so it replaces a tweak the caller put into obs. The value (3, 4) has the
    // whole amplitude 5, which the edit tests use.
    obs.tweak = [](int n, AUVXGroup&, AUVXVisibility& vis) {
      if (n == 0) vis(0, 0, 0) = AUVXComplex(3, 4, 1);
      if (n == 1) vis(0, 0, 0).weight = -1;
    };
    std::string path = TempPath(name).str();
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a string.
    EXPECT_EQ(zidsim::writeZID(path, obs), 1);
    return path;
  }
  // With VIEWER_SHOTS naming a folder, the window's grab is kept there, and under a display the whole screen too.
  void Shot(HWND h, const char* name) {
    const char* dir = std::getenv("VIEWER_SHOTS");
    if (!dir || !*dir) return;
    Pump();
    Grab(h).save(QString("%1/viewer-%2-grab.png").arg(dir, name));
    // The offscreen platform has no root window for the import command to photograph, so only the
    // grab is made there.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
      QProcess::execute("import", {"-window", "root", QString("%1/viewer-%2-screen.png").arg(dir, name)});
  }
  // The cast is unchecked: h must be the window of an AUVXSheet, not of one of its pages.
  static AUVXSheet* SheetOf(HWND h) { return static_cast<AUVXSheet*>(CWnd::FromHandle(h)); }
  // Sends the parent the notice an edit gives on losing the focus, without moving the focus.
  // SendMessage returns after the parent has handled it, so the file can be read straight
  // afterwards.
  static void KillFocus(HWND edit) {
    ::SendMessage(::GetParent(edit), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(edit), EN_KILLFOCUS), (LPARAM)edit);
  }
};

}  // namespace

TEST(ViewerSources, CountsAndCoordinatesOfTheItems) {
  AUVXSources su;
  AUVXSourceItem s{};
  s.ID = 4;
  // The trailing spaces are there to be trimmed: the list must show the bare name.
  std::strcpy(s.name, "3C84   ");
  s.RAApp = 90;
  s.DECApp = -30;
  su.Add(s);
  AUVXPosition nx;
  nx.Add(AUVXPositionItem{0, 10, 4, 1, 1, 10, 3});
  // Source 5 has no entry among the sources, so its ten records must neither add an item nor count
  // for source 4.
  nx.Add(AUVXPositionItem{100, 10, 5, 1, 11, 20, 1});
  nx.Add(AUVXPositionItem{200, 10, 4, 1, 21, 25, 2});
  AUSrcSelect list;
  list.Build(su, &nx);
  ASSERT_EQ(list.count(), 1);
  EXPECT_STREQ(list(0).name, "3C84");
  // Records 1-10 and 21-25 of source 4 make 10 + 5 = 15. The field last is 15 as well, a position
  // among the source's own records and not record 25 of the file.
  EXPECT_EQ(list(0).records, 15);
  EXPECT_EQ(list(0).last, 15);
  // Degrees become seconds of time for RA, 90 * 240 = 21600, and seconds of arc for DEC, -30 *
  // 3600 = -108000.
  EXPECT_EQ(list(0).RA, 21600.0);
  EXPECT_EQ(list(0).DEC, -108000.0);
  EXPECT_EQ(list(0).freqSel, 3);
}

TEST_F(ViewerTest, PeekfileShowsTheThreePagesAndClosesWithZero) {
  std::string path = Make("view.zid");
  // The checks sit in a handler that runs while Peekfile blocks, so it is registered first.
  // Without this flag a sheet that never opened would skip them unnoticed.
  bool seen = false;
  OnNextDialog(("PEEKFILE (" + path + ")").c_str(), [&](HWND h) {
    seen = true;
    AUVXSheet* s = SheetOf(h);
    EXPECT_EQ(textOf(FindById(h, IDOK)).str(), "&In to FITS...");
    EXPECT_EQ(textOf(FindById(h, IDCANCEL)).str(), "&Close");
    // The low word of the answer is the button's id. Close is the default, so Enter does not start
    // an export.
    EXPECT_EQ(::SendMessage(h, DM_GETDEFID, 0, 0) & 0xFFFF, IDCANCEL);
    EXPECT_TRUE(::GetWindowLong(FindById(h, IDCANCEL), GWL_STYLE) & BS_DEFPUSHBUTTON);
    // Source 1 is shown first, with its two runs of 10 and 5 records added up.
    EXPECT_EQ(textOf(FindById(h, AUVXPage1::IDC_RECORDS)).str(), "15");
    EXPECT_EQ(textOf(FindById(h, AUVXPage1::IDC_RA)).str(), "12:04:00");
    EXPECT_EQ(textOf(FindById(h, AUVXPage1::IDC_CHANNELS)).str(), "3");
    // rfind with start 0 can match only at the beginning, so this tests the prefix and lets more
    // text follow the date.
    EXPECT_EQ(textOf(FindById(h, AUVXPage1::IDC_DATE)).str().rfind("25-02-2023 (0:00:00)", 0), 0u)
        << textOf(FindById(h, AUVXPage1::IDC_DATE)).str();
    HWND antennas = FindById(h, AUVXPage1::IDC_TELESCOPES), stokes = FindById(h, AUVXPage1::IDC_STOKES);
    EXPECT_EQ(::SendMessage(antennas, LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(lineOf(antennas, 0).str(), "TLSC1 (#1)");
    EXPECT_EQ(lineOf(stokes, 1).str(), AStokesItem(1, -2).asString().str());
    EXPECT_EQ(textOf(FindById(h, AUVXPage1::IDC_INSTRUMENT)).str(), "SIMARRAY");
    Shot(h, "sources");
    // Row 0 is the heading, so row 2 is the second source, index 1, with its 10 records.
    s->page1.Table().SetSelectOneCell(2, 1);
    EXPECT_EQ(textOf(FindById(h, AUVXPage1::IDC_RECORDS)).str(), "10");
    EXPECT_EQ(s->page1.CurrentSource(), 1);

    s->SetActivePage(1);
    HWND tables = FindById(s->page2.m_hWnd, AUVXPage2::IDC_TABLES);
    ASSERT_EQ(::SendMessage(tables, LB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(lineOf(tables, 0).str(), "Qel  SU");
    EXPECT_EQ(lineOf(tables, 1).str(), "FITS FQ");
    ASSERT_TRUE(s->page2.Shown());
    EXPECT_EQ(s->page2.Cells().rows(), 2);
    Select(tables, 1);
    EXPECT_EQ(s->page2.Current(), 1);
    // The 2D column takes one table column per value, and the (2) marks the second of them.
    EXPECT_EQ(s->page2.Cells().hdrCellAsStr(0, 3, nullptr).str(), "(2)-IF FREQ [2D]");
    Shot(h, "tables");

    s->SetActivePage(2);
    EXPECT_EQ(s->page3.List().rows(), 25);
    // Rows are 2 IFs x 3 channels; columns are 2 Stokes x 3, two for the value and one for its
    // weight.
    EXPECT_EQ(s->page3.Values().rows(), 6);
    EXPECT_EQ(s->page3.Values().columns(), 6);
    // Channels run fastest: row 4 is the first after the three channels of IF 1.
    EXPECT_EQ(s->page3.Values().hdrCellAsStr(4, 0, nullptr).str(), "IF #2, Ch. #1 ");
    // The file has two sources, so one-source mode is on offer, but the choice of source stays off
    // while all records are listed.
    EXPECT_TRUE(::IsWindowEnabled(FindById(s->page3.m_hWnd, AUVXPage3::IDC_ONE_SOURCE)));
    EXPECT_FALSE(::IsWindowEnabled(FindById(s->page3.m_hWnd, AUVXPage3::IDC_SOURCE)));
    Shot(h, "data");
    Command(h, IDCANCEL);
  });
  EXPECT_EQ(Peekfile(path.c_str()), 0);
  EXPECT_TRUE(seen);
}

// A file with one source and no IF axis: the mode buttons are off, the rows are frequencies, and a value without
// weight is drawn in red.
TEST_F(ViewerTest, OneSourceWithoutIFs) {
  zidsim::Observation obs;
  // No IF axis at all, which differs from an axis of length 1: rows are then headed by frequency
  // alone.
  obs.IFs = 0;
  obs.channels = 4;
  obs.runs = {{1, 1, 12}};
  std::string path = Make("one.zid", obs);
  OnNextDialog(("PEEKFILE (" + path + ")").c_str(), [&](HWND h) {
    AUVXSheet* s = SheetOf(h);
    s->SetActivePage(2);
    for (int id : {AUVXPage3::IDC_ALL, AUVXPage3::IDC_ONE_SOURCE})
      EXPECT_FALSE(::IsWindowEnabled(FindById(s->page3.m_hWnd, id)));
    EXPECT_EQ(s->page3.List().rows(), 12);
    EXPECT_EQ(s->page3.Values().hdrCellAsStr(2, 0, nullptr).str(), "Freq. #2 ");
    // Counts pure red only, so blended edge pixels of the drawn text are left out.
    auto redPixels = [&] {
      QImage img = Capture(s->page3.Values().m_hWnd);
      int n = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == qRgb(255, 0, 0);
      return n;
    };
    // Record 0 has to be free of red first, or the red found later could come from something other
    // than the weight.
    EXPECT_EQ(redPixels(), 0) << "record 1 has every weight positive";
    // Row 2 below the heading is record 1, whose first weight Make sets to -1.
    s->page3.List().SetSelectOneCell(2, 1);
    EXPECT_EQ(s->page3.Record(), 1);
    EXPECT_GT(redPixels(), 0) << "its first weight is -1";
    Command(h, IDCANCEL);
  });
  EXPECT_EQ(Peekfile(path.c_str()), 0);
}

TEST_F(ViewerTest, HeaderTextsReachTheFileWhenTheyChange) {
  std::string path = Make("head.zid");
  std::string before = readAll(path);
  OnNextDialog(("PEEKFILE (" + path + ")").c_str(), [&](HWND h) {
    HWND instrument = FindById(h, AUVXPage1::IDC_INSTRUMENT), observer = FindById(h, AUVXPage1::IDC_OBSERVER);
    // The file already holds this name, so leaving the field must not write anything.
    SetText(instrument, "SIMARRAY");
    KillFocus(instrument);
    EXPECT_EQ(readAll(path), before) << "the same text leaves the file as it was";

    SetText(observer, "Someone");
    KillFocus(observer);
    std::string after = readAll(path);
    // Equal length is needed before the loop below may index both strings with one counter.
    ASSERT_EQ(after.size(), before.size());
    // The sum is 48, so bytes 48 to 63 may differ and all others must stay as they were.
    const size_t field = 16 + 4 + 8 + 8 + 2 + 10;  // the observer's 16 bytes in the header
    for (size_t k = 0; k < after.size(); ++k)
      if (k < field || k >= field + 16) {
        ASSERT_EQ(after[k], before[k]) << "byte " << k;
      }
    // The explicit length 8 keeps the terminating null in the comparison; without it the string
    // would end after the seven letters.
    EXPECT_EQ(after.substr(field, 8), std::string("Someone\0", 8));

    // Longer texts are cut to the field: 9, 15 and 15 characters.
    SetText(observer, "A very long observer name");
    KillFocus(observer);
    // Sixteen bytes hold 15 characters and the null, so the text ends within "observer".
    EXPECT_EQ(textOf(observer).str(), "A very long obs");
    HWND unit = FindById(h, AUVXPage1::IDC_UNIT);
    SetText(unit, "JY/BEAM-UNITS");
    KillFocus(unit);
    Command(h, IDCANCEL);
  });
  EXPECT_EQ(Peekfile(path.c_str()), 0);
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  AUVXHeader h(f);
  // Read again from the closed file, with the null included, so the cut text is known to be
  // terminated on disk as well.
  EXPECT_EQ(std::string(h.info.observer, 16), std::string("A very long obs\0", 16));
  EXPECT_EQ(std::string(h.info.bunit, 10), std::string("JY/BEAM-U\0", 10));
}

TEST_F(ViewerTest, StoredTableCellsAndKeywords) {
  AUVXTable t;
  t.SetID(AUVXTable::toHash("FQ", 1));
  t.AddColumn("BANDFREQ", "HZ", "4D");
  t.AddColumn("NAME", "", "16A");
  t.AddColumn("RATE", "", "1E");
  t.AddColumn("NO", "", "1I");
  t.AddKeyWord("NO_BAND", "4", 1);
  t.AddKeyWord("FRAME", "ITRF", 0);
  t.SetRows(2);
  // The arguments are row, column, element and value, all counted from 0, while the cells checked
  // below count from 1 after the headings.
  t.SetNumber(0, 0, 0, 1.5e9);
  t.SetNumber(0, 0, 1, std::nan(""));
  t.SetText(0, 1, "3C273");
  t.SetNumber(1, 2, 0, std::nan(""));
  t.SetNumber(1, 3, 0, -7);
  AUExtTable cells;
  cells.SetParameters(&t);
  // Only the 4D column spreads over several table columns; the 16A text is one cell. So BANDFREQ
  // takes columns 1-4, NAME 5, RATE 6 and NO 7.
  EXPECT_EQ(cells.columns(), 4 + 1 + 1 + 1);
  EXPECT_EQ(cells.rows(), 2);
  EXPECT_EQ(cells.hdrCellAsStr(0, 2, nullptr).str(), "(2)-BANDFREQ [4D]");
  EXPECT_EQ(cells.hdrCellAsStr(0, 5, nullptr).str(), "NAME [16A]");
  EXPECT_EQ(cells.hdrCellAsStr(2, 0, nullptr).str(), "2 ");
  EXPECT_EQ(cells.cellAsStr(1, 1, nullptr).str(), valToStr(1.5e9).str());
  EXPECT_EQ(cells.cellAsStr(1, 2, nullptr).str(), "NaN");
  // The text is shown in quotes and padded to the column's 16 characters, so the blanks belong to
  // the expected value.
  EXPECT_EQ(cells.cellAsStr(1, 5, nullptr).str(), "'3C273           '");
  EXPECT_EQ(cells.cellAsStr(2, 6, nullptr).str(), "NaN");
  EXPECT_EQ(cells.cellAsStr(2, 7, nullptr).str(), "-7");
  // The number given to toHash decides the prefix: 1 gives "Qel", 0 gives "FITS".
  EXPECT_EQ(AUVXPage2::EntryText(t.id()).str(), "Qel  FQ");
  EXPECT_EQ(AUVXPage2::EntryText(AUVXTable::toHash("AN", 0)).str(), "FITS AN");

  AUKeywordTable keys;
  keys.SetParameters(&t);
  ASSERT_EQ(keys.rows(), 2);
  EXPECT_EQ(keys.cellAsStr(1, 1, nullptr).str(), "NO_BAND");
  // The third argument of AddKeyWord comes back as this column: 1 for NO_BAND as True, 0 for FRAME
  // as False.
  EXPECT_EQ(keys.cellAsStr(1, 3, nullptr).str(), "True");
  EXPECT_EQ(keys.cellAsStr(2, 2, nullptr).str(), "ITRF");
  EXPECT_EQ(keys.cellAsStr(2, 3, nullptr).str(), "False");
}

TEST_F(ViewerTest, RecordEditsReachTheFileWhenAnotherRecordIsShown) {
  std::string path = Make("edit.zid");
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  AUVXPage3 page;
  page.SetFile(&f);
  // Opens the file afresh for each look, so it sees what has been written and not what the page
  // holds in memory.
  auto stored = [&](int n) {
    AUVXFile g;
    g.Open(path.c_str(), 0);
    AUVXVisibility v(g);
    g.SeekUVVis(n);
    v.load(g);
    return v(0, 0, 0);
  };
  auto flag = [&](int n) {
    AUVXFile g;
    g.Open(path.c_str(), 0);
    g.SeekUVGroup(n);
    AUVXGroup r;
    r.load(g);
    return (int)r.flags;
  };
  AUVisTable& v = page.Values();
  ASSERT_EQ(v.Record(), 0);
  // Mode 1 shows amplitude and phase: (3, 4) becomes amplitude 5 in column 1, with the phase in
  // column 2.
  v.SetMode(1);
  EXPECT_EQ(v.cellAsStr(1, 1, nullptr).str(), "5");
  EXPECT_EQ(v.setCellStr(1, 2, "1.5x"), 0) << "not a whole number";
  // Amplitude 5 at phase 90 degrees is (0, 5), the value expected in the file once the page moves
  // on.
  EXPECT_EQ(v.setCellStr(1, 2, "90"), 1);
  EXPECT_EQ(stored(0).re, 3.0f) << "nothing is written while the record is shown";
  ASSERT_EQ(page.ShowRecord(1), 1);
  // The cosine of 90 degrees is not exactly 0 in floating point, hence a tolerance.
  EXPECT_NEAR(stored(0).re, 0.0, 1e-6);
  EXPECT_NEAR(stored(0).im, 5.0, 1e-6);

  v.SetMode(0);
  // In mode 0 column 3 is the weight; record 1 is shown now, and its -1 becomes 1.5.
  EXPECT_EQ(v.setCellStr(1, 3, "1.5"), 1);
  page.Header().changeCell(1, 1);
  // The second change takes the flag back to 0. The header still counts as changed, yet the file
  // must end up with 0.
  page.Header().changeCell(1, 1);
  EXPECT_TRUE(page.Header().IsChanged());
  ASSERT_EQ(page.ShowRecord(2), 1);
  EXPECT_EQ(stored(1).weight, 1.5f);
  EXPECT_EQ(flag(1), 0);
  // One change only this time, so record 2 must reach the file with flag 1.
  page.Header().changeCell(1, 1);
  EXPECT_EQ(page.Header().cellAsStr(1, 1, nullptr).str(), "-");

  // A record that cannot be reached: the box, and the shown record stays (its change written first).
  ExpectBox(IDOK, "seek err");
  EXPECT_EQ(page.ShowRecord(f.count() + 3), 0);
  EXPECT_EQ(page.Record(), 2);
  ASSERT_EQ(page.ShowRecord(3), 1);
  EXPECT_EQ(flag(2), 1);
  // Closed before the script starts, so the check reads the finished file.
  f.Close();
  // The header's ranges reach the edited values, as the check of the file from its bytes finds.
  const std::string check = "/usr/bin/python3 '" SUITE_SOURCE_DIR "/scripts/check_zid.py' '" + path + "'";
  EXPECT_EQ(std::system((check + " > /dev/null").c_str()), 0) << check;
}

TEST_F(ViewerTest, OneSourceModeKeepsTheShownRecord) {
  zidsim::Observation obs;
  obs.runs = {{1, 1, 40}, {2, 1, 40}};
  std::string path = Make("modes.zid", obs);
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  AUVXPage3 page;
  page.SetFile(&f);
  AUPosTable& list = page.List();
  ASSERT_EQ(page.ShowRecord(56), 1);  // row 57 of all records
  // The arguments are source, one-source mode and the record to keep. Source 2 starts at record
  // 40, so record 56 is row 56 - 40 + 1 = 17 of its list.
  list.Rebuild(2, 1, 56);
  EXPECT_EQ(list.rows(), 40);
  EXPECT_EQ(list.getSelectRect().anchorRow, 17);
  EXPECT_EQ(page.Record(), 56);
  // Back among all records, row 57 is record 56 again, since rows count from 1 and records from 0.
  list.Rebuild(2, 0, 56);
  EXPECT_EQ(list.getSelectRect().anchorRow, 57);
  // Not among the source's records: its first record is shown.
  list.Rebuild(1, 1, 56);
  EXPECT_EQ(list.getSelectRect().anchorRow, 1);
  EXPECT_EQ(page.Record(), 0);
  f.Close();
}

// "&In to FITS..." exports a file that already holds the changes still pending on the pages.
TEST_F(ViewerTest, PendingEditsAreInTheFileTheExportReads) {
  std::string path = Make("export.zid");
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  AUVXSheet sheet("PEEKFILE (export)");
  sheet.SetPath(path.c_str());
  sheet.SetFile(&f);
  AUVXComplex exported;
  std::string observer;
  // Stands in for the real export and opens the path itself, so it gets only what the sheet has
  // written by the time the button calls it.
  sheet.exporter = [&](const CString& p) {
    AUVXFile g;
    // A file that cannot be opened gives 1, which the check of exportResult below would show.
    if (!g.Open(p.GetString(), 0)) return 1;
    AUVXHeader h(g);
    observer = h.info.observer;
    AUVXVisibility v(g);
    g.SeekUVVis(0);
    v.load(g);
    exported = v(0, 0, 0);
    return 0;
  };
  OnNextDialog("PEEKFILE (export)", [&](HWND h) {
    ::SetWindowText(FindById(h, AUVXPage1::IDC_OBSERVER), "Typed");
    // The observer's text was set without a notice of lost focus, and the value below is edited
    // without showing another record. Both changes are therefore still pending when IDOK is sent.
    sheet.SetActivePage(2);
    sheet.page3.Values().SetMode(1);
    EXPECT_EQ(sheet.page3.Values().setCellStr(1, 2, "90"), 1);
    Command(h, IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.exportResult, 0);
  EXPECT_NEAR(exported.re, 0.0, 1e-6);
  EXPECT_NEAR(exported.im, 5.0, 1e-6);
  EXPECT_EQ(observer, "Typed");
  f.Close();
}

// The real export behind the button: the UV-FITS file beside the ZID file holds the value typed and not yet
// written when the button was pressed.
TEST_F(ViewerTest, InToFitsExportsTheFileWithThePendingEdit) {
  std::string path = Make("tofits.zid");
  bool exported = false;
  OnNextDialog(("PEEKFILE (" + path + ")").c_str(), [&](HWND h) {
    AUVXSheet* s = SheetOf(h);
    s->SetActivePage(2);
    s->page3.Values().SetMode(1);
    EXPECT_EQ(s->page3.Values().setCellStr(1, 2, "90"), 1);
    // Registered from inside the sheet's handler, just before IDOK, because the export dialog
    // opens while that command is being handled.
    OnNextDialog(CExporterDlg::IDD, [&](HWND dlg) {
      exported = true;
      OnNextDialog(AThreadPrcDlg::IDD, [](HWND) {});
      Command(dlg, IDOK);
    });
    Command(h, IDOK);
  });
  // Peekfile returns 1 after the export here, 0 when the sheet is closed and -1 for a file it
  // refuses.
  EXPECT_EQ(Peekfile(path.c_str()), 1);
  EXPECT_TRUE(exported);
  AFITS fits;
  ASSERT_EQ(fits.Open(TempPath("tofits.uvf")), 1);
  ASSERT_EQ(fits.ReadHeaders(), 1);
  AArray<double> params, values;
  ASSERT_EQ(fits.ReadGroup(0, params, values), 1);
  // The first three values are real part, imaginary part and weight of the first channel; the
  // edited (3, 4) must arrive as (0, 5).
  ASSERT_GE(values.count(), 3);
  EXPECT_NEAR(values(0), 0.0, 1e-5);
  EXPECT_NEAR(values(1), 5.0, 1e-5);
}

TEST_F(ViewerTest, AFileThatIsNotZIDIsRefused) {
  // An existing FITS file, so the refusal comes from its content and not from a missing path.
  std::string path = std::string(SUITE_TESTDATA) + "/fits/uvimport_two.fits";
  ExpectBox(IDOK, ("File " + path + " is not ZID file or file not found").c_str());
  EXPECT_EQ(Peekfile(path.c_str()), -1);
  EXPECT_EQ(Boxes().size(), 1u);
}

// A ZID file without stored tables: the two boxes, then the sheet with empty lists, and every page shows.
TEST_F(ViewerTest, FileWithoutTablesOpensAfterItsBoxes) {
  std::string path = TempPath("bare.zid").str();
  {
    AUVXHeader h;
    h.count = 3;
    // This Julian date is 25 February 2023, 0 h.
    h.info.obsDate = 2460000.5;
    h.stokes.nStokes = 1;
    h.stokes.codes[0] = -1;
    h.channels = 2;
    AUVXFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    ASSERT_TRUE(f.Write(h));
    AUVXGroup g;
    g.ant1 = 1, g.ant2 = 2, g.source = 1, g.fqSel = 1;
    AUVXVisibility v(f);
    for (int n = 0; n < 3; ++n) {
      g.time = 10.0 * n;
      // The record's group is stored first and its visibilities straight after it; the && chain
      // stops at the first step that fails.
      ASSERT_TRUE(f.SeekUVGroup(n) && g.store(f) && v.store(f));
    }
    ASSERT_TRUE(f.Close());
  }
  // Both boxes are announced before Peekfile runs, since they come up ahead of the sheet.
  ExpectBox(IDOK, "NO SU");
  ExpectBox(IDOK, "NO NX");
  bool seen = false;
  OnNextDialog(("PEEKFILE (" + path + ")").c_str(), [&](HWND h) {
    seen = true;
    AUVXSheet* s = SheetOf(h);
    EXPECT_EQ(s->page1.Table().rows(), 0);
    EXPECT_EQ(::SendMessage(FindById(h, AUVXPage1::IDC_TELESCOPES), LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(::IsWindowEnabled(FindById(h, AUVXPage1::IDC_BASELINES)));
    s->SetActivePage(1);
    EXPECT_EQ(::SendMessage(FindById(s->page2.m_hWnd, AUVXPage2::IDC_TABLES), LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(s->page2.Shown());
    s->SetActivePage(2);
    // The records are listed even without a source list or index: 3 records, each with 2 channels
    // as rows.
    EXPECT_EQ(s->page3.List().rows(), 3);
    EXPECT_EQ(s->page3.Values().rows(), 2);
    Command(h, IDCANCEL);
  });
  EXPECT_EQ(Peekfile(path.c_str()), 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Boxes().size(), 2u);
}

}  // namespace viewer_viewer_sheet_test
