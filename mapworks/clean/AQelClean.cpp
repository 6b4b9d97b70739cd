#include "clean/AQelClean.h"

#include "clean/ACleanDlg.h"

// The dialog's refresh, on the thread that runs the iterations.
void AQelClean::OnIteration() {
  if (dialog) dialog->ViewInfo();
}
