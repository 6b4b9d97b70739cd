// "Telescopes...": the tracks read per baseline, the dialog run from the main frame with its table and its
// telescope dialog, and the rewrite of only the records whose flag byte changes.
#include <gtest/gtest.h>

// The reader's progress window first: the program's resource ids reuse its control names.
#include "edit/AEReadBLDlg.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <platcore/paths.h>

#include "app/CMainFrame.h"
#include "datadesk_test_util.h"
#include "frame_test.h"
#include "interaction/dialogs/ATlscDlg.h"
#include "interaction/tables/ATelescopes.h"
#include "res/resource.h"
#include "time/AEGraphWnd.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXMinMax.h"
#include "zid/AUVXTable.h"

namespace edit_telescopes_test {

namespace {

// Source 1: 30 records over the 6 pairs of 4 antennas (5 each); source 2: 5 records.
int WriteFixture(const std::string& path, std::function<void(int, AUVXGroup&, AUVXVisibility&)> tweak = nullptr) {
  zidsim::Observation obs;
  obs.antennas = 4;
  obs.runs = {{1, 1, 30}, {2, 1, 5}};
  obs.tweak = std::move(tweak);
  return zidsim::writeZID(path, obs);
}

ABaseLine SourceSet(AUVXFile& f, int source) {
  std::unique_ptr<AUVXTable> bl(f.GetTable("BL"));
  AUVXBaseLines all;
  if (bl) all.Init(*bl);
  return ABaseLine(all, source);
}

struct Rec {
  int source, a1, a2, flags;
  std::string bytes;  // the whole record as stored
};

std::vector<Rec> Records(const std::string& path) {
  const std::string all = readAll(path);
  std::vector<Rec> out;
  AUVXFile f;
  EXPECT_TRUE(f.Open(path.c_str(), 0));
  const int64_t size = f.recSize();
  AUVXGroup g;
  for (int r = 0; r < f.count() && f.SeekUVGroup(r) && g.load(f); ++r)
    out.push_back({g.source, g.ant1, g.ant2, g.flags, all.substr((size_t)(f.dataStart() + r * size), (size_t)size)});
  return out;
}

class TelescopesTest : public ddtest::FrameTest {
protected:
};

}  // namespace

// Every record's point lies on the grid of the symmetric, 5 %-wider plot box, in the range of its pair.
TEST_F(TelescopesTest, TracksArePerBaselineOnTheGridOfThePlotBox) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x), 1);
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  ABaseLine set = SourceSet(f, 1);
  ASSERT_EQ(set.count(), 6);
  AArray<AEXYItem> points;
  AArray<AEBLRange> ranges;
  TMinMax box;
  CString messages;
  ASSERT_EQ(ReadBaselineTracks(f, 1, set, points, ranges, box, nullptr, nullptr, messages), 1);
  EXPECT_TRUE(messages.IsEmpty()) << messages.str();
  AUVXMinMax header(f);
  const double mu = std::max(std::fabs(header.u().min), header.u().max);
  EXPECT_NEAR(box.x.min, -1.1 * mu, 1e-12);
  EXPECT_NEAR(box.x.max, 1.1 * mu, 1e-12);
  EXPECT_EQ(box.z.min, 1e38);
  EXPECT_EQ(box.z.max, -1e38);
  // The expected points of each pair, from the records.
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> expected;
  AUVXGroup g;
  for (int r = 0; r < f.count(); ++r) {
    ASSERT_TRUE(f.SeekUVGroup(r) && g.load(f));
    if (g.source != 1) continue;
    const int px = 8192 - (int)std::floor(8192 * (g.u() - box.x.min) / (box.x.max - box.x.min) + 0.5);
    const int py = 8192 - (int)std::floor(8192 * (g.v() - box.y.min) / (box.y.max - box.y.min) + 0.5);
    expected[{g.ant1, g.ant2}].push_back({px, py});
  }
  ASSERT_EQ(points.count(), 30);
  ASSERT_EQ(ranges.count(), 6);
  for (int k = 0; k < ranges.count(); ++k) {
    const AEBLRange& range = ranges(k);
    ASSERT_GE(range.baseline, 0);
    const ABaseLineItem& b = set(range.baseline);
    std::vector<std::pair<int, int>> got;
    for (int i = range.first; i <= range.last; ++i) got.push_back({points(i).x, points(i).y});
    std::vector<std::pair<int, int>> want = expected[{b.ant1, b.ant2}];
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << b.asString().str();
    if (k > 0) { EXPECT_EQ(range.first, ranges(k - 1).last + 1) << "ranges follow each other in pair order"; }
  }

  // A set without the first pair: its points are in no range, and the reader says "Error".
  ABaseLine fewer = set;
  fewer.DeleteItems(0, 1);
  ASSERT_EQ(ReadBaselineTracks(f, 1, fewer, points, ranges, box, nullptr, nullptr, messages), 1);
  EXPECT_EQ(ranges.count(), 5);
  EXPECT_EQ(messages, CString("Error"));
  // A source without records: no tracks. A raised stop flag: not complete.
  ASSERT_EQ(ReadBaselineTracks(f, 9, set, points, ranges, box, nullptr, nullptr, messages), 1);
  EXPECT_EQ(points.count(), 0);
  EXPECT_EQ(ranges.count(), 0);
  const int32_t stop = 1;
  EXPECT_EQ(ReadBaselineTracks(f, 1, set, points, ranges, box, &stop, nullptr, messages), 0);
}

