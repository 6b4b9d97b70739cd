// With CLEAN_SHOTS naming a folder, the picture of a window is kept there, and under a display (xvfb-run) the
// whole screen too.
#pragma once
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cstdlib>

#include <plattest/GuiTest.h>

inline void KeepCleanShot(plat::test::GuiTest& t, HWND h, const char* name) {
  const char* dir = std::getenv("CLEAN_SHOTS");
  if (!dir || !*dir) return;
  const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
  t.Grab(h).save(QString("%1/%2-%3.png").arg(dir, name, screen ? "xvfb-grab" : "offscreen"));
  if (screen) QProcess::execute("import", {"-window", "root", QString("%1/%2-xvfb-screen.png").arg(dir, name)});
}
