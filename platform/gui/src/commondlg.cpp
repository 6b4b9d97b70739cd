// The common dialogs: file (over the core's file-dialog hook), colour and print (hooks of their own here).
#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <mutex>

#include "platgui/CColorDialog.h"
#include "platgui/CFileDialog.h"
#include "platgui/CPrintDialog.h"
#include "platgui/qtbridge.h"
#include "wininternal.h"

namespace {

std::mutex& hookMutex() {
  static auto* m = new std::mutex;
  return *m;
}
plat::ColorDialogHandler& colorHook() {
  static auto* h = new plat::ColorDialogHandler;
  return *h;
}
plat::PrintDialogHandler& printHook() {
  static auto* h = new plat::PrintDialogHandler;
  return *h;
}

template <class F>
bool onGuiThread(F fn) {
  if (plat::win::onWorkerThread()) return plat::win::runOnGuiPumping([&]() -> LRESULT { return fn() ? 1 : 0; }) != 0;
  return fn();
}

bool interactive() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         QGuiApplication::platformName() != QLatin1String("offscreen");
}

QWidget* ownerWidget(HWND owner) { return plat::WindowWidget(owner ? ::GetAncestor(owner, GA_ROOT) : ::GetActiveWindow()); }

}  // namespace

namespace plat {

void SetColorDialogHandler(ColorDialogHandler h) {
  std::lock_guard<std::mutex> g(hookMutex());
  colorHook() = std::move(h);
}

bool ColorDialog(ColorDialogCall& call) {
  return onGuiThread([&] {
    ColorDialogHandler h;
    {
      std::lock_guard<std::mutex> g(hookMutex());
      h = colorHook();
    }
    if (h) return h(call);
    if (!interactive()) return false;
    QColor c = QColorDialog::getColor(QColor(plat::ColorToRgb(call.initial)), ownerWidget(call.owner));
    if (!c.isValid()) return false;
    call.chosen = RGB(c.red(), c.green(), c.blue());
    return true;
  });
}

void SetPrintDialogHandler(PrintDialogHandler h) {
  std::lock_guard<std::mutex> g(hookMutex());
  printHook() = std::move(h);
}

bool PrintDialog(PrintDialogCall& call) {
  return onGuiThread([&] {
    PrintDialogHandler h;
    {
      std::lock_guard<std::mutex> g(hookMutex());
      h = printHook();
    }
    if (h) return h(call);
    if (!interactive()) return false;
    QPrinter printer;
    printer.setFromTo(call.fromPage, call.toPage);
    printer.setCopyCount(call.copies);
    QPrintDialog dlg(&printer, ownerWidget(call.owner));
    dlg.setMinMax(call.minPage, call.maxPage);
    if (call.flags & PD_NOPAGENUMS) dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dlg.exec() != QDialog::Accepted) return false;
    call.printerName = plat::FromQString(printer.printerName()).constData();
    call.copies = printer.copyCount();
    if (printer.printRange() == QPrinter::PageRange) {
      call.flags |= PD_PAGENUMS;
      call.fromPage = printer.fromPage();
      call.toPage = printer.toPage();
    }
    return true;
  });
}

}  // namespace plat

// ---------------------------------------------------------------- file dialogs
IMPLEMENT_DYNAMIC(CFileDialog, CWnd)

CFileDialog::CFileDialog(BOOL open, LPCSTR defaultExt, LPCSTR fileName, DWORD flags, LPCSTR filter, CWnd* parent)
    : m_bOpenFileDialog(open),
      defExt_(defaultExt ? defaultExt : ""),
      fileName_(fileName ? fileName : ""),
      filter_(filter ? filter : ""),
      parent_(parent) {
  m_ofn.Flags = flags;
  m_ofn.lpstrFilter = filter_.IsEmpty() ? nullptr : filter_.GetString();
  m_ofn.lpstrDefExt = defExt_.IsEmpty() ? nullptr : defExt_.GetString();
  m_ofn.lpstrFile = file_;
  m_ofn.nMaxFile = sizeof file_;
  snprintf(file_, sizeof file_, "%s", fileName_.GetString());
}

