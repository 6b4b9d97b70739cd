// The print dialog of the kit: the platform's print dialog without a selection choice, copies and collation kept
// in the printer's settings; after "&Properties" it asks itself (command 2000) to refresh the page count.
#pragma once
#include <platgui/CPrintDialog.h>

class APrintDialog : public CPrintDialog {
  DECLARE_DYNAMIC(APrintDialog)
public:
  explicit APrintDialog(CWnd* parent = nullptr);

protected:
  afx_msg void OnProperties();
  DECLARE_MESSAGE_MAP()
};
