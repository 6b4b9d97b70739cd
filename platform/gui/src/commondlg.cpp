// The common dialogs: file (over the core's file-dialog hook), colour and page set-up (hooks of their own here).
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <mutex>

#include "platgui/CColorDialog.h"
#include "platgui/CDC.h"
#include "platgui/CFileDialog.h"
#include "platgui/CPageSetupDialog.h"
#include "platgui/qtbridge.h"
#include "wininternal.h"

namespace {

// Shows the file, colour and page set-up dialogs behind classes whose DoModal methods copy their
// settings into a call structure, hand it to a plat function and copy the answer back when it
// succeeds. Colour and page set-up calls move to the GUI thread, then go to an installed handler
// or, without one, to a Qt dialog. The page set-up dialog writes edits straight into the shared
// call structure, and its sample page calls back into CPageSetupDialog::PaintSample. The mutex and
// both hooks are made on first use and not destroyed, so a static initialiser can install a
// handler.
std::mutex& hookMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// Hold hookMutex() while reading or assigning through this reference; the function itself takes no
// lock.
plat::ColorDialogHandler& colorHook() {
  static auto* h = new plat::ColorDialogHandler;
  return *h;
}
plat::PageSetupDialogHandler& pageSetupHook() {
  static auto* h = new plat::PageSetupDialogHandler;
  return *h;
}

// Runs fn on the GUI thread and hands back its result. A worker thread goes through
// runOnGuiPumping, which carries an LRESULT, so the bool travels as 1 or 0.
template <class F>
bool onGuiThread(F fn) {
  if (plat::win::onWorkerThread()) return plat::win::runOnGuiPumping([&]() -> LRESULT { return fn() ? 1 : 0; }) != 0;
  return fn();
}

// The built-in dialogs need widgets and a platform where somebody can answer them. On "offscreen"
// a modal dialog would wait with no one to close it, so callers report a cancel instead.
bool interactive() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         QGuiApplication::platformName() != QLatin1String("offscreen");
}

// A child control given as owner is replaced by its top-level window; with no owner the active
// window stands in.
QWidget* ownerWidget(HWND owner) { return plat::WindowWidget(owner ? ::GetAncestor(owner, GA_ROOT) : ::GetActiveWindow()); }

// Margins are shown in millimetres, or in inches for thousandths of an inch.
double unitsPerShown(DWORD flags) { return (flags & PSD_INTHOUSANDTHSOFINCHES) ? 1000.0 : 100.0; }

// The sample page: the paper of the settings painted by the dialog's paint procedure, with a shadow.
class SamplePage : public QWidget {
public:
  // Keeps a reference to the call, not a copy, so the call must outlive the widget and each
  // repaint sees the latest paper and margins.
  SamplePage(plat::PageSetupDialogCall& call, QWidget* parent) : QWidget(parent), call_(call) {
    setMinimumSize(150, 180);
  }

protected:
  // The painter callback draws into a device context, not into a QPainter, so the page is painted
  // in a bitmap of its own and then copied to the widget as an image.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    SIZE mm = plat::PaperSizeMM(call_.devMode);
    if (mm.cx <= 0 || mm.cy <= 0 || !call_.paintSample) return;
    // The smaller scale keeps the whole sheet visible, with 12 pixels spare for the shadow and a
    // rim. A4 (210 x 297 mm) in 150 x 180 pixels gives min(138/210, 168/297), a page about 118
    // pixels wide starting at x = 16.
    double s = std::min((width() - 12.0) / mm.cx, (height() - 12.0) / mm.cy);
    int w = std::max(1, (int)(mm.cx * s)), h = std::max(1, (int)(mm.cy * s));
    int x = (width() - w) / 2, y = (height() - h) / 2;
    QImage page(w, h, QImage::Format_RGB32);
    page.fill(Qt::white);
    HBITMAP bmp = plat::ImageToBitmap(page);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    call_.paintSample(dc, SIZE{w, h});
    // The bitmap must leave the device context before the context is deleted and the pixels are
    // read back.
    SelectObject(dc, old);
    DeleteDC(dc);
    page = plat::BitmapToImage(bmp);
    DeleteObject(bmp);
    // The shadow goes first, 4 pixels right and down, so that the page covers all of it but two
    // edges.
    p.fillRect(x + 4, y + 4, w, h, QColor(128, 128, 128));
    p.drawImage(x, y, page);
  }

private:
  plat::PageSetupDialogCall& call_;
};