// From the main frame: telescope 4 flagged in the telescope dialog, then pair 1-2 unmarked in the table. Only
// the records whose flag byte changes differ afterwards, in that byte alone; "BL" takes the dialog's set.
TEST_F(TelescopesTest, TheDialogRewritesOnlyTheRecordsWhoseFlagChanges) {
  std::string x = Path("x.zid");
  // Records 0 (pair 1-2) and 1 (pair 1-3) were flagged by another tool.
  ASSERT_EQ(WriteFixture(x, [](int n, AUVXGroup& g, AUVXVisibility&) {
              if (n < 2) g.flags = 1;
            }),
            1);
  const std::vector<Rec> before = Records(x);
  ASSERT_EQ(before[0].a2 * 10 + before[0].flags, 21);
  ASSERT_EQ(before[1].a2 * 10 + before[1].flags, 31);
  ASSERT_NO_FATAL_FAILURE(Open(x));
  EXPECT_EQ(frame->CommandState(ID_TLSC_TELESCOPES), 1);
  bool shown = false, scopesShown = false;
  OnNextDialog(AEBLTDlg::IDD, [&](HWND dlg) {
    shown = true;
    EXPECT_EQ(ddtest::Text(dlg).str(), "Edit BaseLines/Telescopes");
    auto* d = dynamic_cast<AEBLTDlg*>(CWnd::FromHandlePermanent(dlg));
    ASSERT_TRUE(d);
    EXPECT_EQ(::IsDlgButtonChecked(dlg, AEBLTDlg::IDC_AUTO), (UINT)BST_CHECKED);
    OnNextDialog(AEReadBLDlg::IDD, [](HWND) {});
    FireTimer(dlg, 1);
    ASSERT_TRUE(d->tracks.m_hWnd);
    EXPECT_EQ(d->ranges.count(), 6);
    EXPECT_EQ(d->points.count(), 30);
    OnNextDialog(ATlscDlg::IDD, [&](HWND scopes) {
      scopesShown = true;
      auto* t = dynamic_cast<AMarkTlscTable*>(CWnd::FromHandlePermanent(FindById(scopes, ATlscDlg::IDC_TLSC_TABLE)));
      ASSERT_TRUE(t);
      t->changeCell(4, 1);  // telescope 4 not in use
      Command(scopes, IDOK);
    });
    Command(dlg, AEBLTDlg::IDC_TELESCOPES);
    d->table.changeCell(1, 1);  // 1-2 unmarked
    for (int k = 0; k < d->baselines.count(); ++k) {
      const ABaseLineItem& b = d->baselines(k);
      EXPECT_EQ(b.flag, b.ant2 == 4 || (b.ant1 == 1 && b.ant2 == 2) ? 1 : 0) << b.asString().str();
    }
    KeepCleanShot(*this, dlg, "datadesk-baselines-telescopes-dialog");
    Command(dlg, IDOK);
  });
  frame->SendMessage(WM_COMMAND, ID_TLSC_TELESCOPES);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(scopesShown);
  const std::vector<Rec> after = Records(x);
  ASSERT_EQ(after.size(), before.size());
  int changed = 0;
  for (size_t r = 0; r < after.size(); ++r) {
    const Rec &a = after[r], &b = before[r];
    const bool flagged = a.source == 1 && (a.a2 == 4 || (a.a1 == 1 && a.a2 == 2));
    const int want = flagged ? 1 : b.flags;
    EXPECT_EQ(a.flags, want) << r;
    if (want == b.flags) {
      EXPECT_TRUE(a.bytes == b.bytes) << "record " << r << " is byte-identical";
    } else {
      ++changed;
      // Only the flag byte differs.
      int differing = 0;
      for (size_t i = 0; i < a.bytes.size(); ++i) differing += a.bytes[i] != b.bytes[i];
      EXPECT_EQ(differing, 1) << r;
    }
  }
  EXPECT_EQ(changed, 4 * 5 - 1) << "1-2 (one already flagged), 1-4, 2-4, 3-4";
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  ABaseLine set = SourceSet(f, 1);
  for (int k = 0; k < set.count(); ++k)
    EXPECT_EQ(set(k).flag, set(k).ant2 == 4 || (set(k).ant1 == 1 && set(k).ant2 == 2) ? 1 : 0);
  ABaseLine other = SourceSet(f, 2);
  for (int k = 0; k < other.count(); ++k) EXPECT_EQ(other(k).flag, 0);
}

