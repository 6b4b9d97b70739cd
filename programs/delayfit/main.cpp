/*
 * Creates the global application object and hands control to AfxWinMain.
 */
#include <platgui/application.h>

#include "CDelayfitApp.h"

CDelayfitApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[ZID file]"); }
