/*
 * Starts the dialog program; theApp is constructed before main passes the command line on.
 */
#include <platgui/application.h>

#include "CAmpfixApp.h"

CAmpfixApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv, "[ZID file]"); }
