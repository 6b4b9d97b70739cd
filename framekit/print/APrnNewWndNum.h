// "New number": the number a place moves to, from 1 to the number of places.
#pragma once
#include <platgui/CDialog.h>

class APrnNewWndNum : public CDialog {
public:
  enum { IDD = 12004, IDC_NUMBER = 1000 };
  APrnNewWndNum(int current, int places, CWnd* parent = nullptr)
      : CDialog((UINT)IDD, parent), number(current), count(places) {}

  int number;
  int count;

protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_NUMBER, number);
    DDV_MinMaxInt(pDX, number, 1, count);
  }
};
