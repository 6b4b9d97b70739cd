// The controls the pages share: the setups with their calibration texts (marks, the buttons that follow the
// selected row, in-place editing), the source ticks, and the time-interval dialog's default.
#include <QImage>

#include <platgui/CDialog.h>
#include <platgui/resources.h>
#include <zid/AUVXSources.h>

#include "ampfix_test_util.h"
#include "pages/AmpfixFqIDFNameTbl.h"
#include "pages/AmpfixSrcSelTbl.h"
#include "pages/AmpfixTIDlg.h"

namespace ampfix_controls_test {

namespace {

using namespace ampfixtest;
namespace r = plat::res;

// A page of the text-file kind as far as the table needs it: its place and the two buttons.
const r::DialogItemDef kHostItems[] = {
    r::Control("", 1018, "STATIC", 0, 1, 1, 210, 80),
    r::PushButton("Browse...", AmpfixFqIDFNameTbl::IDC_BROWSE_FILE, 1, 90, 50, 14),
    r::PushButton("Edit...", AmpfixFqIDFNameTbl::IDC_EDIT_FILE, 60, 90, 50, 14),
};
const r::DialogDef kHost = {0, "host", 0, 0, 214, 131, WS_POPUP | WS_CAPTION | WS_VISIBLE, kHostItems};

class ControlsTest : public AmpfixTest {
protected:
  // A file of the given number of setups, open for reading.
  void Open(int setups) {
    calsim::Observation o = calsim::Layout();
    o.setups = setups;
    o.scans = {{1, 1, 0, 30}, {2, setups, 100, 30}};
    path_ = TempPath(setups == 1 ? "one.zid" : "two.zid").str();
    ASSERT_EQ(calsim::Write(path_, o), 1);
    ASSERT_TRUE(file_.Open(path_.c_str(), 0));
    fq_.Init(file_, -1);
    names_.GrowBy(fq_.GetFreqSels(), 0);
    use_.GrowBy(fq_.GetFreqSels());
  }
  // The table on the host dialog in place of its static 1018.
  HWND Place(AmpfixFqIDFNameTbl& t) {
    EXPECT_TRUE(host_.CreateIndirect(&kHost));
    EXPECT_TRUE(t.UpDateControl("", &host_, 1018, WS_CHILD | WS_BORDER | WS_TABSTOP));
    Pump();
    return host_.m_hWnd;
  }
  void TearDown() override {
    if (host_.m_hWnd) host_.DestroyWindow();
    AmpfixTest::TearDown();
  }

