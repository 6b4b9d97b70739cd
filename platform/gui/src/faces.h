// Internal: the Qt faces of the standard controls. A control keeps its state and its message logic in its window
// procedure; its face is the Qt widget that shows that state in the client area of the window's host widget. The
// procedure brings the face up to date when it paints (paintFace), the face's input comes back as posted WM_*
// messages, and geometry the control needs (where a character or a tab lies) may be asked of the face.
#pragma once
#include <QColor>
#include <QPainter>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <string>

#include "platgui/commctrl.h"
#include "platgui/winapi.h"

class QMainWindow;

namespace plat::win {

class ControlFace {
public:
  explicit ControlFace(HWND h);
  virtual ~ControlFace();
  ControlFace(const ControlFace&) = delete;
  ControlFace& operator=(const ControlFace&) = delete;

  HWND hwnd() const { return hwnd_; }
  // The widget at the client rectangle; null while the window shows its own surface (owner-drawn forms).
  QWidget* widget() const { return w_.data(); }
  // Brings the widget up to the control's state (GUI thread, from the control's paint).
  virtual void sync() = 0;
  // The part of the client area the control occupies (client coordinates); empty: all of it. The rest shows
  // and takes the mouse for the windows below (a tab control's display area).
  virtual QRegion shape() const { return QRegion(); }
  // The mouse goes through to the windows below (group boxes).
  virtual bool mouseTransparent() const { return false; }
  // Where the widgets of the window's child windows go, their client coordinates counted from its top left (a
  // frame's central area); null: the host widget at the client origin.
  virtual QWidget* container() const { return nullptr; }
  // Where the container's origin lies in the client area.
  virtual QPoint containerOffset() const { return QPoint(0, 0); }

  // Places the widget over the client area of the host (after a resize or a change of the nonclient insets).
  virtual void place();

protected:
  // Makes w the face (null: the surface is shown); the old widget goes. The face's input becomes messages.
  void setWidget(QWidget* w);
  QWidget* host() const { return host_.data(); }
  // The client area in the host widget (inside the nonclient insets).
  QRect clientRect() const;

private:
  HWND hwnd_;
  QPointer<QWidget> w_;
  QPointer<QWidget> host_;
};

using FaceMaker = ControlFace* (*)(HWND);
// Faces by window class name (case-insensitive); registered with the control classes.
void RegisterFace(const char* className, FaceMaker make);
FaceMaker FaceMakerFor(const char* className);
ControlFace* FaceOf(HWND h);
template <class F>
F* faceAs(HWND h) {
  return dynamic_cast<F*>(FaceOf(h));
}

// A frame's client area becomes a QMainWindow whose central widget holds the frame's children (before they are
// made); the main window of a frame, null for other windows.
void AttachMainWindow(HWND h);
QMainWindow* MainWindowOf(HWND h);

// Removes the window's face: its surface shows again (a subclass paints the control itself).
void dropFace(HWND h);
// Hands the input events of w and its descendants (scroll bars excepted) to the window as posted messages.
void ForwardInput(QWidget* w, HWND h);

// ---- what faces show
QString ToQ(const std::string& s);
// The control's font (WM_GETFONT, else the default GUI font), antialiased.
QFont ControlFont(HWND h);
// The colours the parent gives for the control (WM_CTLCOLOR*; the parent of colorOf is asked on its behalf).
struct CtlColors {
  QColor text, back;
  bool hollow = false;  // the parent gave the hollow brush: the parent shows through
};
CtlColors ControlColors(HWND h, UINT ctlColorMsg, HWND colorOf = nullptr);
// Sets the roles of w's palette; fill: the widget paints its background with back.
void ApplyColors(QWidget* w, const CtlColors& c, QPalette::ColorRole back, QPalette::ColorRole text, bool fill);
// An owner-drawn item: WM_DRAWITEM to the owner with a context whose coordinates are those of dis.rcItem (client
// coordinates of the control), drawn on an image of the item's size filled with fill first.
QImage OwnerDrawn(HWND owner, DRAWITEMSTRUCT dis, QColor fill);
// The background and text colours an item control was given (CLR_NONE: the style's).
void ApplyItemColors(QWidget* view, COLORREF back, COLORREF text);
// One picture of an image list drawn over a background colour; null when the list or the index is not valid.
QImage ImageListImage(HIMAGELIST list, int index, QColor back);
// The style's look of a selected (or drop-highlighted) item over r, for the window's focus state.
void PaintItemPanel(QPainter& p, QWidget* view, const QRect& r, bool selected, bool active);

// ---- positions: byte offsets of the control's UTF-8 text against UTF-16 indexes of the face's text, where
// "\r\n" may count as one character
int ToUtf16(const std::string& s, size_t bytePos, bool crlfAsOne);
size_t ToUtf8(const std::string& s, int utf16Pos, bool crlfAsOne);

}  // namespace plat::win