// The page set-up dialog of programs.
class PageSetupQtDialog : public QDialog {
public:
  // Fills the controls from the call first and connects their signals last. The call is held by
  // reference and must outlive the dialog.
  PageSetupQtDialog(plat::PageSetupDialogCall& call, QWidget* parent) : QDialog(parent), call_(call) {
    setWindowTitle("Page Setup");
    bool inches = (call.flags & PSD_INTHOUSANDTHSOFINCHES) != 0;
    auto* top = new QHBoxLayout;
    sample_ = new SamplePage(call, this);
    top->addWidget(sample_, 1);
    auto* right = new QVBoxLayout;
    auto* paperBox = new QGroupBox("Paper", this);
    auto* paperForm = new QFormLayout(paperBox);
    paper_ = new QComboBox(paperBox);
    // Each entry carries its paper code as item data, which take() reads back. If no code matches
    // the call, the first entry stays selected.
    for (const plat::PaperName& n : plat::PaperNames()) {
      paper_->addItem(QString::fromUtf8(n.name), (int)n.code);
      if (n.code == call.devMode.dmPaperSize) paper_->setCurrentIndex(paper_->count() - 1);
    }
    paper_->setEnabled(!(call.flags & PSD_DISABLEPAPER));
    paperForm->addRow("Si&ze:", paper_);
    right->addWidget(paperBox);
    auto* orientBox = new QGroupBox("Orientation", this);
    auto* orientRow = new QHBoxLayout(orientBox);
    portrait_ = new QRadioButton("P&ortrait", orientBox);
    auto* landscape = new QRadioButton("L&andscape", orientBox);
    (call.devMode.dmOrientation == DMORIENT_LANDSCAPE ? landscape : portrait_)->setChecked(true);
    orientRow->addWidget(portrait_);
    orientRow->addWidget(landscape);
    orientBox->setEnabled(!(call.flags & PSD_DISABLEORIENTATION));
    right->addWidget(orientBox);
    auto* marginBox = new QGroupBox(inches ? "Margins (inches)" : "Margins (millimeters)", this);
    auto* marginForm = new QFormLayout(marginBox);
    const char* labels[] = {"&Left:", "&Right:", "&Top:", "&Bottom:"};
    // The order left, right, top, bottom is the one take() relies on when it reads margins_[0] to
    // margins_[3].
    LONG values[] = {call.margins.left, call.margins.right, call.margins.top, call.margins.bottom};
    for (int i = 0; i < 4; ++i) {
      margins_[i] = new QDoubleSpinBox(marginBox);
      // Decimals and range must be set before the value, because the spin box rounds and clamps
      // what it is given. With its default maximum of 99.99, a margin of 250 mm would be cut
      // short.
      margins_[i]->setDecimals(inches ? 3 : 2);
      margins_[i]->setSingleStep(inches ? 0.1 : 1.0);
      margins_[i]->setRange(0, inches ? 20 : 500);
      // 2500 hundredths of a millimetre show as 25.00, and 1250 thousandths of an inch as 1.250.
      margins_[i]->setValue(values[i] / unitsPerShown(call.flags));
      margins_[i]->setEnabled(!(call.flags & PSD_DISABLEMARGINS));
      marginForm->addRow(labels[i], margins_[i]);
    }
    right->addWidget(marginBox);
    right->addStretch(1);
    top->addLayout(right);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* printer = buttons->addButton("&Printer...", QDialogButtonBox::ActionRole);
    printer->setEnabled(false);  // the printer is chosen in the print dialog
    printer->setVisible(call.flags & PSD_DISABLEPRINTER);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only now because take() reads every control: a signal during the set-up above
    // would reach spin boxes not yet created.
    connect(paper_, &QComboBox::currentIndexChanged, this, [this] { take(); });
    // The two radio buttons exclude each other, so choosing landscape also toggles this one and a
    // single connection is enough.
    connect(portrait_, &QRadioButton::toggled, this, [this] { take(); });
    for (QDoubleSpinBox* m : margins_) connect(m, &QDoubleSpinBox::valueChanged, this, [this] { take(); });
  }

private:
  // Copies the state of all controls into the call after any change, not just on OK, so that the
  // sample page follows the edits. A caller must therefore ignore the call's values when the
  // dialog is cancelled.
  void take() {
    call_.devMode.dmPaperSize = (short)paper_->currentData().toInt();
    call_.devMode.dmOrientation = portrait_->isChecked() ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    double u = unitsPerShown(call_.flags);
    // Rounding matters here: 0.29 * 100 comes out just below 29 in floating point, and a plain
    // cast would store 28.
    call_.margins.left = (LONG)std::lround(margins_[0]->value() * u);
    call_.margins.right = (LONG)std::lround(margins_[1]->value() * u);
    call_.margins.top = (LONG)std::lround(margins_[2]->value() * u);
    call_.margins.bottom = (LONG)std::lround(margins_[3]->value() * u);
    sample_->update();
  }

