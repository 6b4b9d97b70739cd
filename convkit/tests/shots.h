// Pictures of the converters' dialogs: with PLAT_SHOTS naming a folder, a window's grab is kept there, and under a
// display (xvfb-run, QT_QPA_PLATFORM unset or xcb) the whole screen too.
#pragma once
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <string>

namespace convtest {

inline void shot(const QImage& grab, const char* name) {
  const char* dir = std::getenv("PLAT_SHOTS");
  if (!dir || !*dir) return;
  grab.save(QString("%1/%2-grab.png").arg(dir, name));
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    std::string cmd = std::string("import -window root '") + dir + "/" + name + "-screen.png'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "import failed: %s\n", cmd.c_str());
  }
}

}  // namespace convtest
