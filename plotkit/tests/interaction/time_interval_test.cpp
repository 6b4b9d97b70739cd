// Time intervals: the 56-byte record and its profile keys, the span of a source found through a file's index, the
// page's checks and format switch, the interval count, and the set dialog's default.
#include <QImage>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <platcore/CWinApp.h>
#include <platgui/modal.h>
#include <plattest/GuiTest.h>

#include "../../basecore/tests/zid_work_util.h"
#include "interaction/dialogs/ATISetDlg.h"
#include "interaction/dialogs/ATITimeIntervalDlg.h"
#include "interaction/dialogs/ATimeIntervalPresent.h"
#include "interaction/dialogs/AUVXTIntervalPM.h"
#include "mark_test_util.h"

namespace interaction_time_interval_test {

namespace {

using TI = ATimeIntervalPresent;

// Fills the fields in the order of the parameters: three values of the data (TSI, TEI, TDI), then
// the three chosen ones (TS, TE, TD), then the every-point switch AT. The pad field is not set
// here.
AUVXTIntervalPM Record(double tsi, double tei, double tdi, double ts, double te, double td, int at) {
  AUVXTIntervalPM r;
  r.TSI = tsi, r.TEI = tei, r.TDI = tdi, r.TS = ts, r.TE = te, r.TD = td, r.AT = at;
  return r;
}

// Compares the doubles for exact equality, with no tolerance. The pad field is left out, so a
// record with a marked pad still equals the one read back from its zeroed bytes.
void ExpectSame(const AUVXTIntervalPM& a, const AUVXTIntervalPM& b) {
  EXPECT_EQ(a.TSI, b.TSI);
  EXPECT_EQ(a.TEI, b.TEI);
  EXPECT_EQ(a.TDI, b.TDI);
  EXPECT_EQ(a.TS, b.TS);
  EXPECT_EQ(a.TE, b.TE);
  EXPECT_EQ(a.TD, b.TD);
  EXPECT_EQ(a.AT, b.AT);
}

TEST(AUVXTIntervalPM, StoresFiftySixBytesAtTheirOffsets) {
  AUVXTIntervalPM r = Record(99, 201, 2, 100.5, 200.25, 10, 0);
  // A pad that is not zero in memory makes the check at offset 52 meaningful: a writer that dumped
  // the struct as it stands would store these bytes.
  r.pad = 0x5a5a5a5a;
  const std::string bytes = marktest::StoredBytes(r);
  ASSERT_EQ(bytes.size(), 56u);
  const double want[] = {99, 201, 2, 100.5, 200.25, 10};
  // Six doubles of 8 bytes fill offsets 0 to 47, TD being the last at 40. AT follows at 48 and the
  // pad at 52, which gives 56.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(zidtest::at<double>(bytes, 8 * k), want[k]) << k;
  EXPECT_EQ(zidtest::at<int32_t>(bytes, 48), 0);
  EXPECT_EQ(zidtest::at<int32_t>(bytes, 52), 0) << "padding written as zeros";

  AUVXTIntervalPM back;
  EXPECT_NE(marktest::LoadFrom(back, bytes), 0);
  ExpectSame(back, r);
  AUVXTIntervalPM kept = Record(1, 2, 3, 4, 5, 6, 1);
  // 30 bytes hold three whole doubles and 6 bytes of the fourth. The load must return 0 without
  // having assigned those three, so a reader that fills the fields one after another would fail
  // the next check.
  EXPECT_EQ(marktest::LoadFrom(kept, bytes.substr(0, 30)), 0) << "a short record";
  ExpectSame(kept, Record(1, 2, 3, 4, 5, 6, 1));
}

// Source 3 at 100.00003 s to 104.00003 s and 196.00004 s to 200.00004 s in steps of 2 s, source 4 between them.
std::vector<AUVXGroup> Records() {
  // Nine records 2 s apart within each group. The small fractions on the times of source 3 let the
  // span tests see that they do not reach the interval's ends.
  std::vector<AUVXGroup> recs;
  for (int i = 0; i < 3; ++i) recs.push_back(zidtest::rec(100.00003 + 2 * i, 3, 1, 2));
  for (int i = 0; i < 3; ++i) recs.push_back(zidtest::rec(106 + 2 * i, 4, 1, 2));
  for (int i = 0; i < 3; ++i) recs.push_back(zidtest::rec(196.00004 + 2 * i, 3, 1, 2));
  return recs;
}

std::string WriteZid(const kittest::TempDir& dir, const char* name, double headerStep, AUVXTable* index) {
  // Writes the nine records with the given step in the header and returns the path. A null index
  // gives a file without any table. The tests write over the same name for one case after another,
  // so each call must come before the open that reads it.
  const std::string path = dir.path(name);
  const auto recs = Records();
  EXPECT_TRUE(zidtest::writeRecords(path, zidtest::Shape{1, 1, 1, 0}, recs, zidtest::markedValues,
                                    index ? std::initializer_list<AUVXTable*>{index} : std::initializer_list<AUVXTable*>{},
                                    [&](AUVXHeader& h) { h.minTimeStep = headerStep; }));
  return path;
}

TEST(AUVXTIntervalPM, SpanOfASourceThroughTheIndex) {
  kittest::TempDir dir;
  auto index = zidtest::indexOf(Records(), 2451545.25);
  // The expected ends lie 1 s outside the first and last record, without the small fraction:
  // source 3 runs from 100.00003 to 200.00004 and gives 99 and 201, source 4 runs from 106 to 110
  // and gives 105 and 111.
  struct Case {
    double headerStep;
    int source, freqId;
    double tsi, tei;
  } cases[] = {
      {2.0, 3, 0, 99.0, 201.0},   // source 4 in between does not cut the span
      {0.0, 3, 0, 99.0, 201.0},   // no step in the header: the records' step
      {1e38, 3, 1, 99.0, 201.0},  // "none" in the header
      {2.0, 4, 0, 105.0, 111.0},
      {2.0, 0, 0, 99.0, 201.0},   // any source
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.headerStep << " source " << c.source);
    AUVXFile f;
    ASSERT_TRUE(f.Open(WriteZid(dir, "span.zid", c.headerStep, index.get()).c_str(), 0));
    AUVXTIntervalPM r;
    // Set to 0 before loading because the constructor that takes a file leaves AT at 1. Load fills
    // the six times but must not touch the switch.
    r.AT = 0;
    ASSERT_EQ(r.Load(f, c.source, c.freqId), 1);
    EXPECT_DOUBLE_EQ(r.TSI, c.tsi);
    EXPECT_DOUBLE_EQ(r.TEI, c.tei);
    // The tolerance is for the case where the step comes from the records: a difference of times
    // such as 102.00003 - 100.00003 need not be exactly 2 in binary.
    EXPECT_NEAR(r.TDI, 2.0, 1e-9);
    // After a load the chosen interval equals that of the data, so a fresh record selects the
    // whole span.
    EXPECT_EQ(r.TS, r.TSI);
    EXPECT_EQ(r.TE, r.TEI);
    EXPECT_EQ(r.TD, r.TDI);
    EXPECT_EQ(r.AT, 0) << "the every-point switch is kept";
  }
  AUVXFile f;
  ASSERT_TRUE(f.Open(WriteZid(dir, "span.zid", 2.0, index.get()).c_str(), 0));
  // Constructing from a file finds the same span as Load, but starts with every point switched on.
  AUVXTIntervalPM made(f, 3, 0);
  EXPECT_DOUBLE_EQ(made.TSI, 99.0);
  EXPECT_EQ(made.AT, 1);
}

TEST(AUVXTIntervalPM, NothingToFindLeavesTheRecord) {
  kittest::TempDir dir;
  auto index = zidtest::indexOf(Records(), 2451545.25);
  // An index whose only run of source 5 lies behind the file's 9 records.
  AUVXPosition far;
  // The run is in the index, so the lookup by source succeeds and the failure has to come from
  // comparing its position with the number of records in the file.
  far.Add(AUVXPositionItem{0, 10, 5, 1, 20, 30, 1});
  std::unique_ptr<AUVXTable> farTable(far.ToZIDTable());
  struct Case {
    const char* what;
    AUVXTable* table;
    int source, freqId;
  } cases[] = {
      {"no index", nullptr, 3, 0},
      {"no such source", index.get(), 9, 0},
      {"no such setup", index.get(), 3, 2},
      {"a run outside the file", farTable.get(), 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AUVXFile f;
    ASSERT_TRUE(f.Open(WriteZid(dir, "none.zid", 2.0, c.table).c_str(), 0));
    // Seven values that differ from what a load would give, so that a field written before the
    // failure is noticed would show up below.
    AUVXTIntervalPM r = Record(1, 2, 3, 4, 5, 6, 0);
    EXPECT_EQ(r.Load(f, c.source, c.freqId), 0);
    ExpectSame(r, Record(1, 2, 3, 4, 5, 6, 0));
  }
}

class TimeIntervalTest : public plat::test::GuiTest {
protected:
  // Reads at most 127 characters, longer texts are cut. The buffer starts zeroed, so a control
  // without text gives an empty string.
  static CString Text(HWND h, int id) {
    char buf[128] = {0};
    GetDlgItemText(h, id, buf, sizeof buf);
    return buf;
  }
  // The page in a sheet; fn runs while it is open.
  void WithPage(TI& page, const std::function<void(HWND sheet, HWND page)>& fn) {
    // The handler has to be registered before DoModal, which does not return until the loop is
    // ended. fn therefore runs inside DoModal, while the page's window exists and the locals it
    // refers to are alive. Ending with IDCANCEL closes the sheet without going through its OK.
    CPropertySheet sheet("Interval sheet");
    sheet.AddPage(&page);
    OnNextDialog("Interval sheet", [&](HWND h) {
      Pump();
      fn(h, page.m_hWnd);
      plat::EndModalLoop(h, IDCANCEL);
    });
    sheet.DoModal();
  }
};

TEST_F(TimeIntervalTest, ProfileKeysPerIndex) {
  CWinApp* app = AfxGetApp();
  ASSERT_TRUE(app);
  const AUVXTIntervalPM r = Record(99, 201.5, 2, 100.25, 123456.789, 0.1, 0);
  // The index is appended to the key names: index 0 gives "TI TSI0", index 2 gives "TI TS2".
  // Values are kept as short decimal text, and 123456.789 has no expected text because only its
  // round trip is checked.
  ASSERT_TRUE(r.StoreToINI(app, "Rebin", 0));
  const char* keys[] = {"TI TSI0", "TI TEI0", "TI TDI0", "TI TS0", "TI TE0", "TI TD0"};
  const char* texts[] = {"99", "201.5", "2", "100.25", nullptr, "0.1"};
  for (int k = 0; k < 6; ++k)
    if (texts[k]) { EXPECT_STREQ(app->GetProfileString("Rebin", keys[k], "-"), texts[k]) << keys[k]; }
  // The default of 7 tells a stored 0 from a missing key.
  EXPECT_EQ(app->GetProfileInt("Rebin", "TI AT0", 7), 0u);
  // Stored under another index in the same section. Index 0 is read back afterwards and must still
  // hold the first record.
  ASSERT_TRUE(Record(1, 2, 3, 4, 5, 6, 1).StoreToINI(app, "Rebin", 2));
  EXPECT_STREQ(app->GetProfileString("Rebin", "TI TS2", "-"), "4");

  AUVXTIntervalPM back;
  back.LoadFromINI(app, "Rebin", 0);
  ExpectSame(back, r);
  // Missing keys read as zero and overwrite what was there, AT included. This differs from Load on
  // a file, which leaves the record alone when it finds nothing.
  AUVXTIntervalPM empty = Record(1, 2, 3, 4, 5, 6, 1);
  empty.LoadFromINI(app, "Nothing here", 0);
  ExpectSame(empty, Record(0, 0, 0, 0, 0, 0, 0));
}

TEST_F(TimeIntervalTest, SaveTimeChecksTheEdits) {
  // One try at the page's edits. With hms set the texts are read as days/hours:minutes:seconds, so
  // "0/0:01:40" is 100 s, otherwise as plain seconds. The numbers ts, te and td count only where
  // the edits are taken.
  struct Case {
    int hms;
    const char *start, *end, *interval;
    int every;
    const char* box;  // null: taken
    int focus;
    double ts, te, td;
  } cases[] = {
      {0, "100", "100", "10", 0, "Start time must be <= stop time.", TI::IDC_TE, 0, 0, 0},
      {0, "0", "3600", "0", 0, "Time interval can not be equevalence 0.", TI::IDC_TD, 0, 0, 0},
      {0, "0", "3600", "-5", 0, "Time interval must be > 0.", TI::IDC_TD, 0, 0, 0},
      {0, "4000", "5000", "10", 0, "Invalid start time.", TI::IDC_TS, 0, 0, 0},
      {0, "1O0", "3600", "10", 0, "Can`t read the Start time \"1O0\".", TI::IDC_TS, 0, 0, 0},
      {0, "0", "36OO", "10", 0, "Can`t read the Stop time \"36OO\".", TI::IDC_TE, 0, 0, 0},
      {1, "0/0:61:00", "0/1:00:00", "0/0:10:00", 0, "Can`t read the Start time", TI::IDC_TS, 0, 0, 0},
      {1, "0/0:00:00", "0/1:00:00", "x", 0, "Can`t read the Time interval \"x\".", TI::IDC_TD, 0, 0, 0},
      {0, "0", "3600", "0", 1, nullptr, 0, 0, 3600, 0},
      {0, "0", "3600", "600", 0, nullptr, 0, 0, 3600, 600},
      {1, "0/0:01:40", "0/1:00:00", "0/0:10:00", 0, nullptr, 0, 100, 3600, 600},
      {1, "-0/0:00:01", "0/1:00:00", "0/0:00:02", 0, nullptr, 0, -1, 3600, 2},
  };
  // The data run from -1 to 3600 s, which is why a start of 4000 is refused and one of -1 is
  // taken. Some bad texts hold the letter O in place of a zero, and "0/0:61:00" fails for its 61
  // minutes. A zero interval passes only with every point checked.
  TI page;
  AUVXTIntervalPM p = Record(-1, 3600, 2, -1, 3600, 2, 0);
  page.SetParameters(p);
  WithPage(page, [&](HWND, HWND h) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.start << " " << c.end << " " << c.interval << " every " << c.every);
      // A case that is taken writes into params, so each case starts again from p.
      page.params = p;
      // The format has to be chosen before the texts are set: switching rewrites every edit that
      // can be read, and would convert texts entered earlier.
      Click(GetDlgItem(h, c.hms ? TI::IDC_HMS : TI::IDC_SECONDS), {4, 4});
      SetDlgItemText(h, TI::IDC_TS, c.start);
      SetDlgItemText(h, TI::IDC_TE, c.end);
      SetDlgItemText(h, TI::IDC_TD, c.interval);
      CheckDlgButton(h, TI::IDC_EVERY_POINT, c.every ? BST_CHECKED : BST_UNCHECKED);
      // SaveTime puts up its message modally, so the answer is arranged before the call. The count
      // of boxes must grow by one for a refused case and stay the same for a taken one.
      const size_t boxes = Boxes().size();
      if (c.box) ExpectBox(IDOK, c.box);
      EXPECT_EQ(page.SaveTime(), c.box ? 0 : 1);
      EXPECT_EQ(Boxes().size(), boxes + (c.box ? 1 : 0));
      if (c.box) {
        // A refused edit leaves all of params as it was, even where the other edits were good.
        ExpectSame(page.params, p);
        HWND edit = GetDlgItem(h, c.focus);
        EXPECT_EQ(GetFocus(), edit);
        DWORD from = 0, to = 0;
        SendMessage(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, (DWORD)Text(h, c.focus).GetLength()) << "the whole text selected";
      } else {
        // TSI, TEI and TDI describe the data and are not changed by saving. Only the chosen times
        // and the switch come from the page.
        ExpectSame(page.params, Record(-1, 3600, 2, c.ts, c.te, c.td, c.every));
      }
    }
  });
}