INT_PTR CFileDialog::DoModal() {
  plat::FileDialogCall call;
  call.open = m_bOpenFileDialog != FALSE;
  call.owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : CWnd::SafeHwnd(parent_);
  call.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
  call.filter = m_ofn.lpstrFilter ? m_ofn.lpstrFilter : "";
  call.defaultExt = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
  call.flags = m_ofn.Flags;
  CString name = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
  name.Replace('\\', '/');
  CString dir = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
  dir.Replace('\\', '/');
  if (!dir.IsEmpty() && name.Find('/') < 0) call.initialPath = dir + (dir.Right(1) == "/" ? "" : "/") + name;
  else call.initialPath = name;
  chosen_.clear();
  if (!plat::FileDialog(call) || call.chosen.empty()) return IDCANCEL;
  chosen_ = call.chosen;
  if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0) snprintf(m_ofn.lpstrFile, m_ofn.nMaxFile, "%s", chosen_[0].GetString());
  return IDOK;
}

CString CFileDialog::GetPathName() const { return chosen_.empty() ? CString() : chosen_[0]; }

CString CFileDialog::GetFileName() const {
  CString p = GetPathName();
  int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return p.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString n = GetFileName();
  int dot = n.ReverseFind('.');
  return dot < 0 ? CString() : n.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString n = GetFileName();
  int dot = n.ReverseFind('.');
  return dot < 0 ? n : n.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  CString p = GetPathName();
  int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return slash < 0 ? CString() : p.Left(slash);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  size_t i = (size_t)(INT_PTR)pos - 1;
  if (!pos || i >= chosen_.size()) {
    pos = nullptr;
    return CString();
  }
  pos = i + 1 < chosen_.size() ? (POSITION)(INT_PTR)(i + 2) : nullptr;
  return chosen_[i];
}

// ---------------------------------------------------------------- colour and print dialogs
IMPLEMENT_DYNAMIC(CColorDialog, CWnd)

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : parent_(parent) {
  m_cc.rgbResult = initial;
  m_cc.Flags = flags;
}

INT_PTR CColorDialog::DoModal() {
  plat::ColorDialogCall call;
  call.owner = m_cc.hwndOwner ? m_cc.hwndOwner : CWnd::SafeHwnd(parent_);
  call.initial = m_cc.rgbResult;
  call.flags = m_cc.Flags;
  call.chosen = m_cc.rgbResult;
  if (!plat::ColorDialog(call)) return IDCANCEL;
  m_cc.rgbResult = call.chosen;
  return IDOK;
}

IMPLEMENT_DYNAMIC(CPrintDialog, CWnd)

CPrintDialog::CPrintDialog(BOOL setupOnly, DWORD flags, CWnd* parent) : parent_(parent) {
  m_pd.Flags = flags | (setupOnly ? PD_PRINTSETUP : 0);
}

INT_PTR CPrintDialog::DoModal() {
  plat::PrintDialogCall call;
  call.owner = m_pd.hwndOwner ? m_pd.hwndOwner : CWnd::SafeHwnd(parent_);
  call.flags = m_pd.Flags;
  call.fromPage = m_pd.nFromPage;
  call.toPage = m_pd.nToPage;
  call.minPage = m_pd.nMinPage;
  call.maxPage = m_pd.nMaxPage;
  call.copies = m_pd.nCopies;
  if (!plat::PrintDialog(call)) return IDCANCEL;
  m_pd.Flags = call.flags;
  m_pd.nFromPage = (WORD)call.fromPage;
  m_pd.nToPage = (WORD)call.toPage;
  m_pd.nCopies = (WORD)std::max(1, call.copies);
  device_ = call.printerName;
  return IDOK;
}

BOOL CPrintDialog::GetDefaults() {
  QPrinterInfo def = QPrinterInfo::defaultPrinter();
  device_ = plat::FromQString(def.printerName()).constData();
  return TRUE;
}
