/*
 * Defines the one application object and hands control to AfxWinMain.
 */
#include <platgui/application.h>

#include "CSkyimportApp.h"

CSkyimportApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[FITS file]"); }
