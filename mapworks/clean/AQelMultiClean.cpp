#include "clean/AQelMultiClean.h"

#include "clean/MCLNDlg.h"

// The dialog's refresh, on the thread that runs the iterations.
void AQelMultiClean::OnIteration() {
  if (dialog) dialog->ViewInfo();
}
