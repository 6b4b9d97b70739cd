// "Statistics": for every panel of the time graph with enough usable points, the histogram of its values (or
// their residuals from the panel's approximation) with mean, dispersion and the normality verdict, four
// panels to a page.
#pragma once
#include <platgui/CDialog.h>

#include "AEStatWnd.h"
#include "foundation/AArray.h"

class A2DAxis;
class AEGraphWnd;

// The histogram axes of the graph's qualifying panels, in panel order (the caller takes them).
int CollectStatistics(AEGraphWnd& graph, APtrArray<A2DAxis*>& axes);

// The statistics of the graph's panels in the dialog, or the message that there are too few points.
void BuildStatistics(AEGraphWnd& graph);

class AESTATDLG : public CDialog {
public:
  enum { IDD = 172, IDC_STATS = 1010, IDC_PRINT = 1026 };
  explicit AESTATDLG(CWnd* parent = nullptr);

  AEStatWnd stats;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()
};
