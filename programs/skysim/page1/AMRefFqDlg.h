// "Reference frequency": a frequency in MHz typed or chosen from a list of bands.
#pragma once
#include <platgui/CDialog.h>

class AMRefFqDlg : public CDialog {
public:
  enum { IDD = 136 };
  explicit AMRefFqDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  double freq = 1.665e9;  // Hz

  struct Band {
    const char* wavelength;
    double MHz;
    const char* species;
  };
  static const Band kBands[22];

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnListChoice();
  afx_msg LRESULT OnBand(WPARAM index, LPARAM);
  DECLARE_MESSAGE_MAP()
};
