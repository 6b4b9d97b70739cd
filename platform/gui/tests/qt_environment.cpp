// One application object for the whole test program (offscreen when no platform is named).
#include <QApplication>

#include <gtest/gtest.h>

#include "platgui/application.h"

namespace {
class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "platgui_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    plat::StopGui();  // the window tests start the backend
    if (QCoreApplication::instance() == app_) delete app_;  // the dialog fixture's environment may have gone first
    app_ = nullptr;
  }

private:
  QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace
