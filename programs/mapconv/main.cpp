/*
 * Runs mapconv: theApp is constructed first, then AfxWinMain takes over.
 */
#include <platgui/application.h>

#include "CMapconvApp.h"

CMapconvApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
