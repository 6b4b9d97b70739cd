// Printers and their device contexts: the PDF file printer and the system's printers (QPrinterInfo), documents
// painted on QPdfWriter or QPrinter, output files written through an exclusive scratch file, the application's
// printer settings, the print-to-file prompt and the print-job record.
#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platcore/CWinApp.h"
#include "platcore/files.h"
#include "platcore/paths.h"
#include "platgui/CFileDialog.h"
#include "platgui/CPrintInfo.h"
#include "platgui/qtbridge.h"
#include "platgui/resources.h"
#include "wininternal.h"

namespace {

// UseSystemPrinters writes this and Printers reads it with no lock, hence the atomic. While it is
// false the PDF printer is the only one listed.
std::atomic<bool> g_systemPrinters{true};
// The name is the PDF printer's identity: FindPrinter matches on it, and Printers skips a system
// printer that has the same name so that the match stays unambiguous.
const char kPdfPrinter[] = "PDF file";

// A paper size without a case of its own becomes A4, so layoutOf gets a usable page size for every
// value.
QPageSize::PageSizeId pageId(short paper) {
  switch (paper) {
    case DMPAPER_LETTER: return QPageSize::Letter;
    case DMPAPER_LEGAL: return QPageSize::Legal;
    case DMPAPER_A3: return QPageSize::A3;
    case DMPAPER_A5: return QPageSize::A5;
    default: return QPageSize::A4;
  }
}

// The measuring code (Job::caps, PaperSizeMM) and the painting devices take their page from here,
// which keeps reported sizes and painted pages in agreement. The zero margins put the origin at
// the corner of the paper, matching the zero physical offsets in caps.
QPageLayout layoutOf(const DEVMODE& dm) {
  return QPageLayout(QPageSize(pageId(dm.dmPaperSize)),
                     dm.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

// Values outside 72 to 2400 fall back to 600. That includes the negative quality constants of
// Windows such as DMRES_HIGH.
int dpiOf(const DEVMODE& dm) { return dm.dmPrintQuality >= 72 && dm.dmPrintQuality <= 2400 ? dm.dmPrintQuality : 600; }

CString stateText(QPrinter::PrinterState s) {
  switch (s) {
    case QPrinter::Idle: return "Ready";
    case QPrinter::Active: return "Printing";
    case QPrinter::Aborted: return "Aborted";
    case QPrinter::Error: return "Error";
  }
  return "";
}

// The pdfFile flag makes Job::start refuse a document that names no output file. Whether this
// printer is the default is decided in Printers, once the others are known.
plat::PrinterInfo pdfPrinter() {
  plat::PrinterInfo p;
  p.name = kPdfPrinter;
  p.pdfFile = true;
  p.status = "Ready";
  p.type = "PDF document";
  p.location = "A file of your choice";
  return p;
}

// The open document of a printer context: a PDF writer on a scratch file, or a system printer.
class Job {
public:
  Job(const DEVMODE& dm, const plat::PrinterInfo& printer) : dm_(dm), printer_(printer) {}
  // A document still open here is discarded: its scratch file is removed and the target stays as
  // it was.
  ~Job() { finish(false); }

  // Answers come from the settings alone, so they are available before a document is started. A4
  // portrait gives HORZSIZE 210 and VERTSIZE 297, and landscape swaps them. The printable area
  // equals the whole sheet.
  int caps(int index) const {
    QPageLayout l = layoutOf(dm_);
    int dpi = dpiOf(dm_);
    QRect px = l.fullRectPixels(dpi);
    QRectF mm = l.fullRect(QPageLayout::Millimeter);
    switch (index) {
      case HORZRES:
      case PHYSICALWIDTH: return px.width();
      case VERTRES:
      case PHYSICALHEIGHT: return px.height();
      case HORZSIZE: return (int)std::lround(mm.width());
      case VERTSIZE: return (int)std::lround(mm.height());
      case LOGPIXELSX:
      case LOGPIXELSY: return dpi;
      case PHYSICALOFFSETX:
      case PHYSICALOFFSETY: return 0;
    }
    // An index without an answer gives -1, because 0 is a real answer for the physical offsets.
    return -1;
  }

  // Ends any earlier document first, so at most one of pdf_ and queue_ is set. An output path
  // leads to a PDF file even for a system printer; without one the job goes to the printer's
  // queue. Null means that no document is open.
  QPaintDevice* start(const DOCINFO* di) {
    finish(false);
    CString output = di && di->lpszOutput ? di->lpszOutput : "";
    CString title = di && di->lpszDocName ? di->lpszDocName : "";
    if (!output.IsEmpty()) return startFile(output, title);
    if (printer_.pdfFile) return nullptr;  // a PDF needs a file to go to
    queue_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    queue_->setPrinterName(plat::ToQString(printer_.name));
    queue_->setResolution(dpiOf(dm_));
    // Full-page mode moves the origin from the printable area to the corner of the paper, as the
    // zero offsets in caps promise.
    queue_->setFullPage(true);
    queue_->setPageLayout(layoutOf(dm_));
    queue_->setDocName(plat::ToQString(title));
    queue_->setCopyCount(std::max<int>(1, dm_.dmCopies));
    queue_->setCollateCopies(dm_.dmCollate == DMCOLLATE_TRUE);
    // Dropping the unusable printer keeps newPage and finish from treating it as an open document.
    if (!queue_->isValid()) {
      queue_.reset();
      return nullptr;
    }
    return queue_.get();
  }

  bool newPage() {
    if (pdf_) return pdf_->newPage();
    if (queue_) return queue_->newPage();
    return false;
  }

  // A PDF needs no action here, since it remains a scratch file until finish(true) renames it. The
  // queue object itself is released by finish.
  void abort() {
    if (queue_) queue_->abort();
  }

  // Painting has ended: a completed file replaces its target; anything else leaves no trace.
  bool finish(bool completed) {
    bool ok = true;
    if (pdf_) {
      // The writer holds a plain pointer to the file, so it has to go while the file still exists
      // and is open.
      pdf_.reset();
      // flush hands Qt's buffer to the system and fsync forces it to disk. Doing both before the
      // rename keeps the target name from pointing at data that a crash could lose.
      if (completed) ok = file_->flush() && ::fsync(file_->handle()) == 0;
      file_->close();
      // The error is read after the close so that a failure of the close counts too.
      ok = ok && file_->error() == QFileDevice::NoError;
      file_.reset();
      // Up to this step an older file at the target is untouched, so a failed job does not cost
      // the user the previous one.
      if (completed && ok) ok = plat::renameFile(scratch_, target_) == 0;
      // A failed rename also ends here, because ok was updated just above.
      if (!completed || !ok) plat::removeFile(scratch_);
      scratch_.Empty();
      target_.Empty();
    }
    if (queue_) {
      // The state must be read before the printer object is destroyed on the next line.
      ok = queue_->printerState() != QPrinter::Error;
      queue_.reset();
    }
    return completed && ok;
  }

private:
  QPaintDevice* startFile(const CString& output, const CString& title) {
    CString target = output;
    target.Replace('\\', '/');
    int slash = target.ReverseFind('/');
    // "out/a.pdf" splits into "out" and "a.pdf"; a bare "a.pdf" gets the folder "."; "/a.pdf" gets
    // an empty folder, and the slash in the format below leads back to the root.
    CString folder = slash < 0 ? CString(".") : target.Left(slash);
    CString name = target.Mid(slash + 1);
    // A path that ends in a slash or names an existing directory cannot become a file.
    if (name.IsEmpty() || plat::isDirectory(target)) return nullptr;
    // Shared by all jobs of the process and atomic, so two documents started at once get different
    // numbers.
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    CString scratch;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      // The scratch file lies beside its target, so the final rename stays within one directory.
      // For "a.pdf" in process 4711 the first name is "./a.pdf.4711_1.$$$".
      scratch.Format("%s/%s.%d_%u.$$$", folder.GetString(), name.GetString(), (int)getpid(), ++counter);
      // Exclusive creation fails on a name already in use, so another file is never overwritten;
      // the loop then tries the next number, up to 100 times.
      fd = plat::fileOpen(scratch, plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive);
      if (fd < 0 && !plat::fileExists(scratch)) break;  // the folder does not take files
    }
    if (fd < 0) return nullptr;
    file_ = std::make_unique<QFile>();
    // Once the open succeeds, QFile owns the descriptor and closes it. If it fails, the descriptor
    // and the new scratch file have to be cleaned up here.
    if (!file_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
      plat::fileClose(fd);
      plat::removeFile(scratch);
      file_.reset();
      return nullptr;
    }
    // Both paths are stored before pdf_ is set, because finish takes a set pdf_ as the sign that
    // file and paths are valid.
    scratch_ = scratch;
    target_ = target;
    pdf_ = std::make_unique<QPdfWriter>(file_.get());
    pdf_->setResolution(dpiOf(dm_));
    pdf_->setPageLayout(layoutOf(dm_));
    pdf_->setTitle(plat::ToQString(title));
    pdf_->setCreator(plat::ToQString(AfxGetAppName() ? AfxGetAppName() : ""));
    return pdf_.get();
  }

  DEVMODE dm_;
  plat::PrinterInfo printer_;
  // Declared before pdf_ so that member destruction, which runs in reverse, removes the writer
  // before its file.
  std::unique_ptr<QFile> file_;
  std::unique_ptr<QPdfWriter> pdf_;
  std::unique_ptr<QPrinter> queue_;
  CString scratch_, target_;
};

// A printer's own font: 12 points at its resolution (made once per resolution, kept for the process).
HFONT printerFont(int dpi) {
  static std::mutex m;
  static std::map<int, HFONT> fonts;
  // Held through the creation as well, so two threads cannot both make the font for one
  // resolution.
  std::lock_guard<std::mutex> g(m);
  HFONT& f = fonts[dpi];
  // A new resolution starts with a null entry, and a failed creation leaves it null, so the next
  // call tries again. The negative height asks for character height: 600 dpi gives 12 * 600 / 72 =
  // 100, passed as -100.
  if (!f)
    f = CreateFont(-(int)std::lround(12.0 * dpi / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
  return f;
}

// Built on first use, which puts off the printer query until then. GetPrinterDeviceDefaults hands
// out the address of this one object.
DEVMODE& appDevMode() {
  static DEVMODE dm = plat::DefaultDevMode();
  return dm;
}

CString resourceString(UINT id, const char* fallback) {
  CString s;
  return plat::LoadResourceString(id, s) ? s : CString(fallback);
}

}  // namespace

namespace plat {

CString PdfPrinterName() { return kPdfPrinter; }

void UseSystemPrinters(bool use) { g_systemPrinters = use; }

std::vector<PrinterInfo> Printers() {
  // The PDF printer takes index 0, which the default assignment at the end relies on.
  std::vector<PrinterInfo> out{pdfPrinter()};
  bool anyDefault = false;
  if (g_systemPrinters && QCoreApplication::instance()) {
    for (const QPrinterInfo& q : QPrinterInfo::availablePrinters()) {
      PrinterInfo p;
      p.name = FromQString(q.printerName()).constData();
      p.isDefault = q.isDefault();
      p.status = stateText(q.state());
      p.type = FromQString(q.makeAndModel()).constData();
      p.location = FromQString(q.location()).constData();
      p.comment = FromQString(q.description()).constData();
      // Skipping comes before the default check, so an unlisted printer cannot keep the PDF
      // printer from becoming the default.
      if (p.name.IsEmpty() || p.name == kPdfPrinter) continue;
      anyDefault = anyDefault || p.isDefault;
      out.push_back(p);
    }
  }
  // The PDF printer is the default only when no listed system printer is.
  out[0].isDefault = !anyDefault;
  return out;
}

// Lists the printers anew on each call, so it notices added and removed ones. A null or unknown
// name returns false and leaves out unchanged.
bool FindPrinter(const char* name, PrinterInfo& out) {
  for (const PrinterInfo& p : Printers())
    if (name && p.name == name) {
      out = p;
      return true;
    }
  return false;
}

// Follows the orientation and rounds to whole millimetres: Letter portrait, 215.9 x 279.4, gives
// 216 x 279.
SIZE PaperSizeMM(const DEVMODE& dm) {
  QRectF mm = layoutOf(dm).fullRect(QPageLayout::Millimeter);
  return SIZE{(LONG)std::lround(mm.width()), (LONG)std::lround(mm.height())};
}

// These are the five sizes pageId can tell apart. A size added here needs a case there, or it
// prints as A4.
std::vector<PaperName> PaperNames() {
  return {{DMPAPER_A4, "A4 (210 x 297 mm)"},
          {DMPAPER_A3, "A3 (297 x 420 mm)"},
          {DMPAPER_A5, "A5 (148 x 210 mm)"},
          {DMPAPER_LETTER, "Letter (8.5 x 11 in)"},
          {DMPAPER_LEGAL, "Legal (8.5 x 14 in)"}};
}

DEVMODE DefaultDevMode() {
  DEVMODE dm;
  // Printers marks at least one entry as default, the PDF printer if no other, so a name is found
  // even without system printers.
  for (const PrinterInfo& p : Printers())
    if (p.isDefault) snprintf(dm.dmDeviceName, sizeof dm.dmDeviceName, "%s", p.name.GetString());
  return dm;
}

// The hooks share ownership of the job, so it lives until the last of them is gone, and its
// destructor then discards an unfinished document. No file or queue is opened before the startDoc
// hook runs. An unlisted printer name gives null.
HDC CreatePrinterDC(const DEVMODE& dm) {
  PrinterInfo printer;
  if (!FindPrinter(dm.dmDeviceName, printer)) return nullptr;
  auto job = std::make_shared<Job>(dm, printer);
  PrintHooks hooks;
  hooks.caps = [job](int index) { return job->caps(index); };
  hooks.startDoc = [job](const DOCINFO* di) { return job->start(di); };
  hooks.newPage = [job] { return job->newPage(); };
  hooks.abort = [job] { job->abort(); };
  hooks.endDoc = [job](bool completed) { return job->finish(completed); };
  int dpi = dpiOf(dm);
  return CreateDocumentDC(hooks, dpi, dpi, printerFont(dpi));
}

// The path is both the suggested name and the result; cancelling leaves it unchanged.
bool PromptPrintToFile(HWND owner, CString& path) {
  CString caption = resourceString(AFX_IDS_PRINTCAPTION, "Print to File");
  CString filter = resourceString(AFX_IDS_PRINTFILTER, "PDF files (*.pdf)|*.pdf|All files (*.*)|*.*||");
  CString ext = resourceString(AFX_IDS_PRINTDEFAULTEXT, "pdf");
  CString name = path.IsEmpty() ? resourceString(AFX_IDS_PRINTDEFAULT, "Output.pdf") : path;
  CFileDialog dlg(FALSE, ext, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
  // The dialog structure only points at the caption, so that string has to live until DoModal
  // returns.
  dlg.m_ofn.lpstrTitle = caption;
  dlg.m_ofn.hwndOwner = owner;
  if (dlg.DoModal() != IDOK) return false;
  path = dlg.GetPathName();
  return !path.IsEmpty();
}

// Assigns into the existing object, so pointers handed out by GetPrinterDeviceDefaults remain
// valid.
void ResetAppPrinterSettings() { appDevMode() = DefaultDevMode(); }

}  // namespace plat

// ---------------------------------------------------------------- the application's printer settings
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pd) {
  if (!pd) return FALSE;
  DEVMODE& dm = appDevMode();
  plat::PrinterInfo p;
  // The chosen printer may have disappeared since the last call. All settings then return to the
  // defaults, not just the name.
  if (!plat::FindPrinter(dm.dmDeviceName, p)) dm = plat::DefaultDevMode();
  // The caller gets the address of the shared settings, not a copy, so whatever it changes there
  // applies to the application, and it must not free them.
  pd->hDevMode = &dm;
  return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pd) {
  if (!pd) return IDCANCEL;
  if (!pd->m_pd.hDevMode) GetPrinterDeviceDefaults(&pd->m_pd);
  INT_PTR r = pd->DoModal();
  // Settings held elsewhere are copied back only on OK. When the dialog worked on the shared
  // object itself, there is nothing to copy.
  if (r == IDOK && pd->m_pd.hDevMode && pd->m_pd.hDevMode != &appDevMode()) appDevMode() = *pd->m_pd.hDevMode;
  return r;
}

// ---------------------------------------------------------------- the print-job record
CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
  // The job's limits and the dialog's own page fields start with the same range, 1 to 65535.
  SetMinPage(1);
  SetMaxPage(0xffff);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xffff;
}

CPrintInfo::~CPrintInfo() {
  // The record owns the context its dialog holds, and has to release it while the dialog object
  // still exists.
  if (m_pPD && m_pPD->m_pd.hDC) {
    DeleteDC(m_pPD->m_pd.hDC);
    m_pPD->m_pd.hDC = nullptr;
  }
  delete m_pPD;
}