  plat::PageSetupDialogCall& call_;
  SamplePage* sample_;
  QComboBox* paper_;
  QRadioButton* portrait_;
  QDoubleSpinBox* margins_[4];
};

}  // namespace

namespace plat {

// An empty handler brings back the built-in dialog, since ColorDialog tests the hook before using
// it.
void SetColorDialogHandler(ColorDialogHandler h) {
  std::lock_guard<std::mutex> g(hookMutex());
  colorHook() = std::move(h);
}

// Returns true with call.chosen set when a colour was picked, and false on cancel or when nothing
// can be shown.
bool ColorDialog(ColorDialogCall& call) {
  return onGuiThread([&] {
    ColorDialogHandler h;
    {
      // The handler is copied under the lock and called after it is released. A dialog can stay
      // open for long, and a handler that installs another one would otherwise deadlock.
      std::lock_guard<std::mutex> g(hookMutex());
      h = colorHook();
    }
    // An installed handler comes before the interactive() test, so it can answer even where no
    // window can be shown.
    if (h) return h(call);
    if (!interactive()) return false;
    QColor c = QColorDialog::getColor(QColor(plat::ColorToRgb(call.initial)), ownerWidget(call.owner));
    if (!c.isValid()) return false;
    call.chosen = RGB(c.red(), c.green(), c.blue());
    return true;
  });
}

void SetPageSetupDialogHandler(PageSetupDialogHandler h) {
  std::lock_guard<std::mutex> g(hookMutex());
  pageSetupHook() = std::move(h);
}

// Works like ColorDialog, but the call's paper, orientation and margins may have changed even when
// this returns false.
bool PageSetupDialog(PageSetupDialogCall& call) {
  return onGuiThread([&] {
    PageSetupDialogHandler h;
    {
      std::lock_guard<std::mutex> g(hookMutex());
      h = pageSetupHook();
    }
    if (h) return h(call);
    if (!interactive()) return false;
    // The unique_ptr deletes the dialog on return, so it does not linger as a child of the owner
    // window.
    std::unique_ptr<QDialog> dlg(CreatePageSetupWidget(call, ownerWidget(call.owner)));
    return dlg->exec() == QDialog::Accepted;
  });
}

// The caller owns the result unless a parent is given, and call must live as long as the dialog.
QDialog* CreatePageSetupWidget(PageSetupDialogCall& call, QWidget* parent) { return new PageSetupQtDialog(call, parent); }

}  // namespace plat

// ---------------------------------------------------------------- file dialogs
IMPLEMENT_DYNAMIC(CFileDialog, CWnd)

CFileDialog::CFileDialog(BOOL open, LPCSTR defaultExt, LPCSTR fileName, DWORD flags, LPCSTR filter, CWnd* parent)
    : m_bOpenFileDialog(open),
      defExt_(defaultExt ? defaultExt : ""),
      fileName_(fileName ? fileName : ""),
      filter_(filter ? filter : ""),
      parent_(parent) {
  // m_ofn holds pointers into this object's own strings and buffer, so those members must stay in
  // place and unchanged while m_ofn refers to them.
  m_ofn.Flags = flags;
  m_ofn.lpstrFilter = filter_.IsEmpty() ? nullptr : filter_.GetString();
  m_ofn.lpstrDefExt = defExt_.IsEmpty() ? nullptr : defExt_.GetString();
  m_ofn.lpstrFile = file_;
  m_ofn.nMaxFile = sizeof file_;
  snprintf(file_, sizeof file_, "%s", fileName_.GetString());
}

// Reads its input from m_ofn rather than from the constructor's arguments, so fields a program
// changes in between take effect.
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
  // The initial directory applies to a bare name: "C:\data" and "a.txt" give "C:/data/a.txt". A
  // name that already has a slash is used as it stands.
  if (!dir.IsEmpty() && name.Find('/') < 0) call.initialPath = dir + (dir.Right(1) == "/" ? "" : "/") + name;
  else call.initialPath = name;
  // Cleared before the dialog runs, so after a cancel the path getters return empty strings and
  // not an earlier choice.
  chosen_.clear();
  if (!plat::FileDialog(call) || call.chosen.empty()) return IDCANCEL;
  chosen_ = call.chosen;
  // The caller's buffer receives the first file, cut to nMaxFile if it is too long; GetPathName
  // still returns it whole.
  if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0) snprintf(m_ofn.lpstrFile, m_ofn.nMaxFile, "%s", chosen_[0].GetString());
  return IDOK;
}

