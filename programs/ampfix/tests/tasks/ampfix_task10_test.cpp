// The bandpass of the file's own "BP" table through the chain: the table's rows as read, found and averaged, the
// page's table with its lists, the target flat after the run in every mode, unticked sources, and stops.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <platcore/UiScript.h>
#include <platcore/files.h>
#include <zid/AUVXTable.h>

#include "ampfix_test_util.h"
#include "bandpass/AmpfixBPTblArray.h"
#include "gains_sim.h"
#include "pages/AmpfixPage10.h"


namespace tasks_ampfix_task10_test {
namespace {

using namespace ampfixtest;
using gainsim::Record;
using gainsim::Value;

// The bandpass layout with a polarised target (so that its cross hands carry a signal), a "BP" table of the
// bandpasses injected, WEIGHT 2 = 2 and, beside every row, a wrong one of WEIGHT 1 = 0.
calsim::Observation WithBPTable(unsigned seed) {
  calsim::Observation o = calsim::BandpassArray(false, seed);
  o.sources[1].Q = 0.05, o.sources[1].U = 0.03;
  o.withBP = true, o.bpZeroRows = true, o.bpWeight2 = 2;
  return o;
}

class Task10Test : public AmpfixTest {
protected:
  std::string RunTask(const std::string& input, const std::string& out, const std::function<void(AmpfixPage10&)>& page,
                      const std::function<void(HWND)>& during = nullptr) {
    return RunKind(10, input, out, [&](ScriptedDlg& d) { if (page) page(d.m_pages.m_page10); }, IDD_PROGRESS, during);
  }
};

// A "BP" table of three antennas' rows, the values of row r at point p being r + p / 10 (imaginary -(r + p)).
AUVXTable* SmallTable(const std::vector<std::array<double, 5>>& rows) {  // time (days), antenna, shift, w1, w2
  AUVXTable* t = new AUVXTable;
  t->SetID(AUVXTable::toHash("BP", 0));
  t->AddColumn("TIME", "DAYS", "1D");
  t->AddColumn("SOURCE", "", "1J");
  t->AddColumn("ANTENNA", "", "1I");
  t->AddColumn("FREQ ID", "", "1J");
  t->AddColumn("CHN_SHIFT", "", "2D");
  t->AddColumn("LABEL", "", "3A");
  for (const char* n : {"WEIGHT 1", "REAL 1", "IMAG 1", "WEIGHT 2", "REAL 2", "IMAG 2"}) t->AddColumn(n, "", "4E");
  t->SetRows((int)rows.size());
  for (int r = 0; r < (int)rows.size(); ++r) {
    const auto& x = rows[(size_t)r];
    t->SetNumber(r, 0, 0, x[0]);
    t->SetNumber(r, 1, 0, 5);
    t->SetNumber(r, 2, 0, x[1]);
    t->SetNumber(r, 3, 0, 1);
    t->SetNumber(r, 4, 0, x[2]);
    t->SetNumber(r, 4, 1, x[2]);
    for (int p = 0; p < 4; ++p) {
      t->SetNumber(r, 6, p, x[3]);
      t->SetNumber(r, 7, p, r + p / 10.0);
      t->SetNumber(r, 8, p, -(r + p));
      t->SetNumber(r, 9, p, x[4]);
      t->SetNumber(r, 10, p, 2 * r + p);
      t->SetNumber(r, 11, p, 0);
    }
  }
  return t;
}

}  // namespace

TEST(AmpfixBPTblArray, RowsTakenFoundAndAveraged) {
  std::unique_ptr<AUVXTable> t(SmallTable({
      {0.0, 1, 0, 1, 1},     // 0
      {0.01, 1, 0, 3, 1},    // 1
      {0.01, 2, 0, 0, 1},    // WEIGHT 1 = 0: not used
      {0.02, 2, -1, 1, 1},   // negative channel shift: not used
      {0.03, 2, 0, 1, -1},   // negative WEIGHT 2: not used
      {0.04, 2, 0.5, 1, 4},  // 2
  }));
  AmpfixBPTblArray rows;
  ASSERT_EQ(LoadBPTable(*t, rows), 3);
  EXPECT_EQ(rows.shifts, 2);
  EXPECT_EQ(rows.points1, 4);
  EXPECT_EQ(rows.points2, 4);
  EXPECT_EQ(rows(2).antenna, 2);
  EXPECT_EQ(rows(2).source, 5);
  EXPECT_EQ(rows(2).freqID, 1);
  EXPECT_DOUBLE_EQ(BPValue(rows(2).chnShift, 1), 0.5);
  EXPECT_FLOAT_EQ(BPValue(rows(1).real1, 3), 1 + 0.3f);  // the second row taken is table row 1
  // Nearest in time (seconds cut to whole seconds), the first of a tie; nothing for another source or antenna.
  struct Case {
    int antenna;
    double t;
    int row;
  } cases[] = {{1, 0, 0}, {1, 431.9, 0}, {1, 432.5, 0}, {1, 433, 1}, {1, 1e6, 1}, {2, 0, 2}, {3, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(FindNearestRow(rows, 5, 1, c.antenna, c.t), c.row) << c.antenna << " " << c.t;
  EXPECT_EQ(FindNearestRow(rows, 6, 1, 1, 0), -1);
  // Antenna 1's two rows: the plain mean, and the means weighted by each polarisation's own weights.
  ABPAverage mean, weighted;
  ASSERT_EQ(AverageBandpass(rows, 4, 5, 1, 1, 1, mean), 1);
  ASSERT_EQ(AverageBandpass(rows, 4, 5, 1, 1, 2, weighted), 1);
  for (int p = 0; p < 4; ++p) {
    EXPECT_FLOAT_EQ(mean.re1[(size_t)p], 0.5f + p / 10.0f);
    EXPECT_FLOAT_EQ(mean.re2[(size_t)p], 1.0f + p);
    EXPECT_FLOAT_EQ(weighted.re1[(size_t)p], (1 * (p / 10.0f) + 3 * (1 + p / 10.0f)) / 4);
    EXPECT_FLOAT_EQ(weighted.re2[(size_t)p], (1.0f * p + 1.0f * (2 + p)) / 2);
  }
  EXPECT_EQ(AverageBandpass(rows, 4, 5, 1, 3, 1, mean), 0);
}

TEST_F(Task10Test, ThePageTableOffersTheBPSourcesAndTheMeans) {
  const std::string in = Work("p.zid");
  ASSERT_EQ(calsim::Write(in, WithBPTable(1)), 1);
  ScriptedDlg dlg;
  Run(dlg, in, [&](HWND h) {
    EXPECT_EQ(dlg.m_kinds.Kind(10).available, 1);
    AmpfixPage10& page = dlg.m_pages.m_page10;
    AmpfixPage10Tbl& t = page.m_table;
    ASSERT_TRUE(t.m_hWnd);
    EXPECT_EQ(page.m_bpRows.count(), 6) << "the rows of WEIGHT 1 = 0 are not read";
    ASSERT_EQ(t.rows(), 2);
    EXPECT_EQ(t.hdrCellAsStr(0, 3, nullptr), "BP-table source (ID)");
    EXPECT_EQ(t.cellAsStr(1, 2, nullptr), "CAL (1)");
    EXPECT_EQ(t.cellAsStr(2, 3, nullptr), "CAL (1)") << "a source the table lacks gets its first source";
    EXPECT_EQ(t.cellAsStr(2, 4, nullptr), "none");
    t.changeCell(2, 1);
    EXPECT_EQ(t.m_items(1).use, 0);
    EXPECT_EQ(t.isEnableAutoComboBox(2, 4), 0) << "no lists in an unused row";
    t.changeCell(2, 1);
    // The list of column 4 in row 2: the three means, the second chosen.
    t.SetSelectOneCell(2, 4);
    Key(t.m_hWnd, VK_RETURN);
    HWND list = FindByClass("ComboBox", t.m_hWnd);
    ASSERT_TRUE(list);
    EXPECT_EQ((int)::SendMessage(list, CB_GETCOUNT, 0, 0), 3);
    Select(list, 1);
    const char* dir = std::getenv("PLAT_SHOTS");
    if (dir && *dir) {
      dlg.m_pages.ShowPage(9, 1);
      ::SendMessage(list, CB_SHOWDROPDOWN, TRUE, 0);
      Pump();
      // The open list is a window of its own: laid over the dialog's picture where it stands.
      QImage picture = Grab(h);
      RECT r{};
      HWND drop = nullptr;  // the visible list
      if (::SendMessage(list, CB_GETDROPPEDSTATE, 0, 0))
        EnumWindows(
            [](HWND w, LPARAM found) {
              char cls[32];
              GetClassName(w, cls, sizeof cls);
              if (strcasecmp(cls, "ListBox") || !IsWindowVisible(w)) return TRUE;
              *(HWND*)found = w;
              return FALSE;
            },
            (LPARAM)&drop);
      EXPECT_TRUE(drop) << "the list is open";
      if (drop) {
        GetWindowRect(drop, &r);
        MapWindowPoints(nullptr, h, (POINT*)&r, 2);
        QPainter paint(&picture);
        paint.drawImage(QPoint(r.left, r.top), Grab(drop));
      }
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      picture.save(QString("%1/ampfix-page10-%2.png").arg(dir, screen ? "xvfb" : "offscreen"));
      if (screen) QProcess::execute("import", {"-window", "root", QString("%1/ampfix-page10-screen.png").arg(dir)});
    }
    Key(list, VK_RETURN);
    EXPECT_EQ(t.m_items(1).averaging, 1);
  });
  // Without a "BP" table the kind is not offered.
  const std::string plain = Work("n.zid");
  calsim::Observation o = calsim::BandpassArray(false, 1);
  ASSERT_EQ(calsim::Write(plain, o), 1);
  ScriptedDlg none;
  Run(none, plain, [&](HWND) { EXPECT_EQ(none.m_kinds.Kind(10).available, 0); });
}

// The target divided by the table in every mode comes out flat in every product, RL and LR included (the first
// polarisation of antenna 1 with the second of antenna 2, and the other way round); the rows of WEIGHT 1 = 0
// are not used; an unticked source passes byte for byte.
TEST_F(Task10Test, TheTargetComesOutFlatInEveryMode) {
  const std::string in = Work("x.zid"), out = Work("x_bp.zid");
  ASSERT_EQ(calsim::Write(in, WithBPTable(5)), 1);
  for (int mode : {0, 1, 2}) {
    ASSERT_EQ(RunTask(in, out, [&](AmpfixPage10& p) {
                for (int k = 0; k < p.m_table.m_items.count(); ++k) p.m_table.m_items(k).averaging = mode;
                if (mode == 2) p.m_table.m_items(0).use = 0;
              }),
              " Success");
    const std::vector<Record> before = ampsim::ReadRecords(in), after = ampsim::ReadRecords(out);
    ASSERT_EQ(before.size(), after.size());
    double worst = 0;
    int targets = 0;
    for (size_t k = 0; k < after.size(); ++k) {
      const Record &x = before[k], &y = after[k];
      if (mode == 2 && y.g.source == 1) {
        EXPECT_TRUE(gainsim::SameBytes(x, y)) << k;
      }
      if (y.g.source != 2 || y.g.ant1 == y.g.ant2) continue;
      ++targets;
      for (int i = 0; i < 2; ++i)
        for (int s = 0; s < 4; ++s) {
          std::complex<double> mean = 0;
          for (int c = 0; c < 64; ++c) mean += Value(y, c, i, s) / 64.0;
          for (int c = 0; c < 64; ++c) worst = std::max(worst, std::abs(Value(y, c, i, s) - mean) / std::abs(mean));
        }
    }
    EXPECT_GT(targets, 0);
    EXPECT_LT(worst, 1e-5) << mode;
  }
}

// A disk with no room, or room for part of the output: one message naming the output and the system's reason, the
// task failed, the old output as it was and no scratch file.
TEST_F(Task10Test, AFullDiskIsToldOnceAndKeepsTheOldOutput) {
  const std::string in = Work("full.zid"), out = Work("full_bp.zid");
  ASSERT_EQ(calsim::Write(in, WithBPTable(3)), 1);
  writeAll(out, "old");
  const std::set<std::string> files = FolderOf(in);
  for (int64_t room : {(int64_t)0, (int64_t)(64 << 10)}) {
    SCOPED_TRACE(room);
    ExpectBox(IDOK, ("Can`t write " + out + ": No space left on device").c_str());
    const std::string status = RunTask(in, out, [room](AmpfixPage10&) { plat::setWriteBudget(room); });
    plat::setWriteBudget(-1);
    EXPECT_EQ(status, " Error/Abort");
    EXPECT_EQ(FolderOf(in), files);
    EXPECT_EQ(readAll(out), "old");
  }
}

TEST_F(Task10Test, AStopAtAnyPointLeavesTheOldOutputAndNoScratch) {
  const std::string in = Work("s.zid"), out = Work("old.zid");
  ASSERT_EQ(calsim::Write(in, WithBPTable(4)), 1);
  auto page = [](AmpfixPage10& p) { p.m_table.m_items(1).averaging = 2; };
  ExpectStopsLeaveTheOldOutput(out, 10, [&](const std::function<void(HWND)>& during) {
    return RunTask(in, out, page, during);
  });
}

}  // namespace tasks_ampfix_task10_test
