// The application object of a test program whose tests draw without windows, made before its first test
// (offscreen when no platform is named). Window tests start the backend on it (GuiTest), and the fixture's
// environment deletes it at the end. One source of the test program includes this header.
#pragma once
#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cerrno>

namespace plat::test {

class QtApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
  }
};

inline ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace plat::test