  std::string path_;
  AUVXFile file_;
  AUVXFqTbl fq_;
  AObjArray<CString> names_;
  ABitArray use_;
  CDialog host_;
};

// The mark cell of a row as drawn.
QImage MarkCell(plat::test::GuiTest& t, AmpfixFqIDFNameTbl& table, int row) {
  const QImage img = t.Capture(table.m_hWnd);
  const int h = table.GetCellHeight();
  return img.copy(0, h * row, 5 * 8, h);
}

TEST_F(ControlsTest, OneSetupShowsFixedMarksThatDoNotToggle) {
  Open(1);
  use_(0, 1);
  AmpfixFqIDFNameTbl table;
  table.SetParameters(&use_, &names_, &fq_);
  Place(table);
  ASSERT_EQ(table.rows(), 1);
  table.SetSelectOneCell(1, 3);  // the mark cells unselected, so that only their pictures differ
  EXPECT_EQ(table.cellAsStr(1, 2, nullptr).str(), "1");
  const QImage fixed = MarkCell(*this, table, 1);
  table.changeCell(1, 1);
  EXPECT_EQ(use_(0), 1) << "a single setup cannot be switched off";
  EXPECT_EQ(table.CountUsed(), 1);
  EXPECT_EQ(MarkCell(*this, table, 1), fixed);
  use_(0, 0);
  table.Invalidate(FALSE);
  const QImage fixedOff = MarkCell(*this, table, 1);
  EXPECT_NE(fixedOff, fixed);
  EXPECT_EQ(table.CountUsed(), 0);

  // The same used row among two setups shows the editable mark and toggles.
  AmpfixFqIDFNameTbl two;
  AUVXFile f2;
  calsim::Observation o = calsim::Layout();
  ASSERT_EQ(calsim::Write(TempPath("two.zid").str(), o), 1);
  ASSERT_TRUE(f2.Open(TempPath("two.zid"), 0));
  AUVXFqTbl fq2(f2, -1);
  AObjArray<CString> names2(2);
  ABitArray use2(2);
  use2(0, 1);
  two.SetParameters(&use2, &names2, &fq2);
  CDialog host2;
  ASSERT_TRUE(host2.CreateIndirect(&kHost));
  ASSERT_TRUE(two.UpDateControl("", &host2, 1018, WS_CHILD | WS_BORDER));
  two.SetSelectOneCell(1, 3);
  Pump();
  const QImage on = MarkCell(*this, two, 1), off = MarkCell(*this, two, 2);
  EXPECT_NE(on, fixed) << "the editable marks differ from the fixed ones";
  EXPECT_NE(off, fixedOff);
  EXPECT_NE(on, off);
  EXPECT_EQ(two.CountUsed(), 1);
  two.changeCell(2, 1);
  EXPECT_EQ(use2(1), 1);
  EXPECT_EQ(two.CountUsed(), 2);
  two.changeCell(2, 2);
  EXPECT_EQ(use2(1), 1) << "only the mark column toggles";
  host2.DestroyWindow();
}

TEST_F(ControlsTest, AnUnusedRowDisablesItsButtonsAndRefusesEdits) {
  Open(2);
  use_(0, 1);
  names_(0) = "first.txt";
  AmpfixFqIDFNameTbl table;
  table.SetParameters(&use_, &names_, &fq_);
  HWND h = Place(table);
  EXPECT_EQ(table.hdrCellAsStr(0, 3, nullptr).str(), "Calibration text file");
  EXPECT_EQ(table.cellAsStr(1, 3, nullptr).str(), "first.txt");
  HWND browse = GetDlgItem(h, AmpfixFqIDFNameTbl::IDC_BROWSE_FILE), edit = GetDlgItem(h, AmpfixFqIDFNameTbl::IDC_EDIT_FILE);

  table.SetSelectOneCell(2, 3);
  Pump();
  EXPECT_FALSE(IsWindowEnabled(browse));
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_EQ(table.isEnableAutoEdit(2, 3), 0);
  Key(table.m_hWnd, VK_RETURN);
  EXPECT_EQ(FindByClass("EDIT", table.m_hWnd), nullptr) << "no editor opens on an unused row";
  EXPECT_EQ(table.setCellStr(2, 3, "refused.txt"), 0);
  EXPECT_TRUE(names_(1).IsEmpty());

  // Marking the row enables them; its file is then typed into the cell.
  table.changeCell(2, 1);
  EXPECT_TRUE(IsWindowEnabled(browse));
  EXPECT_TRUE(IsWindowEnabled(edit));
  Key(table.m_hWnd, VK_RETURN);
  HWND editor = FindByClass("EDIT", table.m_hWnd);
  ASSERT_NE(editor, nullptr) << "a used row is edited in place";
  SetText(editor, "second.txt");
  SendMessage(editor, EM_SETMODIFY, TRUE, 0);
  Key(editor, VK_RETURN);
  EXPECT_EQ(names_(1).str(), "second.txt");
  table.SetSelectOneCell(1, 1);
  Pump();
  EXPECT_TRUE(IsWindowEnabled(browse));
}

TEST_F(ControlsTest, ANewSourceTableTicksEverySource) {
  Open(2);
  std::unique_ptr<AUVXTable> su(file_.GetTable("SU"));
  AUVXSources sources(*su);
  AmpfixSrcSelTbl table;
  EXPECT_EQ(table.SetParameters(&file_, &sources), 1);
  EXPECT_EQ(table.rows(), 3);
  EXPECT_EQ(table.nSelected(), 3);
  EXPECT_EQ(table.GetName(2).str(), "TARGET");
  EXPECT_EQ(table.GetID(1), 2);
  table.changeCell(2, 1);
  EXPECT_EQ(table.GetCheck(1), 0);
  EXPECT_EQ(table.nSelected(), 2);
}

TEST_F(ControlsTest, TheDefaultIntervalIsTheSpanButAtMostTenMinutes) {
  struct {
    double start, stop, step;
  } cases[] = {{1000, 4600, 600}, {50, 150, 100}, {0, 600, 600}, {0, 600.5, 600}};
  for (auto& c : cases) {
    AmpfixTIDlg dlg;
    dlg.params.AT = 1;
    double start = c.start, stop = c.stop, step = 10;
    dlg.Default(start, stop, step);
    EXPECT_EQ(step, c.step) << c.stop - c.start << " s";
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(stop, c.stop);
    EXPECT_EQ(dlg.params.AT, 0) << "every point is switched off";
  }

  // In the dialog: "Default" shows the step, OK takes it; a bad value keeps the dialog open.
  AmpfixTIDlg dlg;
  AUVXTIntervalPM p;
  p.TSI = p.TS = 0, p.TEI = p.TE = 3600, p.TDI = p.TD = 10, p.AT = 1;
  dlg.SetParameters(p);
  dlg.showAsHMS = 0;
  bool shown = false;
  OnNextDialog(IDD_TIME_INTERVAL, [&](HWND h) {
    shown = true;
    Pump();
    char caption[64] = {0};
    GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "Set time parameters");
    Command(h, ATimeIntervalPresent::IDC_DEFAULT);
    EXPECT_EQ(Text(h, ATimeIntervalPresent::IDC_TD), "600");
    SetText(GetDlgItem(h, ATimeIntervalPresent::IDC_TS), "nonsense");
    ExpectBox(IDOK);
    Command(h, IDOK);
    EXPECT_TRUE(plat::IsInModalLoop(h));
    SetText(GetDlgItem(h, ATimeIntervalPresent::IDC_TS), "0");
    Command(h, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(shown);
  EXPECT_EQ(dlg.params.TD, 600);
  EXPECT_EQ(dlg.params.AT, 0);
}

}  // namespace

}  // namespace ampfix_controls_test
