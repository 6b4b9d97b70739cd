// The colour dialog as Qt's.
#include <QApplication>
#include <QColorDialog>

#include "platcore/colordialog.h"
#include "platgui/qtbridge.h"

namespace {

bool showColorDialog(plat::ColorDialogCall& call) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  COLORREF c = (call.flags & CC_RGBINIT) ? call.initial : 0;
  QColor chosen = QColorDialog::getColor(QColor(GetRValue(c), GetGValue(c), GetBValue(c)),
                                         plat::WindowWidget(call.owner));
  if (!chosen.isValid()) return false;
  call.chosen = RGB(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

// Installed with the library; it shows nothing until an application with windows exists.
const bool installed = (plat::SetColorDialogHandler(showColorDialog), true);

}  // namespace
