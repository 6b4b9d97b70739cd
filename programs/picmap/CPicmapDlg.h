// picmap's dialog: the output file, the picture's size, the unit and the X, Y and value ranges of the map, and the
// conversion on a worker thread with the dialog pumping meanwhile.
#pragma once
#include <platcore/CString.h>
#include <platgui/CDialog.h>

#include "PicmapBar.h"
#include "PicmapConvert.h"

class CImage;

class CPicmapDlg : public CDialog {
public:
  explicit CPicmapDlg(CWnd* parent = nullptr);

  CString m_path;  // output file
  double m_xmin = 0, m_xmax = 1.0, m_ymin = 0, m_ymax = 1.0, m_zmin = 0, m_zmax = 2.0;
  CImage* m_image = nullptr;  // the application's picture
  int m_xsize = 1, m_ysize = 1;
  CString m_unit;
  PicmapBar m_progress;

  // The conversion worker: exit code 0 when the map was written, 1 when it was not.
  static unsigned conversionWorker(void* dialog);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;  // Convert
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

private:
  HICON icon_ = nullptr;
};
