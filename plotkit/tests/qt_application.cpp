// One application object for the tests that draw without windows.
#include <plattest/QtApplication.h>