CString CFileDialog::GetPathName() const { return chosen_.empty() ? CString() : chosen_[0]; }

// Without a separator both searches give -1, so Mid(0) returns the whole path.
CString CFileDialog::GetFileName() const {
  CString p = GetPathName();
  int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return p.Mid(slash + 1);
}

// Takes what follows the last dot, without the dot: "a.tar.gz" gives "gz", while GetFileTitle
// gives "a.tar".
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

// The folder comes without its closing separator, and is empty for a path that has none.
CString CFileDialog::GetFolderPath() const {
  CString p = GetPathName();
  int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return slash < 0 ? CString() : p.Left(slash);
}

// A POSITION here is the file's index plus one, which leaves null free to mean the end. With three
// files, position 3 returns the last one and sets pos to null.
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

// rgbResult is both the starting colour and the answer, and keeps its value on cancel.
INT_PTR CColorDialog::DoModal() {
  plat::ColorDialogCall call;
  call.owner = m_cc.hwndOwner ? m_cc.hwndOwner : CWnd::SafeHwnd(parent_);
  call.initial = m_cc.rgbResult;
  call.flags = m_cc.Flags;
  // Preset so that a handler which accepts without choosing leaves the colour as it was.
  call.chosen = m_cc.rgbResult;
  if (!plat::ColorDialog(call)) return IDCANCEL;
  m_cc.rgbResult = call.chosen;
  return IDOK;
}

IMPLEMENT_DYNAMIC(CPageSetupDialog, CWnd)

CPageSetupDialog::CPageSetupDialog(DWORD flags, CWnd* parent) : parent_(parent) { m_psd.Flags = flags; }

// The dialog edits the copies in call, so a cancel leaves m_psd and the caller's device mode
// untouched.
INT_PTR CPageSetupDialog::DoModal() {
  plat::PageSetupDialogCall call;
  call.owner = m_psd.hwndOwner ? m_psd.hwndOwner : CWnd::SafeHwnd(parent_);
  call.flags = m_psd.Flags;
  call.devMode = m_psd.hDevMode ? *m_psd.hDevMode : plat::DefaultDevMode();
  bool inches = (m_psd.Flags & PSD_INTHOUSANDTHSOFINCHES) != 0;
  // One inch, or 25 millimetres, in the units of the flags.
  LONG deflt = inches ? 1000 : 2500;
  call.margins = (m_psd.Flags & PSD_MARGINS) ? m_psd.rtMargin : RECT{deflt, deflt, deflt, deflt};
  // Captures call by reference, so each repaint uses the values the dialog has just written.
  call.paintSample = [this, &call](HDC dc, SIZE size) { PaintSample(dc, size, call.devMode, call.margins); };
  if (!plat::PageSetupDialog(call)) return IDCANCEL;
  m_psd.rtMargin = call.margins;
  if (m_psd.hDevMode) {
    // Just the two fields the dialog can edit go back; the rest of the caller's device mode stays
    // as it was.
    m_psd.hDevMode->dmPaperSize = call.devMode.dmPaperSize;
    m_psd.hDevMode->dmOrientation = call.devMode.dmOrientation;
  }
  SIZE mm = plat::PaperSizeMM(call.devMode);
  double perMM = inches ? 1000 / 25.4 : 100;
  // Paper is known in millimetres and reported in margin units: 210 mm becomes 21000, or 8268 in
  // thousandths of an inch.
  m_psd.ptPaperSize = POINT{(LONG)std::lround(mm.cx * perMM), (LONG)std::lround(mm.cy * perMM)};
  return IDOK;
}

void CPageSetupDialog::GetMargins(LPRECT margins, LPRECT minMargins) const {
  if (margins) *margins = m_psd.rtMargin;
  if (minMargins) *minMargins = m_psd.rtMinMargin;
}

