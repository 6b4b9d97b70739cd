// "Enter...": the spectral channel of the one-channel correlation results, 0 to channels - 1.
#pragma once
#include <platgui/CDialog.h>

class CorrscopeChNumDlg : public CDialog {
public:
  enum { IDD = 147, IDC_CHANNEL = 1009 };
  CorrscopeChNumDlg(int channels, int channel, CWnd* parent = nullptr)
      : CDialog(IDD, parent), channels(channels), channel(channel) {}

  int channels;
  int channel;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
