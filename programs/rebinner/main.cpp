/*
 * Starts the dialog program through AfxWinMain around one global application object.
 */
#include <platgui/application.h>

#include "CRebinnerApp.h"

CRebinnerApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[ZID file]"); }
