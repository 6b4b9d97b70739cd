// The Qt side of the drawing layer, for the window backend, printing and tests. Everything else uses the
// Qt-free headers.
#pragma once
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <QPainter>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "platcore/handles.h"
#include "platgui/Surface.h"
#include "platgui/gdi.h"

class QDialog;
class QPaintDevice;
class QToolButton;
class QMenuBar;
class QWidget;

namespace plat {

struct PageSetupDialogCall;
// The page set-up dialog of programs for a call (not shown yet; the caller deletes it).
QDialog* CreatePageSetupWidget(PageSetupDialogCall& call, QWidget* parent = nullptr);

// A copy of the surface's pixels (format ARGB32 premultiplied, alpha opaque), taken under its lock.
QImage SurfaceImage(const Surface& s);
// Copies the rectangle r of the surface to the painter at the same place (for a paint event).
void PaintSurface(QPainter& p, const Surface& s, const QRect& r);
// A context on the surface limited to a region (a paint context's update region). Delete it with DeleteDC.
HDC CreateSurfaceDC(const Surface& s, const QRegion& clip);
// Runs fn on the surface's image under its lock (the image must keep its size and format).
void WithSurfaceImage(const Surface& s, const std::function<void(QImage&)>& fn);

// The pixels of a window (its client area) and the widget that shows them (null for windows of other threads).
std::shared_ptr<Surface> WindowSurface(HWND hwnd);
QWidget* WindowWidget(HWND hwnd);
// The menu bar a top-level window with a menu shows (null: none).
QMenuBar* MenuBarOf(HWND hwnd);
// The client area as the window shows it (the Qt face of a standard control, else the surface), without the
// child windows; null for windows of other threads.
QImage WindowImage(HWND hwnd);
// The Qt buttons that show a tool bar's visible buttons, in order (empty without a face).
std::vector<QToolButton*> ToolBarButtons(HWND toolbar);

// Where a top-level window's client rectangle goes so that its whole frame (the window system's margins around
// it) lies in the area: moved in, and cut to the area where it is larger.
QRect FitOnScreen(const QRect& client, const QMargins& frame, const QRect& area);
// The Qt flags of a top-level window of these styles (dialog: a window of the dialog class): a caption's buttons as
// the style bits ask, popups without a frame and without the window manager.
Qt::WindowFlags TopLevelFlags(DWORD style, DWORD exStyle, bool dialog);

// Bitmaps and images.
QImage BitmapToImage(HBITMAP bmp);
HBITMAP ImageToBitmap(const QImage& img);

// Fonts, colours, regions and texts as Qt sees them.
QFont FontToQFont(HFONT font, double pixelsPerUnit = 1.0);
QRgb ColorToRgb(COLORREF c, HPALETTE pal = nullptr);
QRegion RegionToQRegion(HRGN rgn);
QString ToQString(const char* s, int n = -1);
QByteArray FromQString(const QString& s);

// A device context over any paint device (printer, PDF writer, picture). Drawing uses QPainter directly: no raster
// operations, no pixel reads. StartDoc begins painting, StartPage after the first page asks hooks.newPage,
// AbortDoc calls hooks.abort; hooks.caps may answer GetDeviceCaps (a value >= 0 wins).
// A context made without a device gets it from hooks.startDoc when a document starts (null refuses the start).
// After painting has ended, EndDoc calls hooks.endDoc(true), whose false fails EndDoc, and AbortDoc (or a start
// that could not begin painting) calls hooks.endDoc(false); the device is forgotten then. Until a document starts,
// drawing goes nowhere and HORZRES/VERTRES come from hooks.caps.
// A document may be painted on any thread, but it is ended (EndDoc, AbortDoc) on the thread that painted it: the
// fonts of its pages belong to that thread.
// A document may be painted on any thread, but it is ended (EndDoc, AbortDoc) on the thread that painted it: the
// fonts of its pages belong to that thread.
struct PrintHooks {
  std::function<bool()> newPage;
  std::function<void()> abort;
  std::function<int(int)> caps;
  std::function<QPaintDevice*(const DOCINFO*)> startDoc;
  std::function<bool(bool completed)> endDoc;
};
HDC CreatePaintDeviceDC(QPaintDevice* dev, const PrintHooks& hooks = PrintHooks(), bool printing = true);
// The same without a device: a printer whose device is made when its document starts; dpi as given. deviceFont,
// when given (it must outlive the context), is the printer's own font: selected at first, and selected in place of
// the stock system and device-default fonts.
HDC CreateDocumentDC(const PrintHooks& hooks, int dpiX, int dpiY, HFONT deviceFont = nullptr);

}  // namespace plat