TEST_F(TimeIntervalTest, TheFormatSwitchRewritesTheEditsOnly) {
  TI page;
  // 100 s is 1 min 40 s and 3600.5 s is one hour and half a second. The data's end of 3601 differs
  // from the chosen end, so "Default" has a visible effect further down.
  AUVXTIntervalPM p = Record(-1, 3601, 2, 100, 3600.5, 600, 0);
  page.SetParameters(p);
  WithPage(page, [&](HWND, HWND h) {
    EXPECT_EQ(IsDlgButtonChecked(h, TI::IDC_HMS), (UINT)BST_CHECKED);
    EXPECT_STREQ(Text(h, TI::IDC_TSI), "-0/0:00:01") << "a negative start keeps its sign";
    EXPECT_STREQ(Text(h, TI::IDC_TS), "0/0:01:40");
    EXPECT_STREQ(Text(h, TI::IDC_TE), "0/1:00:00.5");
    Click(GetDlgItem(h, TI::IDC_SECONDS), {4, 4});
    EXPECT_EQ(page.showAsHMS, 0);
    EXPECT_STREQ(Text(h, TI::IDC_TS), "100");
    EXPECT_STREQ(Text(h, TI::IDC_TE), "3600.5");
    EXPECT_STREQ(Text(h, TI::IDC_TD), "600");
    EXPECT_STREQ(Text(h, TI::IDC_TSI), "-0/0:00:01") << "the data's values keep their format";
    // Typed while the page shows seconds. The switch back converts the edits one by one, so this
    // one failing must not keep the start from being rewritten.
    SetDlgItemText(h, TI::IDC_TD, "ten");
    Click(GetDlgItem(h, TI::IDC_HMS), {4, 4});
    EXPECT_STREQ(Text(h, TI::IDC_TS), "0/0:01:40");
    EXPECT_STREQ(Text(h, TI::IDC_TD), "ten") << "a text that does not read stays as typed";

    // "Every point" turns the interval and its count off.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, TI::IDC_TD)));
    Click(GetDlgItem(h, TI::IDC_EVERY_POINT), {4, 4});
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, TI::IDC_TD)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, TI::IDC_SET_INTERVALS)));
    Click(GetDlgItem(h, TI::IDC_EVERY_POINT), {4, 4});
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, TI::IDC_SET_INTERVALS)));
    // "Default" shows the data's own values without taking them.
    Click(GetDlgItem(h, TI::IDC_DEFAULT), {4, 4});
    EXPECT_STREQ(Text(h, TI::IDC_TS), "-0/0:00:01");
    EXPECT_STREQ(Text(h, TI::IDC_TE), "0/1:00:01");
    // The edits now show -1 and 3601 as times, but params keeps the chosen 100 because nothing was
    // saved.
    EXPECT_EQ(page.params.TS, 100);
  });
}

