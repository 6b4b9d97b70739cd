// The UV-plane dialog: the crosses of the selected setups' unflagged records at every IF and channel
// frequency, with their mirrors, the square plane of the larger extent, and a zoomed view.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "../../../convkit/tests/shots.h"
#include "AUVPGraph.h"
#include "MultibandUVPlaneDlg.h"
#include "dialog_util.h"
#include "zid/AUVXGroup.h"


namespace uvplane_test {
using namespace mfstest;

namespace {

class MultibandUVPlane : public DialogTest {};

// Points (f u, f v negated) of the file's records of the setup with id fqId, unflagged, within the range.
long long Expected(const std::string& path, const AUVXFqTbl& fq, int row, const TMinMax& r) {
  AUVXFile f;
  EXPECT_TRUE(f.Open(path.c_str(), 0));
  AUVXHeader header(f);
  long long n = 0;
  AUVXGroup g;
  for (int k = 0; k < header.count; ++k) {
    if (!f.SeekUVGroup(k) || !g.load(f) || g.flags || g.freqSel() != fq.GetFreqSelID(row)) continue;
    for (int i = 0; i < fq.GetIFs(); ++i)
      for (int c = 0; c < fq.GetChannels(); ++c) {
        const double x = -fq.GetFreq(c, i, row) * g.u(), y = -fq.GetFreq(c, i, row) * g.v();
        n += x >= r.x.min && x <= r.x.max && y >= r.y.min && y <= r.y.max;
      }
  }
  return n;
}

TEST_F(MultibandUVPlane, DrawsTheSelectedUnflaggedRecordsAndTheirMirrors) {
  zidsim::Observation o;
  o.IFs = 2;
  o.channels = 3;
  o.setups = 2;
  o.runs = {{1, 1, 60}, {1, 2, 60}};
  o.tweak = [](int n, AUVXGroup& g, AUVXVisibility&) { g.flags = n % 3 == 0 ? 1 : 0; };
  const std::string a = TempPath("flagged.zid").str();
  ASSERT_EQ(zidsim::writeZID(a, o), 1);
  const std::string b = WriteSetups("b.zid", 1, 6e9);
  Run([&](HWND h, CMultibandDlg& d) {
    Add(h, a);
    Add(h, b);
    d.m_table.changeCell(1, 1);  // setup 1 of the first file off
    d.m_table.changeCell(3, 1);  // the only setup of the second file off
    OnNextDialog(IDD_UVPLANE, [&](HWND u) {
      auto* uv = dynamic_cast<MultibandUVPlaneDlg*>(CWnd::FromHandlePermanent(u));
      ASSERT_TRUE(uv && uv->graph);
      Pump();
      const QImage shot = Grab(u);
      TMinMax full;
      uv->graph->getMinMax(full);
      const double a = std::max(d.uExtent, d.vExtent);
      EXPECT_DOUBLE_EQ(full.x.max, 1.05 * a);
      EXPECT_DOUBLE_EQ(full.y.min, -1.05 * a);
      const long long all = Expected(a == 0 ? "" : d.paths(0).str(), d.tables(0), 1, full);
      EXPECT_EQ(all, 40LL * 2 * 3) << "two thirds of setup 2's 60 records, 2 IFs x 3 channels";
      EXPECT_EQ(uv->graph->Drawn(), all);
      convtest::shot(shot, "multiband-uvplane");

      // A zoomed view: a point and its mirror only when the point itself lies inside.
      const double q = 0.5 * a;
      uv->plane.SelRectExec(0, 0, q, q);
      uv->plane.RefreshWindow();
      uv->plane.Invalidate(FALSE);
      Pump();
      TMinMax zoom = full;
      zoom.x = TMnMx(0, q);
      zoom.y = TMnMx(0, q);
      const long long inside = Expected(d.paths(0).str(), d.tables(0), 1, zoom);
      EXPECT_GT(inside, 0);
      EXPECT_LT(inside, all);
      EXPECT_EQ(uv->graph->Drawn(), inside);

      // "Print..." into a PDF: the plane goes through an off-screen picture.
      const std::string pdf = TempPath("plane.pdf").str();
      AnswerPrintDialog(plat::PrintDialogCall());
      AnswerFileDialog(pdf.c_str());
      Command(u, IDC_UVP_PRINT);
      Pump();
      ASSERT_EQ(PrintDialogs().size(), 1u);
      EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
      plat::EndModalLoop(u, IDCANCEL);
    });
    Command(h, IDC_UV_PLANE);
  });
}

}  // namespace

}  // namespace uvplane_test
