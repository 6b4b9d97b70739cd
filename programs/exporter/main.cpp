/*
 * Defines the application object and hands main's arguments to AfxWinMain.
 */
#include <platgui/application.h>

#include "CExporterApp.h"

CExporterApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[ZID file]"); }
