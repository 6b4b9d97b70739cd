// Animation control: plays the frames of a picture file that Qt's movie reader decodes (animated GIF and the
// like) on a timer, tells its parent with WM_COMMAND when it starts and stops; every call is an ACM_* message.
#pragma once
#include "platcore/CWnd.h"
#include "platgui/commctrl.h"

#ifndef ANIMATE_CLASS
#define ANIMATE_CLASS "SysAnimate32"
#define ACS_CENTER 0x0001
#define ACS_TRANSPARENT 0x0002
#define ACS_AUTOPLAY 0x0004
#define ACS_TIMER 0x0008
#define ACM_OPEN (WM_USER + 100)
#define ACM_PLAY (WM_USER + 101)
#define ACM_STOP (WM_USER + 102)
#define ACM_ISPLAYING (WM_USER + 104)
#define ACN_START 1
#define ACN_STOP 2
#endif

class CAnimateCtrl : public CWnd {
  DECLARE_DYNAMIC(CAnimateCtrl)
public:
  CAnimateCtrl() = default;
  // Without ACS_CENTER the control takes the size of the frames when a file is opened; with it the frames are
  // drawn centred. ACS_TRANSPARENT fills round the frames with the parent's static-control brush.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, ANIMATE_CLASS, nullptr, style | WS_CHILD, rect, parent, id);
  }
  // FALSE when the file cannot be read or holds no frame; the control is then empty. A null file closes.
  BOOL Open(LPCSTR file) { return (BOOL)SendMessage(ACM_OPEN, 0, (LPARAM)file); }
  BOOL Close() { return Open(nullptr); }
  // Plays frames from..to (to 0xFFFF: the last) repeat times (-1: until stopped); FALSE when no such frames.
  BOOL Play(UINT from, UINT to, UINT repeat) {
    return (BOOL)SendMessage(ACM_PLAY, (WPARAM)repeat, (LPARAM)MAKELONG(from, to));
  }
  BOOL Stop() { return (BOOL)SendMessage(ACM_STOP); }
  BOOL Seek(UINT to) { return Play(to, to, 1); }
  BOOL IsPlaying() const { return (BOOL)SendMessage(ACM_ISPLAYING); }
};