TEST_F(TimeIntervalTest, SetIntervalsByTheirNumber) {
  TI page;
  // Set before the page opens, so that the edits are first filled in seconds.
  page.showAsHMS = 0;
  AUVXTIntervalPM p = Record(0, 3600, 2, 0, 3600, 600, 0);
  page.SetParameters(p);
  WithPage(page, [&](HWND, HWND h) {
    EXPECT_STREQ(Text(h, TI::IDC_TD), "600");
    CString proposed;
    // Registered before the click, since the click opens the count dialog modally and returns
    // after it has closed. The dialog proposes 3600 / 600 = 6 intervals, and entering 4 brings
    // back 3600 / 4 = 900 s.
    OnNextDialog(ATITimeIntervalDlg::IDD, [&](HWND d) {
      proposed = Text(d, ATITimeIntervalDlg::IDC_COUNT);
      SetDlgItemText(d, ATITimeIntervalDlg::IDC_COUNT, "4");
      Click(GetDlgItem(d, IDOK), {4, 4});
    });
    Click(GetDlgItem(h, TI::IDC_SET_INTERVALS), {4, 4});
    EXPECT_STREQ(proposed, "6");
    EXPECT_STREQ(Text(h, TI::IDC_TD), "900");
  });
}

TEST_F(TimeIntervalTest, TheCountIsOneToAMillion) {
  ATITimeIntervalDlg dlg;
  OnNextDialog(ATITimeIntervalDlg::IDD, [&](HWND d) {
    EXPECT_STREQ(Text(d, ATITimeIntervalDlg::IDC_COUNT), "1");
    // The nearest values outside each end of the range. After the message the dialog must still be
    // in its modal loop, so the user can correct the number.
    for (const char* bad : {"0", "1000001"}) {
      SetDlgItemText(d, ATITimeIntervalDlg::IDC_COUNT, bad);
      ExpectBox(IDOK, "between 1 and 1000000");
      Click(GetDlgItem(d, IDOK), {4, 4});
      EXPECT_TRUE(plat::IsInModalLoop(d)) << bad;
    }
    SetDlgItemText(d, ATITimeIntervalDlg::IDC_COUNT, "12");
    Click(GetDlgItem(d, IDOK), {4, 4});
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.count, 12);
}

TEST_F(TimeIntervalTest, SetDialogDefaultIsAtMostFiveMinutes) {
  // The default interval is the smaller of the span and 300 s: a span of 120 s gives 120, a span
  // of 3600 s gives 300.
  for (auto [span, want] : std::vector<std::pair<double, double>>{{120, 120}, {3600, 300}}) {
    SCOPED_TRACE(span);
    ATISetDlg dlg;
    // AT starts at 1, so the interval edit opens disabled. "Default" has to clear the switch too,
    // or the interval it fills in would have no effect.
    AUVXTIntervalPM p = Record(0, span, 2, 0, span, 2, 1);
    dlg.SetParameters(p);
    OnNextDialog(ATISetDlg::IDD, [&](HWND h) {
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, TI::IDC_EVERY_POINT)));
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, TI::IDC_TD))) << "every point: no interval";
      Click(GetDlgItem(h, TI::IDC_DEFAULT), {4, 4});
      double step = 0;
      // The 1 asks for the days/hours:minutes:seconds reading, the format this dialog opens with.
      // Comparing the parsed number keeps the check independent of how the text is laid out.
      EXPECT_TRUE(TI::ParseTime(Text(h, TI::IDC_TD), 1, step));
      EXPECT_EQ(step, want);
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, TI::IDC_TD)));
      Click(GetDlgItem(h, IDOK), {4, 4});
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.params.TD, want);
    EXPECT_EQ(dlg.params.AT, 0);
  }
}

