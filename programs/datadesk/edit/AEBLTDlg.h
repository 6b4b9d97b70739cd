// "Edit BaseLines/Telescopes": the baselines of the current source with their marks beside a plot of their
// (u, v) tracks, and a telescope dialog that flags every baseline of a telescope.
#pragma once
#include <cstdint>
#include <functional>

#include <platcore/CString.h>

#include "axes/ABAxis.h"
#include "foundation/AArray.h"
#include "foundation/ASort.h"
#include "interaction/dialogs/AResizeDlg.h"
#include "interaction/tables/AMarkBLTable.h"
#include "uv/AEUVPlane.h"
#include "windows/AAxisWnd.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXAntenns.h"

class AUVXFile;
class CProgressCtrl;
class AEBLTDlg;

// The key of a track point: its antenna pair.
#pragma pack(push, 1)
struct AEBL {
  int8_t ant1, ant2;
};
#pragma pack(pop)

// Sorts the keys by antenna 1, then antenna 2, moving the points with them.
class AEXYBLSort : public ABSort<AEBL, AEBL> {
public:
  AEXYBLSort(AEBL* keys, AEXYItem* points) : ABSort<AEBL, AEBL>(keys), points_(points) {}
  int Compare(const AEBL* a, const AEBL* b) override;
  void Swap(int i, int j) override;

private:
  AEXYItem* points_;
};

// The tracks of the source's records: one point per record on the 0 ... 8192 grid of the plot box (u and v
// from the header's ranges, symmetric, 5 % wider at each end), sorted by baseline, and one range per baseline
// met. A pair not in set gets "Error" in messages and its points no range; more ranges than baselines add
// both counts. 0 when stopped (stop raised) or a record cannot be read (messages say which).
int ReadBaselineTracks(AUVXFile& f, int source, const ABaseLine& set, AArray<AEXYItem>& points,
                       AArray<AEBLRange>& ranges, TMinMax& box, const int32_t* stop, CProgressCtrl* progress,
                       CString& messages, const std::function<void(const CString&)>& say = nullptr);

// The baseline marks; a change repaints the dialog's tracks when its auto redraw is on.
class AEBLTable : public AMarkBLTable {
public:
  AEBLTDlg* dialog = nullptr;

  void changeCell(int row, int col) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;
  int cmMarkAuto(int mark) override;
  int cmMarkCross(int mark) override;

private:
  void Changed();
};

class AEBLTDlg : public AResizeDlg, public AEUVTrackOwner {
public:
  enum {
    IDD = 190,
    IDC_TELESCOPES = 1010,
    IDC_TABLE = 1012,
    IDC_PLOT = 1013,
    IDC_AUTO = 1018,
    IDC_REDRAW = 1021,
  };
  explicit AEBLTDlg(CWnd* parent = nullptr);

  // The file (kept open by the caller) and the source; the antennas of "AN" and the source's baselines of "BL".
  void SetUp(AUVXFile* file, int source);
  // The plot takes the current marks and repaints.
  void RedrawTracks();
  // A redraw was too slow: auto redraw goes off.
  void SlowRedraw() override;
  // The track graph once the tracks are read, else null.
  AEUVPlaneFast* Graph() const { return graph; }

  AEBLTable table;
  AAxisWnd tracks;
  int autoRedraw = 1;
  ABaseLine baselines{0, 64};
  AArray<AEXYItem> points{0, 0, 256};
  AArray<AEBLRange> ranges{0, 0, 256};
  AUVXFile* file = nullptr;
  int source = 0;
  AUVXAntenns antennas;

protected:
  BOOL OnInitDialog() override;
  void ReSizeChilds(int dx, int dy) override;
  // Reads the tracks and makes the plot; without them the plot's controls go grey.
  void ReadTracks();

  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnAuto();
  afx_msg void OnRedraw();
  afx_msg void OnTelescopes();
  DECLARE_MESSAGE_MAP()

  AEUVPlaneFast* graph = nullptr;  // owned by the plot's axis
};
