#include "clean/AQelMultiClean.h"

// The refresh is the dialog's ViewInfo, called on the thread that runs the iterations; the
// call joins here with the dialog class. Without a dialog there is nothing to refresh.
void AQelMultiClean::OnIteration() {}