TEST_F(TimeIntervalTest, SetDialogOkChecksAndCancelDoesNot) {
  ATISetDlg dlg;
  AUVXTIntervalPM p = Record(0, 3600, 2, 0, 3600, 600, 0);
  dlg.SetParameters(p);
  OnNextDialog(ATISetDlg::IDD, [&](HWND h) {
    // The minutes hold a letter O. OK must report this and leave the dialog open, after which half
    // an hour is accepted and stored as 1800 s.
    SetDlgItemText(h, TI::IDC_TE, "0/1:0O:00");
    ExpectBox(IDOK, "Can`t read the Stop time");
    Click(GetDlgItem(h, IDOK), {4, 4});
    EXPECT_TRUE(plat::IsInModalLoop(h));
    SetDlgItemText(h, TI::IDC_TE, "0/0:30:00");
    Click(GetDlgItem(h, IDOK), {4, 4});
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.params.TE, 1800);

  ATISetDlg other;
  other.SetParameters(p);
  OnNextDialog(ATISetDlg::IDD, [&](HWND h) {
    // The text cannot be read, but no message is expected here: Cancel leaves without checking the
    // edits, and params keeps its start of 0.
    SetDlgItemText(h, TI::IDC_TS, "garbage");
    Click(GetDlgItem(h, IDCANCEL), {4, 4});
  });
  EXPECT_EQ(other.DoModal(), IDCANCEL);
  EXPECT_EQ(other.params.TS, 0);
}

TEST_F(TimeIntervalTest, PictureOfTheSetDialog) {
  ATISetDlg dlg;
  // 86430.5 s is one day and 30.5 s, so the end fills the day part as well as a fraction and shows
  // the edits with a long text.
  AUVXTIntervalPM p = Record(99, 86430.5, 2, 99, 86430.5, 300, 0);
  dlg.SetParameters(p);
  OnNextDialog(ATISetDlg::IDD, [&](HWND h) {
    Pump();
    // The pictures are kept, once in each format, and not compared with anything. The test itself
    // asks only that the first one is not empty.
    QImage img = marktest::Grab(h);
    ASSERT_FALSE(img.isNull());
    marktest::KeepShot(img, "ti-set-dialog");
    Click(GetDlgItem(h, TI::IDC_SECONDS), {4, 4});
    Pump();
    marktest::KeepShot(marktest::Grab(h), "ti-set-dialog-seconds");
    Click(GetDlgItem(h, IDCANCEL), {4, 4});
  });
  dlg.DoModal();
}

}  // namespace

}  // namespace interaction_time_interval_test
