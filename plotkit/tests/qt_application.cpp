// One application object for the tests that draw without windows.
#include <plattest/QtApplication.h>

namespace qt_application {

}  // namespace qt_application
