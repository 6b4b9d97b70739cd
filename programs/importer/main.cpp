/*
 * Constructs the global application object before main hands control to AfxWinMain.
 */
#include <platgui/application.h>

#include "CImporterApp.h"

CImporterApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[UV-FITS file | -reg]"); }
