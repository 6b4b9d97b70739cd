// Resources and windows shared by the tests of the control bars and frames: a tool bar of four pictures with
// prompts and tips, a menu and accelerators, and a parent that records what the bars tell it.
#pragma once
#include <QGuiApplication>
#include <QProcess>
#include <QToolButton>

#include <cstdlib>

#include "ctl_test_util.h"
#include "platgui/CControlBar.h"
#include "platgui/CFrameWnd.h"
#include "platgui/qtbridge.h"

namespace bars_test {

enum : UINT {
  kBar = 900,
  kOpen = 901,
  kSave = 902,
  kZoom = 903,
  kCut = 904,
  kNoPrompt = 905,
  kMenu = 910,
  kMainFrame = 920,
};

inline const UINT kItems[] = {kOpen, kSave, 0, kZoom, kCut};

inline POINT center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

inline RECT itemRect(CToolBar& bar, int index) {
  RECT r{};
  bar.GetItemRect(index, &r);
  return r;
}

inline QToolButton* qtButton(CToolBar& bar, int visibleIndex) {
  auto buttons = plat::ToolBarButtons(bar.m_hWnd);
  return visibleIndex >= 0 && (size_t)visibleIndex < buttons.size() ? buttons[(size_t)visibleIndex] : nullptr;
}

// With PLAT_SHOTS naming a folder the grab is kept there, and under a display (xvfb-run) the whole screen too.
inline void shot(const QImage& grab, const char* name) {
  const char* dir = getenv("PLAT_SHOTS");
  if (!dir || !*dir) return;
  grab.save(QString("%1/%2-grab.png").arg(dir, name));
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    QProcess::execute("import", {"-window", "root", QString("%1/%2-screen.png").arg(dir, name)});
}

// The share of the pixels of r in img that are c.
inline double share(const QImage& img, const QRect& r, QRgb c) {
  int n = 0, hit = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x, ++n) hit += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
  return n ? (double)hit / n : 0;
}

// Pixels of r darker than the bar's face: text or lines.
inline int ink(const QImage& img, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qGray(img.pixel(x, y)) < 100;
  return n;
}

}  // namespace bars_test
