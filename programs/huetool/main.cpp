/*
 * Enters the framework's start-up, which runs the global application object below.
 */
#include <platgui/application.h>

#include "CHuetoolApp.h"

CHuetoolApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[palette file]"); }