// A result other than zero makes PaintSample stop before it draws anything. The hook gets the
// paper code in the low word and the orientation flag in the high word.
UINT CPageSetupDialog::PreDrawPage(WORD paper, WORD flags, LPPAGESETUPDLG psd) {
  if ((m_psd.Flags & PSD_ENABLEPAGEPAINTHOOK) && m_psd.lpfnPagePaintHook)
    return (UINT)m_psd.lpfnPagePaintHook(nullptr, WM_PSD_PAGESETUPDLG, MAKEWPARAM(paper, flags), (LPARAM)psd);
  return 0;
}

// Zero means the hook did not paint this part, so PaintSample draws its own version of it.
UINT CPageSetupDialog::OnDrawPage(CDC* dc, UINT message, LPRECT rect) {
  if ((m_psd.Flags & PSD_ENABLEPAGEPAINTHOOK) && m_psd.lpfnPagePaintHook)
    return (UINT)m_psd.lpfnPagePaintHook(nullptr, message, (WPARAM)(dc ? dc->m_hDC : nullptr), (LPARAM)rect);
  return 0;
}

// Offers the page to OnDrawPage part by part, from the full page inwards, and fills in the parts
// it declines.
void CPageSetupDialog::PaintSample(HDC dc, SIZE size, const DEVMODE& dm, const RECT& margins) {
  if (m_psd.Flags & PSD_DISABLEPAGEPAINTING) return;
  CDC* c = CDC::FromHandle(dc);
  if (PreDrawPage((WORD)dm.dmPaperSize, dm.dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0, &m_psd)) return;
  RECT page{0, 0, size.cx, size.cy};
  if (!OnDrawPage(c, WM_PSD_FULLPAGERECT, &page)) {
    c->FillSolidRect(&page, RGB(255, 255, 255));
    CBrush black(RGB(0, 0, 0));
    c->FrameRect(&page, &black);
  }
  // The whole page is passed as the minimum margin, and the answer is ignored because there is no
  // default drawing for this step.
  RECT minMargin = page;
  OnDrawPage(c, WM_PSD_MINMARGINRECT, &minMargin);
  SIZE mm = plat::PaperSizeMM(dm);
  double perMM = (m_psd.Flags & PSD_INTHOUSANDTHSOFINCHES) ? 1000 / 25.4 : 100;
  // Pixels per margin unit. An A4 page 118 pixels wide has 118 / 21000, so a margin of 2500 takes
  // 14 pixels. Unknown paper gives 0 and no margins.
  double sx = mm.cx > 0 ? size.cx / (mm.cx * perMM) : 0, sy = mm.cy > 0 ? size.cy / (mm.cy * perMM) : 0;
  RECT text{(LONG)std::lround(margins.left * sx), (LONG)std::lround(margins.top * sy),
            size.cx - (LONG)std::lround(margins.right * sx), size.cy - (LONG)std::lround(margins.bottom * sy)};
  // Margins that meet or cross leave no text area, so the frame and sample text are skipped.
  if (text.right <= text.left || text.bottom <= text.top) return;
  if (!OnDrawPage(c, WM_PSD_MARGINRECT, &text)) {
    CPen dots(PS_DOT, 1, RGB(128, 128, 128));
    CPen* oldPen = c->SelectObject(&dots);
    CGdiObject* oldBrush = c->SelectStockObject(NULL_BRUSH);
    c->Rectangle(&text);
    // Both old objects go back before the local pen is destroyed at the end of the block.
    c->SelectObject(oldBrush);
    c->SelectObject(oldPen);
  }
  RECT greek{text.left + 1, text.top + 1, text.right - 1, text.bottom - 1};  // inside the margin's frame
  if (!OnDrawPage(c, WM_PSD_GREEKTEXTRECT, &greek)) {
    // lines of sample text: grey bars, the last of each paragraph shorter
    int lineH = std::max(2, (int)std::lround(4.5 * perMM * sy)), barH = std::max(1, lineH / 2);
    // Lines are 4.5 mm apart at the page's scale, but at least 2 pixels. On an A4 page 168 pixels
    // high that is 3 pixels, with bars of 1.
    int n = 0;
    for (int y = greek.top + 1; y + barH <= greek.bottom - 1; y += lineH, ++n) {
      // Every sixth bar, n = 5, 11 and so on, ends halfway across to look like the end of a
      // paragraph.
      int right = n % 6 == 5 ? greek.left + (greek.right - greek.left) / 2 : greek.right - 1;
      if (n % 6 == 5) y += lineH / 2;
      c->FillSolidRect(greek.left + 1, y, std::max(0, right - greek.left - 1), barH, RGB(192, 192, 192));
    }
  }
}
