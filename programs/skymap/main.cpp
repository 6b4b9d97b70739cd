/*
 * Defines the global application object and hands control to the framework.
 */
#include <platgui/application.h>

#include "CSkymapApp.h"

CSkymapApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[ZID or UV-FITS file]"); }
