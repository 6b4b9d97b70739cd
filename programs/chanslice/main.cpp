/*
 * Starts chanslice: theApp is constructed before main enters AfxWinMain.
 */
#include <platgui/application.h>

#include "CChansliceApp.h"

CChansliceApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[ZID file]"); }