// Cancel leaves the file as it was; a cancelled reader leaves the dialog without a plot and its redraw controls
// grey.
TEST_F(TelescopesTest, CancelWritesNothing) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x), 1);
  const std::string before = readAll(x);
  ASSERT_NO_FATAL_FAILURE(Open(x));
  OnNextDialog(AEBLTDlg::IDD, [&](HWND dlg) {
    auto* d = dynamic_cast<AEBLTDlg*>(CWnd::FromHandlePermanent(dlg));
    ASSERT_TRUE(d);
    // Ended before its worker starts, as a cancelled reader ends.
    OnNextDialog(AEReadBLDlg::IDD, [&](HWND reader) {
      auto* r = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(reader));
      ASSERT_TRUE(r);
      r->EndDialog(IDCANCEL);
    });
    FireTimer(dlg, 1);
    EXPECT_FALSE(d->tracks.m_hWnd);
    EXPECT_EQ(d->points.count(), 0);
    EXPECT_FALSE(::IsWindowEnabled(FindById(dlg, AEBLTDlg::IDC_AUTO)));
    EXPECT_FALSE(::IsWindowEnabled(FindById(dlg, AEBLTDlg::IDC_REDRAW)));
    EXPECT_EQ(::IsDlgButtonChecked(dlg, AEBLTDlg::IDC_AUTO), (UINT)BST_UNCHECKED);
    d->table.changeCell(1, 1);
    Command(dlg, IDCANCEL);
  });
  frame->SendMessage(WM_COMMAND, ID_TLSC_TELESCOPES);
  EXPECT_TRUE(readAll(x) == before);
}

// Auto redraw hands every change of the table to the plot; off (by the check box or a slow redraw) only
// "ReDraw" does. Resizing stretches the plot both ways, the table in height, and moves the buttons.
TEST_F(TelescopesTest, AutoRedrawAndResizing) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x), 1);
  ASSERT_NO_FATAL_FAILURE(Open(x));
  OnNextDialog(AEBLTDlg::IDD, [&](HWND dlg) {
    auto* d = dynamic_cast<AEBLTDlg*>(CWnd::FromHandlePermanent(dlg));
    ASSERT_TRUE(d);
    OnNextDialog(AEReadBLDlg::IDD, [](HWND) {});
    FireTimer(dlg, 1);
    ASSERT_TRUE(d->Graph());
    d->table.changeCell(1, 1);
    EXPECT_EQ(d->Graph()->baselines(0).flag, 1) << "auto redraw on";
    Click(FindById(dlg, AEBLTDlg::IDC_AUTO), {5, 5});
    EXPECT_EQ(d->autoRedraw, 0);
    d->table.changeCell(2, 1);
    EXPECT_EQ(d->Graph()->baselines(1).flag, 0) << "auto redraw off";
    Command(dlg, AEBLTDlg::IDC_REDRAW);
    EXPECT_EQ(d->Graph()->baselines(1).flag, 1);
    Click(FindById(dlg, AEBLTDlg::IDC_AUTO), {5, 5});
    EXPECT_EQ(d->autoRedraw, 1);
    d->SlowRedraw();
    EXPECT_EQ(d->autoRedraw, 0);
    EXPECT_EQ(::IsDlgButtonChecked(dlg, AEBLTDlg::IDC_AUTO), (UINT)BST_UNCHECKED);

    auto rect = [&](int id) {
      CRect r;
      ChildRectInClient(d, id, r);
      return r;
    };
    const CRect plot = rect(AEBLTDlg::IDC_PLOT), table = rect(AEBLTDlg::IDC_TABLE), ok = rect(IDOK),
                scopes = rect(AEBLTDlg::IDC_TELESCOPES);
    CRect w;
    ::GetWindowRect(dlg, &w);
    ::MoveWindow(dlg, w.left, w.top, w.Width() + 80, w.Height() + 40, TRUE);
    Pump();
    EXPECT_EQ(rect(AEBLTDlg::IDC_PLOT).Size(), CSize(plot.Width() + 80, plot.Height() + 40));
    EXPECT_EQ(rect(AEBLTDlg::IDC_TABLE).Size(), CSize(table.Width(), table.Height() + 40));
    EXPECT_EQ(rect(IDOK).TopLeft(), CPoint(ok.left + 80, ok.top + 40));
    EXPECT_EQ(rect(AEBLTDlg::IDC_TELESCOPES).TopLeft(), CPoint(scopes.left, scopes.top + 40));
    Command(dlg, IDCANCEL);
  });
  frame->SendMessage(WM_COMMAND, ID_TLSC_TELESCOPES);
}

}  // namespace edit_telescopes_test
