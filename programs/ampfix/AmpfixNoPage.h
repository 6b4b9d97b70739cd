// The empty page, shown in place of a kind whose page does not accept the input.
#pragma once
#include <platgui/CDialog.h>

#include "res/resource.h"

class AmpfixNoPage : public CDialog {
public:
  AmpfixNoPage() : CDialog(IDD_NOPAGE) {}

protected:
  void OnOK() override {}
  void OnCancel() override {}
};
